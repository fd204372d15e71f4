#pragma once

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/vector.h"
#include "platform/ui/pointer_event_data.h"

namespace Platform::Ui {

// A scroll view: dragging moves the content inside the viewport; the normalised position is 0 at
// the content's left/bottom edge and 1 at its right/top edge.
class ScrollRect : public ComponentOf<ScrollRect> {
public:
    Ref<RectTransform> Content;
    // The visible area; the scroll rect's own rect transform when null.
    Ref<RectTransform> Viewport;
    bool Horizontal = true;
    bool Vertical = true;

    void VisitReferences(ReferenceVisitor& visitor) override {
        visitor.Visit(Content);
        visitor.Visit(Viewport);
    }

    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 position) {
        SetHorizontalNormalizedPosition(position.x);
        SetVerticalNormalizedPosition(position.y);
    }
    float HorizontalNormalizedPosition() const { return Normalized(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    float VerticalNormalizedPosition() const { return Normalized(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

    virtual void OnBeginDrag(PointerEventData& eventData);
    virtual void OnDrag(PointerEventData& eventData);
    virtual void OnEndDrag(PointerEventData& eventData);
    bool IsDragging() const { return dragging_; }
    // Where the last drag event pointed, as handed to the scroll view.
    Vector2 LastDragPosition() const { return lastDragPosition_; }

private:
    const RectTransform& ViewRect() const;
    Rect ContentBoundsInView() const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
    Vector2 ToViewLocal(Vector2 screen) const;

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 lastDragPosition_;
};

}  // namespace Platform::Ui
