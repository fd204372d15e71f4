/*
 * Checks how a single alpha animation runs over time: pace, looping, capture of current values,
 * cancellation and early ends. A test makes data with AlphaData, starts it on a canvas group and
 * steps 16 ms frames, reading the alpha from the component itself. The calling frame counts as the
 * first step, which is why many frame counts here are one short of a round number. A run's outcome
 * has three forms: true, false for a missing curve, and a cancelled task. The fixture sets the
 * global time scale back to 1 around a test, so tests may change it freely.
 */
#include "animation/animation_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "animation/animation_data_kinds.h"
#include "animation_fixture.h"

namespace {

using Korvel::Views::Engine::CanvasAlphaAnimationData;
using Platform::CancellationTokenSource;
using Platform::LogChannel;
using Platform::TweenSettings;

class AnimationDataTest : public Testing::AnimationFixture {
protected:
    Group group = MakeGroup();

    float Alpha() const { return group.Component->Alpha(); }
};

TEST_F(AnimationDataTest, PaceFollowsDurationSpeedAndTimeScale) {
    struct Case {
        float duration;
        float speed;
        float timeScale;
        int frames;  // 16 ms frames until the run completes, the calling frame's evaluation included
    } cases[] = {
        {0.32F, 1, 1, 20},
        {0.32F, 2, 1, 10},
        {0.32F, 1, 0.5F, 40},
        {0.32F, 4, 2, 3},
    };
    for (const Case& c : cases) {
        TweenSettings::SetGlobalTimeScale(c.timeScale);
        auto data = AlphaData(0, 1, c.duration);
        data->SetAnimationSpeed(c.speed);
        // For the last case 0.32 / 2 / 4 gives 0.04 s, or 2.5 frames, and the run completes on the
        // third.
        EXPECT_FLOAT_EQ(data->ScaledDuration(), c.duration / c.timeScale / c.speed);
        auto run = data->Animate(group.Wrapper, {});
        // FramesUntilComplete counts the frames after the call, so one is added for the step taken
        // in the calling frame.
        const int frames = FramesUntilComplete(run) + 1;
        EXPECT_NEAR(frames, c.frames, 1) << c.duration << " " << c.speed << " " << c.timeScale;
        EXPECT_TRUE(run.Result());
        EXPECT_EQ(Alpha(), 1) << "a finished run snaps to its target";
    }
}

TEST_F(AnimationDataTest, SpeedAndTimeScaleChangesTakeEffectFromTheNextFrame) {
    auto data = AlphaData(0, 1, 1.6F);  // 100 frames at speed 1
    auto run = data->Animate(group.Wrapper, {});
    RunFrames(49);
    EXPECT_NEAR(Alpha(), 0.5F, 0.011F);
    data->SetAnimationSpeed(2);  // the pass now lasts 0.8 s and half of it is behind: it ends at once
    // This frame brings the elapsed time to 0.816 s, past the new length of 0.8 s, so the run
    // completes and snaps to 1.
    RunFrames(1);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(Alpha(), 1);

    auto slow = AlphaData(0, 1, 1.6F);
    auto second = slow->Animate(group.Wrapper, {});
    // With the calling frame these are 25 steps, 0.4 s of 1.6 s.
    RunFrames(24);
    const float quarter = Alpha();
    TweenSettings::SetGlobalTimeScale(0.5F);
    // After 50 steps 0.8 s have passed, but at half the time scale the pass lasts 3.2 s, so alpha
    // is 0.25 once more.
    RunFrames(25);
    EXPECT_NEAR(quarter, 0.25F, 0.011F);
    EXPECT_NEAR(Alpha(), 0.8F / 3.2F, 0.011F) << "elapsed time stays; the pass doubles";
    EXPECT_FALSE(second.IsCompleted());
}

TEST_F(AnimationDataTest, PingPongReachesTheTargetHalfwayAndEndsExactlyOnTheStart) {
    auto data = AlphaData(0.2F, 0.9F, 0.32F);
    data->PingPong = true;
    std::vector<float> seen;
    auto run = data->Animate(group.Wrapper, {});
    while (!run.IsCompleted()) {
        // Sampled before the frame is advanced, so index 0 holds the calling frame's step and
        // index 9 the tenth, at 0.16 s. The final value is not in the list and is checked on its
        // own.
        seen.push_back(Alpha());
        RunFrames(1);
    }
    EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), 0.9F, 1e-5F);
    EXPECT_NEAR(seen[9], 0.9F, 1e-5F) << "the first half ends after 0.16 s";
    EXPECT_EQ(Alpha(), 0.2F);
    EXPECT_NEAR(static_cast<int>(seen.size()), 20, 1);
}

