#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/i_database.h"
#include "data/subscription.h"

namespace Korvel::Services {

// Disables the subscriptions while alive. Dispose enables again only those it disabled itself, and
// of them none that was disposed in the meantime: a subscription that was off before stays off, and
// one its owner disposed stays disposed.
class ScopedSubscriptionDisable {
public:
    template <typename R>
    explicit ScopedSubscriptionDisable(const R& subscriptions) {
        for (const auto& subscription : subscriptions) {
            if (subscription && subscription->IsEnabled()) {
                subscription->Disable();
                Subscriptions.push_back(subscription);
            }
        }
    }
    ScopedSubscriptionDisable(const ScopedSubscriptionDisable&) = delete;
    ScopedSubscriptionDisable& operator=(const ScopedSubscriptionDisable&) = delete;
    ~ScopedSubscriptionDisable() { Dispose(); }

    void Dispose() {
        for (const auto& subscription : Subscriptions) {
            if (!subscription->IsDisposed()) {
                subscription->Enable();
            }
        }
        Subscriptions.clear();
    }

    // The subscriptions this scope disabled.
    std::vector<std::shared_ptr<Shared::ISubscription>> Subscriptions;
};

// A subscription that does nothing, for a view that already holds one under the requested key.
class EmptySubscription final : public Shared::ISubscription {
public:
    explicit EmptySubscription(std::shared_ptr<Shared::IKorvelLogger> logger) : Logger(std::move(logger)) {}
    void Enable() override {}
    void Disable() override {}
    void Toggle(bool) override {}
    void Dispose() override {}
    bool IsEnabled() const override { return false; }
    bool IsDisposed() const override { return false; }

    std::shared_ptr<Shared::IKorvelLogger> Logger;
};

}  // namespace Korvel::Services

namespace Korvel::Shared::SubscriptionExtensions {

using SubscriptionMap = Platform::Dictionary<Platform::String, std::shared_ptr<ISubscription>>;

// Removes the key, then disposes its subscription; nothing when the key is absent.
inline void DisposeSubscription(SubscriptionMap& dictionary, const Platform::String& id) {
    auto found = dictionary.find(id);
    if (found == dictionary.end()) {
        return;
    }
    std::shared_ptr<ISubscription> subscription = std::move(found->second);
    dictionary.erase(found);
    subscription->Dispose();
}
inline void DisposeSubscription(SubscriptionMap& dictionary, const IIdentifiable& identifiable) {
    DisposeSubscription(dictionary, identifiable.Id());
}
inline void DisposeAllSubscriptions(SubscriptionMap& dictionary) {
    for (auto& [key, subscription] : dictionary) {
        subscription->Dispose();
    }
    dictionary.clear();
}
inline void ToggleAllSubscriptions(SubscriptionMap& dictionary, bool enable) {
    for (auto& [key, subscription] : dictionary) {
        subscription->Toggle(enable);
    }
}
inline void DisableAllSubscription(SubscriptionMap& dictionary) { ToggleAllSubscriptions(dictionary, false); }
inline void EnableAllSubscription(SubscriptionMap& dictionary) { ToggleAllSubscriptions(dictionary, true); }
inline void DisposeAll(std::vector<std::shared_ptr<ISubscription>>& subscriptions) {
    for (auto& subscription : subscriptions) {
        subscription->Dispose();
    }
    subscriptions.clear();
}

// Inserts and updates of the singleton T, never its deletion.
template <Detail::Record T>
    requires std::is_base_of_v<ISingletonModel, T>
std::shared_ptr<ISubscription> Subscribe(ISynchronousDatabase& database, DatabaseListener<T> listener,
                                         Platform::CancellationToken ct) {
    return database.Subscribe<T>(Platform::String(ModelTypeOf<T>()->Name()), std::move(listener), std::move(ct));
}
template <Detail::Record T>
    requires std::is_base_of_v<ISingletonModel, T>
std::shared_ptr<ISubscription> Subscribe(ISynchronousDatabase& database, std::function<void()> listener,
                                         Platform::CancellationToken ct) {
    return Subscribe<T>(
        database, [listener = std::move(listener)](const T&, Platform::CancellationToken) { listener(); }, std::move(ct));
}
// Every change of T for as long as the database lives; there is no handle to end it.
template <Detail::Record T>
void SubscribeAllOfType(ISynchronousDatabase& database, DatabaseListener<T> listener, Platform::CancellationToken ct) {
    database.Subscribe<T>(std::move(listener), [](const IDatabaseAction<T>&) { return true; }, std::move(ct));
}
template <Detail::Record T>
std::shared_ptr<ISubscription> SubscribeAllOfTypeDeletions(ISynchronousDatabase& database, DatabaseListener<T> listener,
                                                           Platform::CancellationToken ct) {
    return database.Subscribe<T>(
        std::move(listener),
        [](const IDatabaseAction<T>& change) { return change.ActionType() == DatabaseActionType::Delete; },
        std::move(ct));
}
template <Detail::Record T>
std::shared_ptr<ISubscription> SubscribeAllOfTypeInserts(ISynchronousDatabase& database, DatabaseListener<T> listener,
                                                         Platform::CancellationToken ct) {
    return database.Subscribe<T>(
        std::move(listener),
        [](const IDatabaseAction<T>& change) { return change.ActionType() == DatabaseActionType::Insert; },
        std::move(ct));
}

}  // namespace Korvel::Shared::SubscriptionExtensions
