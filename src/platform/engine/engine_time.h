#pragma once

namespace Platform {

// Frame timing read from the current frame scheduler's clock, unaffected by any time scale.
class EngineTime {
public:
    // Real seconds between the previous frame and the current one. Averaged over the frames
    // missed when it was not read in every frame; 0 the first time it is read under a scheduler.
    static float UnscaledDeltaTime();
};

}  // namespace Platform