TEST_F(AnimationDataTest, LoopingRunsUntilCancelledAndKeepsItsLastValue) {
    auto data = AlphaData(0, 1, 0.16F);
    data->Looping = true;
    auto run = data->Animate(group.Wrapper, {});
    RunFrames(200);
    EXPECT_FALSE(run.IsCompleted());
    // A pass lasts ten frames, so four more leave the run inside a pass. The value kept after
    // cancelling is then distinct from both ends, and a snap to the target would show.
    RunFrames(4);
    const float reached = Alpha();
    data->CancelAnimation(group.Wrapper);
    RunFrames(2);
    EXPECT_TRUE(run.IsCompleted());
    // Cancelling through the data counts as a normal end: the task gives true and is not marked
    // cancelled.
    EXPECT_TRUE(run.Result());
    EXPECT_EQ(Alpha(), reached);
    EXPECT_TRUE(data->ComponentCTSources.empty());
    EXPECT_TRUE(data->CombinedComponentCTSources.empty());
}

TEST_F(AnimationDataTest, ASupersededRunNeverWritesAgain) {
    auto data = AlphaData(0, 0.4F, 1);
    auto first = data->Animate(group.Wrapper, {});
    RunFrames(10);
    // Starting again on the same component ends the first run. The value ranges do not overlap, 0
    // to 0.4 against 0.6 to 1, so a late write by the first run would fall below 0.6.
    auto second = data->Animate(group.Wrapper, 0.6F, 1, 1, {});
    // 80 frames are 1.28 s, longer than either run's 1 s, so the check also covers the time at
    // which the first would have finished.
    for (int i = 0; i < 80; ++i) {
        RunFrames(1);
        ASSERT_GE(Alpha(), 0.6F) << "frame " << i;
    }
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result());
    // One entry is left for the component, not one for each run started on it.
    EXPECT_EQ(data->ComponentCTSources.size(), 1U);
}

TEST_F(AnimationDataTest, CallerCancellationEndsShortFormsWithTheErrorAndExplicitFormsWithTrue) {
    auto data = AlphaData(0, 1, 1);
    CancellationTokenSource shortSource;
    auto shortRun = data->Animate(group.Wrapper, shortSource.Token());
    // A second component keeps the two runs from superseding each other, so what ends them is the
    // caller's token.
    auto other = MakeGroup("Other");
    CancellationTokenSource explicitSource;
    auto explicitRun = data->Animate(other.Wrapper, 0, 1, 1, explicitSource.Token());
    RunFrames(5);
    shortSource.Cancel();
    explicitSource.Cancel();
    RunFrames(2);
    ASSERT_TRUE(shortRun.IsCompleted());
    EXPECT_TRUE(shortRun.IsCanceled());
    ASSERT_TRUE(explicitRun.IsCompleted());
    EXPECT_TRUE(explicitRun.Result());
    // At most eight steps of 0.016 are possible here, about 0.13, so anything near 1 would mean a
    // snap to the target.
    EXPECT_LT(Alpha(), 0.2F) << "a cancelled run stays where it was";
}

