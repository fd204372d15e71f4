#pragma once

#include <functional>
#include <memory>

#include "data/database_action.h"
#include "data/ordered_table.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/runtime/cancellation.h"

namespace Korvel::Shared {

// A handle on a change subscription. Disposing only disables it; Enable revives it.
class ISubscription {
public:
    virtual ~ISubscription() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void Toggle(bool enable) = 0;
    virtual void Dispose() = 0;
};

template <typename T>
using DatabaseListener = std::function<void(const T&, Platform::CancellationToken)>;
template <typename T>
using DatabasePredicate = std::function<bool(const IDatabaseAction<T>&)>;

}  // namespace Korvel::Shared

namespace Korvel::Services {

template <typename T>
class DatabaseSubscription;

// The enabled subscriptions of one record type, in delivery order. It owns them, so a subscription
// keeps working after its handle is dropped, as long as the database lives.
template <typename T>
using ListenerMap = Shared::OrderedTable<const DatabaseSubscription<T>*, std::shared_ptr<DatabaseSubscription<T>>>;

template <typename T>
class DatabaseSubscription final : public Shared::ISubscription,
                                   public std::enable_shared_from_this<DatabaseSubscription<T>> {
public:
    // Not enabled yet: Create enables it once it is shared.
    DatabaseSubscription(std::weak_ptr<ListenerMap<T>> listeners, Shared::DatabaseListener<T> listener,
                         Shared::DatabasePredicate<T> predicate, std::shared_ptr<Shared::IKorvelLogger> logger,
                         Platform::CancellationToken ct)
        : CT(std::move(ct)),
          Listener(std::move(listener)),
          Listeners(std::move(listeners)),
          Logger(std::move(logger)),
          Predicate(std::move(predicate)) {}

    static std::shared_ptr<DatabaseSubscription> Create(std::weak_ptr<ListenerMap<T>> listeners,
                                                        Shared::DatabaseListener<T> listener,
                                                        Shared::DatabasePredicate<T> predicate,
                                                        std::shared_ptr<Shared::IKorvelLogger> logger,
                                                        Platform::CancellationToken ct) {
        auto subscription = std::make_shared<DatabaseSubscription>(std::move(listeners), std::move(listener),
                                                                   std::move(predicate), std::move(logger),
                                                                   std::move(ct));
        subscription->Toggle(true);
        return subscription;
    }

    void Enable() override { Toggle(true); }
    void Disable() override { Toggle(false); }
    // Does nothing once the database is gone.
    void Toggle(bool enable) override {
        auto listeners = Listeners.lock();
        if (!listeners) {
            return;
        }
        if (enable) {
            *listeners->FindOrInsert(this).first = this->shared_from_this();
        } else {
            listeners->Remove(this);
        }
    }
    void Dispose() override { Toggle(false); }

    // The delivery callback: the predicate decides; listener failures are logged, cancellations
    // swallowed. A predicate failure reaches the wrapper.
    void OnEvent(const Shared::IDatabaseAction<T>& change) {
        if (!Predicate(change)) {
            return;
        }
        try {
            Listener(change.Model(), CT);
        } catch (const Platform::OperationCanceledException&) {
        } catch (...) {
            KorvelLoggerExtensions::LogError(
                Logger, "Subscription invoke failed with exception: " + Platform::CaptureCurrentException()->ToString(),
                "OnEvent");
        }
    }

    Platform::CancellationToken CT;
    Shared::DatabaseListener<T> Listener;
    std::weak_ptr<ListenerMap<T>> Listeners;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    Shared::DatabasePredicate<T> Predicate;
};

}  // namespace Korvel::Services
