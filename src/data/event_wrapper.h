#pragma once

#include <array>
#include <memory>
#include <vector>

#include "data/model_type.h"
#include "data/subscription.h"

namespace Korvel::Shared {

// The change-event registry of one record type, seen without its type.
class IEventWrapper {
public:
    virtual ~IEventWrapper() = default;
    // Delivers an untyped change of this wrapper's record type.
    virtual void InvokeUnsafe(const IDatabaseAction<>& change) = 0;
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
        // Most types have a handful of listeners; keep their snapshot off the heap.
        std::array<std::shared_ptr<DatabaseSubscription<T>>, 4> small;
        std::vector<std::shared_ptr<DatabaseSubscription<T>>> large;
        std::shared_ptr<DatabaseSubscription<T>>* snapshot = small.data();
        if (count > small.size()) {
            large.resize(count);
            snapshot = large.data();
        }
        std::size_t taken = 0;
        Listeners->ForEach([&](const auto&, const auto& subscription) { snapshot[taken++] = subscription; });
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

    // The change's record is copied before any listener runs. Outside nested deliveries the copy
    // goes into a kept buffer, so a write costs an assignment rather than a new record.
    void InvokeUnsafe(const Shared::IDatabaseAction<>& change) override {
        const T& record = Shared::RecordAs<T>(change.UnsafeModel());
        if (delivering_) {
            Invoke(Shared::DatabaseAction<T>(change.ActionType(), change.Id(), record));
            return;
        }
        struct Depth {
            bool& flag;
            explicit Depth(bool& value) : flag(value) { flag = true; }
            ~Depth() { flag = false; }
        } depth(delivering_);
        scratchRecord_ = record;
        Invoke(BufferedAction(change.ActionType(), change.Id(), scratchRecord_));
    }

    void RemoveAllListeners() { Listeners->Clear(); }
    void Dispose() override { RemoveAllListeners(); }

    std::shared_ptr<ListenerMap<T>> Listeners;
    std::shared_ptr<Shared::IKorvelLogger> Logger;

private:
    class BufferedAction final : public Shared::IDatabaseAction<T> {
    public:
        BufferedAction(Shared::DatabaseActionType type, const Platform::String& id, const T& model)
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

    bool delivering_ = false;
    T scratchRecord_{};
};

}  // namespace Korvel::Services
