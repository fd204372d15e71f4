#include "platform/engine/engine_time.h"

#include <cstdint>

#include "platform/runtime/frame_scheduler.h"

namespace Platform {

float EngineTime::UnscaledDeltaTime() {
    struct Seen {
        const FrameScheduler* Scheduler = nullptr;
        uint64_t Frame = 0;
        TimeSpan At{};
        float Delta = 0;
    };
    thread_local Seen seen;
    const FrameScheduler& scheduler = FrameScheduler::Current();
    const uint64_t frame = scheduler.FrameCount();
    const TimeSpan now = scheduler.GetClock().Monotonic();
    if (seen.Scheduler == &scheduler && seen.Frame == frame) {
        return seen.Delta;
    }
    float delta = 0;
    // A new scheduler may sit where an old one was; a clock that went back shows it.
    if (seen.Scheduler == &scheduler && frame > seen.Frame && now >= seen.At) {
        delta = static_cast<float>((now - seen.At).TotalSeconds()) / static_cast<float>(frame - seen.Frame);
    }
    seen = Seen{&scheduler, frame, now, delta};
    return delta;
}

}  // namespace Platform
