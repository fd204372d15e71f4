#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/runtime/color.h"

namespace Platform::Ui {

// A colour at a place from 0 to 1 along a gradient.
struct GradientColorKey {
    Platform::Color Color = Platform::Color::White();
    float Time = 0;
    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

// Colours blended linearly between keys; before the first key and after the last the end colours
// hold. No keys is white throughout.
struct ColorGradient {
    std::vector<GradientColorKey> Keys;

    Platform::Color Evaluate(float time) const;
    friend bool operator==(const ColorGradient&, const ColorGradient&) = default;
};

// Tints the graphics on its object along a gradient: top to bottom (vertical) or left to right. The
// gradient is read and replaced whole, so a look can be swapped and restored.
class UiGradient : public ComponentOf<UiGradient> {
public:
    enum class Direction { Vertical, Horizontal };

    Direction GradientDirection = Direction::Vertical;

    const ColorGradient& LinearGradient() const { return gradient_; }
    void SetLinearGradient(ColorGradient gradient) { gradient_ = std::move(gradient); }

private:
    ColorGradient gradient_;
};

}  // namespace Platform::Ui
