#pragma once

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/vector.h"
#include "platform/ui/event_handlers.h"

namespace Platform::Ui {

// A scroll view: dragging moves the content inside the viewport; the normalised position is 0 at
// the content's left/bottom edge and 1 at its right/top edge.
class ScrollRect : public ComponentOf<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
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

    // Pixels the content moves per unit of scroll-wheel delta.
    float ScrollSensitivity = 1;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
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
