/*
 * Gives the rest of the program one object, UIRoot, through which the application-wide screens,
 * parents and popups are reached by way of the IUIRoot interface. The window classes here mostly
 * hold references set in the template and hand them out as view interfaces, while UIRoot decides
 * when they are shown. OnCreated comes first and Initialize second; the popup controllers exist
 * only after the latter. Spinner waits and dialog runs are static coroutines, so they work on the
 * references passed to them and not on a this pointer.
 */
#pragma once

#include <memory>

#include "data/subscription.h"
#include "platform/engine/camera.h"
#include "platform/ui/canvas.h"
#include "views/animation_sequence.h"
#include "views/application_listeners.h"
#include "views/engine_animator.h"
#include "views/i_ui_root.h"
#include "views/korvel_input_module.h"
#include "views/system_popups.h"
#include "views/ui_elements.h"
#include "views/view.h"
#include "views/view_kinds.h"

namespace Korvel::Shared {
// A forward declaration is enough, since this header only holds the database through a shared_ptr.
class ISynchronousDatabase;
}

namespace Korvel::Views::Engine {

// The part of the loading screen that is open to callers of the interface. The spinning animation
// is not in it, so code that wants to start the spin needs the concrete class, as UIRoot does.
class ILoadingScreenWindow : public virtual IView {
public:
    virtual ViewRef<IEngineAnimator> FadeAnimation() = 0;
    virtual ViewRef<IProgressBarElement> LoadingBar() = 0;
    virtual ViewRef<ITextElement> GameVersionText() = 0;
    virtual ViewRef<ITextElement> UserIdText() = 0;
};

// Each accessor wraps its template field in a new ViewRef and keeps no state of its own. A field
// may be left unset: UIRoot tests the bar, the texts and the spin before use, and treats a missing
// fade as already finished.
class LoadingScreenWindow final : public Platform::ComponentOf<LoadingScreenWindow, View<>>,
                                  public virtual ILoadingScreenWindow {
public:
    Platform::Ref<TransformAnimator> SpinningAnimationField;
    Platform::Ref<CanvasGroupAnimator> FadeAnimationField;
    Platform::Ref<RichTextElement> GameVersionTextField;
    Platform::Ref<RichTextElement> UserIdTextField;
    Platform::Ref<ProgressBarElement> LoadingBarField;

    ViewRef<IEngineAnimator> FadeAnimation() override { return ViewRef<IEngineAnimator>(FadeAnimationField); }
    // Not an override: it exists only on this class and is used by ShowLoadingScreen.
    ViewRef<IEngineAnimator> SpinningAnimation() { return ViewRef<IEngineAnimator>(SpinningAnimationField); }
    ViewRef<IProgressBarElement> LoadingBar() override { return ViewRef<IProgressBarElement>(LoadingBarField); }
    ViewRef<ITextElement> GameVersionText() override { return ViewRef<ITextElement>(GameVersionTextField); }
    ViewRef<ITextElement> UserIdText() override { return ViewRef<ITextElement>(UserIdTextField); }

    // Each reference field of the class must be listed here; one left out would not reach the
    // visitor.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(SpinningAnimationField);
        visitor.Visit(FadeAnimationField);
        visitor.Visit(GameVersionTextField);
        visitor.Visit(UserIdTextField);
        visitor.Visit(LoadingBarField);
    }
};

// Held once by the root and shared by all overlapping waits, so no single wait may switch it off
// while others are counted. Its fade can be any EngineAnimator, whereas the loading screen's must
// be a CanvasGroupAnimator.
class LoadingSpinner final : public Platform::ComponentOf<LoadingSpinner, View<>> {
public:
    Platform::Ref<TransformAnimator> SpinningAnimationField;
    Platform::Ref<EngineAnimator> FadeAnimationField;

