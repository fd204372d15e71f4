#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/object.h"

namespace Platform {

class SceneObject;
class Transform;
class Scene;
struct FrameCallbacksOf;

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

    // Which of Update and LateUpdate the component's type has, so that the scene calls only those.
    static constexpr std::uint8_t UpdateCallback = 1;
    static constexpr std::uint8_t LateUpdateCallback = 2;
    virtual std::uint8_t FrameCallbacks() const { return UpdateCallback | LateUpdateCallback; }

    // A change of this component's own state that caches over its object's subtree must see.
    void MarkObjectChanged() const;
    // For Behaviour: delivers OnEnable/OnDisable after the flag changed.
    void EnabledChanged();

private:
    friend class SceneObject;
    friend class Scene;
    friend class RectTransform;
    friend struct FrameCallbacksOf;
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
    std::uint8_t frameCallbacks_ = 0;
};

// The frame callbacks a component type declares anywhere below `Component`. One that cannot be
// named from here (declared protected or private) counts as declared.
struct FrameCallbacksOf {
    template <typename T>
    static constexpr std::uint8_t Type() {
        std::uint8_t callbacks = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; }) {
            callbacks |= Component::UpdateCallback;
        }
        if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; }) {
            callbacks |= Component::LateUpdateCallback;
        }
        return callbacks;
    }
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
    // A type derived from this one without a ComponentOf of its own may have either: both then.
    std::uint8_t FrameCallbacks() const override {
        return typeid(*this) == typeid(Derived) ? FrameCallbacksOf::Type<Derived>() : Base::FrameCallbacks();
    }
};

}  // namespace Platform