TEST_F(AnimationDataTest, DisabledAndCurvelessDataLeaveTheComponentAlone) {
    group.Component->SetAlpha(0.5F);
    auto disabled = AlphaData(0, 1, 1);
    disabled->Disabled = true;
    auto run = disabled->Animate(group.Wrapper, {});
    EXPECT_TRUE(run.IsCompleted() && run.Result());
    // Disabled is checked before the start value is applied, or alpha would be 0 here.
    EXPECT_EQ(Alpha(), 0.5F);
    disabled->SetToTargetValue(group.Wrapper);
    EXPECT_EQ(Alpha(), 1) << "the jumps ignore Disabled";

    auto curveless = AlphaData(0, 1, 1);
    curveless->AnimationCurve = nullptr;
    auto failed = curveless->Animate(group.Wrapper, {});
    EXPECT_TRUE(failed.IsCompleted());
    EXPECT_FALSE(failed.Result());
    // The missing curve is noticed before the snap too: alpha keeps the 1 from the jump above.
    EXPECT_EQ(Alpha(), 1);
    engineLog.ExpectLines({{LogChannel::Warning, "ICanvasGroup Panel animation disabled."},
                           {LogChannel::Error, "Invalid animation curve."}});
}

TEST_F(AnimationDataTest, AnInactiveOrDestroyedObjectStopsTheRun) {
    group.Object->SetActive(false);
    auto data = AlphaData(0.3F, 1, 1);
    auto run = data->Animate(group.Wrapper, {});
    EXPECT_TRUE(run.IsCompleted() && run.Result());
    EXPECT_EQ(Alpha(), 0.3F) << "the start value is applied first";
    EXPECT_TRUE(data->ComponentCTSources.empty());

    auto other = MakeGroup("Doomed");
    auto second = data->Animate(other.Wrapper, {});
    RunFrames(3);
    // The object goes away between two frames, so the run has to find out by itself when it next
    // steps.
    Platform::Destroy(other.Object);
    RunFrames(2);
    EXPECT_TRUE(second.IsCompleted() && second.Result());
    EXPECT_TRUE(data->ComponentCTSources.empty());
    engineLog.ExpectLines({{LogChannel::Info, "Panel destroyed or deactivated during animation."},
                           {LogChannel::Info, "Doomed destroyed or deactivated during animation."}});
}

TEST_F(AnimationDataTest, CapturesOfTheCurrentValue) {
    group.Component->SetAlpha(0.7F);
    auto data = AlphaData(0.1F, 0.9F, 0.16F);
    // The target is captured before the snap to the start. In the other order the target would be
    // 0.1 and the run would go nowhere.
    data->UseCurrentValueAsTargetValue = true;
    auto run = data->Animate(group.Wrapper, {});
    EXPECT_NEAR(Alpha(), 0.1F + 0.6F * 0.1F, 1e-4F) << "snapped to the start, then one frame towards 0.7";
    RunUntilComplete(run);
    EXPECT_EQ(Alpha(), 0.7F);
    EXPECT_EQ(data->GetTargetValue(), 0.7F);

    data->SetToStartValue(group.Wrapper);
    EXPECT_EQ(data->GetTargetValue(), 0.7F) << "captured before the jump";
    EXPECT_EQ(Alpha(), 0.1F);

    auto fromHere = AlphaData(0, 1, 0.16F);
    fromHere->UseCurrentValueAsStartValue = true;
    group.Component->SetAlpha(0.4F);
    RunUntilComplete(fromHere->Animate(group.Wrapper, {}));
    EXPECT_EQ(fromHere->GetStartValue(), 0.4F);
    // The inverse uses the start recorded by the forward run. A new capture here would read 1,
    // where the component now stands, and nothing would move.
    auto back = fromHere->AnimateInverse(group.Wrapper, {});
    RunUntilComplete(back);
    EXPECT_EQ(Alpha(), 0.4F) << "the inverse returns to the captured start";
}

