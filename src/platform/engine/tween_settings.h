#pragma once

namespace Platform {

// The tweening library's process-wide settings. The global time scale divides every animation
// duration; the game view sets it from the configured animation speed, and tests reset it.
class TweenSettings {
public:
    static float GlobalTimeScale();
    static void SetGlobalTimeScale(float scale);
};

}  // namespace Platform
