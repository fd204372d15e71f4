/*
 * Puts engine components, transforms and rect transforms behind the framework's interfaces by
 * forwarding to held references. The base layers stack up: the component layer keeps the element,
 * its name and a scene-object wrapper, the transform layer adds placement and parenting, and the
 * rect wrapper adds the UI rectangle. Placement is read from and written to the engine object, so
 * wrappers over one object agree on it. The id is different: it lives on the scene-object wrapper
 * and is common only to wrappers that were given the same one.
 */
#pragma once

#include <memory>

#include "content/engine_interfaces.h"
#include "content/engine_scene_object_wrapper.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"

namespace Korvel::Services::Engine {

// Holds an engine component and the scene-object wrapper of its object; forwards, never owns.
template <typename TComponent, typename TInterface>
class BaseComponentWrapper : public virtual TInterface {
public:
    // Taken once in the constructor, so a later rename does not show here; SceneObject()->Name()
    // gives the current name.
    Platform::String Name() const override { return name_; }
    std::shared_ptr<ISceneObject> SceneObject() const override { return sceneObject_; }
    bool IsNull() const override { return Element.IsNull(); }
    bool TryGetEngineElement(Platform::Ref<TComponent>& element) const override {
        element = Element;
        return true;
    }

    // The name and the scene-object wrapper were derived from this reference at construction, so
    // pointing it at another component would leave them describing the old one.
    Platform::Ref<TComponent> Element;

protected:
    // The element must refer to a live component, since its name and scene object are read through
    // it right away. The scene-object wrapper made here is new and has no id, so Id falls back to
    // the object's name.
    explicit BaseComponentWrapper(Platform::Ref<TComponent> element)
        : Element(element),
          name_(element->GetName()),
          sceneObject_(std::make_shared<EngineSceneObjectWrapper>(element->SceneObjectRef())) {}
    // Shares the caller's scene-object wrapper instead of making one, so an id set through either
    // is seen by both. The pointer is stored as given; it must not be null if Id or SetId will be
    // called on a transform wrapper.
    BaseComponentWrapper(Platform::Ref<TComponent> element, std::shared_ptr<ISceneObject> sceneObject)
        : Element(element), name_(element->GetName()), sceneObject_(std::move(sceneObject)) {}

private:
    Platform::String name_;
    // Shared ownership covers the wrapper only, not the engine object behind it.
    std::shared_ptr<ISceneObject> sceneObject_;
};

// The transform forwarding shared by plain and rect transform wrappers.
template <typename TInterface>
class BaseTransformWrapper : public BaseComponentWrapper<Platform::Transform, TInterface> {
    using Base = BaseComponentWrapper<Platform::Transform, TInterface>;

public:
    void SetParent(std::shared_ptr<ITransform> parent, bool worldPositionStays) override {
        // Checked first, so a null parent throws before the transform is touched. There is no way
        // to detach to the scene root through this method.
        if (!parent) {
            throw Platform::NullReferenceException("SetParent needs a parent.");
        }
        Platform::Ref<Platform::Transform> target;
        // A parent that yields no engine transform leaves this one where it was, without an error.
        if (parent->TryGetEngineTransform(target)) {
            Transform->SetParent(target, worldPositionStays);
        }
    }
    // Hands out the reference itself, which is how SetParent and InstantiateCopy reach the engine
    // object behind another wrapper's interface.
    bool TryGetEngineTransform(Platform::Ref<Platform::Transform>& transform) const override {
        transform = Transform;
        return true;
    }
    Platform::Ref<Platform::Transform> GetChild(int index) const override {
        return Transform->GetChild(index);
    }
    Platform::Vector3 Position() const override { return Transform->Position(); }
    // This setter and those below write to the engine transform at once, so the change shows
    // through every wrapper over it.
    void SetPosition(Platform::Vector3 position) override { Transform->SetPosition(position); }
    Platform::Vector3 LocalScale() const override { return Transform->LocalScale(); }
    void SetLocalScale(Platform::Vector3 scale) override { Transform->SetLocalScale(scale); }
    Platform::Vector3 LocalPosition() const override { return Transform->LocalPosition(); }
    void SetLocalPosition(Platform::Vector3 position) override { Transform->SetLocalPosition(position); }
    Platform::Quaternion LocalRotation() const override { return Transform->LocalRotation(); }
    void SetLocalRotation(Platform::Quaternion rotation) override { Transform->SetLocalRotation(rotation); }
    Platform::Vector3 EulerAngles() const override { return Transform->EulerAngles(); }
    void SetEulerAngles(Platform::Vector3 angles) override { Transform->SetEulerAngles(angles); }
    int ChildCount() const override { return Transform->ChildCount(); }
    void SetAsLastSibling() override { Transform->SetAsLastSibling(); }
    void SetAsFirstSibling() override { Transform->SetAsFirstSibling(); }
    // The id lives on the scene-object wrapper.
    Platform::String Id() const override { return this->SceneObject()->Id(); }
    // Changes the id for every wrapper built with the same scene-object wrapper, and leaves the
    // engine object's name alone. The explicit this-> is needed because SceneObject comes from a
    // base that depends on the template parameter.
    void SetId(Platform::String id) override { this->SceneObject()->SetId(std::move(id)); }
    // Releases nothing; the wrapper stays usable.
    void Dispose() override {}