TEST_F(AnimationDataTest, AnInverseRunStartsWhereTheComponentStands) {
    auto data = AlphaData(0, 1, 1.6F);
    group.Component->SetAlpha(0.5F);
    auto run = data->AnimateInverse(group.Wrapper, {});
    EXPECT_NEAR(Alpha(), 0.5F, 0.011F) << "no snap; the first frame moves from 0.5";
    RunFrames(49);
    // After 50 of 100 steps the way from 0.5 down to 0 is half done. A run from the data's target
    // of 1 would stand at 0.5.
    EXPECT_NEAR(Alpha(), 0.25F, 0.011F);
    RunUntilComplete(run);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(AnimationDataTest, AnExplicitDurationBecomesTheDataDuration) {
    auto data = AlphaData(0, 1, 1);
    RunUntilComplete(data->Animate(group.Wrapper, 0, 1, 0.5F, {}));
    EXPECT_EQ(data->GetUnscaledDuration(), 0.5F);
    EXPECT_EQ(data->ScaledDuration(), 0.5F);
}

TEST_F(AnimationDataTest, PacesThatCannotBeComputedEndAtOnceOnTheFinalValue) {
    // A NaN fails every ordered comparison, so a plain test for zero or less would let it through;
    // duration and speed are both tried with it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float duration;
        float speed;
        float timeScale;
        bool pingPong;
        bool warns;
    } cases[] = {
        {1, 0, 1, false, true},  {1, -2, 1, false, true}, {1, nan, 1, true, true},  {1, 1, 0, false, true},
        {1, 1, -1, false, true}, {-1, 1, 1, false, true}, {nan, 1, 1, false, true}, {0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        // The log is emptied for a new case so that the count below belongs to that case alone.
        engineLog.Clear();
        TweenSettings::SetGlobalTimeScale(c.timeScale);
        auto data = AlphaData(0.25F, 0.75F, c.duration);
        data->SetAnimationSpeed(c.speed);
        data->PingPong = c.pingPong;
        // Looping is switched on to show that such a pace ends the run instead of repeating it
        // without end.
        data->Looping = true;
        auto run = data->Animate(group.Wrapper, {});
        RunFrames(1);
        ASSERT_TRUE(run.IsCompleted()) << c.duration << " " << c.speed << " " << c.timeScale;
        // Ping-pong ends on its start value, a plain run on its target. A duration of 0 is a valid
        // instant run and logs no warning.
        EXPECT_EQ(Alpha(), c.pingPong ? 0.25F : 0.75F);
        EXPECT_EQ(engineLog.Lines().size(), c.warns ? 1U : 0U);
    }
}

// Runs `frames` frames from inside its own resumption, as a loading step that pumps frames does.
Platform::Task<> PumpFrames(Platform::ManualClock* clock, Platform::FrameScheduler* scheduler, int frames) {
    // Without this wait the frames would be pumped inside the call that starts the task, not
    // inside a resumption by the scheduler.
    co_await Platform::NextFrame();
    for (int i = 0; i < frames; ++i) {
        clock->Advance(Platform::TimeSpan::FromMilliseconds(16));
        scheduler->RunFrame();
    }
}

TEST_F(AnimationDataTest, ARunWokenByAFramePumpedInsideAResumptionStepsWhenItResumes) {
    auto data = AlphaData(0, 1, 1.6F);  // 0.01 a frame
    auto run = data->Animate(group.Wrapper, {});
    // The five frames pumped inside one outer frame give the waiting run a single extra step. Five
    // separate steps would bring alpha to 0.07.
    auto pump = PumpFrames(&clock, &scheduler, 5);
    RunFrames(1);
    ASSERT_TRUE(pump.IsCompleted());
    // The calling frame, the outer frame, and once more when the pumped frames let it resume.
    EXPECT_NEAR(Alpha(), 0.03F, 1e-4F);
    RunFrames(1);
    EXPECT_NEAR(Alpha(), 0.04F, 1e-4F);
    EXPECT_FALSE(run.IsCompleted());
}

}  // namespace
