/*
 * Wakes the UI root and drives the splash and loading screens, the spinner and the popups.
 * OnCreated makes the camera and hides these overlays; Initialize then builds the popup
 * controllers and subscribes to version mismatches, so the privacy, review and update popup
 * methods need it to have run. The screen methods switch a scene object on or off around its
 * animation and report through their tasks. Overlapping spinner waits share one counter, while a
 * new dialog cancels the token of the dialog before it. Dispose ends the camera and the
 * subscription.
 */
#include "views/ui_root.h"

#include "content/engine_transform_wrappers.h"
#include "data/i_database.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "platform/engine/application.h"
#include "platform/runtime/format.h"
#include "services/request_error_model.h"
#include "views/game_environment.h"
#include "views/view_controller_dependencies.h"

namespace Korvel::Views::Engine {

namespace {

using Shared::TaskExtension::WithCancel;

// An unset reference is passed over, so OnCreated can go through the whole list even when a
// template leaves a window out.
template <typename T>
void Deactivate(const Platform::Ref<T>& component) {
    if (component) {
        component->GetSceneObject().SetActive(false);
    }
}

// An absent animator counts as an animation that has already ended with true, so callers await the
// result without testing for one. The token is not looked at in that case.
Platform::Task<bool> Play(ViewRef<IEngineAnimator> animator, Platform::CancellationToken ct, bool inverse) {
    if (!animator) {
        return Platform::FromResult(true);
    }
    return inverse ? animator->AnimateInverse(ct) : animator->Animate(ct);
}

}  // namespace

// Copies the template's references and nothing else. Controllers, subscription, camera and dialog
// source start empty in the copy, and its spinner counter is a new one at 0, so the waits of two
// roots are never added together. A reference field added to the class must be added here too, or
// copies will have it unset without any compile error.
UIRoot::UIRoot(const UIRoot& other)
    : ComponentOf(other),
      UpdateListenerField(other.UpdateListenerField),
      RefocusListenerField(other.RefocusListenerField),
      UnfocusListenerField(other.UnfocusListenerField),
      PauseListenerField(other.PauseListenerField),
      ApplicationQuitHandlerField(other.ApplicationQuitHandlerField),
      RootCanvas(other.RootCanvas),
      SplashScreenWindowField(other.SplashScreenWindowField),
      LoadingScreenWindowField(other.LoadingScreenWindowField),
      LoadingSpinnerField(other.LoadingSpinnerField),
      MainCameraTemplate(other.MainCameraTemplate),
      InputModuleField(other.InputModuleField),
      InitializationParentField(other.InitializationParentField),
      PopupsParentField(other.PopupsParentField),
      ScreenParentField(other.ScreenParentField),
      InteractionParentField(other.InteractionParentField),
      UtilityParentField(other.UtilityParentField),
      PrivacyPolicyPopupField(other.PrivacyPolicyPopupField),
      ReviewPopupField(other.ReviewPopupField),
      UpdateRequiredPopupField(other.UpdateRequiredPopupField),
      DialogPopupField(other.DialogPopupField) {}

// Visits the same twenty references that the copy constructor copies; keep the two lists in step.
// The camera made in OnCreated is not among them.
void UIRoot::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(UpdateListenerField);
    visitor.Visit(RefocusListenerField);
    visitor.Visit(UnfocusListenerField);
    visitor.Visit(PauseListenerField);
    visitor.Visit(ApplicationQuitHandlerField);
    visitor.Visit(RootCanvas);
    visitor.Visit(SplashScreenWindowField);
    visitor.Visit(LoadingScreenWindowField);
    visitor.Visit(LoadingSpinnerField);
    visitor.Visit(MainCameraTemplate);
    visitor.Visit(InputModuleField);
    visitor.Visit(InitializationParentField);
    visitor.Visit(PopupsParentField);
    visitor.Visit(ScreenParentField);
    visitor.Visit(InteractionParentField);
    visitor.Visit(UtilityParentField);
    visitor.Visit(PrivacyPolicyPopupField);
    visitor.Visit(ReviewPopupField);
    visitor.Visit(UpdateRequiredPopupField);
    visitor.Visit(DialogPopupField);
}

