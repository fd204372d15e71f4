/*
 * Declares the intro's stages, its interface and the component that implements it. Prefab reading
 * fills the public Ref fields, ShowIntro sets up the run state, and taps then advance Stage until
 * the completion source resolves the task ShowIntro returned. Code that needs the canvas groups
 * goes through the accessors, which wrap the Ref fields.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "meta/input_blocker_frame.h"
#include "views/engine_animator.h"
#include "views/sound_service.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The Speech values wait for a tap or lead into that wait; the Slide values cover the movement
// after the first tap. End is set when the last tap is handled, before the closing fades have run.
enum class IntroStage : int32_t {
    Speech1 = 0,
    Character1Slide = 1,
    Character2Slide = 2,
    Speech2 = 3,
    Speech3 = 4,
    End = 999,
};

using IntroStepCallback = std::function<void(FtueStepValue)>;

// The cutscene that opens the first-time tutorial.
class IQmIntroFrame : public virtual IFrame<IQmIntroFrame> {
public:
    // Completes with true once the player has tapped through it.
    virtual Platform::Task<bool> ShowIntro(Platform::CancellationToken ct,
                                           std::shared_ptr<Services::ISoundService> soundService,
                                           IntroStepCallback onStepComplete) = 0;
};

// Three speech bubbles and two characters, advanced by taps on a full-screen button, ending in a
// fade through black.
class QmIntroFrame final : public Platform::ComponentOf<QmIntroFrame, Frame<IQmIntroFrame>>,
                           public virtual IQmIntroFrame {
public:
    Platform::Ref<Platform::Ui::CanvasGroup> MainCanvasGroupField;
    Platform::Ref<Platform::Ui::CanvasGroup> Character1Field;
    Platform::Ref<Platform::Ui::CanvasGroup> Character2Field;
    // Needs at least three entries in speaking order, because the stages address indices 0 to 2
    // with a checked lookup.
    std::vector<Platform::Ref<Platform::Ui::CanvasGroup>> SpeechBubbles;
    Platform::Ref<Platform::Ui::CanvasGroup> BlackOverlayField;
    Platform::Ref<RectTransformAnimator> Character1Animation;
    Platform::Ref<RectTransformAnimator> Character2Animation;
    // Created up front because both the prefab reader and the copy constructor dereference these
    // three pointers.
    std::shared_ptr<CanvasAlphaAnimationData> SpeechBubbleFadeAnimation = std::make_shared<CanvasAlphaAnimationData>();
    std::shared_ptr<CanvasAlphaAnimationData> CharacterFadeAnimation = std::make_shared<CanvasAlphaAnimationData>();
    std::shared_ptr<CanvasAlphaAnimationData> IntroFadeAnimation = std::make_shared<CanvasAlphaAnimationData>();
    Platform::Ref<TransformAnimator> TapToContinueAnimation;
    Platform::Ref<ButtonElement> TapToContinueButton;
    // Pause in milliseconds before the next bubble fades in, and before the closing fade.
    int32_t GenericDelayMs = 50;

    IntroStage Stage = IntroStage::Speech1;
    // True while a bubble waits for its tap; false during transitions and before the first bubble
    // has appeared.
    bool AllowInteraction = false;
    // Empty until ShowIntro creates it; the last stage dereferences it.
    std::optional<Platform::TaskCompletionSource<bool>> IntroCompletionSource;
    IntroStepCallback OnStepCompleteCallback;
    // Set by ShowIntro before the tap listener is added, since handling a tap starts with the
    // click sound.
    std::shared_ptr<Services::ISoundService> SoundService;

    QmIntroFrame() = default;
    // A copy animates with its own data and starts unplayed.
    QmIntroFrame(const QmIntroFrame& other);

    std::shared_ptr<Services::Engine::ICanvasGroup> MainCanvasGroup();
    std::shared_ptr<Services::Engine::ICanvasGroup> Character1();
    std::shared_ptr<Services::Engine::ICanvasGroup> Character2();
    std::shared_ptr<Services::Engine::ICanvasGroup> BlackOverlay();
    // Built once on first access, then kept.
    const std::vector<std::shared_ptr<Services::Engine::ICanvasGroup>>& SpeechBubbleCanvasGroupElements();

    Platform::Task<bool> ShowIntro(Platform::CancellationToken ct, std::shared_ptr<Services::ISoundService> soundService,
                                   IntroStepCallback onStepComplete) override;
    // The tap button's listener; the message is ignored.
    Platform::Task<bool> OnContinueTapped(Platform::String message, Platform::CancellationToken ct);
    Platform::Task<bool> FadeInBubble(int index, Platform::CancellationToken ct);
    // Returns the animation's result after the bubble has been deactivated.
    Platform::Task<bool> FadeOutBubble(int index, Platform::CancellationToken ct);
    void SetBubbleActive(int index, bool active);

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

private:
    void Report(FtueStepValue step);

    // Wrappers in the same order as SpeechBubbles, so one index serves both.
    std::optional<std::vector<std::shared_ptr<Services::Engine::ICanvasGroup>>> bubbleElements_;
};

void RegisterIntroPrefabComponents();

}  // namespace Korvel::Views::Engine
