/*
 * Moves a content rect within a viewport, either by dragging or by a normalised position per axis.
 * Both work by changing the content's anchored position; no scroll value is stored, so the
 * normalised position is measured afresh from the content's corners in the view's local space.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/engine/scene_object.h"

namespace Platform::Ui {

const RectTransform& ScrollRect::ViewRect() const {
    if (Viewport) {
        return *Viewport;
    }
    // Without a viewport, the reference cast throws std::bad_cast if this object's transform is
    // not a RectTransform.
    return dynamic_cast<const RectTransform&>(GetTransform());
}

Rect ScrollRect::ContentBoundsInView() const {
    const RectTransform& view = ViewRect();
    Vector3 corners[4];
    Content->GetWorldCorners(corners);
    Vector2 min = view.InverseTransformPoint(corners[0]).XY();
    Vector2 max = min;
    for (const Vector3& corner : corners) {
        const Vector2 local = view.InverseTransformPoint(corner).XY();
        min = {std::min(min.x, local.x), std::min(min.y, local.y)};
        max = {std::max(max.x, local.x), std::max(max.y, local.y)};
    }
    return Rect(min, max - min);
}

float ScrollRect::Normalized(int axis) const {
    if (!Content) {
        return 0;
    }
    const Rect view = ViewRect().GetRect();
    const Rect content = ContentBoundsInView();
    const float viewMin = axis == 0 ? view.XMin() : view.YMin();
    const float contentMin = axis == 0 ? content.XMin() : content.YMin();
    const float slack = axis == 0 ? content.width - view.width : content.height - view.height;
    // Content that fits has no range to divide by, so the result is 1 when its lower edge lies
    // below the view's and 0 otherwise.
    if (slack <= 0) {
        return viewMin > contentMin ? 1.0f : 0.0f;
    }
    // Content 500 high in a view of 200 has a slack of 300; with its bottom 150 below the view's,
    // the result is 0.5.
    return (viewMin - contentMin) / slack;
}

void ScrollRect::SetNormalized(int axis, float value) {
    if (!Content) {
        return;
    }
    const Rect view = ViewRect().GetRect();
    const Rect content = ContentBoundsInView();
    const float viewMin = axis == 0 ? view.XMin() : view.YMin();
    const float contentMin = axis == 0 ? content.XMin() : content.YMin();
    const float slack = axis == 0 ? content.width - view.width : content.height - view.height;
    // Inverts Normalized: with a slack of 300 and the bottom edges aligned, value 1 moves the
    // content by -300 and shows its top. The value is not clamped.
    const float offset = viewMin - value * slack - contentMin;
    Vector2 anchored = Content->AnchoredPosition();
    (axis == 0 ? anchored.x : anchored.y) += offset;
    Content->SetAnchoredPosition(anchored);
}

Vector2 ScrollRect::ToViewLocal(Vector2 screen) const {
    return ViewRect().InverseTransformPoint(Vector3(screen)).XY();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    lastDragPosition_ = eventData.Position;
    if (!Content) {
        return;
    }
    dragging_ = true;
    pointerStart_ = ToViewLocal(eventData.Position);
    contentStart_ = Content->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    lastDragPosition_ = eventData.Position;
    if (!dragging_ || !Content) {
        return;
    }
    // Measured from the drag's start rather than the last event, so rounding does not build up. A
    // disabled axis keeps its current position.
    const Vector2 delta = ToViewLocal(eventData.Position) - pointerStart_;
    Vector2 position = Content->AnchoredPosition();
    if (Horizontal) {
        position.x = contentStart_.x + delta.x;
    }
    if (Vertical) {
        position.y = contentStart_.y + delta.y;
    }
    Content->SetAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    lastDragPosition_ = eventData.Position;
    dragging_ = false;
}

}  // namespace Platform::Ui
