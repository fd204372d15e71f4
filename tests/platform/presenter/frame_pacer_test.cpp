/*
 * Simulates frames on a made-up timeline and checks when the pacer lets each one start. A helper
 * asks for the wait, reports the start and then adds the frame's work, in the order a frame loop
 * would; nothing really sleeps.
 */
#include "platform/presenter/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Platform::TimeSpan;
using Platform::Presentation::FramePacer;

TimeSpan Ms(double milliseconds) {
    return TimeSpan::FromMilliseconds(milliseconds);
}

// Each frame takes `work` and then waits as the pacer says; returns when each frame started.
std::vector<double> StartTimes(int rate, const std::vector<double>& work) {
    FramePacer pacer;
    TimeSpan now = Ms(1000);
    std::vector<double> starts;
    for (const double took : work) {
        // The wait is asked for before FrameStarted, because the pacer works it out from the
        // starts reported so far.
        now += pacer.WaitBeforeNextFrame(now, rate);
        pacer.FrameStarted(now, rate);
        starts.push_back((now - Ms(1000)).TotalMilliseconds());
        now += Ms(took);
    }
    return starts;
}

TEST(FramePacer, FramesStartOnTheRatesCadence) {
    struct Case {
        const char* name;
        int rate;
        std::vector<double> work;
        std::vector<double> starts;
    };
    // Rate 50 means 20 ms a frame. A frame due at 40 but ready at 45 starts at once, and the next
    // keeps to 60. One ready at 90 is more than a whole frame late, so the cadence begins again
    // there and the next starts at 110.
    const Case cases[] = {
        {"quick frames wait for their turn", 50, {1, 1, 1, 1}, {0, 20, 40, 60}},
        {"a frame a little late keeps the cadence", 50, {1, 25, 1, 1}, {0, 20, 45, 60}},
        {"a slow frame is not made up with a burst", 50, {1, 70, 1, 1}, {0, 20, 90, 110}},
        {"no rate: frames follow each other at once", 0, {3, 3, 3}, {0, 3, 6}},
        {"a negative rate is none", -1, {3, 3, 3}, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        const std::vector<double> starts = StartTimes(c.rate, c.work);
        ASSERT_EQ(starts.size(), c.starts.size()) << c.name;
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_NEAR(starts[i], c.starts[i], 0.01) << c.name << ", frame " << i;
        }
    }
}

TEST(FramePacer, ANewRateTakesEffectFromTheNextFrame) {
    FramePacer pacer;
    pacer.FrameStarted(Ms(0), 10);
    EXPECT_EQ(pacer.WaitBeforeNextFrame(Ms(40), 10), Ms(60));
    // The interval follows the rate: 100 ms at rate 10, so 60 remain at 40, and 10 ms at rate 100.
    pacer.FrameStarted(Ms(100), 100);
    EXPECT_EQ(pacer.WaitBeforeNextFrame(Ms(100), 100), Ms(10));
    EXPECT_EQ(pacer.WaitBeforeNextFrame(Ms(100), 0), TimeSpan::Zero()) << "no rate, no wait";
}

}  // namespace
