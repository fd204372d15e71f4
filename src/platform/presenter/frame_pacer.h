#pragma once

#include <optional>

#include "platform/runtime/time_span.h"

namespace Platform::Presentation {

// Starts a window's frames on a steady cadence at a target rate, on a monotonic clock's time.
// Frames keep their cadence when one starts a little late; one that ran longer than a whole frame
// starts the next at once and the cadence restarts from it, so a slow frame is not followed by a
// burst of quick ones.
class FramePacer {
public:
    // How long to wait from `now` before the next frame may start at the rate (frames per second);
    // zero when it is due, and always at a rate not above zero.
    TimeSpan WaitBeforeNextFrame(TimeSpan now, int framesPerSecond) const;
    // A frame starts at `now`.
    void FrameStarted(TimeSpan now, int framesPerSecond);

private:
    std::optional<TimeSpan> due_;
};

}  // namespace Platform::Presentation
