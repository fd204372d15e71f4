#pragma once

#include <array>
#include <memory>
#include <vector>

#include "data/model_type.h"
#include "data/subscription.h"

namespace Korvel::Shared {

// The change-event registry of one record type, seen without its type. The record of a change is
// handed to the listeners as it is: the caller keeps it unchanged and alive until the call returns,
// whatever the listeners write meanwhile.
class IEventWrapper {
public:
    virtual ~IEventWrapper() = default;
    // Delivers an untyped change of this wrapper's record type.
    virtual void InvokeUnsafe(const IDatabaseAction<>& change) = 0;
    // The same for a record known to be of this wrapper's type: `record` is the whole record object
    // (what CompleteObject gives), so its type is not asked again.
    virtual void InvokeStored(DatabaseActionType type, const Platform::String& id, const void* record) = 0;
    virtual void Dispose() = 0;
};

}  // namespace Korvel::Shared

namespace Korvel::Services {

// The listeners of one record type. Delivery runs over a snapshot taken first: a subscription
// disabled during a delivery is still called in it, one created during it is not.
template <typename T>
class EventWrapper final : public Shared::IEventWrapper {
public:
    explicit EventWrapper(std::shared_ptr<Shared::IKorvelLogger> logger)
        : Listeners(std::make_shared<ListenerMap<T>>()), Logger(std::move(logger)) {}

    std::shared_ptr<Shared::ISubscription> CreateSubscription(
        Shared::DatabaseListener<T> listener, Shared::DatabasePredicate<T> predicate,
        Platform::CancellationToken ct, std::optional<std::weak_ptr<const void>> owner = {}) {
        return DatabaseSubscription<T>::Create(Listeners, std::move(listener), std::move(predicate), Logger,
                                               std::move(ct), std::move(owner));
    }
    // Inserts and updates of one id; deletions never reach it.
    std::shared_ptr<Shared::ISubscription> CreateSubscription(
        Platform::String id, Shared::DatabaseListener<T> listener, Platform::CancellationToken ct,
        std::optional<std::weak_ptr<const void>> owner = {}) {
        return CreateSubscription(
            std::move(listener),
            [id = std::move(id)](const Shared::IDatabaseAction<T>& change) {
                return FilterIdAndExcludeDelete(change, id);
            },
            std::move(ct), std::move(owner));
    }

    static bool FilterIdAndExcludeDelete(const Shared::IDatabaseAction<T>& change, const Platform::String& expectedId) {
        return change.ActionType() != Shared::DatabaseActionType::Delete && change.Id() == expectedId;
    }

    void Invoke(const Shared::IDatabaseAction<T>& change) {
        const std::size_t count = Listeners->Count();
        if (count == 0) {
            return;
        }
        // The map keeps what a listener removes until the walk ends, so plain pointers will do.
        // Most types have a handful of listeners; keep their snapshot off the heap.
        typename ListenerMap<T>::Walk walk(*Listeners);
        std::array<DatabaseSubscription<T>*, 4> small;
        std::vector<DatabaseSubscription<T>*> large;
        DatabaseSubscription<T>** snapshot = small.data();
        if (count > small.size()) {
            large.resize(count);
            snapshot = large.data();
        }
        std::size_t taken = 0;
        Listeners->ForEach([&](DatabaseSubscription<T>* subscription) { snapshot[taken++] = subscription; });
        for (std::size_t i = 0; i < taken; ++i) {
            try {
                snapshot[i]->OnEvent(change);
            } catch (const Platform::OperationCanceledException&) {
            } catch (...) {
                KorvelLoggerExtensions::LogError(
                    Logger,
                    "Event wrapper invoke failed with exception: " + Platform::CaptureCurrentException()->ToString(),
                    "Invoke");
            }
        }
    }

    void InvokeUnsafe(const Shared::IDatabaseAction<>& change) override {
        Invoke(RecordAction(change.ActionType(), change.Id(), Shared::RecordAs<T>(change.UnsafeModel())));
    }
    void InvokeStored(Shared::DatabaseActionType type, const Platform::String& id, const void* record) override {
        Invoke(RecordAction(type, id, *static_cast<const T*>(record)));
    }

    void RemoveAllListeners() { Listeners->Clear(); }
    void Dispose() override { RemoveAllListeners(); }

    std::shared_ptr<ListenerMap<T>> Listeners;
    std::shared_ptr<Shared::IKorvelLogger> Logger;

private:
    // A change that refers to its record where the caller keeps it (see IEventWrapper).
    class RecordAction final : public Shared::IDatabaseAction<T> {
    public:
        RecordAction(Shared::DatabaseActionType type, const Platform::String& id, const T& model)
            : type_(type), id_(id), model_(model) {}
        Shared::DatabaseActionType ActionType() const override { return type_; }
        const Platform::String& Id() const override { return id_; }
        const Shared::IModel& UnsafeModel() const override { return model_; }
        const T& Model() const override { return model_; }

    private:
        Shared::DatabaseActionType type_;
        const Platform::String& id_;
        const T& model_;
    };
};

}  // namespace Korvel::Services
