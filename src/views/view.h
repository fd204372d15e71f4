#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/i_korvel_logger.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/vector.h"
#include "views/view_interfaces.h"

namespace Korvel::Views::Engine {

template <typename TViewInterface = void>
class View;

// The script component on the root object of a UI template. It gives the object an id, reaches the
// object through cached wrappers, holds the subscriptions that end with it and destroys its object
// once when disposed. Concrete views derive through `Platform::ComponentOf<Leaf, Base>`.
template <>
class View<void> : public Platform::Behaviour, public virtual IView {
public:
    // Serialised; the three editor fields choose the id by hand or from a model type's constants.
    bool OverrideId = false;
    bool UseConstantsFromType = true;
    // The id; the object's name serves when it is empty.
    Platform::String IdField;
    Platform::String IdTypeStringField;

    Platform::String Id() const override;
    void SetId(Platform::String id) override;
    // Disposes the subscriptions and destroys the object, once; later calls do nothing. The engine's
    // destruction of the object (a destroyed parent, an unloaded scene) runs it too.
    void Dispose() override;

    Shared::SubscriptionExtensions::SubscriptionMap& Subscriptions() final { return subscriptions_; }
    // Created on first read and kept; throws InvalidCastException when the transform is no rect
    // transform.
    std::shared_ptr<Services::Engine::IRectTransform> RectTransform() final;
    // Created on first read with the id of that moment, and kept.
    std::shared_ptr<Services::Engine::ISceneObject> SceneObject() final;
    Platform::Ref<Platform::SceneObject> RealSceneObject() const final;
    bool IsActive() const override;

    Platform::String IdType() const { return IdTypeStringField; }
    void SetIdType(Platform::String idType) { IdTypeStringField = std::move(idType); }
    bool IsDisposing() const { return isDisposing_; }

protected:
    View();
    // A copy keeps the serialised fields only: a fresh logger, cache and subscription map.
    View(const View& other);

    // Runs when the engine wakes the component.
    virtual void OnCreated() {}
    // Runs when the editor validates the component; nothing at run time.
    virtual void CustomValidate() {}

    void Awake() override { OnCreated(); }
    void OnDestroy() override { Dispose(); }

    // The screen's width and height in pixels.
    Platform::Vector2 ScreenSize() const;

    // The per-view wrapper cache: one result per calling property name for the view's lifetime.
    template <typename TResult>
    TResult GetOrCreateWrapper(const std::function<TResult()>& factory,
                               const Platform::String& callingPropertyName) {
        if (callingPropertyName.IsNull()) {
            throw Platform::ArgumentNullException("callingPropertyName");
        }
        auto found = CachedProperties.find(callingPropertyName.Value());
        if (found != CachedProperties.end()) {
            if (const TResult* cached = std::any_cast<TResult>(&found->second)) {
                return *cached;
            }
            throw Platform::InvalidCastException("The cached " + callingPropertyName.Value() +
                                                 " is of another type.");
        }
        TResult created = factory();
        CachedProperties.emplace(callingPropertyName.Value(), created);
        return created;
    }

    std::unordered_map<std::string, std::any> CachedProperties;
    std::shared_ptr<Shared::IKorvelLogger> Logger;

private:
    bool isDisposing_ = false;
    Shared::SubscriptionExtensions::SubscriptionMap subscriptions_;
};

// A view whose own interface is TViewInterface, copyable as that interface.
template <typename TViewInterface>
class View : public View<>, public virtual ICopyableView<TViewInterface> {
public:
    // An engine copy of the object at the scene root, and the copy's TViewInterface component.
    ViewRef<TViewInterface> CreateCopy() override;
    ViewRef<TViewInterface> CreateCopy(std::shared_ptr<Services::Engine::ITransform> parent) override;

protected:
    View() = default;
    View(const View&) = default;
};

namespace Detail {
// The engine copy of `original` at the scene root; throws "Unable to copy <name>" when none results.
Platform::Ref<Platform::SceneObject> CopyViewObject(const Platform::SceneObject& original);
[[noreturn]] void ThrowMissingCopyComponent(const std::string& objectName, const std::string& interfaceName);
void ParentCopy(const Platform::Ref<Platform::SceneObject>& copy,
                std::shared_ptr<Services::Engine::ITransform> parent);
std::string ShortName(const std::type_info& type);
}  // namespace Detail

template <typename TViewInterface>
ViewRef<TViewInterface> View<TViewInterface>::CreateCopy() {
    const Platform::SceneObject& original = GetSceneObject();
    Platform::Ref<Platform::SceneObject> copy = Detail::CopyViewObject(original);
    ViewRef<TViewInterface> component = GetComponentAs<TViewInterface>(*copy);
    if (!component) {
        Detail::ThrowMissingCopyComponent(original.Name(), Detail::ShortName(typeid(TViewInterface)));
    }
    return component;
}

template <typename TViewInterface>
ViewRef<TViewInterface> View<TViewInterface>::CreateCopy(
    std::shared_ptr<Services::Engine::ITransform> parent) {
    ViewRef<TViewInterface> copy = CreateCopy();
    Detail::ParentCopy(copy.template As<Platform::Component>()->SceneObjectRef(), std::move(parent));
    return copy;
}

}  // namespace Korvel::Views::Engine
