#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/scene_change_stamp.h"
#include "platform/runtime/quaternion.h"
#include "platform/runtime/vector.h"

namespace Platform {

class RectTransform;

// Placement of a scene object relative to its parent, and the object's place in the hierarchy.
class Transform : public ComponentOf<Transform, Component> {
public:
    Transform() = default;
    Transform(const Transform&) = default;

    virtual Vector3 LocalPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        MarkObjectChanged();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation) {
        localRotation_ = rotation;
        MarkObjectChanged();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        MarkObjectChanged();
    }
    // This transform as a rect transform; null for a plain one. Cheaper than a cast on hot paths.
    virtual const RectTransform* AsRect() const { return nullptr; }
    virtual RectTransform* AsRect() { return nullptr; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World space.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The object's axes in world space: +z, +x and +y turned by its world rotation.
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    // Turns the object so its forward axis points at the world point, its up axis toward
    // `worldUp`; nothing turns when the point is where the object stands.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = {0, 1, 0});
    // Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 LossyScale() const;

    // Local point to world point, and back.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;

    // Hierarchy.
    Ref<Transform> Parent() const;
    // Moves the object under `parent` (the scene root when null) as the last child.
    // `worldPositionStays` keeps the world position, rotation and scale; otherwise the local ones.
    void SetParent(Ref<Transform> parent, bool worldPositionStays = true);
    int ChildCount() const;
    // Throws ArgumentOutOfRangeException outside 0..ChildCount-1.
    Ref<Transform> GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name or by a "child/grandchild" path; null when none.
    Ref<Transform> Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace Platform
