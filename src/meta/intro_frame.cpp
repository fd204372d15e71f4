/*
 * Plays a tap-driven intro as a small state machine and fills its component from prefab data.
 * ShowIntro resets the scene, fades in the first bubble and then waits on IntroCompletionSource,
 * while OnContinueTapped moves Stage forward and completes that source in the last branch. The two
 * share Stage, AllowInteraction, the step callback and the sound service, so ShowIntro has to run
 * before a tap can be handled. Scene objects are reached through ICanvasGroup wrappers built from
 * the prefab's Ref fields.
 */
#include "meta/intro_frame.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

using Shared::TaskExtension::WithCancel;
using Services::Engine::ICanvasGroup;

// Deep-copies the three alpha animation data objects, so their pointers in the source must not be
// null. Stage, AllowInteraction, the completion source, the callback, the sound service and
// bubbleElements_ are left out and take their defaults; the copy therefore wraps its own
// SpeechBubbles on first access. A new serialized field has to be added to this list by hand, or
// copies lose it.
QmIntroFrame::QmIntroFrame(const QmIntroFrame& other)
    : ComponentOf(other),
      MainCanvasGroupField(other.MainCanvasGroupField),
      Character1Field(other.Character1Field),
      Character2Field(other.Character2Field),
      SpeechBubbles(other.SpeechBubbles),
      BlackOverlayField(other.BlackOverlayField),
      Character1Animation(other.Character1Animation),
      Character2Animation(other.Character2Animation),
      SpeechBubbleFadeAnimation(std::make_shared<CanvasAlphaAnimationData>(*other.SpeechBubbleFadeAnimation)),
      CharacterFadeAnimation(std::make_shared<CanvasAlphaAnimationData>(*other.CharacterFadeAnimation)),
      IntroFadeAnimation(std::make_shared<CanvasAlphaAnimationData>(*other.IntroFadeAnimation)),
      TapToContinueAnimation(other.TapToContinueAnimation),
      TapToContinueButton(other.TapToContinueButton),
      GenericDelayMs(other.GenericDelayMs) {}

namespace {

std::shared_ptr<ICanvasGroup> Wrap(const Platform::Ref<Platform::Ui::CanvasGroup>& group) {
    return std::make_shared<Services::Engine::EngineCanvasGroupWrapper>(group);
}

// Asks the wrapper for its engine element and returns that element's scene object. The out
// parameter stays empty when there is no element, and the result is then an empty Ref.
Platform::Ref<Platform::SceneObject> ObjectOf(const std::shared_ptr<ICanvasGroup>& group) {
    Platform::Ref<Platform::Ui::CanvasGroup> element;
    group->TryGetEngineElement(element);
    return element ? element->SceneObjectRef() : Platform::Ref<Platform::SceneObject>();
}

// Joins two animations that belong to one step. The tasks are taken by value so that the coroutine
// frame owns them across the wait, and the results are read after the join.
Platform::Task<bool> Both(Platform::Task<bool> first, Platform::Task<bool> second, Platform::CancellationToken ct) {
    co_await Shared::TaskExtension::WhenAll(ct, first, second);
    co_return first.Result() && second.Result();
}

}  // namespace

// This accessor and the three below pass GetOrCreateWrapper a factory and a name; each uses a name
// of its own.
std::shared_ptr<ICanvasGroup> QmIntroFrame::MainCanvasGroup() {
    return GetOrCreateWrapper<std::shared_ptr<ICanvasGroup>>([this] { return Wrap(MainCanvasGroupField); },
                                                            "MainCanvasGroup");
}
std::shared_ptr<ICanvasGroup> QmIntroFrame::Character1() {
    return GetOrCreateWrapper<std::shared_ptr<ICanvasGroup>>([this] { return Wrap(Character1Field); }, "Character1");
}
std::shared_ptr<ICanvasGroup> QmIntroFrame::Character2() {
    return GetOrCreateWrapper<std::shared_ptr<ICanvasGroup>>([this] { return Wrap(Character2Field); }, "Character2");
}
std::shared_ptr<ICanvasGroup> QmIntroFrame::BlackOverlay() {
    return GetOrCreateWrapper<std::shared_ptr<ICanvasGroup>>([this] { return Wrap(BlackOverlayField); },
                                                            "BlackOverlay");
}

