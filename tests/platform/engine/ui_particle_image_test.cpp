/*
 * Plays a particle effect against a clock the tests move by hand, and checks how many particles
 * live at a given time, where they are and when playing ends. The fixture sets up two bursts, a
 * lifetime and a distant target; the tests then call Play, advance the clock and read the
 * particles back.
 */
#include "platform/engine/ui_particle_image.h"

#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "support/scene_fixture.h"

namespace {

using Platform::ParticleBurst;
using Platform::TimeSpan;
using Platform::UiParticleImage;
using Platform::Vector3;

class UiParticleImageTest : public Testing::SceneFixture {
protected:
    Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::Create("Effect");
    // Initialised after object, which it is added to.
    Platform::Ref<UiParticleImage> effect = object->AddComponent<UiParticleImage>();
    Platform::Ref<Platform::SceneObject> target = Platform::SceneObject::Create("Target");

    void SetUp() override {
        effect->Duration = 0.25F;
        effect->Lifetime = 1;
        // Five particles at once and three at 0.25 s, which is also the effect's whole duration,
        // so the last burst falls right on its end.
        effect->Bursts = {ParticleBurst{0, 5}, ParticleBurst{0.25F, 3}};
        object->GetTransform().SetPosition(Vector3(100, 100, 0));
        target->GetTransform().SetPosition(Vector3(500, 900, 0));
        effect->AttractorTarget = target->TransformRef();
    }
    void Advance(double seconds) { clock.Advance(TimeSpan::FromSeconds(seconds)); }
};

TEST_F(UiParticleImageTest, BurstsAppearAtTheirTimesAndLiveTheirLifetime) {
    effect->Play();
    EXPECT_EQ(effect->Particles().size(), 5U);
    Advance(0.3);
    EXPECT_EQ(effect->Particles().size(), 8U);
    Advance(0.75);  // 1.05 s: the first burst has died
    EXPECT_EQ(effect->Particles().size(), 3U);
    EXPECT_TRUE(effect->IsPlaying());
    // The total is now 1.3 s, and the second burst died at 0.25 + 1 = 1.25 s.
    Advance(0.25);  // past the last burst's lifetime
    EXPECT_TRUE(effect->Particles().empty());
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(UiParticleImageTest, AttractedParticlesEndOnTheTarget) {
    effect->Bursts = {ParticleBurst{0, 4}};
    effect->AttractorEnabled = true;
    effect->Play();
    // Just short of the 1 s lifetime, as the particles would be gone at its end.
    Advance(0.999);
    for (const auto& particle : effect->Particles()) {
        EXPECT_NEAR(particle.Position.x, 500, 2);
        EXPECT_NEAR(particle.Position.y, 900, 2);
    }
    // The clock does not move here, so the new positions come from the changed setting alone.
    effect->AttractorEnabled = false;
    for (const auto& particle : effect->Particles()) {
        EXPECT_GT(std::abs(particle.Position.y - 900), 100);
    }
}

TEST_F(UiParticleImageTest, StopEndsPlayingAndClearRemovesParticles) {
    effect->Play();
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->Particles().size(), 5U);
    // The second burst was due at 0.25 s and is dropped, while the first five live on.
    Advance(0.3);
    EXPECT_EQ(effect->Particles().size(), 5U) << "no burst after the stop";
    effect->Clear();
    EXPECT_TRUE(effect->Particles().empty());
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // Counts calls to Play; Stop and Clear do not reset it.
    EXPECT_EQ(effect->PlayCount(), 2);
}

}  // namespace
