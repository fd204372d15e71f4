/*
 * Drives tweens frame by frame on a fixed 100 ms frame and checks the value they write, their
 * state flags and their completion signals. The tweens write into one fixture field through a
 * callback, so a test counts frames and compares that field. The global time scale is shared
 * between tests and is put back after each one. The easing curves are checked on their own,
 * without frames.
 */
#include "platform/engine/tweener.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/tween_settings.h"
#include "support/frame_fixture.h"

namespace {

class TweenerTest : public Testing::FrameFixture {
protected:
    void SetUp() override { frameTime = Platform::TimeSpan(Platform::TimeSpan::TicksPerMillisecond * 100); }
    void TearDown() override { Platform::TweenSettings::SetGlobalTimeScale(1.0f); }
    // Starts at -1, outside the range the tweens here write, so the first write of a start value
    // can be seen.
    float value = -1.0f;
};

TEST_F(TweenerTest, InterpolatesOverItsDurationAndCompletes) {
    auto tween = Platform::Tween::To([this](float v) { value = v; }, 0.0f, 10.0f, 1.0f);
    // The start value is written by the call to To itself, before a frame has run.
    EXPECT_FLOAT_EQ(value, 0.0f);
    RunFrames(5);
    EXPECT_NEAR(value, 5.0f, 1e-3);
    EXPECT_TRUE(tween->IsPlaying());
    RunFrames(5);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_TRUE(tween->Completion().IsCompleted());
}

// The global scale divides every duration; a non-positive or NaN scale counts as 1.
TEST_F(TweenerTest, GlobalTimeScaleDividesTheDuration) {
    struct Case {
        float scale;
        int framesToFinish;
    };
    for (const Case c :
         {Case{2.0f, 5}, Case{0.5f, 20}, Case{0.0f, 10}, Case{-3.0f, 10}, Case{std::nanf(""), 10}}) {
        Platform::TweenSettings::SetGlobalTimeScale(c.scale);
        auto tween = Platform::Tween::To([this](float v) { value = v; }, 0.0f, 1.0f, 1.0f);
        // Stopping one frame short and then running one more pins the exact frame of the finish:
        // duration 1 at scale 2 takes 0.5 s, or 5 frames.
        RunFrames(c.framesToFinish - 1);
        EXPECT_TRUE(tween->IsActive()) << c.scale;
        RunFrames(1);
        EXPECT_FALSE(tween->IsActive()) << c.scale;
        EXPECT_FLOAT_EQ(value, 1.0f) << c.scale;
    }
}

TEST_F(TweenerTest, KillStopsWithOrWithoutTheEndValue) {
    int completions = 0;
    auto plain = Platform::Tween::To([this](float v) { value = v; }, 0.0f, 1.0f, 1.0f);
    plain->OnComplete([&] { ++completions; });
    RunFrames(2);
    plain->Kill(false);
    // Twenty frames are twice the full duration, so a tween still running would have moved on from
    // 0.2.
    RunFrames(20);
    EXPECT_NEAR(value, 0.2f, 1e-3);
    EXPECT_EQ(completions, 0);
    // Completion also ends for a killed tween, although OnComplete was not called.
    EXPECT_TRUE(plain->Completion().IsCompleted());

    auto completing = Platform::Tween::To([this](float v) { value = v; }, 0.0f, 1.0f, 1.0f);
    completing->OnComplete([&] { ++completions; });
    // No frame has run yet: the end value and the callback both come from within Kill.
    completing->Kill(true);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenerTest, WithoutAutoKillItStaysAtTheEndAndRestarts) {
    auto tween = Platform::Tween::To([this](float v) { value = v; }, 0.0f, 1.0f, 0.5f);
    tween->SetAutoKill(false);
    RunFrames(10);
    EXPECT_TRUE(tween->IsActive());
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_TRUE(tween->IsComplete());
    tween->Restart();
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_TRUE(tween->IsPlaying());
    RunFrames(5);
    EXPECT_FLOAT_EQ(value, 1.0f);
    tween->Kill();
}

TEST_F(TweenerTest, EndlessLoopsWrapAndPauseHolds) {
    auto spin = Platform::Tween::To([this](float v) { value = v; }, 0.0f, 360.0f, 1.0f);
    spin->SetLoops(-1);
    RunFrames(15);
    // 1.5 s is one and a half loops, so the value is half of 360.
    EXPECT_NEAR(value, 180.0f, 1e-2);
    spin->Pause();
    RunFrames(3);
    EXPECT_NEAR(value, 180.0f, 1e-2);
    spin->Play();
    RunFrames(1);
    // One frame is a tenth of a loop, 36 degrees, added to the held 180; the three paused frames
    // add nothing.
    EXPECT_NEAR(value, 216.0f, 1e-2);
    spin->Kill();
}

TEST(TweenEaseTest, CurvesRunFromZeroToOne) {
    // Only the ends are compared, since OutBack overshoots 1 on its way.
    for (auto ease : {Platform::TweenEase::Linear, Platform::TweenEase::InQuad, Platform::TweenEase::OutQuad,
                      Platform::TweenEase::InOutQuad, Platform::TweenEase::OutBack}) {
        EXPECT_NEAR(Platform::EvaluateEase(ease, 0.0f), 0.0f, 1e-5);
        EXPECT_NEAR(Platform::EvaluateEase(ease, 1.0f), 1.0f, 1e-5);
    }
}

}  // namespace