void UIRoot::OnCreated() {
    if (MainCameraTemplate) {
        Platform::Ref<Platform::SceneObject> camera = Platform::SceneObject::Instantiate(*MainCameraTemplate);
        // The copy comes from an inactive object, so it has to be switched on here.
        camera->SetActive(true);
        mainCamera_ = camera->GetComponent<Platform::Camera>();
        // The canvas gets the copy's camera, not the template's. Without a camera template this
        // block is skipped: mainCamera_ stays null and the canvas keeps the camera it had.
        if (RootCanvas) {
            RootCanvas->WorldCamera = mainCamera_;
        }
    }
    Deactivate(SplashScreenWindowField);
    Deactivate(LoadingScreenWindowField);
    Deactivate(LoadingSpinnerField);
    Deactivate(UpdateRequiredPopupField);
    Deactivate(ReviewPopupField);
    Deactivate(DialogPopupField);
    Deactivate(PrivacyPolicyPopupField);
}

// The wrapper comes from GetOrCreateWrapper, given a factory and a key. Each of the five parent
// methods passes its own key, so a parent added by copying one of them needs a new key as well as
// a new field.
std::shared_ptr<Services::Engine::IRectTransform> UIRoot::InteractionParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return std::make_shared<Services::Engine::EngineRectTransformWrapper>(InteractionParentField); },
        "InteractionParent");
}

std::shared_ptr<Services::Engine::IRectTransform> UIRoot::InitializationParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this] { return std::make_shared<Services::Engine::EngineRectTransformWrapper>(InitializationParentField); },
        "InitializationParent");
}

std::shared_ptr<Services::Engine::ITransform> UIRoot::PopupsParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this] { return std::make_shared<Services::Engine::EngineTransformWrapper>(PopupsParentField); },
        "PopupsParent");
}

std::shared_ptr<Services::Engine::ITransform> UIRoot::ScreenParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this] { return std::make_shared<Services::Engine::EngineTransformWrapper>(ScreenParentField); },
        "ScreenParent");
}

std::shared_ptr<Services::Engine::ITransform> UIRoot::UtilityParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this] { return std::make_shared<Services::Engine::EngineTransformWrapper>(UtilityParentField); },
        "UtilityParent");
}

// Reads the window object's own active flag, the same one ShowLoadingScreen and HideLoadingScreen
// test and set. An unset window counts as not active.
bool UIRoot::LoadingScreenIsActive() const {
    return LoadingScreenWindowField && LoadingScreenWindowField->GetSceneObject().ActiveSelf();
}

// Fills the controllers that the privacy, review and update popup methods dereference without a
// test, so it has to run before any of them. The update controller is built before the
// subscription is made, because the mismatch handler uses it.
void UIRoot::Initialize(std::shared_ptr<Services::GameEnvironment> environment) {
    synchronousDatabase_ = environment->Resolve<Shared::ISynchronousDatabase>();
    auto links = environment->Dependencies();
    ViewRef<IUIRoot> self(Platform::RefTo(*this));
    updateRequiredPopupController_ = std::make_shared<UpdateRequiredPopupController>(
        links->GetStorePageLink(), ViewRef<IUpdateRequiredPopup>(UpdateRequiredPopupField));
    auto analytics = environment->Resolve<Services::IAnalyticsAggregationService>();
    privacyPolicyPopupController_ = std::make_shared<PrivacyPolicyPopupController>(
        self, ViewRef<IPrivacyPolicyPopup>(PrivacyPolicyPopupField), analytics, links->GetPrivacyPolicyLink());
    // A missing popup and a popup without buttons are reported alike. The error is only logged,
    // and the rest of the initialisation still runs.
    if (!PrivacyPolicyPopupField || PrivacyPolicyPopupField->ConfirmButtons().empty()) {
        // Caught here, at start-up, rather than when a new player is asked for consent.
        Services::KorvelLoggerExtensions::LogError(
            Logger, "The privacy policy popup has no confirm button, so the player cannot accept the policy.",
            "Initialize");
    }
    reviewPopupController_ = std::make_shared<ReviewPopupController>(
        ViewRef<IReviewPopup>(ReviewPopupField), self, environment->Resolve<Services::IAnalyticsAggregationService>(),
        std::static_pointer_cast<Services::ILocalizationService<>>(environment->Resolve<RichTextLocalizationService>()),
        links->GetStorePageLink());
    // The handler holds the root weakly, so the subscription does not keep it alive. A change that
    // arrives once the root is gone or freed fails the lock or the IsFreed test and is dropped.
    std::weak_ptr<Platform::Object> weak = Platform::RefTo(*this).Lock();
    versionMismatchSubscription_ = synchronousDatabase_->Subscribe<Models::RequestErrorModel>(
        [weak](const Models::RequestErrorModel&, Platform::CancellationToken) {
            if (auto alive = std::static_pointer_cast<UIRoot>(weak.lock()); alive && !alive->IsFreed()) {
                alive->OnVersionMismatchError();
            }
        },
        [](const Shared::IDatabaseAction<Models::RequestErrorModel>& change) {
            // Both conditions must hold: deleting a stored VersionMismatch error does not raise
            // the popup, and neither does adding an error with another result type.
            return change.ActionType() != Shared::DatabaseActionType::Delete &&
                   change.Model().ResultType == Shared::ResultType::VersionMismatch;
        },
        Platform::CancellationToken());
}

