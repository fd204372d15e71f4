#pragma once

#include <ranges>

#include "data/model_contracts.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {

// Record writes and deletions gathered and applied together by Commit, in the order they were
// queued. Nothing is visible before the commit, and a commit that fails has applied nothing.
class ITransaction {
public:
    virtual ~ITransaction() = default;

    // Queues an owned copy of the record; `typed` marks a typed write.
    virtual void QueueUpsert(ModelBox model, const Platform::String& changeMaker, bool typed) = 0;
    virtual void QueueDelete(DeletedModel deletedModel, const Platform::String& changeMaker) = 0;

    template <typename T>
        requires std::is_base_of_v<IModel, T>
    void Upsert(const T& identifiable, const Platform::String& caller) {
        QueueUpsert(ModelBox(identifiable), caller, true);
    }
    template <std::ranges::input_range R>
        requires std::is_base_of_v<IModel, std::remove_cvref_t<std::ranges::range_value_t<R>>>
    void Upsert(const R& identifiables, const Platform::String& caller) {
        RequirePresent(identifiables);
        for (const auto& identifiable : identifiables) {
            Upsert(identifiable, caller);
        }
    }
    void UpsertUnsafe(const IModel& model, const Platform::String& caller) {
        QueueUpsert(ModelBox::CopyOf(model), caller, false);
    }
    template <std::ranges::input_range R>
        requires(!std::is_base_of_v<IModel, std::remove_cvref_t<R>>)
    void UpsertUnsafe(const R& models, const Platform::String& caller) {
        RequirePresent(models);
        for (const auto& model : models) {
            if constexpr (requires { model.Model(); }) {
                UpsertUnsafe(model.Model(), caller);
            } else {
                UpsertUnsafe(static_cast<const IModel&>(model), caller);
            }
        }
    }
    void DeleteUnsafe(const DeletedModel& modelId, const Platform::String& caller) { QueueDelete(modelId, caller); }
    // Queued with the change maker "DeleteUnsafe".
    template <std::ranges::input_range R>
        requires std::is_same_v<std::remove_cvref_t<std::ranges::range_value_t<R>>, DeletedModel>
    void DeleteUnsafe(const R& modelIds, const Platform::String& caller) {
        (void)caller;
        RequirePresent(modelIds);
        for (const auto& modelId : modelIds) {
            QueueDelete(modelId, "DeleteUnsafe");
        }
    }

    // Checks every change, then applies the queue in order; empties it only when every change
    // succeeded.
    virtual Platform::Task<> Commit(Platform::CancellationToken ct, Platform::String caller) = 0;
    // Discards every queued change.
    virtual void DeleteChanges() = 0;
    // Releases the queued changes' resources; neither applies nor discards the queue.
    virtual void Dispose() = 0;

private:
    template <typename R>
    static void RequirePresent(const R& range) {
        if constexpr (requires { range.IsNull(); }) {
            if (range.IsNull()) {
                throw Platform::ArgumentNullException("source");
            }
        }
    }
};

}  // namespace Korvel::Shared
