#pragma once

#include "platform/engine/component.h"
#include "platform/runtime/vector.h"

namespace Platform::Ui {

// Scales a root canvas's layout, made for ReferenceResolution, onto any screen: by the width
// (MatchWidthOrHeight 0), the height (1) or between, on a logarithmic scale as the engine's scaler
// does, so drawing and ray-casting see the same scaled rects. The canvas applies it when it fits
// itself to the screen.
class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    // Expand keeps the whole reference area on screen, Shrink fills the screen with it.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    Vector2 ReferenceResolution{1080, 1920};
    ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float MatchWidthOrHeight = 0;

    // 1 for a screen of the reference size.
    float ScaleFactor(int width, int height) const;
};

}  // namespace Platform::Ui
