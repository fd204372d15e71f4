#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Platform {

// A camera. Nothing is drawn headless; what it would render into is recorded.
class Camera : public ComponentOf<Camera> {
public:
    float Depth = 0;
    bool Orthographic = true;
    float OrthographicSize = 5;
    // Name of the render texture it draws into; empty for the screen.
    std::string TargetTexture;
};

}  // namespace Platform
