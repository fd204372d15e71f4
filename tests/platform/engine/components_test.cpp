/*
 * Drives particle systems and animators with simulated frames and checks their state between
 * steps. Both advance by frame time, so the tests choose spans that fall just before or after a
 * boundary. Animator states are given as names with lengths in seconds, and progress is read back
 * as a fraction of that length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/log_console.h"
#include "platform/engine/particle_system.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::TimeSpan;

// The fixture has the same name as the engine type, so the tests spell out `Platform::` for the
// latter; the same goes for `Animator`.
class ParticleSystem : public Testing::SceneFixture {};

TEST_F(ParticleSystem, PlaysForItsDurationOnFrameTime) {
    Ref<Platform::ParticleSystem> particles =
        SceneObject::Create("Fx")->AddComponent<Platform::ParticleSystem>();
    particles->SetDuration(0.5f);
    EXPECT_FALSE(particles->IsPlaying());
    particles->Play();
    // 480 ms is short of the 500 ms duration, and the next 40 ms carry it to 520 ms.
    RunFor(TimeSpan::FromMilliseconds(480));
    EXPECT_TRUE(particles->IsPlaying());
    RunFor(TimeSpan::FromMilliseconds(40));
    EXPECT_FALSE(particles->IsPlaying());
    particles->Loop = true;
    particles->Play();
    RunFor(TimeSpan::FromSeconds(2));
    EXPECT_TRUE(particles->IsPlaying());
    particles->Stop();
    EXPECT_FALSE(particles->IsPlaying());
}

class Animator : public Testing::SceneFixture {
protected:
    Ref<Platform::Animator> animator = SceneObject::Create("Anim")->AddComponent<Platform::Animator>();
    void SetUp() override { animator->States = {{"Open", 1.0f}, {"Close", 0.5f}}; }
};

TEST_F(Animator, PlayAdvancesByFrameTimeTimesSpeed) {
    animator->Speed = 0.5f;
    animator->Play("Open");
    RunFrames(1);  // the first frame only starts the animator's clock
    RunFor(TimeSpan::FromMilliseconds(400));
    const auto info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Open"));
    // 0.4 s at half speed is 0.2 s of a 1 s state, hence 0.2; the tolerance allows for whole
    // frames.
    EXPECT_NEAR(info.NormalizedTime, 0.2f, 0.01f);
    EXPECT_FLOAT_EQ(info.Length, 1.0f);
}

TEST_F(Animator, PlayAtNormalisedTimeAndZeroStepEvaluates) {
    animator->Play("Close", 0, 1.0f);
    const int before = animator->EvaluationCount();
    // A step of zero moves no time but still counts as one evaluation.
    animator->Advance(0);
    EXPECT_EQ(animator->EvaluationCount(), before + 1);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().NormalizedTime, 1.0f);
    animator->Play("Close");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().NormalizedTime, 1.0f)
        << "replaying keeps its time";
    animator->Play("Open");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().NormalizedTime, 0.0f);

    Testing::CapturingEngineLog log;
    // An unknown name leaves the current state in place and logs one line.
    animator->Play("Missing");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Open"));
    EXPECT_EQ(log.Lines().size(), 1U);
}

}  // namespace
