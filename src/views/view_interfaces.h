#pragma once

#include <memory>

#include "content/engine_interfaces.h"
#include "data/subscription_extensions.h"
#include "platform/engine/scene_object.h"
#include "views/view_ref.h"

namespace Korvel::Views {

using Services::Engine::IIdentifiableView;

// What controllers see of a view: its id, its object and rect transform through the framework's
// wrappers, and the named subscriptions that end with it.
class IView : public virtual IIdentifiableView {
public:
    virtual Shared::SubscriptionExtensions::SubscriptionMap& Subscriptions() = 0;
    virtual std::shared_ptr<Services::Engine::IRectTransform> RectTransform() = 0;
    virtual std::shared_ptr<Services::Engine::ISceneObject> SceneObject() = 0;
    virtual Platform::Ref<Platform::SceneObject> RealSceneObject() const = 0;
    // The object's own active flag, whatever its parents are.
    virtual bool IsActive() const = 0;
};

// A view that makes engine copies of itself and hands out the copy's TView component.
template <typename TView>
class ICopyableView {
public:
    virtual ~ICopyableView() = default;
    virtual ViewRef<TView> CreateCopy() = 0;
    // The copy moved under `parent`, placed by its local coordinates.
    virtual ViewRef<TView> CreateCopy(std::shared_ptr<Services::Engine::ITransform> parent) = 0;
};

// `IFrame<>` marks sub-views inside windows, popups and menus; `IFrame<TView>` is the typed frame
// interface that concrete frame interfaces extend.
template <typename TView = void>
class IFrame;

template <>
class IFrame<void> : public virtual IView {};

template <typename TView>
class IFrame : public virtual IFrame<>, public virtual ICopyableView<TView> {};

class IStandaloneFrame : public virtual IFrame<IStandaloneFrame> {};

class IWindow : public virtual IView {};

class IMenu : public virtual IView {};

}  // namespace Korvel::Views
