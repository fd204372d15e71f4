/*
 * Implements the animated garage frames: a progress bar with a percent label, and an overlay shown
 * for a completed car. Element refs are mostly optional, and a missing one skips its step. Each
 * coroutine holds a shared pointer to its frame, so the frame survives the waits.
 */
#include "windows/garage_frames.h"

#include <cmath>
#include <string>

#include "animation/animation_data_kinds.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

using Shared::TaskExtension::WithCancel;

// Turns a fraction into a whole percent: 0.256 becomes 25.6 and then "26%". Halves go to the even
// number in the default rounding mode, so 0.125 gives "12%". The range is not limited here.
std::string CarProgressBarFrame::PercentText(float value) {
    const float percentage = value * 100.0f;
    // Converting NaN or infinity to an integer is undefined, so both end up as "0%".
    if (!std::isfinite(percentage)) {
        return "0%";
    }
    return std::to_string(static_cast<long long>(std::nearbyint(percentage))) + "%";
}

void CarProgressBarFrame::OnCreated() {
    // Supplies a default animation only where none is set, so data already on the bar is kept.
    if (ProgressBarField && !ProgressBarField->ProgressAnimationData) {
        auto data = std::make_shared<RectTransformAnimationData>();
        data->AnimationType = RectTransformAnimationData::RectTransformAnimationType::AnchorMax;
        data->Duration = SliderAnimationSeconds;
        // Starts from where the bar stands, so successive values continue without a jump back.
        data->UseCurrentValueAsStartValue = true;
        data->AnimationCurve = std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::EaseInOut(0, 0, 1, 1));
        ProgressBarField->ProgressAnimationData = data;
    }
}

std::shared_ptr<Services::Engine::ICanvasGroup> CarProgressBarFrame::CanvasGroup() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ICanvasGroup>>(
        [this] { return std::make_shared<Services::Engine::EngineCanvasGroupWrapper>(CanvasGroupField); },
        Platform::String("CanvasGroup"));
}

// Input is enabled before the animation, so the frame reacts while still fading in. The animator's
// forward direction is the fade-out, which is why this plays it inversely.
Platform::Task<bool> CarProgressBarFrame::FadeIn(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (CanvasGroupField) {
        CanvasGroupField->SetInteractable(true);
        CanvasGroupField->SetBlocksRaycasts(true);
    }
    if (!CanvasGroupAnimatorField) {
        co_return true;
    }
    co_return co_await WithCancel(CanvasGroupAnimatorField->AnimateInverse(ct), ct, Platform::String("FadeIn"));
}

// Input is cut off first, so the frame takes no presses while it fades.
Platform::Task<bool> CarProgressBarFrame::FadeOut(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (CanvasGroupField) {
        CanvasGroupField->SetInteractable(false);
        CanvasGroupField->SetBlocksRaycasts(false);
    }
    if (!CanvasGroupAnimatorField) {
        co_return true;
    }
    co_return co_await WithCancel(CanvasGroupAnimatorField->Animate(ct), ct, Platform::String("FadeOut"));
}

// The label changes at once and keeps the unclamped value, while the bar is clamped: 1.5 shows
// "150%" with a full bar.
Platform::Task<bool> CarProgressBarFrame::SetValue(float value, bool instant, Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    if (TextField) {
        TextField->SetText(Platform::String(PercentText(value)));
    }
    if (!ProgressBarField) {
        co_return true;
    }
    // A fraction outside 0..1 (a miscounted car) still moves the bar to its end, never refused.
    const float clamped = std::isfinite(value) ? std::fmin(std::fmax(value, 0.0f), 1.0f) : 0.0f;
    if (instant) {
        co_return ProgressBarField->SetProgress(clamped);
    }
    co_return co_await WithCancel(ProgressBarField->SetProgress(clamped, ct), ct, Platform::String("SetValue"));
}

void CarCompletedOverlayFrame::SetCarDetails(Platform::String carModelName, Platform::Ref<Platform::Sprite> carBrandSprite) {
    if (CarModelNameField) {
        CarModelNameField->SetText(std::move(carModelName));
    }
    // A null sprite leaves the previous brand image in place.
    if (CarBrandSpriteField && carBrandSprite) {
        CarBrandSpriteField->SpriteRef = carBrandSprite;
    }
}

Platform::Task<bool> CarCompletedOverlayFrame::Show(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    RealSceneObject()->SetActive(true);
    // Hide deactivates only the root, so the body may still be active from an earlier run; it must
    // stay hidden until the header has moved in.
    if (OverlayObject) {
        OverlayObject->SetActive(false);
    }
    if (HeaderMoveAnimationField) {
        co_await WithCancel(HeaderMoveAnimationField->Animate(ct), ct, Platform::String("Show"));
    }
    co_await WithCancel(Platform::Delay(Platform::TimeSpan::FromMilliseconds(BodyDelayMilliseconds), ct), ct);
    if (OverlayObject) {
        OverlayObject->SetActive(true);
    }
    if (OverlayAnimationField) {
        co_await WithCancel(OverlayAnimationField->Animate(ct), ct, Platform::String("Show"));
    }
    co_return true;
}

// Header and body run back together, and the root is switched off only after both finish,
// otherwise the animations would not be seen.
Platform::Task<bool> CarCompletedOverlayFrame::Hide(Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    std::vector<Platform::Task<bool>> runs;
    if (HeaderMoveAnimationField) {
        runs.push_back(WithCancel(HeaderMoveAnimationField->AnimateInverse(ct), ct, Platform::String("Hide")));
    }
    if (OverlayAnimationField) {
        runs.push_back(WithCancel(OverlayAnimationField->AnimateInverse(ct), ct, Platform::String("Hide")));
    }
    co_await WithCancel(Shared::TaskExtension::WhenAll(ct, std::move(runs)), ct, Platform::String("Hide"));
    RealSceneObject()->SetActive(false);
    co_return true;
}

}  // namespace Korvel::Views::Engine
