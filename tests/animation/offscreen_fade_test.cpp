/*
 * Fades a white panel and shows a particle image, and checks both by the pixels drawn rather than
 * by component values. SetUp builds the canvas, the panel with its CanvasGroup and the white fill.
 * Each test then changes that scene, draws it through the offscreen presenter and reads single
 * pixels back. A pixel shows the last Draw, so a draw has to follow every change that is to be
 * seen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation_fixture.h"
#include "platform/engine/ui_particle_image.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/graphic.h"
#include "support/ui_fixture.h"
#include "views/engine_animator.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::Color;
using Platform::TimeSpan;
using Platform::Vector2;
namespace Presentation = Platform::Presentation;

// Presenter, canvas and panel all use this size, so a canvas position and a pixel position are the
// same number: the centre is 50, 50 in both.
constexpr int Size = 100;

// Draws the frames of an animation offscreen and reads them back.
class OffscreenFadeTest : public Testing::UiFixture {
protected:
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Size, Size}};
    Platform::Ref<Platform::Ui::Canvas> canvas = MakeCanvas("Canvas");
    Platform::Ref<Platform::SceneObject> panel;

    void SetUp() override {
        canvas->FitToScreen(Size, Size);
        panel = MakeRect("Panel", canvas->SceneObjectRef(), Vector2(50, 50), Vector2(Size, Size));
        panel->AddComponent<Platform::Ui::CanvasGroup>();
        MakeGraphic("Fill", panel, Vector2(50, 50), Vector2(Size, Size))->Color = Color(1, 1, 1, 1);
        RunFrames(2);
    }

    // Draws anew on each call, so it shows the scene of the current frame. The fill is white, so
    // over a dark background the red channel equals the group's alpha.
    float Brightness() {
        presenter.Draw(scene);
        return presenter.ReadPixel(50, 50).r;
    }
};

TEST_F(OffscreenFadeTest, AFadingCanvasGroupDrawsThroughItsAlpha) {
    auto fade = panel->AddComponent<CanvasGroupAnimator>();
    fade->Component = panel->GetComponent<Platform::Ui::CanvasGroup>();
    fade->AnimationData->StartValue = 1;
    fade->AnimationData->TargetValue = 0;
    fade->AnimationData->Duration = 0.8F;
    fade->AnimationData->AnimationCurve =
        std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::Linear(0, 0, 1, 1));
    auto run = fade->Animate({});
    // No frame has been run since Animate, yet one step already counts: 1/60 s of 0.8 s is about
    // 0.02, which leaves 0.98.
    EXPECT_NEAR(Brightness(), 0.98F, 0.03F);
    RunFrames(24);  // 0.4 s in
    EXPECT_NEAR(Brightness(), 0.5F, 0.03F);
    RunUntilComplete(run);
    EXPECT_NEAR(Brightness(), 0, 0.01F);
}

TEST_F(OffscreenFadeTest, UiParticlesDrawThroughTheParticleSource) {
    // The white panel covers the whole canvas and has a green channel of 1 too, so left active it
    // would break the check at 80, 80.
    panel->SetActive(false);
    auto effectObject = MakeRect("Effect", canvas->SceneObjectRef(), Vector2(20, 20), Vector2(10, 10));
    auto effect = effectObject->AddComponent<Platform::UiParticleImage>();
    // Without speed the particle stays at the effect's centre, 20, 20, where the pixel is read.
    effect->StartSpeed = 0;
    effect->StartSize = 10;
    effect->StartColor = Color(0, 1, 0, 1);
    effect->Bursts = {Platform::ParticleBurst{0, 1}};
    presenter.SetParticleSource(Presentation::Presenter::UiParticleSource());
    effect->Play();
    presenter.Draw(scene);
    EXPECT_NEAR(presenter.ReadPixel(20, 20).g, 1, 0.01F);
    EXPECT_NEAR(presenter.ReadPixel(80, 80).g, 0, 0.01F);
}

}  // namespace
