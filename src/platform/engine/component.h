#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/object.h"

namespace Platform {

class SceneObject;
class Transform;
class Scene;

// A part of a scene object with the engine's lifecycle. Callbacks run only for objects in a
// running scene: Awake once, when the object is first active in the hierarchy; OnEnable/OnDisable as
// the component becomes enabled and active or stops being so; Start once, before its first Update;
// OnDestroy once, when a woken component is freed at the end of the frame.
class Component : public Object {
public:
    SceneObject& GetSceneObject() const;
    Ref<SceneObject> SceneObjectRef() const;
    Transform& GetTransform() const;
    std::string GetName() const override;

    // Enabled flag; components without one (transforms) are always enabled.
    virtual bool Enabled() const { return true; }
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <typename T>
    Ref<T> GetComponent() const;

    // A copy of this component with its serialised fields, not attached to any object.
    virtual std::shared_ptr<Component> Clone() const = 0;
    // Hands every handle the component serialises to the visitor (clones remap them).
    virtual void VisitReferences(ReferenceVisitor& visitor) { (void)visitor; }

protected:
    Component() = default;
    // Copies serialised state only: the copy is unattached and has not woken.
    Component(const Component& other) : Object(other) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // The rect transform's size changed (own or an ancestor's); only for objects in a scene.
    virtual void OnRectTransformDimensionsChange() {}

    // A change of this component's own state that caches over its object's subtree must see.
    void MarkObjectChanged() const;
    // For Behaviour: delivers OnEnable/OnDisable after the flag changed.
    void EnabledChanged();

private:
    friend class SceneObject;
    friend class Scene;
    friend class RectTransform;
    void RectTransformDimensionsChanged() {
        if (awoken_ && !destroyRequested_) {
            OnRectTransformDimensionsChange();
        }
    }
    SceneObject* owner_ = nullptr;
    bool awoken_ = false;
    bool enabledDelivered_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool destroyDelivered_ = false;
};

// A component with an enabled flag.
class Behaviour : public Component {
public:
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled);

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    bool enabled_ = true;
};

// Gives a component type its clone and type name: `class Foo : public ComponentOf<Foo>`.
template <typename Derived, typename Base = Behaviour>
class ComponentOf : public Base {
public:
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
    std::string TypeName() const override { return ShortTypeName(typeid(Derived)); }

protected:
    using Base::Base;
};

}  // namespace Platform
