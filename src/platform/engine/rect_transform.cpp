/*
 * Derives a UI rectangle and its local position from the parent's rectangle, walking up the
 * hierarchy on each request unless a CacheScope allows the last result to be reused. Setters that
 * can alter the size measure the rectangle before and after the write and tell the components
 * below only when width or height differ.
 */
#include "platform/engine/rect_transform.h"

#include <algorithm>

#include "platform/engine/scene_object.h"

namespace Platform {

void RectTransform::Changed(Vector2& field, Vector2 value) {
    if (field == value) {
        return;
    }
    // Must be measured before the write, since the size is computed from these fields. A new pivot
    // moves the rectangle but keeps its size, so it marks a change and notifies nobody.
    const Rect before = GetRect();
    field = value;
    MarkObjectChanged();
    NotifyDimensionsChanged(before);
}

void RectTransform::DeliverDimensionsChanged(SceneObject& object) {
    if (object.GetScene() == nullptr) {
        return;
    }
    // Walks copies, as a callback may add or remove components or children. A child without a rect
    // transform ends the descent on its branch.
    for (const auto& component : std::vector(object.Components())) {
        component->RectTransformDimensionsChanged();
    }
    for (const auto& child : std::vector(object.Children())) {
        if (child->GetTransform().AsRect() != nullptr) {
            DeliverDimensionsChanged(*child);
        }
    }
}

void RectTransform::NotifyDimensionsChanged(Rect before) {
    const Rect after = GetRect();
    if (before.width != after.width || before.height != after.height) {
        DeliverDimensionsChanged(GetSceneObject());
    }
}

Rect RectTransform::ParentRect() const {
    const SceneObject* parent = GetSceneObject().Parent();
    if (parent == nullptr) {
        return {};
    }
    const RectTransform* rectParent = parent->GetTransform().AsRect();
    return rectParent != nullptr ? rectParent->GetRect() : Rect();
}

// The point in the parent that anchoredPosition_ is measured from. For a parent spanning -100 to
// 100 in x, anchors 0 and 1 with pivot 0.5 give x = 0.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parentRect.Min() + Vector2::Scale(parentRect.Size(), anchor);
}

Rect RectTransform::GetRect() const {
    if (!CacheScope::Active()) {
        return GetRectIn(ParentRect());
    }
    const std::uint64_t now = SceneChangeStamp::Current();
    if (cachedRect_.stamp != now) {
        cachedRect_.rect = GetRectIn(ParentRect());
        cachedRect_.stamp = now;
    }
    return cachedRect_.rect;
}

Vector3 RectTransform::LocalPositionIn(const Rect& parentRect) const {
    const Vector2 xy = AnchorReference(parentRect) + anchoredPosition_;
    return {xy.x, xy.y, localZ_};
}

// A parent 200 wide, anchors 0 and 1 and a size delta of -20 give a width of 180; pivot 0.5 then
// puts x from -90 to 90.
Rect RectTransform::GetRectIn(const Rect& parentRect) const {
    const Vector2 size = Vector2::Scale(parentRect.Size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-Vector2::Scale(pivot_, size), size);
}

Vector3 RectTransform::LocalPosition() const {
    return LocalPositionIn(ParentRect());
}

// The inverse of LocalPosition. The size does not depend on position, so no dimension callback is
// due.
void RectTransform::SetLocalPosition(Vector3 position) {
    anchoredPosition_ = position.XY() - AnchorReference(ParentRect());
    localZ_ = position.z;
    MarkObjectChanged();
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Rect before = GetRect();
    const Vector2 delta = value - OffsetMin();
    sizeDelta_ -= delta;
    anchoredPosition_ += Vector2::Scale(delta, Vector2::One() - pivot_);
    MarkObjectChanged();
    NotifyDimensionsChanged(before);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Rect before = GetRect();
    const Vector2 delta = value - OffsetMax();
    sizeDelta_ += delta;
    anchoredPosition_ += Vector2::Scale(delta, pivot_);
    MarkObjectChanged();
    NotifyDimensionsChanged(before);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect rect = GetRect();
    corners[0] = TransformPoint({rect.XMin(), rect.YMin(), 0});
    corners[1] = TransformPoint({rect.XMin(), rect.YMax(), 0});
    corners[2] = TransformPoint({rect.XMax(), rect.YMax(), 0});
    corners[3] = TransformPoint({rect.XMax(), rect.YMin(), 0});
}

Rect RectTransform::WorldBounds() const {
    Vector3 corners[4];
    GetWorldCorners(corners);
    Vector2 min = corners[0].XY();
    Vector2 max = min;
    // Under rotation any corner can be the extreme one, so all four are compared.
    for (const Vector3& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
    return Rect(min, max - min);
}

}  // namespace Platform
