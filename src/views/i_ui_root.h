#pragma once

#include <memory>

#include "content/engine_interfaces.h"
#include "content/localization_interfaces.h"
#include "data/account_models.h"
#include "platform/engine/camera.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "views/application_listener_interfaces.h"
#include "views/view_ref.h"

namespace Korvel::Services {
class GameEnvironment;
struct TechnicalPlayerInfo;
}  // namespace Korvel::Services

namespace Korvel::Views {
class ViewControllerDependencies;
}  // namespace Korvel::Views

namespace Korvel::Views::Engine {

class IKorvelInputModule;

// The screen-wide UI root as every controller, popup, element and outside service reaches it. The
// view factory instantiates the root's template, calls Initialize once and only then builds the
// game view; the privacy, review and update-required members need Initialize to have run.
// Task results are success flags.
class IUIRoot {
public:
    virtual ~IUIRoot() = default;

    virtual ViewRef<IRefocusListener> RefocusListener() = 0;
    virtual ViewRef<IUnfocusListener> UnfocusListener() = 0;
    virtual ViewRef<IUpdateListener> UpdateListener() = 0;
    virtual ViewRef<IPauseListener> PauseListener() = 0;
    virtual ViewRef<IApplicationQuitHandler> ApplicationQuitHandler() = 0;
    virtual std::shared_ptr<Services::Engine::IRectTransform> InteractionParent() = 0;
    // View parent of the debug window.
    virtual std::shared_ptr<Services::Engine::IRectTransform> InitializationParent() = 0;
    virtual Platform::Ref<Platform::Camera> MainCamera() = 0;
    // View parent of menus.
    virtual std::shared_ptr<Services::Engine::ITransform> ScreenParent() = 0;
    virtual std::shared_ptr<Services::Engine::ITransform> UtilityParent() = 0;
    // View parent of popups.
    virtual std::shared_ptr<Services::Engine::ITransform> PopupsParent() = 0;
    virtual ViewRef<IKorvelInputModule> InputModule() = 0;
    virtual bool LoadingScreenIsActive() const = 0;

    virtual Platform::Task<bool> AnimateSplashScreen(bool showSplashScreen,
                                                     Models::GlobalAnimationData globalAnimationData,
                                                     Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> ShowLoadingScreen(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> HideLoadingScreen(Platform::CancellationToken ct, bool animate) = 0;
    // `progress` is a fraction from 0 to 1.
    virtual void UpdateLoadingProgress(float progress, Platform::CancellationToken ct, bool animate) = 0;
    // Completes once the player has accepted.
    virtual Platform::Task<bool> ShowAndWaitPrivacyPolicy(
        std::shared_ptr<ViewControllerDependencies> dependencies, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> PressAcceptPrivacyPolicyButton(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) = 0;
    // Blocks input and shows the spinner while the task runs.
    virtual Platform::Task<bool> ShowLoadingSpinnerWhileWaiting(Platform::Task<> taskToWait,
                                                                Platform::CancellationToken ct,
                                                                Platform::TimeSpan gracePeriod) = 0;
    // Shows the update-required popup for good.
    virtual Platform::Task<bool> ShowUpdateRequiredPopupWithoutExit(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> WaitUntilUpdateRequiredPopupIsShown(Platform::CancellationToken ct) = 0;
    virtual void Initialize(std::shared_ptr<Services::GameEnvironment> environment) = 0;
    virtual void SetTechnicalPlayerInfo(const Services::TechnicalPlayerInfo& technicalPlayerInfo) = 0;
    // A transient message; a new one cuts off the previous.
    virtual void ShowDialogPopup(std::shared_ptr<Services::ILocalization> localization) = 0;
    // `popupSource` is a free text naming the occasion.
    virtual Platform::Task<bool> ShowReviewPopup(Platform::String popupSource,
                                                 Platform::CancellationToken ct) = 0;

    virtual void Dispose() = 0;
};

}  // namespace Korvel::Views::Engine