void UIRoot::OnVersionMismatchError() {
    // Comes before the popup is started, so that further mismatch errors do not start it again
    // while it is up.
    versionMismatchSubscription_->Disable();
    // Runs unobserved for good; kept so its frame is not the only owner of the controller.
    updateRequiredRun_ = ShowUpdateRequiredPopupWithoutExit(Platform::CancellationToken());
}

void UIRoot::SetTechnicalPlayerInfo(const Services::TechnicalPlayerInfo& technicalPlayerInfo) {
    // Does nothing when the window or its user id text is not set, so a template may leave either
    // out.
    if (LoadingScreenWindowField && LoadingScreenWindowField->UserIdText()) {
        LoadingScreenWindowField->UserIdText()->SetText(technicalPlayerInfo.ThirdPartyPlayerId);
    }
}

// When the splash is not wanted, its object is only switched off and the result is still true. The
// window is copied into a local, so the steps after each await work on that reference and not on
// the root's field.
Platform::Task<bool> UIRoot::AnimateSplashScreen(bool showSplashScreen, Models::GlobalAnimationData,
                                                 Platform::CancellationToken ct) {
    Platform::Ref<SplashScreenWindow> splash = SplashScreenWindowField;
    if (!showSplashScreen) {
        Deactivate(splash);
        co_return true;
    }
    splash->GetSceneObject().SetActive(true);
    // The icon sequence has to end before the screen fade starts, and the object is switched off
    // only after the fade; any other order would cut an animation short.
    co_await WithCancel(PlaySequence(splash->SplashIconAnimation(), ct), ct, Platform::String("AnimateSplashScreen"));
    co_await WithCancel(Play(splash->ScreenFadeAnimation(), ct, false), ct, Platform::String("AnimateSplashScreen"));
    Deactivate(splash);
    co_return true;
}

// Answers false without touching anything when the screen is already up, so a second call neither
// resets the bar nor replays the fade. The window must be set.
Platform::Task<bool> UIRoot::ShowLoadingScreen(Platform::CancellationToken ct) {
    Platform::Ref<LoadingScreenWindow> screen = LoadingScreenWindowField;
    if (screen->GetSceneObject().ActiveSelf()) {
        co_return false;
    }
    // Reset while the object is still inactive, so the progress of an earlier load does not show
    // when the screen appears.
    if (auto bar = screen->LoadingBar()) {
        bar->SetProgress(0.0f);
    }
    screen->GetSceneObject().SetActive(true);
    if (auto version = screen->GameVersionText()) {
        // The version text is left empty when there is no current application.
        version->SetText(Platform::Application::HasCurrent() ? Platform::Application::Current().Version() : "");
    }
    // The spin is started but not awaited: it turns alongside the fade, and the method ends when
    // the fade does.
    if (auto spin = screen->SpinningAnimation()) {
        spin->Animate(ct);
    }
    co_await Play(screen->FadeAnimation(), ct, false);
    co_return true;
}

