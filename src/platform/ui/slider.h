/*
 * Clamps a number to an adjustable range and calls the registered listeners, in the order they
 * were added, when SetValue changes it.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/component.h"

namespace Platform::Ui {

// A slider whose value stays within its range (whole numbers when asked).
class Slider : public ComponentOf<Slider> {
public:
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetRange(float minValue, float maxValue) {
        minValue_ = minValue;
        // A maximum below the minimum collapses onto it: SetRange(5, 2) gives 5 to 5.
        maxValue_ = std::max(minValue, maxValue);
        SetValue(value_);
    }
    bool WholeNumbers = false;

    float Value() const { return value_; }
    // Clamps (NaN becomes the minimum) and notifies the listeners when the value changes.
    void SetValue(float value) {
        float clamped = std::isnan(value) ? minValue_ : std::clamp(value, minValue_, maxValue_);
        if (WholeNumbers) {
            clamped = std::round(clamped);
        }
        if (clamped == value_) {
            return;
        }
        value_ = clamped;
        // Iterating a copy lets a listener register another without invalidating the loop; the
        // newcomer first runs on a later change. value_ is read for each call, so after a nested
        // SetValue the remaining listeners receive the newer value.
        for (const auto& listener : std::vector(onValueChanged_)) {
            listener(value_);
        }
    }
    void SetValueWithoutNotify(float value) {
        value_ = std::isnan(value) ? minValue_ : std::clamp(value, minValue_, maxValue_);
    }
    void AddValueChangedListener(std::function<void(float)> listener) {
        onValueChanged_.push_back(std::move(listener));
    }

private:
    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    std::vector<std::function<void(float)>> onValueChanged_;
};

}  // namespace Platform::Ui
