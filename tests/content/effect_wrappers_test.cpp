/*
 * Checks how the particle and animator wrappers turn a duration and a speed, and for particles the
 * global time scale, into the time a caller waits. The tests wrap an engine component and then
 * move scene time by hand with RunFor or RunFrames, so a Play task advances only when the test
 * says so. The animator's speed lives on the animator, so its wrappers share it.
 */
#include <gtest/gtest.h>

#include "content/engine_animator_wrapper.h"
#include "content/particle_system_wrapper.h"
#include "platform/engine/tween_settings.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"

namespace {

using namespace Korvel::Services::Engine;
using Platform::Ref;
using Platform::SceneObject;
using Platform::TimeSpan;

class ParticleSystemWrapperTest : public Testing::SceneFixture {
protected:
    Ref<Platform::ParticleSystem> particles =
        SceneObject::Create("Fx")->AddComponent<Platform::ParticleSystem>();
    // The time scale is static, so a value left by one test would change the durations in the
    // next.
    void TearDown() override { Platform::TweenSettings::SetGlobalTimeScale(1); }
};

TEST_F(ParticleSystemWrapperTest, ScaledDurationsTable) {
    struct Case {
        float duration, speed, timeScale;
        float seconds;
        int milliseconds;
    };
    // Expected seconds are duration / (speed * timeScale): 3 / (1 * 2) = 1.5, and 0.5 / (0.25 * 1)
    // = 2. In the first row speed 2 and scale 0.5 cancel out.
    const Case cases[] = {
        {2, 2, 0.5f, 2, 2000},
        {1.0009f, 1, 1, 1.0009f, 1000},  // truncated, not rounded
        {3, 1, 2, 1.5f, 1500},
        {0.5f, 0.25f, 1, 2, 2000},
    };
    for (const Case& c : cases) {
        particles->SetDuration(c.duration);
        Platform::TweenSettings::SetGlobalTimeScale(c.timeScale);
        ParticleSystemWrapper wrapper(particles, c.speed);
        EXPECT_FLOAT_EQ(wrapper.OriginalDurationInSeconds(), c.duration);
        EXPECT_FLOAT_EQ(wrapper.ScaledDurationInSeconds(), c.seconds);
        EXPECT_EQ(wrapper.ScaledDurationInMilliseconds(), c.milliseconds);
    }
}

TEST_F(ParticleSystemWrapperTest, PlaySetsTheEngineDurationAndCompletesAfterIt) {
    particles->SetDuration(2);
    Platform::TweenSettings::SetGlobalTimeScale(0.5f);
    ParticleSystemWrapper wrapper(particles, 2);
    wrapper.SetDuration(3);
    EXPECT_FLOAT_EQ(particles->Duration(), 2) << "the engine changes only at the next Play";

    Platform::Task<bool> play = wrapper.Play(Platform::CancellationToken::None());
    EXPECT_FLOAT_EQ(particles->Duration(), 3);
    EXPECT_TRUE(particles->IsPlaying());
    // Speed 2 and time scale 0.5 cancel out, so the new duration of 3 is also the wait: unfinished
    // at 2980 ms, finished by 3020 ms.
    RunFor(TimeSpan::FromMilliseconds(2980));
    EXPECT_FALSE(play.IsCompleted());
    RunFor(TimeSpan::FromMilliseconds(40));
    ASSERT_TRUE(play.IsCompleted());
    EXPECT_TRUE(play.Result());
}

TEST_F(ParticleSystemWrapperTest, CancelEndsTheWaitButNotTheParticles) {
    particles->SetDuration(2);
    ParticleSystemWrapper wrapper(particles, 1);
    Platform::CancellationTokenSource source;
    Platform::Task<bool> play = wrapper.Play(source.Token());
    RunFrames(2);
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(play.IsCanceled());
    EXPECT_TRUE(particles->IsPlaying());
}

TEST_F(ParticleSystemWrapperTest, NonPositiveSpeedCountsAsOne) {
    particles->SetDuration(2);
    Testing::CapturingEngineLog log;
    // NaN compares false with everything, so a guard written as speed <= 0 would let it through;
    // the fallback to 1 has to catch it as well.
    for (const float speed : {0.0f, -1.0f, NAN}) {
        ParticleSystemWrapper wrapper(particles, speed);
        EXPECT_FLOAT_EQ(wrapper.ScaledDurationInSeconds(), 2);
        EXPECT_EQ(wrapper.ScaledDurationInMilliseconds(), 2000);
    }
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].Channel, Platform::LogChannel::Warning);
}