Platform::Task<bool> UIRoot::HideLoadingScreen(Platform::CancellationToken ct, bool animate) {
    Platform::Ref<LoadingScreenWindow> screen = LoadingScreenWindowField;
    if (!screen->GetSceneObject().ActiveSelf()) {
        co_return false;
    }
    // With animate the fade plays in reverse and the object stays active until it ends. Without it
    // the fade goes straight to its start value, so the screen is not left in its faded-in state
    // for the next show.
    if (animate) {
        co_await Play(screen->FadeAnimation(), ct, true);
    } else if (auto fade = screen->FadeAnimation()) {
        fade->SetToStartValue();
    }
    // Tested again because the window may have been destroyed while the fade was awaited.
    if (screen) {
        screen->GetSceneObject().SetActive(false);
    }
    co_return true;
}

// The value is logged first, even when there is no bar to show it. With animate the bar's overload
// that takes a token is started and not awaited; otherwise the bar is set at once. A
// ProgressBarElement accepts 0 to 1, so 0.5 is half and 50 would be refused.
void UIRoot::UpdateLoadingProgress(float progress, Platform::CancellationToken ct, bool animate) {
    Services::KorvelLoggerExtensions::LogMessage(Logger, Platform::Format("{0}", progress), "UpdateLoadingProgress");
    auto bar = LoadingScreenWindowField ? LoadingScreenWindowField->LoadingBar() : ViewRef<IProgressBarElement>();
    if (!bar) {
        return;
    }
    if (animate) {
        bar->SetProgress(progress, ct);
    } else {
        bar->SetProgress(progress);
    }
}

Platform::Task<bool> UIRoot::ShowAndWaitPrivacyPolicy(std::shared_ptr<ViewControllerDependencies>,
                                                      Platform::CancellationToken ct) {
    return privacyPolicyPopupController_->ShowAndWaitForConfirmation(ct);
}

Platform::Task<bool> UIRoot::PressAcceptPrivacyPolicyButton(Platform::CancellationToken ct) {
    return WithCancel(privacyPolicyPopupController_->PressConfirm(ct), ct,
                      Platform::String("PressAcceptPrivacyPolicyButton"));
}

Platform::Task<bool> UIRoot::WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) {
    // The local copy keeps the controller alive in the coroutine's frame for as long as the wait
    // lasts, even if the root lets go of it meanwhile.
    auto controller = privacyPolicyPopupController_;
    co_await WithCancel(controller->WaitUntilIsShown(ct), ct);
    co_return true;
}

// Only passes the call on, so that the coroutine's frame holds a Ref to the root and not a bare
// this pointer.
Platform::Task<bool> UIRoot::ShowLoadingSpinnerWhileWaiting(Platform::Task<> taskToWait, Platform::CancellationToken ct,
                                                            Platform::TimeSpan gracePeriod) {
    return SpinnerRun(Platform::RefTo(*this), std::move(taskToWait), std::move(ct), gracePeriod);
}

