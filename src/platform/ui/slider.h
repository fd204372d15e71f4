#pragma once

#include <functional>

#include "platform/ui/selectable.h"

namespace Platform::Ui {

// A slider whose value stays within its range (whole numbers when asked). Dragging or pressing
// along its rect sets the value from the pointer; the fill rect's anchors show the value.
class Slider : public ComponentOf<Slider, Selectable>,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    Direction SliderDirection = Direction::LeftToRight;
    bool WholeNumbers = false;
    UiEvent<float> OnValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetRange(float minValue, float maxValue);

    float Value() const { return value_; }
    // Clamps (NaN becomes the minimum), rounds when whole numbers are asked, and notifies the
    // listeners when the value changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    void AddValueChangedListener(std::function<void(float)> listener) {
        OnValueChanged.AddListener(std::move(listener));
    }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override {
        eventData.UseDragThreshold = false;
    }

    void VisitReferences(ReferenceVisitor& visitor) override {
        Selectable::VisitReferences(visitor);
        visitor.Visit(FillRect);
        visitor.Visit(HandleRect);
    }

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
};

}  // namespace Platform::Ui