const std::vector<std::shared_ptr<ICanvasGroup>>& QmIntroFrame::SpeechBubbleCanvasGroupElements() {
    // The optional tells "not built yet" from "built but empty", so a frame without bubbles
    // doesn't rebuild its list. Changes to SpeechBubbles after the first access are not picked up.
    if (!bubbleElements_) {
        bubbleElements_.emplace();
        for (const auto& bubble : SpeechBubbles) {
            bubbleElements_->push_back(Wrap(bubble));
        }
    }
    return *bubbleElements_;
}

void QmIntroFrame::SetBubbleActive(int index, bool active) {
    // at() throws std::out_of_range for a bad index. A negative one is caught too, since -1 cast
    // to size_t becomes the largest value.
    ObjectOf(SpeechBubbleCanvasGroupElements().at(static_cast<size_t>(index)))->SetActive(active);
}

Platform::Task<bool> QmIntroFrame::FadeInBubble(int index, Platform::CancellationToken ct) {
    // Holding a shared pointer in the coroutine frame keeps this component alive while the
    // animation is awaited. The other coroutines of this class do the same.
    auto keep = shared_from_this();
    const auto bubble = SpeechBubbleCanvasGroupElements().at(static_cast<size_t>(index));
    SetBubbleActive(index, true);
    // The bubble is switched on and put at the start value before the animation begins, so it
    // doesn't show with the alpha left by an earlier fade.
    SpeechBubbleFadeAnimation->SetToStartValue(bubble);
    co_return co_await WithCancel(SpeechBubbleFadeAnimation->Animate(bubble, ct), ct, Platform::String("FadeInBubble"));
}

Platform::Task<bool> QmIntroFrame::FadeOutBubble(int index, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const auto bubble = SpeechBubbleCanvasGroupElements().at(static_cast<size_t>(index));
    // The inverse animation runs from target to start, so the bubble is first put at the target
    // value.
    SpeechBubbleFadeAnimation->SetToTargetValue(bubble);
    const bool result = co_await WithCancel(SpeechBubbleFadeAnimation->AnimateInverse(bubble, ct), ct,
                                            Platform::String("FadeOutBubble"));
    // Deactivation has to wait for the fade, or the bubble would vanish at once; the result is
    // kept in a local for that reason.
    SetBubbleActive(index, false);
    co_return result;
}

void QmIntroFrame::Report(FtueStepValue step) {
    // Calling an empty std::function throws, and ShowIntro accepts an empty callback with just a
    // logged error, so steps are dropped here in that case.
    if (OnStepCompleteCallback) {
        OnStepCompleteCallback(step);
    }
}