Platform::Task<bool> UIRoot::SpinnerRun(Platform::Ref<UIRoot> self, Platform::Task<> taskToWait,
                                        Platform::CancellationToken ct, Platform::TimeSpan gracePeriod) {
    // Counted: an overlapping popup or request keeps input blocked until it ends too.
    ScopedInputDisabler block = self->InputModuleField ? self->InputModuleField->DisableInputsInScope()
                                                       : ScopedInputDisabler(std::weak_ptr<InputSwitch>());
    Platform::Ref<LoadingSpinner> spinner = self->LoadingSpinnerField;
    // The delay runs to its end even if the task finishes sooner. With 333 ms, a task done after
    // 200 ms returns at 333 ms without a spinner, and input stays blocked until then; a task of
    // 400 ms brings the spinner up at 333 ms. A zero period skips the check, so the spinner is
    // shown even for a task already done.
    if (gracePeriod > Platform::TimeSpan()) {
        co_await Platform::Delay(gracePeriod, ct);
        if (taskToWait.IsCompleted()) {
            co_return true;
        }
    }
    // One spinner for every wait: it stays up while any of them runs and goes with the last.
    struct Waiting {
        std::shared_ptr<int> waits;
        Platform::Ref<LoadingSpinner> spinner;
        bool counted = true;
        // True when this was the last wait running.
        bool Leave() {
            // Cleared before the count drops, so the destructor does not take the same wait off
            // twice.
            counted = false;
            return --*waits == 0;
        }
        // Covers the exits that skip the normal Leave, such as an exception from an awaited task
        // or a cancelled fade-in. If this was the last wait, the spinner goes at once, with no
        // fade-out.
        ~Waiting() {
            if (counted && Leave()) {
                Deactivate(spinner);
            }
        }
    } waiting{self->spinnerWaits_, spinner};
    // The count is raised after the grace period, so waits that end within it never enter it.
    // Example: wait A takes it from 0 to 1 and fades the spinner in; B takes it to 2 and finds the
    // spinner up. A ends, 2 to 1, and returns at once; B ends, 1 to 0, and plays the fade-out.
    const bool first = (*waiting.waits)++ == 0;
    // The second test brings the spinner back when its object was switched off while other waits
    // were still counted.
    if (first || !spinner->GetSceneObject().ActiveSelf()) {
        spinner->GetSceneObject().SetActive(true);
        co_await WithCancel(Play(spinner->FadeAnimation(), ct, false), ct, Platform::String("ShowLoadingSpinnerWhileWaiting"));
        // Started and not awaited, so the spin does not hold up the wait for the task itself.
        if (auto spin = spinner->SpinningAnimation()) {
            WithCancel(spin->Animate(ct), ct, Platform::String("ShowLoadingSpinnerWhileWaiting"));
        }
    }
    co_await WithCancel(taskToWait, ct);
    if (!waiting.Leave()) {
        co_return true;
    }
    // The count has already dropped here. A wait that starts during this fade goes from 0 to 1,
    // counts as first and fades the spinner in again; the check below then reads 1 and leaves the
    // object on.
    co_await WithCancel(Play(spinner->FadeAnimation(), ct, true), ct, Platform::String("ShowLoadingSpinnerWhileWaiting"));
    // A wait that began during the fade-out keeps the spinner.
    if (*waiting.waits == 0) {
        Deactivate(spinner);
    }
    co_return true;
}

Platform::Task<bool> UIRoot::ShowUpdateRequiredPopupWithoutExit(Platform::CancellationToken ct) {
    return updateRequiredPopupController_->ShowWithoutExit(ct);
}

Platform::Task<bool> UIRoot::WaitUntilUpdateRequiredPopupIsShown(Platform::CancellationToken ct) {
    return WithCancel(updateRequiredPopupController_->WaitUntilIsShown(ct), ct,
                      Platform::String("WaitUntilUpdateRequiredPopupIsShown"));
}

// Restarts the dialog if one is already running. The object is switched off and the earlier run's
// token cancelled before the text changes, so the new message is not put into a dialog still on
// screen. The dialog must be set; its message text may be absent.
void UIRoot::ShowDialogPopup(std::shared_ptr<Services::ILocalization> localization) {
    Deactivate(DialogPopupField);
    dialogSource_.Cancel();
    // A cancelled source cannot be used again, so the new run gets its token from a new one.
    dialogSource_ = Platform::CancellationTokenSource();
    if (DialogPopupField->MessageText()) {
        DialogPopupField->MessageText()->SetLocalization(std::move(localization));
    }
    AnimateDialogPopup(DialogPopupField, dialogSource_.Token());
}

// Shows, then hides, then switches the object off, each step waiting for the one before.
// ShowDialogPopup drops the task, so its caller is not told when the dialog has gone.
Platform::Task<> UIRoot::AnimateDialogPopup(Platform::Ref<DialogPopup> dialog, Platform::CancellationToken ct) {
    dialog->GetSceneObject().SetActive(true);
    co_await PlaySequence(dialog->ShowAnimation(), ct);
    co_await PlaySequence(dialog->HideAnimation(), ct);
    Deactivate(dialog);
}

Platform::Task<bool> UIRoot::ShowReviewPopup(Platform::String popupSource, Platform::CancellationToken ct) {
    return reviewPopupController_->Show(std::move(popupSource), ct);
}

void UIRoot::Dispose() {
    // The camera is an object instantiated by this root, so the root destroys it. Both tests also
    // let a root be disposed that never had a camera or was never initialised.
    if (mainCamera_) {
        Platform::Destroy(mainCamera_->SceneObjectRef());
    }
    if (versionMismatchSubscription_) {
        versionMismatchSubscription_->Dispose();
    }
    View<>::Dispose();
}

}  // namespace Korvel::Views::Engine
