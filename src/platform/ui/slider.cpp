/*
 * Turns pointer presses and drags into a slider value, and that value into anchors for a fill and
 * a handle. UpdateDrag measures how far along the rect the pointer lies and passes that fraction
 * on through SetNormalizedValue. Set clamps, rounds if asked, and goes on to the visuals and then
 * the listeners only when the result differs from the stored value.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"

namespace Platform::Ui {

void Slider::SetRange(float minValue, float maxValue) {
    // Keeps the minimum no greater than the maximum, which std::clamp in Set requires: SetRange(5,
    // 2) gives the range 5 to 5.
    minValue_ = std::isnan(minValue) ? 0.0f : minValue;
    maxValue_ = std::isnan(maxValue) ? minValue_ : std::max(minValue_, maxValue);
    Set(value_, true);
}

void Slider::Set(float value, bool notify) {
    // std::clamp would let NaN through, since comparisons with it are false.
    float clamped = std::isnan(value) ? minValue_ : std::clamp(value, minValue_, maxValue_);
    if (WholeNumbers) {
        clamped = std::round(clamped);
    }
    // Compared after rounding, so with whole numbers a move from 3.1 to 3.4 stays at 3 and
    // notifies nobody.
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    if (notify) {
        OnValueChanged.Invoke(value_);
    }
}

float Slider::NormalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.0f;
}

void Slider::SetNormalizedValue(float value) {
    const float t = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

void Slider::UpdateVisuals() {
    const bool vertical =
        SliderDirection == Direction::BottomToTop || SliderDirection == Direction::TopToBottom;
    const bool reversed =
        SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom;
    const float t = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        Vector2 min = fill->AnchorMin();
        Vector2 max = fill->AnchorMax();
        // References into the local copies pick the axis; the other axis keeps its anchors. At t =
        // 0.25 a reversed fill spans 0.75 to 1.
        float& lo = vertical ? min.y : min.x;
        float& hi = vertical ? max.y : max.x;
        lo = reversed ? 1 - t : 0;
        hi = reversed ? 1 : t;
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = HandleRect.Get()) {
        Vector2 min = handle->AnchorMin();
        Vector2 max = handle->AnchorMax();
        const float at = reversed ? 1 - t : t;
        (vertical ? min.y : min.x) = at;
        (vertical ? max.y : max.x) = at;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    const auto* rect = GetTransform().AsRect();
    if (rect == nullptr) {
        return;
    }
    const Rect local = rect->GetRect();
    const Vector2 point = rect->InverseTransformPoint(Vector3(eventData.Position)).XY();
    const bool vertical =
        SliderDirection == Direction::BottomToTop || SliderDirection == Direction::TopToBottom;
    const bool reversed =
        SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom;
    const float size = vertical ? local.height : local.width;
    if (size <= 0) {
        return;
    }
    // Subtracting the rect's own origin makes the pivot irrelevant: with local.x = -50, width 200
    // and point.x = 0, t is 0.25, or 0.75 once reversed.
    float t = ((vertical ? point.y - local.y : point.x - local.x)) / size;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.Button != InputButton::Left || !IsInteractable()) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.Button == InputButton::Left && IsInteractable()) {
        UpdateDrag(eventData);
    }
}

}  // namespace Platform::Ui