Platform::Task<bool> QmIntroFrame::ShowIntro(Platform::CancellationToken ct,
                                             std::shared_ptr<Services::ISoundService> soundService,
                                             IntroStepCallback onStepComplete) {
    auto keep = shared_from_this();
    SoundService = std::move(soundService);
    // A new source per show gives this run its own unfinished task, even after an earlier run has
    // completed.
    IntroCompletionSource.emplace();
    auto completion = IntroCompletionSource->GetTask();
    GetSceneObject().SetActive(true);
    TapToContinueButton->AddListener(ElementListener::Bind(std::static_pointer_cast<QmIntroFrame>(keep),
                                                           &QmIntroFrame::OnContinueTapped));
    OnStepCompleteCallback = std::move(onStepComplete);
    if (!OnStepCompleteCallback) {
        Services::KorvelLoggerExtensions::LogError(
            Logger, "Intro step callback is not defined. Analytics from intro will not trigger.", "ShowIntro");
    }
    Stage = IntroStage::Speech1;
    // The second character stays hidden until the first tap's branch activates it. The bubbles are
    // switched off as well, whatever state the prefab left them in.
    Character2()->SceneObject()->SetActive(false);
    for (size_t i = 0; i < SpeechBubbleCanvasGroupElements().size(); ++i) {
        SetBubbleActive(static_cast<int>(i), false);
    }
    co_await FadeInBubble(0, ct);
    Report(FtueStepValue::IntroShown);
    // Set after the fade and the IntroShown report, so a tap can't report IntroSpeech1 ahead of
    // IntroShown. The tap hint started next is not awaited: it runs beside the wait for completion
    // until the last stage cancels it.
    AllowInteraction = true;
    (void)WithCancel(TapToContinueAnimation->Animate(ct), ct, Platform::String("ShowIntro"));
    // The token ends the wait too: a cancelled stage never completes the source.
    co_return co_await WithCancel(completion, ct, Platform::String("ShowIntro"));
}

Platform::Task<bool> QmIntroFrame::OnContinueTapped(Platform::String, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    co_await WithCancel(SoundService->PlaySound(Services::SoundType::ButtonClick, 1.0f, ct), ct);
    // Checked after the click sound, so an ignored tap is still heard. The branches below clear
    // the flag before their first await; a second tap that gets here while a stage is running
    // therefore stops instead of advancing twice.
    if (!AllowInteraction) {
        co_return true;
    }
    const auto delay = Platform::TimeSpan::FromMilliseconds(GenericDelayMs);
    switch (Stage) {
        // First tap: bubble 0 fades out while character 1 moves, then character 2 is activated and
        // fades while it moves. After the delay, 50 ms by default, bubble 1 fades in and taps
        // count again.
        case IntroStage::Speech1: {
            AllowInteraction = false;
            Stage = IntroStage::Character1Slide;
            Report(FtueStepValue::IntroSpeech1);
            co_await Both(FadeOutBubble(0, ct), Character1Animation->Animate(ct), ct);
            Stage = IntroStage::Character2Slide;
            const auto second = Character2();
            second->SceneObject()->SetActive(true);
            // Character 2 was activated just before, because ShowIntro had switched its object
            // off.
            co_await Both(CharacterFadeAnimation->Animate(second, ct), Character2Animation->Animate(ct), ct);
            Stage = IntroStage::Speech2;
            co_await Platform::Delay(delay, ct);
            co_await FadeInBubble(1, ct);
            AllowInteraction = true;
            break;
        }
        case IntroStage::Speech2:
            // Stage already names the next speech while bubble 1 is still leaving. The report
            // names the speech the player has just dismissed: bubble 1 gives IntroSpeech2, and
            // bubble 2 then appears for Speech3.
            Stage = IntroStage::Speech3;
            AllowInteraction = false;
            Report(FtueStepValue::IntroSpeech2);
            co_await FadeOutBubble(1, ct);
            co_await Platform::Delay(delay, ct);
            co_await FadeInBubble(2, ct);
            AllowInteraction = true;
            break;
        case IntroStage::Speech3: {
            Stage = IntroStage::End;
            AllowInteraction = false;
            Report(FtueStepValue::IntroSpeech3);
            co_await FadeOutBubble(2, ct);
            co_await Platform::Delay(delay, ct);
            const auto overlay = BlackOverlay();
            co_await WithCancel(IntroFadeAnimation->Animate(overlay, ct), ct, Platform::String("OnContinueTapped"));
            // The main group is hidden between the overlay's two fades, so the change happens
            // behind the overlay and the inverse fade uncovers what lies beyond the intro.
            MainCanvasGroup()->SetAlpha(0);
            co_await WithCancel(IntroFadeAnimation->AnimateInverse(overlay, ct), ct,
                                Platform::String("OnContinueTapped"));
            // ShowIntro's wait can end from here on, so its caller may resume before
            // IntroCompleted is reported and the scene object is switched off.
            IntroCompletionSource->TrySetResult(true);
            co_await TapToContinueAnimation->CancelAnimation();
            Report(FtueStepValue::IntroCompleted);
            GetSceneObject().SetActive(false);
            break;
        }
        // Taps in these stages change nothing. The cases are listed so that the switch covers
        // every IntroStage value.
        case IntroStage::Character1Slide:
        case IntroStage::Character2Slide:
        case IntroStage::End:
            break;
    }
    co_return true;
}

void QmIntroFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(MainCanvasGroupField);
    visitor.Visit(Character1Field);
    visitor.Visit(Character2Field);
    // Taken by reference, so the visitor gets the stored element and not a temporary copy.
    for (auto& bubble : SpeechBubbles) {
        visitor.Visit(bubble);
    }
    visitor.Visit(BlackOverlayField);
    visitor.Visit(Character1Animation);
    visitor.Visit(Character2Animation);
    visitor.Visit(TapToContinueAnimation);
    visitor.Visit(TapToContinueButton);
}

namespace {

using Json = nlohmann::ordered_json;

// Fills existing data in place. A missing object leaves the defaults untouched, and a missing or
// null curve keeps the curve already there.
void ReadAlpha(const Json& f, const char* name, CanvasAlphaAnimationData& data) {
    const auto found = f.find(name);
    if (found == f.end()) {
        return;
    }
    Platform::ReadField(*found, "Duration", data.Duration);
    Platform::ReadField(*found, "StartValue", data.StartValue);
    Platform::ReadField(*found, "TargetValue", data.TargetValue);
    if (const auto curve = found->find("AnimationCurve"); curve != found->end() && !curve->is_null()) {
        data.AnimationCurve = std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::FromJson(*curve));
    }
}

}  // namespace

void RegisterIntroPrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    Platform::PrefabReader::RegisterComponent<QmIntroFrame>(
        "QmIntroFrame", [](QmIntroFrame& c, const Json& f, Platform::PrefabReadContext& ctx) {
            // The generic field parameter lets one lambda serve Refs of different types. A key
            // missing from the prefab leaves the field as it was.
            auto reference = [&](const char* name, auto& field) {
                if (const auto found = f.find(name); found != f.end()) {
                    ctx.Reference(field, *found);
                }
            };
            reference("MainCanvasGroup", c.MainCanvasGroupField);
            reference("Character1", c.Character1Field);
            reference("Character2", c.Character2Field);
            if (const auto bubbles = f.find("SpeechBubbles"); bubbles != f.end() && bubbles->is_array()) {
                // Sized once: the pending references point into the list.
                c.SpeechBubbles.assign(bubbles->size(), {});
                // Array order becomes bubble index, which the tap stages use as 0, 1 and 2.
                for (size_t i = 0; i < bubbles->size(); ++i) {
                    ctx.Reference(c.SpeechBubbles[i], (*bubbles)[i]);
                }
            }
            reference("BlackOverlay", c.BlackOverlayField);
            reference("Character1Animation", c.Character1Animation);
            reference("Character2Animation", c.Character2Animation);
            ReadAlpha(f, "SpeechBubbleFadeAnimation", *c.SpeechBubbleFadeAnimation);
            ReadAlpha(f, "CharacterFadeAnimation", *c.CharacterFadeAnimation);
            ReadAlpha(f, "IntroFadeAnimation", *c.IntroFadeAnimation);
            reference("TapToContinueAnimation", c.TapToContinueAnimation);
            reference("TapToContinueButton", c.TapToContinueButton);
            Platform::ReadField(f, "GenericDelayMs", c.GenericDelayMs);
        });
}

}  // namespace Korvel::Views::Engine
