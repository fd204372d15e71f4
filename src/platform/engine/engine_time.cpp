#include "platform/engine/engine_time.h"

namespace Platform {

float EngineTime::Measure(const FrameScheduler& scheduler) {
    const uint64_t frame = scheduler.FrameCount();
    const TimeSpan now = scheduler.GetClock().Monotonic();
    float delta = 0;
    // A new scheduler may sit where an old one was; a clock that went back shows it.
    if (seen_.Scheduler == &scheduler && frame > seen_.Frame && now >= seen_.At) {
        delta = static_cast<float>((now - seen_.At).TotalSeconds()) / static_cast<float>(frame - seen_.Frame);
    }
    seen_ = Seen{&scheduler, frame, now, delta};
    return delta;
}

}  // namespace Platform