    ViewRef<IEngineAnimator> SpinningAnimation() { return ViewRef<IEngineAnimator>(SpinningAnimationField); }
    ViewRef<IEngineAnimator> FadeAnimation() { return ViewRef<IEngineAnimator>(FadeAnimationField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(SpinningAnimationField);
        visitor.Visit(FadeAnimationField);
    }
};

// The splash has two parts, played one after the other by AnimateSplashScreen: the icon's sequence
// first, then the fade of the whole screen.
class ISplashScreenWindow : public virtual IWindow {
public:
    virtual ViewRef<IEngineAnimator> ScreenFadeAnimation() = 0;
    virtual ViewRef<IAnimationSequence> SplashIconAnimation() = 0;
};

// Built on Window, unlike the loading screen and the spinner, which are plain views. Hiding it at
// the end is left to UIRoot.
class SplashScreenWindow final : public Platform::ComponentOf<SplashScreenWindow, Window<SplashScreenWindow>>,
                                 public virtual ISplashScreenWindow {
public:
    Platform::Ref<AnimationSequence> SplashIconAnimationField;
    Platform::Ref<CanvasGroupAnimator> ScreenFadeAnimationField;

    ViewRef<IEngineAnimator> ScreenFadeAnimation() override {
        return ViewRef<IEngineAnimator>(ScreenFadeAnimationField);
    }
    ViewRef<IAnimationSequence> SplashIconAnimation() override {
        return ViewRef<IAnimationSequence>(SplashIconAnimationField);
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(SplashIconAnimationField);
        visitor.Visit(ScreenFadeAnimationField);
    }
};

// The component at the root of the UI template: the screen-wide parents, the camera, the input
// module, the application listeners, the splash and loading screens, the spinner and the four
// framework popups. Every screen and popup starts hidden.
class UIRoot final : public Platform::ComponentOf<UIRoot, View<>>, public virtual IUIRoot {
public:
    // The listener types are written with their namespace because the class has methods of the
    // same names, such as UpdateListener(), which would hide the types inside the class.
    Platform::Ref<Korvel::Views::Engine::UpdateListener> UpdateListenerField;
    Platform::Ref<Korvel::Views::Engine::RefocusListener> RefocusListenerField;
    Platform::Ref<Korvel::Views::Engine::UnfocusListener> UnfocusListenerField;
    Platform::Ref<Korvel::Views::Engine::PauseListener> PauseListenerField;
    Platform::Ref<Korvel::Views::Engine::ApplicationQuitHandler> ApplicationQuitHandlerField;
    // Optional; when set, it receives the camera copied in OnCreated.
    Platform::Ref<Platform::Ui::Canvas> RootCanvas;
    Platform::Ref<SplashScreenWindow> SplashScreenWindowField;
    Platform::Ref<LoadingScreenWindow> LoadingScreenWindowField;
    Platform::Ref<LoadingSpinner> LoadingSpinnerField;
    // An inactive object of the template, copied once when the root wakes.
    Platform::Ref<Platform::SceneObject> MainCameraTemplate;
    // Optional; without it a spinner wait still runs but blocks no input.
    Platform::Ref<KorvelInputModule> InputModuleField;
    // The initialisation and interaction parents are rect transforms and are wrapped as such; the
    // popup, screen and utility parents are plain transforms.
    Platform::Ref<Platform::RectTransform> InitializationParentField;
    Platform::Ref<Platform::Transform> PopupsParentField;
    Platform::Ref<Platform::Transform> ScreenParentField;
    Platform::Ref<Platform::RectTransform> InteractionParentField;
    Platform::Ref<Platform::Transform> UtilityParentField;
    // Needs at least one confirm button. Initialize logs an error when the popup or its buttons
    // are missing.
    Platform::Ref<PrivacyPolicyPopup> PrivacyPolicyPopupField;
    Platform::Ref<ReviewPopup> ReviewPopupField;
    Platform::Ref<UpdateRequiredPopup> UpdateRequiredPopupField;
    Platform::Ref<DialogPopup> DialogPopupField;

    UIRoot() = default;
    // Takes over the public template references only; the private run-time state starts afresh.
    UIRoot(const UIRoot& other);

    ViewRef<IRefocusListener> RefocusListener() override { return ViewRef<IRefocusListener>(RefocusListenerField); }
    ViewRef<IUnfocusListener> UnfocusListener() override { return ViewRef<IUnfocusListener>(UnfocusListenerField); }
    ViewRef<IUpdateListener> UpdateListener() override { return ViewRef<IUpdateListener>(UpdateListenerField); }
    ViewRef<IPauseListener> PauseListener() override { return ViewRef<IPauseListener>(PauseListenerField); }
    ViewRef<IApplicationQuitHandler> ApplicationQuitHandler() override {
        return ViewRef<IApplicationQuitHandler>(ApplicationQuitHandlerField);
    }
    std::shared_ptr<Services::Engine::IRectTransform> InteractionParent() override;
    std::shared_ptr<Services::Engine::IRectTransform> InitializationParent() override;
    // Null until OnCreated has run, and also afterwards when the template has no camera.
    Platform::Ref<Platform::Camera> MainCamera() override { return mainCamera_; }
    std::shared_ptr<Services::Engine::ITransform> ScreenParent() override;
    std::shared_ptr<Services::Engine::ITransform> UtilityParent() override;
    std::shared_ptr<Services::Engine::ITransform> PopupsParent() override;
    ViewRef<IKorvelInputModule> InputModule() override { return ViewRef<IKorvelInputModule>(InputModuleField); }
    bool LoadingScreenIsActive() const override;

