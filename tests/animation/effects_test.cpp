/*
 * Tests the controllers that answer sound and particle requests by copying a template from a frame
 * and playing the copy under a separate parent. Requests go to a service, which the controller
 * listens to, so the fixtures keep one service instance shared by the test and the controller.
 * Template frames and their parent are set up before the controller is created, because it is
 * given both at creation. Results are read from the controller's list of live copies and the child
 * count of the parent, which should agree once destroyed objects have had a frame to go. The tests
 * also cover limits per type, cleanup over time, cancelled tokens and released controllers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation_fixture.h"
#include "content/engine_transform_wrappers.h"
#include "content/localization_service.h"
#include "data/in_memory_database.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "support/fake_analytics.h"
#include "support/fake_ui_root.h"
#include "support/temp_folder.h"
#include "support/view_bundle_doubles.h"
#include "views/particle_effects.h"
#include "views/sound_effects.h"
#include "views/view_controller_dependencies.h"

namespace {

// The view bundle the effect controllers are built with; only its logger and sound service matter.
std::shared_ptr<Korvel::Views::ViewControllerDependencies> MakeBundle(
    std::shared_ptr<Testing::CapturingLogger> logger, std::shared_ptr<Korvel::Services::ISoundService> sound,
    std::shared_ptr<Testing::TemplateAssetService> assets =
        std::make_shared<Testing::TemplateAssetService>()) {
    // The logger is copied into several arguments and must not be moved: argument evaluation order
    // is unspecified, so a move could leave another argument with a null pointer.
    return std::make_shared<Korvel::Views::ViewControllerDependencies>(
        std::move(assets), std::make_shared<Korvel::Services::InMemoryDatabase>(logger), logger,
        std::make_shared<Testing::RecordingAnalyticsAggregationService>(),
        Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(Testing::FakeUIRoot::Create()),
        std::make_shared<Testing::UnusedInventoryService>(),
        Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger),
        std::make_shared<Testing::UnusedMergeService>(), nullptr, nullptr, std::move(sound), nullptr);
}

// The bundle's UI root hooks its quit handler into the running application.
class EffectsFixture : public Testing::AnimationFixture {
protected:
    // Declaration order matters here: preferences need the folder's path and the application
    // refers to the preferences. The scope comes last so that it is destroyed first, while the
    // application still exists.
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::Application application{Platform::ApplicationSettings{}, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
};

using namespace Korvel::Views::Engine;
using Korvel::Services::SoundService;
using Korvel::Services::SoundType;
using Korvel::Services::Engine::EngineRectTransformWrapper;
using Korvel::Views::ViewRef;
using Platform::CancellationTokenSource;
using Platform::TimeSpan;
using Platform::Vector2;
using Platform::Vector3;

class SoundEffectsTest : public EffectsFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<SoundService> service = std::make_shared<SoundService>(logger);
    // A clip of half a second sets the waiting times below: a copy should be gone within 1 second
    // of its end, so by 1.5 seconds.
    std::shared_ptr<Platform::AudioClip> clip = std::make_shared<Platform::AudioClip>("pop", 0.5F);
    Platform::Ref<Platform::SceneObject> screen = Platform::SceneObject::Create("Sounds");
    Platform::Ref<SoundParentFrame> frame = screen->AddComponent<SoundParentFrame>();
    // Kept apart from the screen that holds the templates, so its child count covers copies only.
    Platform::Ref<Platform::SceneObject> copies = Platform::SceneObject::Create("Copies");
    std::shared_ptr<SoundController> controller;

    // Builds one template per type, with PopupSpawn at index 0 and ButtonClick at index 1; tests
    // reach into SoundFramesField by these positions.
    void SetUp() override {
        for (SoundType type : {SoundType::PopupSpawn, SoundType::ButtonClick}) {
            auto object = Platform::SceneObject::Create(Korvel::Services::SoundTypeName(type).Value(),
                                                        screen->TransformRef());
            auto source = object->AddComponent<Platform::AudioSource>();
            source->Clip = clip;
            auto sound = object->AddComponent<SoundFrame>();
            sound->AudioSourceField = source;
            sound->SoundTypeField = type;
            frame->SoundFramesField.push_back(sound);
        }
        // Must be set before the controller is created, since SoundParent() is evaluated in that
        // call. AMissingTemplateOrParentIsRefused shows that a null parent makes requests fail.
        frame->SoundParentField = copies->TransformRef();
        controller = SoundController::Create(MakeBundle(logger, service), ViewRef<ISoundParentFrame>(frame),
                                             frame->SoundParent());
    }

    // Counts live copies in the controller's list, not scene children, so it must not be called
    // after the controller has been reset.
    int Count(SoundType type) const {
        int count = 0;
        for (const auto& copy : controller->InstantiatedSoundSources) {
            count += copy->SoundType() == type ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SoundEffectsTest, AtMostTenCopiesOfATypeWhileOtherTypesStillPlay) {
    // The eleventh request goes one over the limit of 10 and is logged and dropped. The limit is
    // per type, so the button click still plays and the total is 10 + 1 = 11 children.
    for (int i = 0; i < 11; ++i) {
        service->PlaySound(SoundType::PopupSpawn, 1, {});
    }
    service->PlaySound(SoundType::ButtonClick, 1.5F, {});
    EXPECT_EQ(Count(SoundType::PopupSpawn), 10);
    EXPECT_EQ(Count(SoundType::ButtonClick), 1);
    EXPECT_EQ(copies->GetTransform().ChildCount(), 11);
    logger->ExpectLines(
        {"[OnPlaySoundRequestEvent]: Too many sounds existing of type PopupSpawn, canceling new sound play"});
    // New copies are appended, so the last entry is the button click, the only one played with
    // pitch 1.5.
    const auto click = controller->InstantiatedSoundSources.back();
    EXPECT_EQ(click->AudioSource()->Pitch, 1.5F);
    EXPECT_TRUE(click->AudioSource()->IsPlaying());
    EXPECT_EQ(frame->SoundFramesField[0]->AudioSourceField->PlayCount(), 0) << "the template never plays";
}

TEST_F(SoundEffectsTest, ACopyIsGoneWithinASecondOfItsEnd) {
    service->PlaySound(SoundType::PopupSpawn, 1, {});
    // At 0.45 seconds the clip of 0.5 is still playing. Another 1.1 makes 1.55, just past the
    // clip's end plus the second allowed for cleanup.
    RunFor(TimeSpan::FromSeconds(0.45));
    EXPECT_EQ(Count(SoundType::PopupSpawn), 1);
    RunFor(TimeSpan::FromSeconds(1.1));
    EXPECT_EQ(Count(SoundType::PopupSpawn), 0);
    EXPECT_EQ(copies->GetTransform().ChildCount(), 0);
}

TEST_F(SoundEffectsTest, ACancelledRequestTokenStillLetsTheCopyGo) {
    // Ten requests fill the limit for the type. If a cancelled token also stopped the cleanup,
    // those copies would stay counted and the request after the wait would be refused.
    for (int i = 0; i < 10; ++i) {
        CancellationTokenSource request;
        service->PlaySound(SoundType::PopupSpawn, 1, request.Token());
        request.Cancel();
    }
    RunFor(TimeSpan::FromSeconds(1.6));
    EXPECT_EQ(Count(SoundType::PopupSpawn), 0);
    service->PlaySound(SoundType::PopupSpawn, 1, {});
    EXPECT_EQ(Count(SoundType::PopupSpawn), 1) << "the type is not refused for good";
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(SoundEffectsTest, ACopyThatCannotPlayIsDestroyed) {
    // Index 1 is the ButtonClick template. Without an audio source its copy cannot play, so it
    // must neither stay under the parent nor take up a place in the controller's list.
    frame->SoundFramesField[1]->AudioSourceField = nullptr;
    logger->SilenceContaining("");
    service->PlaySound(SoundType::ButtonClick, 1, {});
    // Destruction shows in the child count only after a frame has passed.
    RunFrames(1);
    EXPECT_EQ(copies->GetTransform().ChildCount(), 0);
    EXPECT_EQ(Count(SoundType::ButtonClick), 0);
}

TEST_F(SoundEffectsTest, AReleasedControllerStopsListeningWhileItsCopiesPlay) {
    service->PlaySound(SoundType::PopupSpawn, 1, {});
    RunFrames(2);
    // Releasing the controller ends its subscription, so the next request adds no child, but the
    // copy already playing remains. The wait afterwards runs that copy past its end without its
    // controller, which must cause no warnings.
    controller.reset();
    service->PlaySound(SoundType::PopupSpawn, 1, {});
    EXPECT_EQ(copies->GetTransform().ChildCount(), 1);
    RunFor(TimeSpan::FromSeconds(1.6));
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(SoundEffectsTest, LoadedAsAMenusSubControllerItKeepsTheScreensFrame) {
    auto assets = std::make_shared<Testing::TemplateAssetService>();
    // Replaces the controller made by SetUp, whose bundle used another asset service. The old one
    // is released by the assignment, so a single controller answers the request at the end.
    controller = SoundController::Create(MakeBundle(logger, service, assets),
                                         ViewRef<ISoundParentFrame>(frame), frame->SoundParent());
    // The frame was handed over at creation, so Load has nothing to fetch and must leave that
    // frame usable, as the later button click proves.
    auto load = controller->Load({});
    RunUntilComplete(load);
    EXPECT_TRUE(load.Result());
    EXPECT_TRUE(assets->Calls.empty()) << "nothing loaded or instantiated for a frame that exists";
    EXPECT_EQ(controller->Id(), "SoundController");
    service->PlaySound(SoundType::ButtonClick, 1, {});
    EXPECT_EQ(Count(SoundType::ButtonClick), 1);
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(SoundEffectsTest, AMissingTemplateOrParentIsRefused) {
    // SetUp makes no template for this type. The failed lookup is reported twice: by the frame to
    // the engine log and by the controller to its own logger.
    service->PlaySound(SoundType::CarCompleted, 1, {});
    logger->ExpectLines({"[OnPlaySoundRequestEvent]: Sound frame not found with sound type of CarCompleted"});
    ASSERT_EQ(engineLog.Lines().size(), 1U);
    EXPECT_EQ(engineLog.Lines()[0].Line, "[GetSoundFrame]: Sound source not found CarCompleted");
    // Cleared so that the next comparison sees only the message about the missing parent.
    logger->Clear();
    controller =
        SoundController::Create(MakeBundle(logger, service), ViewRef<ISoundParentFrame>(frame), nullptr);
    service->PlaySound(SoundType::ButtonClick, 1, {});
    logger->ExpectLines({"[OnPlaySoundRequestEvent]: View parent is not set for sound parent"});
    controller.reset();
    service->PlaySound(SoundType::ButtonClick, 1, {});
    EXPECT_EQ(copies->GetTransform().ChildCount(), 0) << "a gone controller no longer listens";
}

class ParticleEffectsTest : public EffectsFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<ParticleService> service = std::make_shared<ParticleService>(logger, nullptr);
    Platform::Ref<Platform::SceneObject> screen = Platform::SceneObject::CreateWithRect("Particles");
    Platform::Ref<ParticleParentFrame> frame = screen->AddComponent<ParticleParentFrame>();
    Platform::Ref<Platform::SceneObject> copies = Platform::SceneObject::CreateWithRect("Copies");
    std::shared_ptr<ParticleController> controller;
    // Source and target have different centres, so an effect placed at the wrong one shows up in
    // the position checks.
    std::shared_ptr<EngineRectTransformWrapper> source = Rect("Source", Vector2(200, 300), Vector2(100, 40));
    std::shared_ptr<EngineRectTransformWrapper> target = Rect("Target", Vector2(900, 1800), Vector2(60, 60));
    std::shared_ptr<Platform::Sprite> sprite = std::make_shared<Platform::Sprite>("Gem");

    // Makes a rect of the given size centred on a world position and wraps its transform. The
    // static_cast relies on CreateWithRect having given the object a RectTransform.
    static std::shared_ptr<EngineRectTransformWrapper> Rect(const std::string& name, Vector2 center,
                                                            Vector2 size) {
        auto object = Platform::SceneObject::CreateWithRect(name);
        auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
        rect.SetSizeDelta(size);
        rect.SetPosition(Vector3(center));
        return std::make_shared<EngineRectTransformWrapper>(object->TransformRef());
    }

    // Builds one template per type, Gems at index 0 and Cash at index 1. The burst of 10 at time 0
    // is a placeholder that a requested amount replaces in the copy.
    void SetUp() override {
        for (ParticleType type : {ParticleType::FlyingResourceGems, ParticleType::FlyingResourceCash}) {
            auto object =
                Platform::SceneObject::CreateWithRect(ParticleTypeName(type), screen->TransformRef());
            auto effect = object->AddComponent<Platform::UiParticleImage>();
            // Emission and particle lifetime are half a second each, about 1 second together.
            // Tests that expect the copies to be gone wait 2.1 seconds, which leaves room for
            // delayed cleanup.
            effect->Duration = 0.5F;
            effect->Lifetime = 0.5F;
            effect->Bursts = {Platform::ParticleBurst{0, 10}};
            // Outside the template: a child would move with the effect when it is placed at the source.
            effect->AttractorTarget = Platform::SceneObject::Create("Attractor")->TransformRef();
            auto particles = object->AddComponent<ParticleFrame>();
            particles->ParticleEffectField = effect;
            particles->ParticleTypeField = type;
            frame->ParticleFramesField.push_back(particles);
        }
        frame->ParticleParentField = Platform::RefCast<Platform::RectTransform>(copies->TransformRef());
        controller =
            ParticleController::Create(MakeBundle(logger, std::make_shared<SoundService>(logger)), service,
                                       ViewRef<IParticleParentFrame>(frame), frame->ParticleParent());
    }

    // Returns the effect of the newest copy. Call it right after an accepted request: the list
    // must not be empty, and the reference should not be kept once frames run and the copy may be
    // destroyed.
    Platform::UiParticleImage& LastEffect() const {
        return *controller->InstantiatedParticleSources.back()->ParticleEffect();
    }
};

TEST_F(ParticleEffectsTest, AmountsAreClampedAndTheEffectFliesFromSourceToTarget) {
    struct Case {
        int amount;
        // The amount is held between 0 and 25: 40 becomes 25, -3 becomes 0, and 7 passes through
        // unchanged.
        int burst;
    } cases[] = {{40, 25}, {-3, 0}, {7, 7}};
    for (const Case& c : cases) {
        EXPECT_TRUE(
            service->PlayParticles(ParticleType::FlyingResourceGems, c.amount, source, target, {}).Result());
        Platform::UiParticleImage& effect = LastEffect();
        EXPECT_EQ(effect.Bursts[0], (Platform::ParticleBurst{0, c.burst}));
        EXPECT_TRUE(effect.AttractorEnabled);
        // The copy sits at the source's centre while its attractor is moved to the target's
        // centre, which gives the particles their path.
        EXPECT_EQ(effect.GetTransform().Position(), Vector3(200, 300, 0));
        EXPECT_EQ(effect.AttractorTarget->Position(), Vector3(900, 1800, 0));
        EXPECT_TRUE(effect.IsPlaying());
    }
    // An effect with a burst of 0 emits nothing, yet it must still be removed from the list and
    // the scene like the others.
    RunFor(TimeSpan::FromSeconds(2.1));
    EXPECT_TRUE(controller->InstantiatedParticleSources.empty()) << "the burst of 0 is deleted too";
    EXPECT_EQ(copies->GetTransform().ChildCount(), 0);
}

TEST_F(ParticleEffectsTest, OffsetSpriteAndAttractionSwitch) {
    struct Case {
        Vector2 offset;
        // The offset is added to the source position: 200 + 50 = 250 horizontally, with the height
        // left at 300.
        Vector3 start;
    } cases[] = {{Vector2(0, 0), Vector3(200, 300, 0)}, {Vector2(50, 0), Vector3(250, 300, 0)}};
    for (const Case& c : cases) {
        // The false argument switches attraction off for this request, although the attractor is
        // still placed at the target. Sprite and offset are optional, so they are wrapped in
        // Option.
        service->PlayParticles(ParticleData(ParticleType::FlyingResourceCash, 5, source, target, false,
                                            Korvel::Shared::Option<Platform::Ref<Platform::Sprite>>(sprite),
                                            Korvel::Shared::Option<Vector2>(c.offset)),
                               {});
        Platform::UiParticleImage& effect = LastEffect();
        EXPECT_EQ(effect.GetTransform().Position(), c.start);
        EXPECT_FALSE(effect.AttractorEnabled);
        EXPECT_EQ(effect.AttractorTarget->Position(), Vector3(900, 1800, 0))
            << "moved even with attraction off";
        EXPECT_EQ(effect.ParticleSprite.Get(), sprite.get());
    }
    // Index 1 is the Cash template used above. Its sprite must still be null, or a sprite chosen
    // for one request would leak into later copies.
    EXPECT_TRUE(frame->ParticleFramesField[1]->ParticleEffectField->ParticleSprite.IsNull())
        << "template untouched";
}

TEST_F(ParticleEffectsTest, RefusalsAndAFailedConfiguration) {
    // Ten of the eleven Gems requests are accepted and the last is refused. The Cash request has
    // its own limit, which gives 10 + 1 = 11 live copies.
    for (int i = 0; i < 11; ++i) {
        service->PlayParticles(ParticleType::FlyingResourceGems, 3, source, target, {});
    }
    service->PlayParticles(ParticleType::FlyingResourceCash, 3, source, target, {});
    EXPECT_EQ(controller->InstantiatedParticleSources.size(), 11U);
    // No template has this type, so the frame reports to the engine log and the controller to its
    // own logger, just as for sounds.
    service->PlayParticles(ParticleType::None, 3, source, target, {});
    logger->ExpectLines(
        {"[OnPlayParticleRequestEvent]: Too many particles existing of type FlyingResourceGems, canceling "
         "playing new "
         "particles",
         "[OnPlayParticleRequestEvent]: Particle frame not found with particle type of None"});
    ASSERT_EQ(engineLog.Lines().size(), 1U);
    EXPECT_EQ(engineLog.Lines()[0].Line, "[GetParticleFrame]: Particle frame not found None");

    RunFrames(1);
    const int before = copies->GetTransform().ChildCount();
    // The null target makes the setup fail after a copy has been made. That copy has to be
    // destroyed and kept out of the list, so both counts stay as they were.
    service->PlayParticles(ParticleType::FlyingResourceCash, 3, source, nullptr, {});
    RunFrames(1);
    EXPECT_EQ(copies->GetTransform().ChildCount(), before) << "the half-configured copy is destroyed";
    EXPECT_EQ(controller->InstantiatedParticleSources.size(), 11U);
}

TEST_F(ParticleEffectsTest, ACancelledRequestTokenStillLetsTheCopyGo) {
    // Fills the limit of 10 with requests whose tokens are cancelled straight away. Cleanup must
    // not depend on those tokens, or the type would stay blocked.
    for (int i = 0; i < 10; ++i) {
        CancellationTokenSource request;
        service->PlayParticles(ParticleType::FlyingResourceGems, 3, source, target, request.Token());
        request.Cancel();
    }
    RunFor(TimeSpan::FromSeconds(2.1));
    EXPECT_TRUE(controller->InstantiatedParticleSources.empty());
    EXPECT_EQ(copies->GetTransform().ChildCount(), 0);
    service->PlayParticles(ParticleType::FlyingResourceGems, 3, source, target, {});
    EXPECT_EQ(controller->InstantiatedParticleSources.size(), 1U) << "the type is not refused for good";
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(ParticleEffectsTest, AReleasedControllerStopsListeningWhileItsCopiesPlay) {
    service->PlayParticles(ParticleType::FlyingResourceGems, 3, source, target, {});
    RunFrames(2);
    // After the reset the second request finds no listener, so one child remains. Its effect then
    // plays on without a controller, and that must not log warnings.
    controller.reset();
    service->PlayParticles(ParticleType::FlyingResourceGems, 3, source, target, {});
    EXPECT_EQ(copies->GetTransform().ChildCount(), 1);
    RunFor(TimeSpan::FromSeconds(1.6));
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(ParticleEffectsTest, LoadedAsAMenusSubControllerItKeepsTheScreensFrame) {
    // Loading keeps the frame given at creation, so a request afterwards still finds its template
    // and is accepted.
    auto load = controller->Load({});
    RunUntilComplete(load);
    EXPECT_TRUE(load.Result());
    EXPECT_EQ(controller->Id(), "ParticleController");
    EXPECT_TRUE(service->PlayParticles(ParticleType::FlyingResourceGems, 3, source, target, {}).Result());
    EXPECT_EQ(controller->InstantiatedParticleSources.size(), 1U);
    logger->ExpectNoWarningsOrErrors();
}

// Matching is exact, including case: QmEnergy is recognised but qmenergy is not. An unknown or
// null id gives None, not the FlyingMergeItem passed as the first argument.
TEST(ParticleTypeMethods, GetFromResourceIdMatchesExactly) {
    struct Case {
        Platform::String id;
        ParticleType type;
    } cases[] = {{"QmEnergy", ParticleType::FlyingResourceEnergy},
                 {"QmGems", ParticleType::FlyingResourceGems},
                 {"QmCash", ParticleType::FlyingResourceCash},
                 {"qmenergy", ParticleType::None},
                 {"QmExperience", ParticleType::None},
                 {nullptr, ParticleType::None}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParticleTypeMethods::GetFromResourceId(ParticleType::FlyingMergeItem, c.id), c.type)
            << c.id;
    }
}

}  // namespace
