#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/i_database.h"
#include "data/subscription_extensions.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/tweener.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/format.h"
#include "views/dynamic_view_container.h"
#include "views/element_interfaces.h"
#include "views/listener_collection.h"
#include "views/view_asset_factory.h"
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

// The same for each view of a sequence (a container's GetAll() among them), in its order.
template <typename TViews>
    requires requires(TViews views) { views.begin(); }
void ToggleAllSubscriptions(const TViews& views, bool enable) {
    for (const auto& view : views) {
        ToggleAllSubscriptions(*view, enable);
    }
}
template <typename TViews>
    requires requires(TViews views) { views.begin(); }
void EnableAllSubscriptions(const TViews& views) {
    ToggleAllSubscriptions(views, true);
}
template <typename TViews>
    requires requires(TViews views) { views.begin(); }
void DisableAllSubscriptions(const TViews& views) {
    ToggleAllSubscriptions(views, false);
}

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
template <typename TViewInterface>
void ToggleAllSubscriptions(const IViewContainer<TViewInterface>& container, bool enable) {
    for (const ViewRef<TViewInterface>& view : container.GetAll()) {
        ToggleAllSubscriptions(*view, enable);
    }
}
template <typename TViewInterface>
void EnableAllSubscriptions(const IViewContainer<TViewInterface>& container) {
    ToggleAllSubscriptions(container, true);
}
template <typename TViewInterface>
void DisableAllSubscriptions(const IViewContainer<TViewInterface>& container) {
    ToggleAllSubscriptions(container, false);
}

template <typename T>
void EnableAllOfTypeInsertSubscription(IView& view) {
    ToggleAllOfTypeInsertSubscription<T>(view, true);
}
template <typename T>
void DisableAllOfTypeInsertSubscription(IView& view) {
    ToggleAllOfTypeInsertSubscription<T>(view, false);
}
template <typename T>
void EnableAllOfTypeDeletionsSubscription(IView& view) {
    ToggleAllOfTypeDeletionSubscription<T>(view, true);
}
template <typename T>
void DisableAllOfTypeDeletionSubscription(IView& view) {
    ToggleAllOfTypeDeletionSubscription<T>(view, false);
}

// The data layer's scope: on disposal it enables again only what it disabled and was not disposed
// meanwhile, and leaves subscriptions added during the scope alone.
using Korvel::Services::ScopedSubscriptionDisable;
// Disables the view's subscriptions of this moment.
ScopedSubscriptionDisable DisableSubscriptionsInScope(IView& view);

// CancelOnGoingTasks on every button but the one whose id is exceptionId (none when empty).
void CancelButtonEvents(const std::vector<ViewRef<IButtonElement>>& buttons, const Platform::String& exceptionId);

// True when the text is absent, empty or shorter (in UTF-16 units) than the input's minimum.
bool IsUnderMinimumCharacters(const ITextInputElement& inputElement);

// Polls the tween in this frame and then once a frame: true once it no longer plays, the
// cancellation error once `ct` is cancelled; either way the tween is killed without completing.
Platform::Task<bool> WaitWithCancel(std::shared_ptr<Platform::Tween> tween, Platform::CancellationToken ct);

// The task's result (or its error) once it has completed, polled in this frame and then once a
// frame; the cancellation error once `ct` is cancelled. The task itself is never cancelled.
template <typename T>
Platform::Task<T> WaitWithCancel(Platform::Task<T> task, Platform::CancellationToken ct) {
    while (!task.IsCompleted()) {
        ct.ThrowIfCancellationRequested();
        co_await Platform::NextFrame();
    }
    co_return co_await task;
}

namespace Detail {
// "Korvel.Views.Engine.IMergeItemView" for Korvel::Views::Engine::IMergeItemView.
std::string FullTypeName(const std::type_info& type);
void LogCopyFailure(const std::string& message);
}  // namespace Detail

// A copy of the factory's template with that id; a missing one is logged and answers false.
template <typename T>
bool TryCreateCopyWithErrorHandling(IViewAssetFactory<T>& factory, const Platform::String& id, ViewRef<T>& view) {
    if (factory.TryCreateCopy(id, view)) {
        return true;
    }
    Detail::LogCopyFailure(
        Platform::Format("Unable to create asset of type {0} with id {1}", Detail::FullTypeName(typeid(T)), id));
    view = nullptr;
    return false;
}
template <typename T>
bool TryCreateCopyWithErrorHandling(IViewAssetFactory<T>& factory, const Platform::String& id,
                                    std::shared_ptr<Services::Engine::IRectTransform> parent, ViewRef<T>& view) {
    if (factory.TryCreateCopy(id, std::move(parent), view)) {
        return true;
    }
    Detail::LogCopyFailure(Platform::Format(
        "Unable to create asset of type {0} with id {1} because it was not found in the factory. Did you wrongly "
        "use Sceneobject name or id as the id?",
        Detail::FullTypeName(typeid(T)), id));
    view = nullptr;
    return false;
}

// The world position of the centre of the rect.
Platform::Vector3 GetWorldRectCenter(const Platform::RectTransform& rectTransform);

}  // namespace Korvel::Views::Engine::ViewExtensions
