/*
 * Holds the moment the next frame is due: starting a frame sets it, asking for the wait reads it.
 */
#include "platform/presenter/frame_pacer.h"

namespace Platform::Presentation {

TimeSpan FramePacer::WaitBeforeNextFrame(TimeSpan now, int framesPerSecond) const {
    if (framesPerSecond <= 0 || !due_ || now >= *due_) {
        return TimeSpan::Zero();
    }
    return *due_ - now;
}

void FramePacer::FrameStarted(TimeSpan now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
        due_.reset();
        return;
    }
    const TimeSpan period = TimeSpan::FromTicks(TimeSpan::TicksPerSecond / framesPerSecond);
    // With a period of 10 ms and a frame due at 100, starting at 104 sets 110, starting at 112
    // sets 122.
    due_ = due_ && now < *due_ + period ? *due_ + period : now + period;
}

}  // namespace Platform::Presentation