    // Refers to the same object as Element. The forwarding methods use this one while
    // TryGetEngineElement hands out Element, so the two must never be set apart.
    Platform::Ref<Platform::Transform> Transform;

protected:
    // The argument is copied and not moved, because the base and the member each need it.
    explicit BaseTransformWrapper(Platform::Ref<Platform::Transform> transform)
        : Base(transform), Transform(transform) {}
    BaseTransformWrapper(Platform::Ref<Platform::Transform> transform,
                         std::shared_ptr<ISceneObject> sceneObject)
        : Base(transform, std::move(sceneObject)), Transform(transform) {}
};

// Wraps a transform of any kind, including a rect transform seen only as a transform, since no
// cast is made. Use it where position, scale, rotation and parenting are enough.
class EngineTransformWrapper final : public BaseTransformWrapper<ITransform> {
public:
    explicit EngineTransformWrapper(Platform::Ref<Platform::Transform> transform)
        : BaseTransformWrapper(transform) {}
    EngineTransformWrapper(Platform::Ref<Platform::Transform> transform,
                           std::shared_ptr<ISceneObject> sceneObject)
        : BaseTransformWrapper(transform, std::move(sceneObject)) {}

    // A second wrapper over the same transform, with its own id-less scene-object wrapper.
    std::shared_ptr<ITransform> CreateCopy() override;
    // That copy, moved (with the one shared transform) under `parent`, keeping its local placement.
    std::shared_ptr<ITransform> CreateCopy(std::shared_ptr<ITransform> parent) override;
};

// Holds one object under two types: inherited methods go through Transform, the rectangle methods
// through RectTransform. A caller that knows only ITransform can find out whether it has a rect
// wrapper by casting to IRectTransform, as CreateRectCopy does with its parent.
class EngineRectTransformWrapper final : public BaseTransformWrapper<IRectTransform> {
public:
    // Throws InvalidCastException when the transform is no rect transform.
    explicit EngineRectTransformWrapper(Platform::Ref<Platform::Transform> transform);
    // Makes the same check of the transform's kind, but keeps the given scene-object wrapper and
    // with it any id already set.
    EngineRectTransformWrapper(Platform::Ref<Platform::Transform> transform,
                               std::shared_ptr<ISceneObject> sceneObject);

    using BaseComponentWrapper::TryGetEngineElement;
    using BaseTransformWrapper::SetParent;
    using BaseTransformWrapper::TryGetEngineTransform;
    // The using lines above keep the transform-typed overloads visible, which this declaration and
    // the next two would otherwise hide. A bare nullptr or a pointer to the concrete wrapper
    // converts to both parameter types, so pass one of the two interface pointers.
    void SetParent(std::shared_ptr<IRectTransform> parent, bool worldPositionStays) override;
    // The type of the caller's variable selects the overload: a rect reference lands here, a plain
    // transform reference goes to the inherited one.
    bool TryGetEngineTransform(Platform::Ref<Platform::RectTransform>& transform) const override;
    bool TryGetEngineElement(Platform::Ref<Platform::RectTransform>& element) const override;

    std::shared_ptr<IRectTransform> CreateRectCopy() override;
    std::shared_ptr<IRectTransform> CreateRectCopy(std::shared_ptr<ITransform> parent) override;
    // Transform-typed copies: a plain transform wrapper over the same object, and the rect copy
    // re-parented through the transform-typed SetParent.
    std::shared_ptr<ITransform> CreateCopy() override;
    // The result can still be cast to IRectTransform, while the copy made without a parent cannot.
    std::shared_ptr<ITransform> CreateCopy(std::shared_ptr<ITransform> parent) override;

    Platform::Vector2 Pivot() const override { return RectTransform->Pivot(); }
    void SetPivot(Platform::Vector2 value) override { RectTransform->SetPivot(value); }
    Platform::Vector2 SizeDelta() const override { return RectTransform->SizeDelta(); }
    void SetSizeDelta(Platform::Vector2 value) override { RectTransform->SetSizeDelta(value); }
    Platform::Vector2 OffsetMin() const override { return RectTransform->OffsetMin(); }
    void SetOffsetMin(Platform::Vector2 value) override { RectTransform->SetOffsetMin(value); }
    Platform::Vector2 OffsetMax() const override { return RectTransform->OffsetMax(); }
    void SetOffsetMax(Platform::Vector2 value) override { RectTransform->SetOffsetMax(value); }
    Platform::Vector2 AnchorMax() const override { return RectTransform->AnchorMax(); }
    void SetAnchorMax(Platform::Vector2 value) override { RectTransform->SetAnchorMax(value); }
    Platform::Vector2 AnchorMin() const override { return RectTransform->AnchorMin(); }
    void SetAnchorMin(Platform::Vector2 value) override { RectTransform->SetAnchorMin(value); }
    // Width and Height come from the same local rectangle that Rect returns, not from SizeDelta,
    // and are asked for anew at each call.
    float Width() const override { return RectTransform->GetRect().width; }
    float Height() const override { return RectTransform->GetRect().height; }
    Platform::Vector2 AnchoredPosition() const override { return RectTransform->AnchoredPosition(); }
    void SetAnchoredPosition(Platform::Vector2 value) override { RectTransform->SetAnchoredPosition(value); }
    Platform::Rect Rect() const override { return RectTransform->GetRect(); }
    Platform::Vector3 GetWorldRectCenter() const override;

    // Set after the base part is built, from the same transform; a failed cast throws there, so no
    // wrapper exists with a transform of the wrong kind.
    Platform::Ref<Platform::RectTransform> RectTransform;
};

// A timed element's play: true once its time has passed, unless cancelled first.
Platform::Task<bool> WaitThenTrue(Platform::TimeSpan wait, Platform::CancellationToken ct);

}  // namespace Korvel::Services::Engine
