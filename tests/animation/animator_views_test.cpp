/*
 * Checks how animators start, time, cancel and refuse their runs: ones that drive a component,
 * sequences that play other animators as steps, particle systems and state machines. A test builds
 * scene objects, starts a run with Animate, then advances frames by hand and compares frame
 * numbers or results. Expected frame counts divide seconds by 0.016, the frame length these tests
 * assume, and leave a few frames of slack for scheduling. Sequences are watched through a
 * recording step, so the order of steps shows up as start frames and call names. Refusals and
 * warnings are read from the engine log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "animation_fixture.h"
#include "platform/engine/tween_settings.h"
#include "views/animation_sequence.h"
#include "views/engine_animator.h"
#include "views/particle_animator.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::CancellationTokenSource;
using Platform::LogChannel;
using Platform::TimeSpan;

// A step animator that records the frame it started in and runs for `Seconds` of clock time.
class ProbeAnimator final : public Platform::ComponentOf<ProbeAnimator, EngineAnimator> {
public:
    float Seconds = 0.16F;
    float Speed = 1;
    // Gets one entry per Animate call, inverse ones included because AnimateInverse goes through
    // Animate. Equal entries in two probes mean both started in the same frame.
    std::vector<uint64_t> Starts;
    // Holds call names in order of arrival. A plain Animate is not named here and shows only in
    // Starts, which is how a test tells it from an inverse run.
    std::vector<std::string> Calls;

    float AnimationSpeed() const override { return Speed; }
    void SetAnimationSpeed(float speed) override { Speed = speed; }
    float ScaledDuration() const override { return Seconds / Speed; }
    // Not a coroutine itself, so the start frame is recorded during the call and does not depend
    // on when Run resumes.
    Platform::Task<bool> Animate(Platform::CancellationToken ct) override {
        Starts.push_back(Platform::FrameScheduler::Current().FrameCount());
        // A zero length skips the division: with Seconds 0 and Speed 0 the quotient would be 0 /
        // 0, which is NaN, and DelaysWithoutAPaceEndAtOnce sets such speeds. With Seconds 0.16 and
        // Speed 2 the delay is 0.08 seconds.
        return Run(Seconds > 0 ? TimeSpan::FromSeconds(Seconds / Speed) : TimeSpan::Zero(), ct);
    }
    Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) override {
        Calls.push_back("inverse");
        return Animate(ct);
    }
    // Records the request and answers true at once without touching a delay in progress. A running
    // probe ends early only through the token given to Animate.
    Platform::Task<bool> CancelAnimation() override {
        Calls.push_back("cancel");
        return Platform::FromResult(true);
    }
    void SetToEndValue() override { Calls.push_back("end"); }
    void SetToStartValue() override { Calls.push_back("start"); }

private:
    // Static with its arguments by value, so the suspended coroutine keeps its own span and token
    // and never reads the probe's fields after the start.
    static Platform::Task<bool> Run(TimeSpan span, Platform::CancellationToken ct) {
        co_await Platform::Delay(span, ct);
        co_return true;
    }
};

class AnimatorViewsTest : public Testing::AnimationFixture {
protected:
    Group group = MakeGroup();

    // Builds a linear fade from alpha 0 to 1 over 0.16 seconds, about 10 frames. Passing false
    // leaves Component unset, which is the state the refusal test needs.
    Platform::Ref<CanvasGroupAnimator> MakeFade(bool withComponent = true) {
        auto animator = group.Object->AddComponent<CanvasGroupAnimator>();
        auto& data = *animator->AnimationData;
        data.StartValue = 0;
        data.TargetValue = 1;
        data.Duration = 0.16F;
        data.AnimationCurve = LinearCurve();
        if (withComponent) {
            animator->Component = group.Component;
        }
        return animator;
    }
    Platform::Ref<ProbeAnimator> MakeProbe(const std::string& name, float seconds) {
        auto probe = Platform::SceneObject::Create(name)->AddComponent<ProbeAnimator>();
        probe->Seconds = seconds;
        return probe;
    }
    Platform::Ref<AnimationSequence> MakeSequence() {
        return Platform::SceneObject::Create("Sequence")->AddComponent<AnimationSequence>();
    }
    // The delay is given in seconds at speed 1, and the sequence divides it by its own speed.
    // Flags not set here keep their defaults; tests change them on the copy stored in Animations.
    static AnimationSequenceStep Step(const Platform::Ref<ProbeAnimator>& probe, float delay, bool wait) {
        AnimationSequenceStep step;
        step.Animation = probe;
        step.StartDelay = delay;
        step.WaitUntilFinished = wait;
        return step;
    }
};

TEST_F(AnimatorViewsTest, AComponentAnimatorWithoutItsComponentRefusesEveryOperation) {
    auto animator = MakeFade(false);
    // Half alpha is neither the start value 0 nor the target 1, so a setter that got through by
    // mistake would change it.
    group.Component->SetAlpha(0.5F);
    auto run = animator->Animate({});
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_FALSE(run.Result());
    EXPECT_FALSE(animator->AnimateInverse({}).Result());
    animator->SetToStartValue();
    animator->SetToEndValue();
    EXPECT_EQ(group.Component->Alpha(), 0.5F);
    // The messages are expected in the order of the four calls above, each ending with the name of
    // the refused operation.
    const std::string head = "Panel missing CanvasGroup reference. CanvasAlphaAnimationData will not ";
    engineLog.ExpectLines({{LogChannel::Error, head + "Animate."},
                           {LogChannel::Error, head + "AnimateInverse."},
                           {LogChannel::Error, head + "SetToStartValue."},
                           {LogChannel::Error, head + "SetToEndValue."}});
}

TEST_F(AnimatorViewsTest, AComponentAnimatorForwardsToItsDataThroughOneWrapper) {
    auto animator = MakeFade();
    animator->SetToEndValue();
    EXPECT_EQ(group.Component->Alpha(), 1);
    const auto wrapper = animator->ComponentWrapper;
    // Speed 2 turns the 0.16 second fade into 0.08 seconds, and the same wrapper must still be in
    // place after the forward and inverse runs.
    animator->SetAnimationSpeed(2);
    EXPECT_FLOAT_EQ(animator->ScaledDuration(), 0.08F);
    auto run = animator->Animate({});
    EXPECT_TRUE(RunUntilComplete(run));
    EXPECT_TRUE(run.Result());
    RunUntilComplete(animator->AnimateInverse({}));
    EXPECT_EQ(group.Component->Alpha(), 0);
    EXPECT_EQ(animator->ComponentWrapper, wrapper);
    auto cancel = animator->CancelAnimation();
    EXPECT_TRUE(cancel.IsCompleted() && cancel.Result()) << "true even with nothing running";

    // At speed 2 the fade lasts about 5 frames, so cancelling after 2 catches it midway.
    // Cancelling the token leaves the task canceled, unlike CancelAnimation on a sequence, which
    // lets its runs end with true.
    CancellationTokenSource source;
    auto cancelled = animator->Animate(source.Token());
    RunFrames(2);
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(AnimatorViewsTest, ParallelStepsStartTogetherAndWaitedStepsHoldTheNextBack) {
    auto longStep = MakeProbe("Long", 0.48F);
    auto shortStep = MakeProbe("Short", 0.16F);
    auto sequence = MakeSequence();
    // Neither step is waited for, so both must start in one frame while the sequence still lasts
    // as long as its longest step.
    sequence->Animations = {Step(longStep, 0, false), Step(shortStep, 0, false)};
    auto run = sequence->Animate({});
    RunUntilComplete(run);
    ASSERT_EQ(longStep->Starts.size(), 1U);
    EXPECT_EQ(longStep->Starts, shortStep->Starts);
    const uint64_t ended = scheduler.FrameCount();
    // 0.48 / 0.016 gives 30 frames, plus one for the sequence to notice the end, within 2 either
    // way. Stopping with the short step would give about 10.
    EXPECT_NEAR(static_cast<double>(ended - longStep->Starts[0]), 0.48 / 0.016 + 1, 2)
        << "ends with the longer";
    EXPECT_FLOAT_EQ(sequence->ScaledDuration(), 0.64F) << "summed as if one after another";

    auto first = MakeProbe("First", 0.16F);
    auto second = MakeProbe("Second", 0.16F);
    auto waited = MakeSequence();
    // The second step starts only after the first has finished and its own delay has passed: 0.16
    // + 0.48 = 0.64 seconds, or 40 frames.
    waited->Animations = {Step(first, 0, true), Step(second, 0.48F, false)};
    RunUntilComplete(waited->Animate({}));
    ASSERT_EQ(second->Starts.size(), 1U);
    EXPECT_NEAR(static_cast<double>(second->Starts[0] - first->Starts[0]), (0.16 + 0.48) / 0.016, 2);
}

TEST_F(AnimatorViewsTest, SpeedTwoHalvesTheDelays) {
    // A step of zero length takes no time of its own, so the frames measured below come from the
    // two delays alone.
    auto probe = MakeProbe("Step", 0);
    auto sequence = MakeSequence();
    sequence->Animations = {Step(probe, 0.96F, false)};
    sequence->AfterAnimationsDelay = 0.96F;
    sequence->SetAnimationSpeed(2);
    EXPECT_EQ(probe->Speed, 2) << "pushed to the steps";
    const uint64_t start = scheduler.FrameCount();
    auto run = sequence->Animate({});
    RunUntilComplete(run);
    ASSERT_EQ(probe->Starts.size(), 1U);
    // The delay of 0.96 seconds at speed 2 becomes 0.48, or 30 frames, plus 2 for starting up.
    // Without the scaling it would be 60 frames and fall far outside the tolerance.
    EXPECT_NEAR(static_cast<double>(probe->Starts[0] - start), 0.48 / 0.016 + 2, 2);
    EXPECT_NEAR(static_cast<double>(scheduler.FrameCount() - probe->Starts[0]), 0.48 / 0.016 + 1, 2);
    EXPECT_FLOAT_EQ(sequence->ScaledAfterAnimationsDelayInSeconds(), 0.48F);
}

TEST_F(AnimatorViewsTest, AReAnimateEndsTheFirstRunAndRestartsAfterTwoFrames) {
    // One second is about 62 frames, so the first run is still inside its step when Animate is
    // called again after 5 frames.
    auto probe = MakeProbe("Step", 1);
    auto sequence = MakeSequence();
    sequence->Animations = {Step(probe, 0, true)};
    sequence->Animations[0].SetToStartValueAtStart = true;
    auto first = sequence->Animate({});
    RunFrames(5);
    const uint64_t again = scheduler.FrameCount();
    auto second = sequence->Animate({});
    RunFrames(3);
    // The replaced run ends with true instead of being canceled, so a caller awaiting it carries
    // on normally.
    EXPECT_TRUE(first.IsCompleted() && first.Result());
    ASSERT_EQ(probe->Starts.size(), 2U);
    EXPECT_EQ(probe->Starts[1], again + 2);
    EXPECT_EQ(probe->Calls, (std::vector<std::string>{"start", "start"})) << "start values applied per run";
    RunUntilComplete(second);
}

TEST_F(AnimatorViewsTest, ALoopingSequenceReplaysUntilCancelledThenCancelAnswersFalse) {
    auto probe = MakeProbe("Step", 0.08F);
    auto sequence = MakeSequence();
    sequence->LoopSequence = true;
    sequence->Animations = {Step(probe, 0, true)};
    auto run = sequence->Animate({});
    // A pass of 0.08 seconds takes about 5 frames, so 60 frames leave room for at least 5 replays
    // even with some frames spent between passes.
    RunFrames(60);
    EXPECT_GE(probe->Starts.size(), 5U);
    EXPECT_FALSE(run.IsCompleted());
    auto cancel = sequence->CancelAnimation();
    // Cancellation of a playing sequence is not immediate, so frames must pass before its result
    // is read. The later call on the idle sequence completes at once with false.
    RunFrames(3);
    EXPECT_TRUE(cancel.Result());
    EXPECT_TRUE(run.IsCompleted() && run.Result());
    auto again = sequence->CancelAnimation();
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_FALSE(again.Result());
}

// A looping sequence asked to play twice in one frame, once idle and once while it plays: one
// cancellation afterwards ends every run it started.
TEST_F(AnimatorViewsTest, ALoopingSequenceAnimatedTwiceInOneFrameStillCancelsEveryRun) {
    for (const bool whilePlaying : {false, true}) {
        SCOPED_TRACE(whilePlaying ? "while it plays" : "from idle");
        auto probe = MakeProbe("Step", 0.08F);
        auto sequence = MakeSequence();
        sequence->LoopSequence = true;
        sequence->Animations = {Step(probe, 0, true)};
        std::vector<Platform::Task<bool>> runs;
        // Starting one run 10 frames earlier means the two calls below interrupt a sequence in
        // progress, while the other case has them meet an idle one.
        if (whilePlaying) {
            runs.push_back(sequence->Animate({}));
            RunFrames(10);
        }
        runs.push_back(sequence->Animate({}));
        runs.push_back(sequence->Animate({}));
        RunFrames(30);
        auto cancel = sequence->CancelAnimation();
        RunFrames(5);
        EXPECT_TRUE(cancel.IsCompleted() && cancel.Result());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_TRUE(runs[i].IsCompleted()) << "run " << i << " still plays";
        }
        // The count is taken after the cancellation has settled. A leftover loop would add a start
        // within the next 30 frames, since one pass lasts about 5.
        const std::size_t starts = probe->Starts.size();
        RunFrames(30);
        EXPECT_EQ(probe->Starts.size(), starts) << "nothing replays after the cancellation";
    }
}

TEST_F(AnimatorViewsTest, SequenceStepsThatStopInvertOrHaveGone) {
    auto logger = std::make_shared<Testing::CapturingLogger>();
    auto inverted = MakeProbe("Inverted", 0);
    auto stopped = MakeProbe("Stopped", 0);
    auto sequence = MakeSequence();
    sequence->Animations = {Step(inverted, 0, true), Step(stopped, 0, false)};
    sequence->Animations[0].InvertAnimation = true;
    sequence->Animations[1].StopAnimation = true;
    // For the end value the inverted step is sent to its start value and the other to its end
    // value, as the first entry in each Calls list shows.
    sequence->SetToEndValue();
    RunUntilComplete(sequence->Animate({}));
    EXPECT_EQ(inverted->Calls, (std::vector<std::string>{"start", "inverse"}));
    EXPECT_EQ(stopped->Calls, (std::vector<std::string>{"end", "cancel"}));
    EXPECT_TRUE(stopped->Starts.empty());

    // Completes with true without playing the steps: the later count of 3 for the inverted probe
    // is start, inverse, and the inverse of the last run, with none from here.
    auto inverse = sequence->AnimateInverse({});
    EXPECT_TRUE(inverse.IsCompleted() && inverse.Result());

    // The frame lets the destruction take effect, and clearing the log afterwards leaves only what
    // the next run reports.
    Platform::Destroy(stopped->SceneObjectRef());
    RunFrames(1);
    engineLog.Clear();
    auto gone = sequence->Animate({});
    RunUntilComplete(gone);
    EXPECT_TRUE(gone.Result());
    EXPECT_EQ(inverted->Calls.size(), 3U) << "the steps before the gone one still play";
    engineLog.ExpectLines(
        {{LogChannel::Warning,
          "[AnimateActual]: Animation sequence item was deleted without cancelling animation"}});
}

TEST_F(AnimatorViewsTest, DelaysWithoutAPaceEndAtOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // Covers zero, negative and NaN speeds, then zero and NaN time scales at a normal speed.
        // Dividing a delay by such values would give an infinite, negative or NaN wait.
        float speed;
        float timeScale;
    } cases[] = {{0, 1}, {-1, 1}, {nan, 1}, {1, 0}, {1, nan}};
    for (const Case& c : cases) {
        Platform::TweenSettings::SetGlobalTimeScale(c.timeScale);
        auto probe = MakeProbe("Step", 0);
        auto sequence = MakeSequence();
        sequence->Animations = {Step(probe, 1, false)};
        sequence->AfterAnimationsDelay = 1;
        sequence->SetAnimationSpeed(c.speed);
        auto run = sequence->Animate({});
        // At a normal pace the two delays of 1 second would take about 125 frames. Finishing
        // within 5 shows they are skipped, and the step must still play exactly once.
        EXPECT_LE(FramesUntilComplete(run, 10), 5) << c.speed << " " << c.timeScale;
        EXPECT_EQ(probe->Starts.size(), 1U);
    }
    EXPECT_TRUE(engineLog.Lines().empty());
}

TEST_F(AnimatorViewsTest, AParticleAnimatorTakesItsSpeedAtWakeUp) {
    auto prefab = Platform::SceneObject::CreateTemplate("Sparks");
    auto system = prefab->AddComponent<Platform::ParticleSystem>();
    system->SetDuration(3);
    auto animator = prefab->AddComponent<ParticleAnimator>();
    animator->ParticleSystem = system;
    animator->AnimationSpeedField = 2;
    // The speed and system are set on the template before this call because the clone reads its
    // speed as it wakes: 3 seconds at speed 2 give 1.5.
    auto object = Platform::SceneObject::Instantiate(*prefab, {}, false);
    auto live = object->GetComponent<ParticleAnimator>();
    EXPECT_FLOAT_EQ(live->ScaledDuration(), 1.5F);
    // A later change is reported by AnimationSpeed but does not alter the duration, which stays at
    // 1.5 rather than dropping to 0.75.
    live->SetAnimationSpeed(4);
    EXPECT_EQ(live->AnimationSpeed(), 4);
    EXPECT_FLOAT_EQ(live->ScaledDuration(), 1.5F);

    auto run = live->Animate({});
    const int frames = FramesUntilComplete(run, 400);
    EXPECT_NEAR(frames, 1.5 / 0.016, 3);
    EXPECT_TRUE(run.Result());
    auto cancel = live->CancelAnimation();
    EXPECT_TRUE(cancel.IsCompleted());
    EXPECT_FALSE(cancel.Result()) << "a finished run leaves nothing to cancel";
    EXPECT_FALSE(live->AnimateInverse({}).Result());
}

TEST_F(AnimatorViewsTest, AParticleRunStartedOneFrameLaterReplacesTheFirst) {
    auto object = Platform::SceneObject::Create("Sparks");
    auto system = object->AddComponent<Platform::ParticleSystem>();
    system->SetDuration(0.8F);
    auto animator = object->AddComponent<ParticleAnimator>();
    animator->ParticleSystem = system;
    auto first = animator->Animate({});
    // The gap of a single frame makes the second call arrive while the first run has only just
    // begun. The first must end with true, and its cleanup must not stop the second.
    RunFrames(1);
    auto second = animator->Animate({});
    RunFrames(1);
    EXPECT_TRUE(first.IsCompleted() && first.Result());
    EXPECT_EQ(system->PlayCount(), 2) << "the second run plays once the first is cleared";
    const int frames = FramesUntilComplete(second, 100);
    EXPECT_NEAR(frames, 0.8 / 0.016, 3) << "the second run plays to its end";
    EXPECT_TRUE(second.Result());
}

TEST_F(AnimatorViewsTest, APlayOnAwakeParticleSystemIsReportedAtWakeUp) {
    auto prefab = Platform::SceneObject::CreateTemplate("Sparks");
    auto system = prefab->AddComponent<Platform::ParticleSystem>();
    system->PlayOnAwake = true;
    prefab->AddComponent<ParticleAnimator>()->ParticleSystem = system;
    // Waking the clone is enough to cause the report; no run is started. The message names the
    // clone, hence the suffix after Sparks.
    Platform::SceneObject::Instantiate(*prefab, {}, false);
    engineLog.ExpectLines({{LogChannel::Error,
                            "ParticleAnimator with component Sparks(Clone) is set to play on awake. This is "
                            "not recommended."}});
}

TEST_F(AnimatorViewsTest, AStatechartAnimatorWaitsTheStateLengthOverTheAnimatorSpeed) {
    auto object = Platform::SceneObject::Create("Character");
    auto machine = object->AddComponent<Platform::Animator>();
    // The lengths differ so that the chosen state matters: Jump lasts 2 seconds, and at speed 0.5
    // that becomes 4, or 250 frames. Idle would give only 2 seconds.
    machine->States = {{"Idle", 1}, {"Jump", 2}};
    machine->Speed = 0.5F;
    auto animator = object->AddComponent<StatechartAnimator>();
    animator->Animator = machine;
    animator->AnimationName = "Jump";
    auto run = animator->Animate({});
    EXPECT_FLOAT_EQ(animator->ScaledDuration(), 4);
    const int frames = FramesUntilComplete(run, 400);
    EXPECT_NEAR(frames, 4 / 0.016, 3);
    EXPECT_FALSE(animator->CancelAnimation().Result());

    // Cancelling a run in progress answers true immediately, and the interrupted task then
    // completes with true within 2 frames. The finished run above left nothing to cancel, so it
    // answered false.
    auto interrupted = animator->Animate({});
    RunFrames(10);
    auto cancel = animator->CancelAnimation();
    EXPECT_TRUE(cancel.Result());
    RunFrames(2);
    EXPECT_TRUE(interrupted.IsCompleted() && interrupted.Result());
    EXPECT_FALSE(animator->AnimateInverse({}).Result());
}

}  // namespace
