#pragma once

#include <memory>
#include <vector>

#include "content/component_wrappers.h"
#include "monetization/analytics_event.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "views/animation_sequence.h"
#include "views/engine_animator.h"
#include "views/view_controller.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

using FtueStepValue = Services::AnalyticsEvent::FtueStepComplete::FtueStep;

// What one tutorial step leaves touchable, and which step it is.
struct InputBlockerContent {
    std::vector<Platform::Ref<Platform::SceneObject>> NonBlockedItems;
    FtueStepValue FtueStep = static_cast<FtueStepValue>(0);

    InputBlockerContent() = default;
    // The list is copied: later changes to the caller's list do not reach the blocker.
    InputBlockerContent(const std::vector<Platform::Ref<Platform::SceneObject>>& nonBlockedItems, FtueStepValue ftueStep)
        : NonBlockedItems(nonBlockedItems), FtueStep(ftueStep) {}
};

// A lifted object's canvas settings from before the lift. The all-default value marks an object
// that had no canvas of its own.
struct CanvasData {
    bool overrideSorting = false;
    int32_t sortingOrder = 0;
    Platform::String sortingLayerName;
    int additionalCanvasShaderChannels = 0;

    bool IsDefault() const {
        return !overrideSorting && sortingOrder == 0 && sortingLayerName.IsNull() && additionalCanvasShaderChannels == 0;
    }
    bool operator==(const CanvasData&) const = default;
};

// The tutorial character shown for one step.
class IFtueCharacterFrame : public virtual IFrame<IFtueCharacterFrame> {
public:
    virtual int32_t FtueStep() const = 0;
};

class FtueCharacterFrame final : public Platform::ComponentOf<FtueCharacterFrame, Frame<IFtueCharacterFrame>>,
                                 public virtual IFtueCharacterFrame {
public:
    int32_t FtueStepField = 0;
    int32_t FtueStep() const override { return FtueStepField; }
};

class IInputBlockerFrame : public virtual IFrame<IInputBlockerFrame> {
public:
    virtual std::shared_ptr<Services::Engine::ICanvas> BlockerCanvas() = 0;
    virtual std::shared_ptr<IImageElement> GuiderPointerImage() = 0;
    virtual std::shared_ptr<IImageElement> FaderImage() = 0;
    virtual Platform::Task<bool> AnimateDragGuide(Platform::Vector3 target, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimatePosition(Platform::Vector3 target, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateTapGuide(Platform::CancellationToken ct) = 0;
    virtual void SetCharacterFrameActive(FtueStepValue ftueStep) = 0;
};

// The overlay through which the tutorial narrows the meta screen down to one target.
class InputBlockerFrame final : public Platform::ComponentOf<InputBlockerFrame, Frame<IInputBlockerFrame>>,
                                public virtual IInputBlockerFrame {
public:
    Platform::Ref<Platform::Ui::Canvas> BlockerCanvasField;
    Platform::Ref<Platform::Ui::Image> GuiderPointerImageField;
    Platform::Ref<Platform::Ui::Image> FaderImageField;
    std::vector<Platform::Ref<FtueCharacterFrame>> CharacterFramesField;
    Platform::Ref<TransformAnimator> DragAnimation;
    Platform::Ref<CanvasGroupAnimator> FadeAnimation;
    Platform::Ref<AnimationSequence> TapAnimation;
    Platform::Ref<TransformAnimator> PositionAnimation;

    std::shared_ptr<Services::Engine::ICanvas> BlockerCanvas() override;
    std::shared_ptr<IImageElement> GuiderPointerImage() override;
    std::shared_ptr<IImageElement> FaderImage() override;
    Platform::Task<bool> AnimateDragGuide(Platform::Vector3 target, Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimatePosition(Platform::Vector3 target, Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateTapGuide(Platform::CancellationToken ct) override;
    void SetCharacterFrameActive(FtueStepValue ftueStep) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// Lifts the objects of the current content above the blocker, each with its own canvas and
// ray-caster, and puts them back on Disable. A static sub-controller of the meta menu.
class InputBlockerFrameController : public ViewController<IInputBlockerFrame> {
public:
    static constexpr const char* ViewId = "IInputBlockerFrame";
    static constexpr const char* HighestLayer = "Highest";
    static constexpr int32_t FirstLiftedOrder = 32762;

    InputBlockerFrameController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                ViewRef<IInputBlockerFrame> staticView);

    InputBlockerContent Content;
    std::vector<Platform::Ref<Platform::Ui::Canvas>> NonBlockedCanvases;
    std::vector<CanvasData> CanvasHistory;

    void SetContent(InputBlockerContent content) { Content = std::move(content); }
    // Completes once every item of the content is lifted; an item that is not active yet is
    // waited for frame by frame, and one destroyed meanwhile is left out.
    Platform::Task<bool> Enable(bool fade, Platform::CancellationToken ct);
    Platform::Task<bool> Disable(Platform::CancellationToken ct);
    void RestoreCanvases();
    bool IsEnabled() const { return View && View->IsActive(); }

    // One gesture of the guide pointer at world positions, turned by `rotation` degrees. A
    // cancellation ends it quietly; the pointer stays visible until DisableDragGuideImage.
    Platform::Task<> DragGuideAnimation(Platform::Vector3 startPosition, Platform::Vector3 targetPosition, float rotation,
                                        Platform::CancellationToken ct);
    Platform::Task<> TapGuideAnimation(Platform::Vector3 startPosition, float rotation, Platform::CancellationToken ct);
    void DisableDragGuideImage();

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    void PlacePointer(Platform::Vector3 position, float rotation);
};

void RegisterInputBlockerPrefabComponents();

}  // namespace Korvel::Views::Engine
