#pragma once

#include <cstddef>
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/transform.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/quaternion.h"
#include "platform/runtime/rect.h"
#include "platform/runtime/vector.h"

namespace Korvel::Services::Engine {

class ITransform;

// Something with a settable identity that is released by Dispose.
class IIdentifiableView {
public:
    virtual ~IIdentifiableView() = default;
    virtual Platform::String Id() const = 0;
    virtual void SetId(Platform::String id) = 0;
    virtual void Dispose() = 0;
};

// A scene object behind the framework's interface. Wrappers never own the object: only Destroy
// destroys it.
class ISceneObject {
public:
    virtual ~ISceneObject() = default;
    virtual Platform::String Name() const = 0;
    virtual void SetName(Platform::String name) = 0;
    // The explicit id when one is set, else the object's current name.
    virtual Platform::String Id() const = 0;
    virtual void SetId(Platform::String id) = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsActiveInHierarchy() const = 0;
    // True for an empty reference and for a destroyed object.
    virtual bool IsNull() const = 0;
    virtual int InstanceId() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual void Destroy() = 0;
    // A real engine copy under `parent` (the scene root when none), wrapped without an id.
    virtual std::shared_ptr<ISceneObject> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                          bool worldPositionStays) = 0;
    // Reference identity unless a wrapper says otherwise.
    virtual bool Equals(const ISceneObject& other) const { return this == &other; }
    virtual size_t GetHashCode() const { return std::hash<const void*>{}(this); }
};

template <typename TComponent>
class IBaseComponent {
public:
    virtual ~IBaseComponent() = default;
    // The object's name when the wrapper was made.
    virtual Platform::String Name() const = 0;
    virtual std::shared_ptr<ISceneObject> SceneObject() const = 0;
    virtual bool IsNull() const = 0;
    // Always hands out the held component and answers true, destroyed or not.
    virtual bool TryGetEngineElement(Platform::Ref<TComponent>& element) const = 0;
};

class IBaseTransform : public virtual IIdentifiableView {
public:
    virtual Platform::Vector3 Position() const = 0;
    virtual void SetPosition(Platform::Vector3 position) = 0;
    virtual Platform::Vector3 LocalScale() const = 0;
    virtual void SetLocalScale(Platform::Vector3 scale) = 0;
    virtual Platform::Vector3 LocalPosition() const = 0;
    virtual void SetLocalPosition(Platform::Vector3 position) = 0;
    virtual Platform::Quaternion LocalRotation() const = 0;
    virtual void SetLocalRotation(Platform::Quaternion rotation) = 0;
    // World-space Euler angles.
    virtual Platform::Vector3 EulerAngles() const = 0;
    virtual void SetEulerAngles(Platform::Vector3 angles) = 0;
    virtual int ChildCount() const = 0;
    virtual void SetAsLastSibling() = 0;
    virtual void SetAsFirstSibling() = 0;
};

// A transform behind the framework's interface; copies are second wrappers over the same object.
class ITransform : public virtual IBaseTransform, public virtual IBaseComponent<Platform::Transform> {
public:
    // Moves the engine transform under the parent's when the parent yields one; a null parent is a
    // null-reference error.
    virtual void SetParent(std::shared_ptr<ITransform> parent, bool worldPositionStays) = 0;
    virtual bool TryGetEngineTransform(Platform::Ref<Platform::Transform>& transform) const = 0;
    // The engine child itself, not wrapped.
    virtual Platform::Ref<Platform::Transform> GetChild(int index) const = 0;
    virtual std::shared_ptr<ITransform> CreateCopy() = 0;
    virtual std::shared_ptr<ITransform> CreateCopy(std::shared_ptr<ITransform> parent) = 0;
};

// A UI rect transform. Its rect-typed copies are CreateRectCopy; CreateCopy gives transform-typed ones.
class IRectTransform : public virtual ITransform, public virtual IBaseComponent<Platform::RectTransform> {
public:
    using ITransform::SetParent;
    using ITransform::TryGetEngineTransform;
    using IBaseComponent<Platform::Transform>::TryGetEngineElement;
    using IBaseComponent<Platform::RectTransform>::TryGetEngineElement;
    using ITransform::IsNull;
    using ITransform::Name;
    using ITransform::SceneObject;

    virtual void SetParent(std::shared_ptr<IRectTransform> parent, bool worldPositionStays) = 0;
    virtual bool TryGetEngineTransform(Platform::Ref<Platform::RectTransform>& transform) const = 0;
    virtual std::shared_ptr<IRectTransform> CreateRectCopy() = 0;
    // Re-parents the copy only under a rect-transform parent.
    virtual std::shared_ptr<IRectTransform> CreateRectCopy(std::shared_ptr<ITransform> parent) = 0;

    virtual Platform::Vector2 Pivot() const = 0;
    virtual void SetPivot(Platform::Vector2 value) = 0;
    virtual Platform::Vector2 SizeDelta() const = 0;
    virtual void SetSizeDelta(Platform::Vector2 value) = 0;
    virtual Platform::Vector2 OffsetMin() const = 0;
    virtual void SetOffsetMin(Platform::Vector2 value) = 0;
    virtual Platform::Vector2 OffsetMax() const = 0;
    virtual void SetOffsetMax(Platform::Vector2 value) = 0;
    virtual Platform::Vector2 AnchorMax() const = 0;
    virtual void SetAnchorMax(Platform::Vector2 value) = 0;
    virtual Platform::Vector2 AnchorMin() const = 0;
    virtual void SetAnchorMin(Platform::Vector2 value) = 0;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual Platform::Vector2 AnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(Platform::Vector2 value) = 0;
    virtual Platform::Rect Rect() const = 0;
    // The centre of the local rectangle in world space.
    virtual Platform::Vector3 GetWorldRectCenter() const = 0;
};

template <typename TScriptBehaviour, typename TInterface>
class IScriptBehaviour : public virtual IBaseComponent<TScriptBehaviour> {
public:
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual std::shared_ptr<ITransform> Transform() const = 0;
    virtual std::shared_ptr<TInterface> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                        bool worldPositionStays) = 0;
};

template <typename TScriptBehaviour, typename TInterface>
class ICanvasElement : public virtual IScriptBehaviour<TScriptBehaviour, TInterface> {
public:
    virtual std::shared_ptr<IRectTransform> RectTransform() const = 0;
};

}  // namespace Korvel::Services::Engine
