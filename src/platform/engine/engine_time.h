#pragma once

#include <cstdint>

#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/time_span.h"

namespace Platform {

namespace detail {
// The delta last measured, with the frame and scheduler it belongs to.
struct SeenFrameTime {
    const FrameScheduler* Scheduler = nullptr;
    uint64_t Frame = 0;
    TimeSpan At{};
    float Delta = 0;
};
}  // namespace detail

// Frame timing read from the current frame scheduler's clock, unaffected by any time scale.
class EngineTime {
public:
    // Real seconds between the previous frame and the current one. Averaged over the frames
    // missed when it was not read in every frame; 0 the first time it is read under a scheduler.
    // Every running animation reads it every frame: after the first read in a frame it is a lookup.
    static float UnscaledDeltaTime() {
        const FrameScheduler& scheduler = FrameScheduler::Current();
        if (seen_.Scheduler == &scheduler && seen_.Frame == scheduler.FrameCount()) {
            return seen_.Delta;
        }
        return Measure(scheduler);
    }

private:
    using Seen = detail::SeenFrameTime;
    static float Measure(const FrameScheduler& scheduler);
    static inline thread_local Seen seen_;
};

}  // namespace Platform