TEST_F(ParticleSystemWrapperTest, NonPositiveSpeedWarnsOncePerWrapper) {
    particles->SetDuration(2);
    Platform::TweenSettings::SetGlobalTimeScale(0);
    // The log starts before the wrappers exist, so warnings from their construction would count
    // too. Nine reads follow, yet 2 wrappers times 2 bad factors give 4 lines: seconds and
    // milliseconds reads share their warnings.
    Testing::CapturingEngineLog log;
    ParticleSystemWrapper first(particles, 0);
    ParticleSystemWrapper second(particles, -1);
    for (int read = 0; read < 3; ++read) {
        first.ScaledDurationInSeconds();
        first.ScaledDurationInMilliseconds();
        second.ScaledDurationInSeconds();
    }
    EXPECT_EQ(log.Lines().size(), 4u) << "time scale and speed, once for each wrapper";
}

class EngineAnimatorWrapperTest : public Testing::SceneFixture {
protected:
    Ref<Platform::Animator> animator = SceneObject::Create("Anim")->AddComponent<Platform::Animator>();
    EngineAnimatorWrapper wrapper{animator};
    // States is filled after the wrapper is built and is still seen, because the wrapper refers to
    // the same animator.
    void SetUp() override { animator->States = {{"Idle", 0.25f}, {"Open", 1.0f}}; }
};

TEST_F(EngineAnimatorWrapperTest, ScaledDurationIsStateLengthOverSpeed) {
    wrapper.SetAnimationSpeed(0.5f);
    animator->Play("Open");
    EXPECT_FLOAT_EQ(wrapper.ScaledDuration(), 2);
    EXPECT_FLOAT_EQ(animator->Speed, 0.5f) << "the speed is the animator's own";
}

TEST_F(EngineAnimatorWrapperTest, NonPositiveSpeedWarnsOncePerWrapper) {
    Testing::CapturingEngineLog log;
    animator->Play("Open");
    wrapper.SetAnimationSpeed(0);
    // The speed of 0 was stored on the animator, so this second wrapper falls back to 1 and warns
    // as well.
    EngineAnimatorWrapper other{animator};
    for (int read = 0; read < 3; ++read) {
        EXPECT_FLOAT_EQ(wrapper.ScaledDuration(), 1);
        EXPECT_FLOAT_EQ(other.ScaledDuration(), 1);
    }
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(EngineAnimatorWrapperTest, PlayWaitsForTheNewStateWhateverTheStartTime) {
    for (const bool withStartTime : {false, true}) {
        animator->Play("Idle");
        wrapper.SetAnimationSpeed(0.5f);
        // Open lasts 1 s at speed 0.5, a wait of 2 s; using the length of Idle, the state being
        // left, would end it after 0.5 s. The start time of 5 changes neither the wait nor the
        // position.
        Platform::Task<bool> play = withStartTime
                                        ? wrapper.Play("Open", 5, Platform::CancellationToken::None())
                                        : wrapper.Play("Open", Platform::CancellationToken::None());
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Open"));
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().NormalizedTime, 0) << "no jump on resume";
        RunFor(TimeSpan::FromMilliseconds(1950));
        EXPECT_FALSE(play.IsCompleted()) << withStartTime;
        RunFor(TimeSpan::FromMilliseconds(100));
        ASSERT_TRUE(play.IsCompleted()) << withStartTime;
        EXPECT_TRUE(play.Result());
    }
}

TEST_F(EngineAnimatorWrapperTest, StartAndEndValuesEvaluateAtOnce) {
    // No frame runs in this test, so the state must be applied inside the call itself, with
    // exactly one evaluation.
    const int before = animator->EvaluationCount();
    wrapper.SetToEndValue("Open");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().NormalizedTime, 1);
    EXPECT_EQ(animator->EvaluationCount(), before + 1);
    wrapper.SetToStartValue("Open");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().NormalizedTime, 0);
}

TEST_F(EngineAnimatorWrapperTest, CancelledPlayThrowsCancellation) {
    Platform::CancellationTokenSource source;
    Platform::Task<bool> play = wrapper.Play("Open", source.Token());
    RunFrames(1);
    source.Cancel();
    RunFrames(2);
    EXPECT_TRUE(play.IsCanceled());
}

}  // namespace