    Platform::Task<bool> AnimateSplashScreen(bool showSplashScreen, Models::GlobalAnimationData globalAnimationData,
                                             Platform::CancellationToken ct) override;
    // The result is false when the screen was already up and true once the fade-in has ended.
    Platform::Task<bool> ShowLoadingScreen(Platform::CancellationToken ct) override;
    // The mirror of ShowLoadingScreen: false when the screen was not up, true once it has been
    // switched off.
    Platform::Task<bool> HideLoadingScreen(Platform::CancellationToken ct, bool animate) override;
    void UpdateLoadingProgress(float progress, Platform::CancellationToken ct, bool animate) override;
    // Can be called only after Initialize, which makes the controller it passes the call to; the
    // same holds for the other privacy, update and review methods.
    Platform::Task<bool> ShowAndWaitPrivacyPolicy(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                  Platform::CancellationToken ct) override;
    Platform::Task<bool> PressAcceptPrivacyPolicyButton(Platform::CancellationToken ct) override;
    Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) override;
    // The input block is counted and always released, also when the task fails or is cancelled.
    Platform::Task<bool> ShowLoadingSpinnerWhileWaiting(Platform::Task<> taskToWait, Platform::CancellationToken ct,
                                                        Platform::TimeSpan gracePeriod) override;
    Platform::Task<bool> ShowUpdateRequiredPopupWithoutExit(Platform::CancellationToken ct) override;
    Platform::Task<bool> WaitUntilUpdateRequiredPopupIsShown(Platform::CancellationToken ct) override;
    void Initialize(std::shared_ptr<Services::GameEnvironment> environment) override;
    void SetTechnicalPlayerInfo(const Services::TechnicalPlayerInfo& technicalPlayerInfo) override;
    // A call while a dialog is up replaces it; dialogs are not queued.
    void ShowDialogPopup(std::shared_ptr<Services::ILocalization> localization) override;
    Platform::Task<bool> ShowReviewPopup(Platform::String popupSource, Platform::CancellationToken ct) override;
    // Safe to repeat: the engine's destruction of the object runs it a second time.
    void Dispose() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

    // The grace period a refocus check passes: a task done by then never shows the spinner.
    static Platform::TimeSpan DefaultGracePeriod() { return Platform::TimeSpan::FromMilliseconds(333); }

protected:
    void OnCreated() override;

private:
    // Static, with the root passed as a Ref, because the run is suspended for as long as the task
    // takes and the root may go in that time.
    static Platform::Task<bool> SpinnerRun(Platform::Ref<UIRoot> self, Platform::Task<> taskToWait,
                                           Platform::CancellationToken ct, Platform::TimeSpan gracePeriod);
    static Platform::Task<> AnimateDialogPopup(Platform::Ref<DialogPopup> dialog, Platform::CancellationToken ct);
    // Called by the version mismatch subscription. Disables that subscription, then starts the
    // update popup.
    void OnVersionMismatchError();

    // Replaced for each dialog; cancelling it ends the token of the run before.
    Platform::CancellationTokenSource dialogSource_;
    // This controller, the other two and the database are null until Initialize.
    std::shared_ptr<PrivacyPolicyPopupController> privacyPolicyPopupController_;
    std::shared_ptr<ReviewPopupController> reviewPopupController_;
    std::shared_ptr<Shared::ISynchronousDatabase> synchronousDatabase_;
    std::shared_ptr<UpdateRequiredPopupController> updateRequiredPopupController_;
    // Null until Initialize, disabled at the first mismatch and disposed with the root.
    std::shared_ptr<Shared::ISubscription> versionMismatchSubscription_;
    // The copy made in OnCreated, not the template; Dispose destroys its scene object.
    Platform::Ref<Platform::Camera> mainCamera_;
    Platform::Task<bool> updateRequiredRun_;
    // The spinner waits running; shared with them, since a wait may outlive the root.
    std::shared_ptr<int> spinnerWaits_ = std::make_shared<int>(0);
};

// Makes the UI root, its screens and the popups readable from prefab JSON; each menu's folder
// registers its own components (the menus' registration gathers them).
void RegisterControllerPrefabComponents();

}  // namespace Korvel::Views::Engine
