#pragma once

namespace Platform {

// The tweening library's process-wide settings. The global time scale divides every animation
// duration; the game view sets it from the configured animation speed, and tests reset it.
class TweenSettings {
public:
    // Read by every running animation every frame, so without a call.
    static float GlobalTimeScale() { return scale_; }
    static void SetGlobalTimeScale(float scale) { scale_ = scale; }

private:
    static inline float scale_ = 1.0f;
};

}  // namespace Platform
