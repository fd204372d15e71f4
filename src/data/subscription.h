#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/database_action.h"
#include "data/ordered_table.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/runtime/cancellation.h"

namespace Korvel::Shared {

// A handle on a change subscription. Disposing disables it and marks it disposed; only an explicit
// Enable revives it, never a scope that silenced it for a while (ScopedSubscriptionDisable).
//
// Owners. The database owns every enabled subscription and its listener, and dropping the handle
// does not end it, so a listener may reach its owner (a view, a service) only while that lives:
//  - a view or service that may go away without Dispose subscribes with its owner (the `owner`
//    overloads of Subscribe): the listener runs only while the owner lives, and the first change
//    after the owner is gone disposes the subscription instead;
//  - otherwise the owner disposes every subscription it made, at the latest in its destructor;
//  - a listener captures the database (or anything that holds it) only weakly, or the database
//    keeps itself alive through its own listener map.
class ISubscription {
public:
    virtual ~ISubscription() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void Toggle(bool enable) = 0;
    virtual void Dispose() = 0;
    // Whether changes reach the listener now.
    virtual bool IsEnabled() const = 0;
    // Disposed and not explicitly enabled since.
    virtual bool IsDisposed() const = 0;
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
// keeps working after its handle is dropped, as long as the database lives. While a delivery walks
// them (a Walk is alive), a subscription removed from the map is kept until the outermost walk
// ends, so that the walk may hold plain pointers to the subscriptions it started with.
template <typename T>
class ListenerMap {
public:
    using Subscription = DatabaseSubscription<T>;

    void Add(std::shared_ptr<Subscription> subscription) {
        const Subscription* key = subscription.get();
        *subscriptions_.FindOrInsert(key).first = std::move(subscription);
    }
    void Remove(const Subscription* subscription) {
        std::optional<std::shared_ptr<Subscription>> removed = subscriptions_.Remove(subscription);
        if (removed && walks_ > 0) {
            retired_.push_back(std::move(*removed));
        }
    }
    void Clear() {
        if (walks_ > 0) {
            subscriptions_.ForEach([this](const auto&, const auto& subscription) { retired_.push_back(subscription); });
        }
        subscriptions_.Clear();
    }
    bool Contains(const Subscription* subscription) const { return subscriptions_.Contains(subscription); }
    std::size_t Count() const { return subscriptions_.Count(); }
    // Calls `function` with each subscription in delivery order.
    template <typename F>
    void ForEach(F&& function) const {
        subscriptions_.ForEach([&function](const auto&, const auto& subscription) { function(subscription.get()); });
    }

    class Walk {
    public:
        explicit Walk(ListenerMap& map) : map_(map) { ++map_.walks_; }
        ~Walk() {
            if (--map_.walks_ == 0 && !map_.retired_.empty()) {
                map_.FreeRetired();
            }
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        ListenerMap& map_;
    };

private:
    [[gnu::noinline]] void FreeRetired() {
        // Freed outside the map: a listener's captures may end further subscriptions.
        std::vector<std::shared_ptr<Subscription>> retired = std::exchange(retired_, {});
    }

    Shared::OrderedTable<const Subscription*, std::shared_ptr<Subscription>> subscriptions_;
    std::vector<std::shared_ptr<Subscription>> retired_;
    int walks_ = 0;
};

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

    // With an owner, the listener runs only while the owner lives.
    static std::shared_ptr<DatabaseSubscription> Create(std::weak_ptr<ListenerMap<T>> listeners,
                                                        Shared::DatabaseListener<T> listener,
                                                        Shared::DatabasePredicate<T> predicate,
                                                        std::shared_ptr<Shared::IKorvelLogger> logger,
                                                        Platform::CancellationToken ct,
                                                        std::optional<std::weak_ptr<const void>> owner = {}) {
        auto subscription =
            std::make_shared<DatabaseSubscription>(std::move(listeners), std::move(listener),
                                                   std::move(predicate), std::move(logger), std::move(ct));
        subscription->owner_ = std::move(owner);
        subscription->Toggle(true);
        return subscription;
    }

    void Enable() override { Toggle(true); }
    void Disable() override { Toggle(false); }
    // Does nothing once the database is gone, and enables nothing whose owner is gone.
    void Toggle(bool enable) override {
        auto listeners = Listeners.lock();
        if (!listeners) {
            return;
        }
        if (enable && !OwnerGone()) {
            listeners->Add(this->shared_from_this());
            disposed_ = false;
        } else {
            listeners->Remove(this);
        }
    }
    void Dispose() override {
        Toggle(false);
        disposed_ = true;
    }
    // Asks the map itself, which the wrapper may have cleared.
    bool IsEnabled() const override {
        auto listeners = Listeners.lock();
        return listeners && listeners->Contains(this);
    }
    bool IsDisposed() const override { return disposed_; }

    // The delivery callback: the predicate decides; listener failures are logged, cancellations
    // swallowed. A predicate failure reaches the wrapper.
    void OnEvent(const Shared::IDatabaseAction<T>& change) {
        if (owner_) {
            // Holds the owner for the call, so it cannot go while its listener runs.
            const std::shared_ptr<const void> owner = owner_->lock();
            if (!owner) {
                Dispose();
                return;
            }
            Deliver(change);
            return;
        }
        Deliver(change);
    }

    Platform::CancellationToken CT;
    Shared::DatabaseListener<T> Listener;
    std::weak_ptr<ListenerMap<T>> Listeners;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    Shared::DatabasePredicate<T> Predicate;

private:
    void Deliver(const Shared::IDatabaseAction<T>& change) {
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

    bool OwnerGone() const { return owner_ && owner_->expired(); }

    std::optional<std::weak_ptr<const void>> owner_;
    bool disposed_ = false;
};

}  // namespace Korvel::Services
