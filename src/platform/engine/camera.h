#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Platform {

// A camera. Nothing is drawn headless; what it would render into is recorded. A perspective camera
// with a target texture is drawn by the presenter into every raw image showing that texture.
class Camera : public ComponentOf<Camera> {
public:
    float Depth = 0;
    bool Orthographic = true;
    float OrthographicSize = 5;
    // Vertical, in degrees.
    float FieldOfView = 60;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    // Name of the render texture it draws into; empty for the screen.
    std::string TargetTexture;
};

}  // namespace Platform
