#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/i_database.h"
#include "data/subscription_extensions.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/object.h"
#include "platform/runtime/format.h"
#include "views/element_interfaces.h"
#include "views/listener_collection.h"
#include "views/view_interfaces.h"

namespace Korvel::Views::Engine::ViewExtensions {

// Subscriptions filed in a view's table under a key made from what was subscribed; a second one
// under a taken key is refused (logged) with an EmptySubscription, and the first keeps working.

std::shared_ptr<Shared::IKorvelLogger> Logger();

// "{key}-Insert", "{key}-Delete" or "{key}-Update".
std::string CreateSubscriptionId(const std::string& key, Shared::DatabaseActionType actionType);
// "{view id}-{identity code of obj}".
std::string CreateViewSubscriptionId(IView& view, std::size_t identityCode);

namespace Detail {
std::shared_ptr<Shared::ISubscription> Refuse(IView& view, const std::string& key, const char* caller);
std::shared_ptr<Shared::ISubscription> File(IView& view, const std::string& key,
                                            std::shared_ptr<Shared::ISubscription> subscription);
bool Taken(IView& view, const std::string& key);
void Toggle(IView& view, const std::string& key, bool enable, const char* caller);
template <typename T>
std::string TypeName() {
    return Platform::ShortTypeName(typeid(T));
}
}  // namespace Detail

template <typename TModel>
std::shared_ptr<Shared::ISubscription> SubscribeToUpdateWithId(IView& view, Shared::ISynchronousDatabase& database,
                                                               const Platform::String& id,
                                                               Shared::DatabaseListener<TModel> listener,
                                                               Platform::CancellationToken ct) {
    const std::string key = id.Value();
    if (Detail::Taken(view, key)) {
        return Detail::Refuse(view, key, "SubscribeToUpdateWithId");
    }
    return Detail::File(view, key, database.Subscribe<TModel>(id, std::move(listener), ct));
}

template <typename TModel>
std::shared_ptr<Shared::ISubscription> SubscribeToUpdateWithModelId(IView& view, Shared::ISynchronousDatabase& database,
                                                                    const TModel& model,
                                                                    Shared::DatabaseListener<TModel> listener,
                                                                    Platform::CancellationToken ct) {
    return SubscribeToUpdateWithId<TModel>(view, database, model.Id(), std::move(listener), ct);
}

namespace Detail {
template <typename TModel>
std::shared_ptr<Shared::ISubscription> ById(IView& view, Shared::ISynchronousDatabase& database,
                                            const Platform::String& id, Shared::DatabaseActionType type,
                                            Shared::DatabaseListener<TModel> listener, Platform::CancellationToken ct,
                                            const char* caller) {
    const std::string key = CreateSubscriptionId(id.Value(), type);
    if (Taken(view, key)) {
        return Refuse(view, key, caller);
    }
    return File(view, key,
                database.Subscribe<TModel>(
                    std::move(listener),
                    [id, type](const Shared::IDatabaseAction<TModel>& change) {
                        return change.ActionType() == type && change.Id() == id;
                    },
                    ct));
}
template <typename T>
std::shared_ptr<Shared::ISubscription> AllOfType(IView& view, Shared::ISynchronousDatabase& database,
                                                 Shared::DatabaseActionType type, Shared::DatabaseListener<T> listener,
                                                 Platform::CancellationToken ct, const char* caller) {
    const std::string key = CreateSubscriptionId(TypeName<T>(), type);
    if (Taken(view, key)) {
        return Refuse(view, key, caller);
    }
    return File(view, key,
                database.Subscribe<T>(
                    std::move(listener),
                    [type](const Shared::IDatabaseAction<T>& change) { return change.ActionType() == type; }, ct));
}
}  // namespace Detail

template <typename TModel>
std::shared_ptr<Shared::ISubscription> SubscribeToInsertionWithId(IView& view, Shared::ISynchronousDatabase& database,
                                                                  const Platform::String& id,
                                                                  Shared::DatabaseListener<TModel> listener,
                                                                  Platform::CancellationToken ct) {
    return Detail::ById<TModel>(view, database, id, Shared::DatabaseActionType::Insert, std::move(listener), ct,
                                "SubscribeToInsertionWithId");
}
template <typename TModel>
std::shared_ptr<Shared::ISubscription> SubscribeToDeletionWithId(IView& view, Shared::ISynchronousDatabase& database,
                                                                 const Platform::String& id,
                                                                 Shared::DatabaseListener<TModel> listener,
                                                                 Platform::CancellationToken ct) {
    return Detail::ById<TModel>(view, database, id, Shared::DatabaseActionType::Delete, std::move(listener), ct,
                                "SubscribeToDeletionWithId");
}
template <typename T>
std::shared_ptr<Shared::ISubscription> SubscribeToAllOfTypeInserts(IView& view, Shared::ISynchronousDatabase& database,
                                                                   Shared::DatabaseListener<T> listener,
                                                                   Platform::CancellationToken ct) {
    return Detail::AllOfType<T>(view, database, Shared::DatabaseActionType::Insert, std::move(listener), ct,
                                "SubscribeToAllOfTypeInserts");
}
template <typename T>
std::shared_ptr<Shared::ISubscription> SubscribeToAllOfTypeDeletions(IView& view,
                                                                     Shared::ISynchronousDatabase& database,
                                                                     Shared::DatabaseListener<T> listener,
                                                                     Platform::CancellationToken ct) {
    return Detail::AllOfType<T>(view, database, Shared::DatabaseActionType::Delete, std::move(listener), ct,
                                "SubscribeToAllOfTypeDeletions");
}

// Keyed by the collection's identity.
template <typename T>
std::shared_ptr<Shared::ISubscription> AddSubscriptionToView(IView& view, IListenerCollection<T>& collection,
                                                             Listener<T> listener) {
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&collection));
    if (Detail::Taken(view, key)) {
        return Detail::Refuse(view, key, "AddSubscriptionToView");
    }
    return Detail::File(view, key, collection.Add(std::move(listener)));
}

