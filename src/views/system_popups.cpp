/*
 * Runs three popups: privacy policy consent, the review request and the forced update notice. The
 * controllers activate a view, play its show animation and react to buttons through listeners
 * bound to themselves. The privacy and update controllers also offer a task that tells others when
 * the popup is shown, and the privacy one completes a second task with the player's answer. The
 * review controller has no such task: its handlers switch between content frames and end in Hide.
 * Coroutines that use the controller after a wait hold a strong reference to it meanwhile.
 */
#include "views/system_popups.h"

#include <string>

#include "content/localizations_base.h"
#include "monetization/analytics_event.h"
#include "platform/engine/application.h"
#include "views/i_ui_root.h"
#include "views/view_extensions.h"

namespace Korvel::Views::Engine {

namespace {

using Shared::TaskExtension::WithCancel;
namespace Events = Services::AnalyticsEvent;

// Does nothing when no application is running or the link is empty, so button handlers can call it
// unconditionally.
void OpenUrl(const Platform::String& url) {
    if (Platform::Application::HasCurrent() && !url.IsNullOrEmpty()) {
        Platform::Application::Current().OpenURL(url.Value());
    }
}

void SetActive(const IView& view, bool active) { view.RealSceneObject()->SetActive(active); }

}  // namespace

// A missing sequence counts as played, which makes animations optional for the callers. If the
// animation throws, the exception leaves here and the end value is not applied.
Platform::Task<bool> PlaySequence(ViewRef<IAnimationSequence> sequence, Platform::CancellationToken ct) {
    if (!sequence) {
        co_return true;
    }
    co_await WithCancel(sequence->Animate(ct), ct, Platform::String("PlaySequence"));
    // Tested again because the sequence may have been destroyed along with its view during the
    // wait.
    if (sequence) {
        sequence->SetToEndValue();
    }
    co_return true;
}

// Awaits the second task even when the first has failed. Failures derived from std::exception are
// swallowed, so the caller learns only that both have ended, not how.
Platform::Task<> BothEnded(Platform::Task<> first, Platform::Task<> second) {
    try {
        co_await first;
    } catch (const std::exception&) {
    }
    try {
        co_await second;
    } catch (const std::exception&) {
    }
}

// Privacy policy.

PrivacyPolicyPopupController::PrivacyPolicyPopupController(
    ViewRef<IUIRoot> uiRoot, ViewRef<IPrivacyPolicyPopup> view,
    std::shared_ptr<Services::IAnalyticsAggregationService> analytics, Platform::String privacyPolicyLink)
    : Analytics(std::move(analytics)),
      PrivacyPolicyLink(std::move(privacyPolicyLink)),
      UIRoot(std::move(uiRoot)),
      View(std::move(view)) {}

// Giving the answer first lets a pending wait resume while weak pointers to this controller have
// already expired, so that wait does not call Unbind on it. If the player has already answered,
// TrySetResult changes nothing.
PrivacyPolicyPopupController::~PrivacyPolicyPopupController() {
    // A wait on a popup whose root has gone ends, not accepted, instead of waiting for ever.
    ConfirmationSource.TrySetResult(false);
    Unbind();
}

// The view may be gone before the controller, and then there is nothing to detach from. The
// listeners are built afresh here, so removal depends on the same object and method being bound as
// when they were added.
void PrivacyPolicyPopupController::Unbind() {
    if (!View) {
        return;
    }
    if (auto open = View->OpenPrivacyPolicyButton()) {
        open->RemoveListener(ElementListener::Bind(this, &PrivacyPolicyPopupController::OpenPrivacyPolicyLink));
    }
    for (auto& confirm : View->ConfirmButtons()) {
        confirm->RemoveListener(ElementListener::Bind(this, &PrivacyPolicyPopupController::OnConfirm));
    }
}

// Shows the popup and returns true once OnConfirm has run, or false when the wait ends without
// acceptance. The steps are ordered: check the button, renew used sources, activate, fill in the
// text, bind confirm, animate, then report the popup as shown.
Platform::Task<bool> PrivacyPolicyPopupController::ShowAndWaitForConfirmation(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    std::vector<ViewRef<IButtonElement>> confirms = View->ConfirmButtons();
    // Checked before anything is bound or activated, so the failure leaves the popup untouched.
    if (confirms.empty()) {
        throw Platform::InvalidOperationException(
            "The privacy policy popup has no confirm button, so the player cannot accept the policy.");
    }
    if (auto open = View->OpenPrivacyPolicyButton()) {
        open->AddListener(ElementListener::Bind(this, &PrivacyPolicyPopupController::OpenPrivacyPolicyLink));
    }
    // Only a completed source is replaced. A caller already waiting in WaitUntilIsShown before the
    // first show holds the task of the current source, and replacing that one would leave the
    // caller waiting on a task this show never completes. A second show does need a new source, or
    // its waiters would return at once.
    if (ShownSource.GetTask().IsCompleted()) {
        ShownSource = {};
    }
    // Without a new source a second show would return the answer given to the first.
    if (ConfirmationSource.GetTask().IsCompleted()) {
        ConfirmationSource = {};
    }
    SetActive(*View, true);
    // Once awake: the body is the language's text of its template key, which names the policy's date.
    if (auto body = View->PrivacyPolicyText(); body && body->HasParameters()) {
        body->SetStaticallyLocalizedParameters({View->PolicyUpdatedDate()});
    }
    // Only the front button is bound, and PressConfirm presses that same one.
    confirms.front()->AddListener(ElementListener::Bind(this, &PrivacyPolicyPopupController::OnConfirm));
    co_await PlaySequence(View->ShowAnimation(), ct);
    ShownSource.TrySetResult(true);
    // Taken while the controller is still held: after keep is released the member may no longer
    // exist when the wait resumes.
    Platform::Task<bool> confirmation = ConfirmationSource.GetTask();
    // Not kept across the wait: the source is the controller's own, and a frame holding the
    // controller while waiting on it would keep both alive for good once the wait is abandoned.
    const std::weak_ptr<PrivacyPolicyPopupController> weak = keep;
    keep.reset();
    // From here on members may be reached only through weak.
    const bool accepted = co_await confirmation;
    // The answer may come from the controller's own end, which unbinds by itself.
    if (const auto alive = weak.lock()) {
        alive->Unbind();
    }
    co_return accepted;
}

Platform::Task<bool> PrivacyPolicyPopupController::OpenPrivacyPolicyLink(Platform::String, Platform::CancellationToken) {
    OpenUrl(PrivacyPolicyLink);
    return Platform::FromResult(true);
}

// The answer is set last, so the code waiting for it goes on only after the hide animation has
// ended and the popup is inactive.
Platform::Task<bool> PrivacyPolicyPopupController::OnConfirm(Platform::String, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    Analytics->SendEvent(Events::PrivacyPolicyAccepted());
    co_await PlaySequence(View->HideAnimation(), ct);
    SetActive(*View, false);
    ConfirmationSource.TrySetResult(true);
    co_return true;
}

// Accepts on the player's behalf by pressing the real button, so the event, the animation and the
// answer follow the same path as a tap. Without a button the pending wait is ended as not
// accepted.
Platform::Task<bool> PrivacyPolicyPopupController::PressConfirm(Platform::CancellationToken) {
    std::vector<ViewRef<IButtonElement>> confirms = View->ConfirmButtons();
    if (confirms.empty()) {
        ConfirmationSource.TrySetResult(false);
        return Platform::FromResult(false);
    }
    return confirms.front()->Press();
}

// Completes after the show animation, not on activation. It may be called before the popup is
// shown.
Platform::Task<> PrivacyPolicyPopupController::WaitUntilIsShown(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await WithCancel(ShownSource.GetTask(), ct, Platform::String("WaitUntilIsShown"));
}

// Review.

ReviewPopupController::ReviewPopupController(ViewRef<IReviewPopup> view, ViewRef<IUIRoot> uiRoot,
                                             std::shared_ptr<Services::IAnalyticsAggregationService> analytics,
                                             std::shared_ptr<Services::ILocalizationService<>> localizationService,
                                             Platform::String reviewLink)
    : Analytics(std::move(analytics)),
      LocalizationService(std::move(localizationService)),
      ReviewLink(std::move(reviewLink)),
      UIRoot(std::move(uiRoot)),
      View(std::move(view)) {
    using ViewExtensions::AddButtonSubscription;
    // The buttons are bound once here and not in Show, so showing the popup again does not stack
    // up listeners. The view must already have its three content frames with both buttons each,
    // since they are dereferenced without a check.
    auto initial = View->InitialContentFrame();
    auto review = View->LeaveReviewContentFrame();
    auto feedback = View->LeaveFeedbackContentFrame();
    AddButtonSubscription(*initial->YesButton(), ElementListener::Bind(this, &ReviewPopupController::OnInitialYes));
    AddButtonSubscription(*initial->NoButton(), ElementListener::Bind(this, &ReviewPopupController::OnInitialNo));
    AddButtonSubscription(*review->YesButton(), ElementListener::Bind(this, &ReviewPopupController::OnLeaveReviewYes));
    AddButtonSubscription(*review->NoButton(), ElementListener::Bind(this, &ReviewPopupController::OnLeaveReviewNo));
    AddButtonSubscription(*feedback->YesButton(),
                          ElementListener::Bind(this, &ReviewPopupController::OnLeaveFeedbackYes));
    AddButtonSubscription(*feedback->NoButton(), ElementListener::Bind(this, &ReviewPopupController::OnLeaveFeedbackNo));
}

Platform::String ReviewPopupController::CurrentPopupSource() const {
    return CurrentPopupSourceField.IsNullOrEmpty() ? Platform::String("Unknown") : CurrentPopupSourceField;
}

void ReviewPopupController::ShowFrame(const ViewRef<IReviewContentFrame>& frame, bool active) {
    if (frame) {
        SetActive(*frame, active);
    }
}

// The source is stored before the event is sent because the event reads it back through
// CurrentPopupSource.
Platform::Task<bool> ReviewPopupController::Show(Platform::String popupSource, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    CurrentPopupSourceField = std::move(popupSource);
    Analytics->SendEvent(Events::ReviewPopupShown(CurrentPopupSource()));
    // The frames are reset before the popup becomes active: if it was last closed on the feedback
    // frame, the player still starts at the initial question and does not see the old frame.
    ShowFrame(View->InitialContentFrame(), true);
    ShowFrame(View->LeaveFeedbackContentFrame(), false);
    ShowFrame(View->LeaveReviewContentFrame(), false);
    SetActive(*View, true);
    co_await WithCancel(PlaySequence(View->ShowAnimation(), ct), ct, Platform::String("Show"));
    co_return true;
}

// Replaces the popup source at once, before the animation, so handlers must send events that carry
// the source before they call this.
Platform::Task<bool> ReviewPopupController::Hide(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    CurrentPopupSourceField = "";
    co_await PlaySequence(View->HideAnimation(), ct);
    SetActive(*View, false);
    co_return true;
}

// A player who likes the game is led on to the review frame; OnInitialNo leads to the feedback
// frame instead. The popup stays open either way.
Platform::Task<bool> ReviewPopupController::OnInitialYes(Platform::String, Platform::CancellationToken) {
    Analytics->SendEvent(Events::GameLiked(CurrentPopupSource(), true));
    ShowFrame(View->InitialContentFrame(), false);
    ShowFrame(View->LeaveReviewContentFrame(), true);
    return Platform::FromResult(true);
}

Platform::Task<bool> ReviewPopupController::OnInitialNo(Platform::String, Platform::CancellationToken) {
    Analytics->SendEvent(Events::GameLiked(CurrentPopupSource(), false));
    ShowFrame(View->InitialContentFrame(), false);
    ShowFrame(View->LeaveFeedbackContentFrame(), true);
    return Platform::FromResult(true);
}

Platform::Task<bool> ReviewPopupController::OnLeaveReviewYes(Platform::String, Platform::CancellationToken ct) {
    Analytics->SendEvent(Events::ReviewLinkPressed(CurrentPopupSource(), true));
    OpenUrl(ReviewLink);
    return Hide(ct);
}

Platform::Task<bool> ReviewPopupController::OnLeaveReviewNo(Platform::String, Platform::CancellationToken ct) {
    Analytics->SendEvent(Events::ReviewLinkPressed(CurrentPopupSource(), false));
    return Hide(ct);
}

// Text that is too short leaves the popup open and the input as typed, so the player can add to
// it. With a minimum of 10 the dialog text receives "10" as its parameter.
Platform::Task<bool> ReviewPopupController::OnLeaveFeedbackYes(Platform::String, Platform::CancellationToken ct) {
    auto input = View->LeaveFeedbackContentFrame()->FeedbackTextInputElement();
    if (ViewExtensions::IsUnderMinimumCharacters(*input)) {
        UIRoot->ShowDialogPopup(Services::Localizations::GetLocalization(
            LocalizationService, Platform::String("Generic.Errors.TooFewCharacters"),
            {Platform::String(std::to_string(input->MinimumInputCharacterCount()))}));
        return Platform::FromResult(false);
    }
    // The text must be read into the event before the next line overwrites the field.
    Analytics->SendEvent(Events::ReviewFeedbackSubmitted(CurrentPopupSource(), input->InputText()));
    input->SetInputText("...");
    return Hide(ct);
}

Platform::Task<bool> ReviewPopupController::OnLeaveFeedbackNo(Platform::String, Platform::CancellationToken ct) {
    View->LeaveFeedbackContentFrame()->FeedbackTextInputElement()->SetInputText("...");
    Analytics->SendEvent(Events::ReviewFeedbackNotSubmitted(CurrentPopupSource()));
    return Hide(ct);
}

// Update required.

UpdateRequiredPopupController::UpdateRequiredPopupController(Platform::String updateLink,
                                                             ViewRef<IUpdateRequiredPopup> view)
    : UpdateLink(std::move(updateLink)), View(std::move(view)) {}

// Leaves the popup up, so the player who returns without updating still faces it and can press
// again.
Platform::Task<bool> UpdateRequiredPopupController::OnConfirm(Platform::String, Platform::CancellationToken) {
    OpenUrl(UpdateLink);
    return Platform::FromResult(true);
}

// Unlike the privacy popup, this one is shown even without a confirm button. The held reference
// keeps the controller alive through the whole loop, which the button needs because its listener
// is bound to this object.
Platform::Task<bool> UpdateRequiredPopupController::ShowWithoutExit(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    std::vector<ViewRef<IButtonElement>> confirms = View->ConfirmButtons();
    if (!confirms.empty()) {
        confirms.front()->AddListener(ElementListener::Bind(this, &UpdateRequiredPopupController::OnConfirm));
    }
    SetActive(*View, true);
    // Completed on activation, before the animation, so those waiting for the popup do not wait
    // for it to finish moving in.
    ShownSource.TrySetResult(true);
    co_await WithCancel(PlaySequence(View->ShowAnimation(), ct), ct, Platform::String("ShowWithoutExit"));
    // Keeps the player on the popup for as long as it is on screen, and no longer: the loop ends
    // with the UI root that owns the popup.
    while (View) {
        // The view is tested once per 1000 milliseconds, so the loop can outlast the popup by up
        // to about a second.
        co_await WithCancel(Platform::Delay(Platform::TimeSpan::FromMilliseconds(1000), ct), ct);
    }
    co_return true;
}

Platform::Task<bool> UpdateRequiredPopupController::WaitUntilIsShown(Platform::CancellationToken ct) {
    return WithCancel(ShownSource.GetTask(), ct, Platform::String("WaitUntilUpdateRequiredPopupIsShown"));
}

}  // namespace Korvel::Views::Engine
