#pragma once

#include <gtest/gtest.h>

#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"

namespace Testing {

// A manual clock and a frame scheduler installed for the test; every frame advances the clock by a
// fixed frame time before it runs.
class FrameFixture : public ::testing::Test {
protected:
    static constexpr Platform::TimeSpan DefaultFrameTime = Platform::TimeSpan(Platform::TimeSpan::TicksPerMillisecond * 16);

    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope scope{scheduler};
    Platform::TimeSpan frameTime = DefaultFrameTime;

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(frameTime);
            scheduler.RunFrame();
        }
    }

    // Runs frames until at least `span` has passed on the clock.
    void RunFor(Platform::TimeSpan span) {
        const Platform::TimeSpan end = clock.Monotonic() + span;
        while (clock.Monotonic() < end) {
            RunFrames(1);
        }
    }

    // Runs frames until the task completes; fails the test after `maxFrames`.
    template <typename T>
    bool RunUntilComplete(const Platform::Task<T>& task, int maxFrames = 10'000) {
        for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
            RunFrames(1);
        }
        EXPECT_TRUE(task.IsCompleted()) << "task still running after " << maxFrames << " frames";
        return task.IsCompleted();
    }
};

}  // namespace Testing