// Keyed by the button's view and the listener's identity (one handler on one object).
std::shared_ptr<Shared::ISubscription> AddButtonSubscription(IInteractableElement& button, ElementListener listener);

void ToggleAllSubscriptions(IView& view, bool enable);
inline void EnableAllSubscriptions(IView& view) { ToggleAllSubscriptions(view, true); }
inline void DisableAllSubscriptions(IView& view) { ToggleAllSubscriptions(view, false); }

template <typename T>
void ToggleAllOfTypeInsertSubscription(IView& view, bool enable) {
    Detail::Toggle(view, CreateSubscriptionId(Detail::TypeName<T>(), Shared::DatabaseActionType::Insert), enable,
                   "ToggleAllOfTypeInsertSubscription");
}
template <typename T>
void ToggleAllOfTypeDeletionSubscription(IView& view, bool enable) {
    Detail::Toggle(view, CreateSubscriptionId(Detail::TypeName<T>(), Shared::DatabaseActionType::Delete), enable,
                   "ToggleAllOfTypeDeletionSubscription");
}

// Disables the view's subscriptions of this moment; disposing the scope enables every one of them
// again, and leaves those added meanwhile alone.
class ScopedSubscriptionDisable {
public:
    explicit ScopedSubscriptionDisable(std::vector<std::shared_ptr<Shared::ISubscription>> subscriptions);
    ~ScopedSubscriptionDisable() { Dispose(); }
    ScopedSubscriptionDisable(ScopedSubscriptionDisable&& other) noexcept;
    ScopedSubscriptionDisable(const ScopedSubscriptionDisable&) = delete;
    ScopedSubscriptionDisable& operator=(const ScopedSubscriptionDisable&) = delete;
    void Dispose();

private:
    std::vector<std::shared_ptr<Shared::ISubscription>> subscriptions_;
};
ScopedSubscriptionDisable DisableSubscriptionsInScope(IView& view);

// CancelOnGoingTasks on every button but the one whose id is exceptionId (none when empty).
void CancelButtonEvents(const std::vector<ViewRef<IButtonElement>>& buttons, const Platform::String& exceptionId);

// True when the text is absent, empty or shorter (in UTF-16 units) than the input's minimum.
bool IsUnderMinimumCharacters(const ITextInputElement& inputElement);

}  // namespace Korvel::Views::Engine::ViewExtensions
