/*
 * Runs the footer's navigation: a press on a button slides the window row to that button's window,
 * swaps the visible window and animates the two buttons involved. Windows and buttons are joined
 * by equal ids, and activeWindow_ names the window that is current or being slid to. slide_
 * cancels a whole transition, while move_ cancels only the row's movement, so a new press can
 * replace a slide and a resize can correct the row without ending it. The controller also greys
 * buttons of windows that are switched off and keeps the garage badge in step with quests ready to
 * complete.
 */
#include "meta/qm_meta_footer_controller.h"

#include "data/store_models.h"
#include "foundation/korvel_logger_extensions.h"
#include "monetization/analytics_event.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "progression/i_merge_quest_service.h"

namespace Korvel::Views::Engine {

namespace {
namespace Log = Services::KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

const Platform::String Caller("TransitionToWindow");

// A resized screen takes the row's move over (FollowActiveWindow): the move ends there, the slide
// goes on, and nothing failed.
Platform::Task<bool> MovedOrTakenOver(Platform::Task<bool> move) {
    // A cancelled move becomes a plain false, so waiting for the slide's animations does not fail
    // because of it. Other exceptions still pass through. Cancelling the whole slide is noticed by
    // the WithCancel around this task.
    try {
        co_return co_await move;
    } catch (const Platform::OperationCanceledException&) {
        co_return false;
    }
}
}  // namespace

// The base is initialised before the members, so it must get a copy of dependencies; game_ takes
// the pointer by move afterwards.
QmMetaFooterController::QmMetaFooterController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                               ViewRef<IQmFooterFrame> staticView,
                                               std::shared_ptr<Services::Engine::IRectTransform> windowsParent,
                                               std::vector<std::shared_ptr<IMetaWindowController>> metaWindows)
    : ViewController(dependencies, "IQmFooterFrame", std::move(staticView)),
      game_(std::move(dependencies)),
      windowsParent_(std::move(windowsParent)) {
    for (auto& window : metaWindows) {
        const std::string id = window->Id().Value();
        // try_emplace leaves an existing entry alone and returns false, so a second window with
        // the same id is refused and does not silently replace the first.
        if (!metaWindows_.try_emplace(id, window).second) {
            throw Platform::ArgumentException("An item with the same key has already been added. Key: " + id);
        }
    }
    // The merge window is the starting point. Without it there is no active window, a case that
    // OnInstantiate and OnShow allow for.
    if (auto merge = metaWindows_.find(MetaWindowIds::QmMetaMerge); merge != metaWindows_.end()) {
        activeWindow_ = merge->second;
    }
}

// The store callback holds a bare this pointer, so its subscription must not outlive the
// controller. Each is checked for null, since OnUnload may have cleared one already.
QmMetaFooterController::~QmMetaFooterController() {
    if (statusSubscription_) {
        statusSubscription_->Dispose();
    }
    if (FeatureFlagSubscription) {
        FeatureFlagSubscription->Dispose();
    }
}

float QmMetaFooterController::NavigationDuration() const {
    return View->MoveAnimation()->ScaledDuration();
}

// The first button with the id wins, and an unknown id gives an empty reference. Callers choose
// what that means: PressFooterButton returns false, while TransitionToWindow throws.
ViewRef<IQmFooterNavigationButtonFrame> QmMetaFooterController::GetFooterButton(const Platform::String& id) const {
    for (const auto& button : View->FooterButtons()) {
        if (button->Id() == id) {
            return button;
        }
    }
    return {};
}

std::shared_ptr<Services::Engine::IRectTransform> QmMetaFooterController::FooterButtonRect(Platform::String windowId) {
    ViewRef<IQmFooterNavigationButtonFrame> button = GetFooterButton(windowId);
    return button ? button->RectTransform() : nullptr;
}

// One inactive button is enough to make the whole footer count as not visible. An active footer
// with no buttons counts as visible.
bool QmMetaFooterController::IsVisible() const {
    if (!View->IsActive()) {
        return false;
    }
    for (const auto& button : View->FooterButtons()) {
        if (!button->IsActive()) {
            return false;
        }
    }
    return true;
}

// The value is the active window's id, or an empty string when there is no active window.
std::string QmMetaFooterController::ActiveWindowViewTypeName() const {
    return activeWindow_ ? activeWindow_->Id().Value() : std::string();
}

// Goes through the button's own Press, so it takes the same path as a tap. The token passed in is
// not used.
Platform::Task<bool> QmMetaFooterController::PressFooterButton(Platform::String windowId, Platform::CancellationToken) {
    ViewRef<IQmFooterNavigationButtonFrame> button = GetFooterButton(windowId);
    if (!button) {
        return Platform::FromResult(false);
    }
    return button->NavigateButton()->Press();
}

// Runs at the start, on each store model change and after a reset. The looks are therefore kept
// per button id between runs, and the feature flags are read afresh each time.
void QmMetaFooterController::SetUpFooterButtons() {
    for (const auto& button : View->FooterButtons()) {
        const auto window = metaWindows_.find(button->Id().Value());
        // A button without a window is logged and left as it is, and the loop goes on, so one
        // wrong id does not stop the other buttons from being set up.
        if (window == metaWindows_.end()) {
            Log::LogError(Logger(),
                          "MetaWindow with Id matching navigationButton Id: " + button->Id().Value() + " not found.",
                          "SetUpFooterButtons");
            continue;
        }
        ViewRef<IButtonElement> navigate = button->NavigateButton();
        // A window that is switched off keeps its button, drawn grey so it does not look live.
        const bool enabled = window->second->GetFeatureFlag();
        buttonLooks_[button->Id().Value()].Apply(*navigate, enabled);
        if (ViewRef<QmFooterNavigationButtonFrame> frame = button.template As<QmFooterNavigationButtonFrame>();
            frame && frame->IconRectField) {
            if (auto icon = frame->IconRectField->GetSceneObject().GetComponent<Platform::Ui::Image>()) {
                Services::Engine::EngineImageWrapper picture(icon);
                iconLooks_[button->Id().Value()].Apply(picture, enabled);
            }
        }
        if (enabled) {
            // The frame's id equals the window's id, and the press handler looks its windowId up
            // among the windows, so the inner button has to carry the same id.
            navigate->SetId(button->Id());
            navigate->AddListener(ElementListener::Bind(this, &QmMetaFooterController::OnNavigateButtonPressed));
        }
        if (ViewRef<INotifierFrame> badge = button->NotificationImage()) {
            badge->Hide();
        }
    }
    PutButtonsAtRest(activeWindow_ ? activeWindow_->Id() : Platform::String(), Platform::String());
}

// Sets end values at once, with no animation. With buttons A, B and C, the ids (B, empty) give B
// the selected look and A and C the deselected one; (empty, A) leaves A untouched and deselects B
// and C.
void QmMetaFooterController::PutButtonsAtRest(const Platform::String& selectedId, const Platform::String& movingId) {
    for (const auto& button : View->FooterButtons()) {
        if (button->Id() == selectedId) {
            button->SelectedAnimationSequence()->SetToEndValue();
        } else if (button->Id() != movingId) {
            button->DeselectedAnimationSequence()->SetToEndValue();
        }
    }
}

// Changes x only; y and z are read back first so that the row keeps its height and depth.
void QmMetaFooterController::SetWindowsParentX(float x) {
    const Platform::Vector3 position = windowsParent_->LocalPosition();
    windowsParent_->SetLocalPosition(Platform::Vector3(x, position.y, position.z));
}

Platform::Task<bool> QmMetaFooterController::OnInstantiate(Platform::CancellationToken ct) {
    SetUpFooterButtons();
    if (activeWindow_) {
        SetWindowsParentX(activeWindow_->WindowsParentTargetX());
    }
    // Subscribing comes before the first query below, so a status change that arrives while the
    // query runs still reaches the badge.
    statusSubscription_ = game_->MergeQuestService->SubscribeToMergeQuestStatusEvent(
        Listener<Models::MergeQuestStatusData>::Bind(this, &QmMetaFooterController::OnMergeQuestStatusEvent));
    FeatureFlagSubscription = Database()->Subscribe<Models::StoreModel>(
        Platform::String("StoreModel"),
        [this](const Models::StoreModel& model, Platform::CancellationToken token) {
            OnFeatureFlagModelChanged(model, token);
        },
        ct);
    // Not awaited: the footer is ready without waiting for the quest query, and
    // UpdateNotifierStatus logs its own failures.
    Platform::Task<> badge = WithCancel(UpdateNotifierStatus(ct), ct);
    (void)badge;
    return Platform::FromResult(true);
}

// The model's content is ignored. It only signals that flags may have changed, and each window is
// then asked for its flag again.
void QmMetaFooterController::OnFeatureFlagModelChanged(const Models::StoreModel&, Platform::CancellationToken) {
    SetUpFooterButtons();
}

void QmMetaFooterController::OnUnload() {
    if (FeatureFlagSubscription) {
        FeatureFlagSubscription->Dispose();
        // Cleared so that the destructor does not dispose of the same subscription a second time.
        FeatureFlagSubscription = nullptr;
    }
}

Platform::Task<bool> QmMetaFooterController::OnShow(Platform::CancellationToken ct) {
    if (!activeWindow_) {
        return Platform::FromResult(true);
    }
    return activeWindow_->Show(ct);
}

// A missing garage button is an error here, not a case to skip. UpdateNotifierStatus has a catch
// around its call; OnMergeQuestStatusEvent has none, so there the exception goes on to whoever
// raised the event.
void QmMetaFooterController::SetGarageBadge(bool show, Platform::CancellationToken ct) {
    ViewRef<IQmFooterNavigationButtonFrame> garage = GetFooterButton(GarageBadgeButtonId);
    if (!garage) {
        throw Platform::NullReferenceException("The footer has no button " + std::string(GarageBadgeButtonId));
    }
    if (show) {
        garage->NotificationImage()->ShowAndAnimate(ct);
    } else {
        garage->NotificationImage()->Hide();
    }
}

Platform::Task<> QmMetaFooterController::UpdateNotifierStatus(Platform::CancellationToken ct) {
    // Held across the await so that the controller stays alive until the coroutine has finished
    // with its members.
    auto keep = weak_from_this().lock();
    try {
        const Platform::List<Platform::String> completable = co_await WithCancel(
            game_->MergeQuestService->GetCompletableActiveQuests(ct), ct, Platform::String("UpdateNotifierStatus"));
        // A null list counts as empty. Two completable quests show the badge, none hides it.
        SetGarageBadge(!completable.IsNull() && completable.size() > 0, ct);
    } catch (const Platform::Exception& error) {
        Log::LogException(Logger(), error, "UpdateNotifierStatus");
    }
}

Platform::Task<bool> QmMetaFooterController::OnMergeQuestStatusEvent(Models::MergeQuestStatusData status,
                                                                     Platform::CancellationToken ct) {
    SetGarageBadge(status.AnyCompletable, ct);
    return Platform::FromResult(true);
}

Platform::Task<bool> QmMetaFooterController::OnNavigateButtonPressed(Platform::String windowId,
                                                                     Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (windowId.IsNullOrEmpty()) {
        co_return false;
    }
    co_await game_->SoundService->PlaySound(Services::SoundType::ButtonClick, 1.0f, ct);
    // Stops presses still being handled on the other buttons, so that an older navigation does not
    // go on next to this one.
    for (const auto& button : View->FooterButtons()) {
        if (button->Id() != windowId) {
            button->NavigateButton()->CancelOnGoingTasks();
        }
    }
    // Pressing the active window's button succeeds without a slide or an analytics event; the
    // click sound has already played by then.
    if (activeWindow_ && activeWindow_->Id() == windowId) {
        co_return true;
    }
    const auto target = metaWindows_.find(windowId.Value());
    if (target == metaWindows_.end()) {
        co_return false;
    }
    // One clock for both ends: the show time is the trusted clock's, so the close time is too.
    Analytics()->SendEvent(Services::AnalyticsEvent::ViewChanged(Platform::String(Detail::ShortName(activeWindow_->ViewType())),
                                               Platform::String(Detail::ShortName(target->second->ViewType())),
                                               activeWindow_->ShowTime(), TimeModel().CurrentTrueTime()));
    // Comes after the event because the transition changes activeWindow_ straight away, and the
    // event has to name the window being left.
    co_return co_await TransitionToWindow(target->second, ct);
}

Platform::Task<bool> QmMetaFooterController::TransitionToWindow(std::shared_ptr<IMetaWindowController> navigationTarget,
                                                                Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const std::shared_ptr<IMetaWindowController> previous = activeWindow_;
    ViewRef<IQmFooterNavigationButtonFrame> previousButton = GetFooterButton(previous->Id());
    ViewRef<IQmFooterNavigationButtonFrame> targetButton = GetFooterButton(navigationTarget->Id());
    // Checked before activeWindow_ changes or a running slide is stopped, so a throw leaves the
    // footer as it was.
    if (!previousButton || !targetButton) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    // Set before the first await so that a press during the slide sees the new state. If A slides
    // to B and C is pressed, the next slide starts from B, and pressing B again does nothing.
    activeWindow_ = navigationTarget;
    // A slide still running is cut short here: its move and its buttons stop where they are and
    // this one takes over. A button the cut slide was lowering would stay half raised, so every
    // button but the two this slide moves goes to rest.
    StopSlide();
    PutButtonsAtRest(Platform::String(), previous->Id());
    // Created only after StopSlide, which cancels whatever slide_ holds. The link to ct lets
    // either the caller or a later slide end this one.
    slide_.emplace(Platform::CancellationTokenSource::CreateLinkedTokenSource({ct}));
    const Platform::CancellationToken slideToken = slide_->Token();
    const Platform::Vector3 current = windowsParent_->LocalPosition();
    // Used for the animation's target only. The resting place is read again at the end, because a
    // resize during the slide can change it.
    const float targetX = navigationTarget->WindowsParentTargetX();
    std::vector<Platform::Task<bool>> animations;
    animations.push_back(
        WithCancel(targetButton->SelectedAnimationSequence()->Animate(slideToken), slideToken, Caller));
    animations.push_back(
        WithCancel(previousButton->DeselectedAnimationSequence()->Animate(slideToken), slideToken, Caller));
    // Linked one way: cancelling the slide also stops the move, while cancelling move_ leaves the
    // buttons and windows of the slide running.
    move_.emplace(Platform::CancellationTokenSource::CreateLinkedTokenSource({slideToken}));
    animations.push_back(WithCancel(MovedOrTakenOver(View->MoveAnimation()
                                                         ->WithParameters()
                                                         ->SetTargetValue(Platform::Vector3(targetX, current.y, current.z))
                                                         .Animate(move_->Token())),
                                    slideToken, Caller));
    // A later slide or a reset owns the windows from then on: this one shows nothing more.
    co_await WithCancel(previous->Hide(ct), slideToken, Caller);
    // Hide and Show get the caller's token, but the wait for them ends with slideToken. A newer
    // slide thus stops this coroutine without passing its cancellation to the window's own work.
    co_await WithCancel(navigationTarget->Show(ct), slideToken, Caller);
    co_await WithCancel(Shared::TaskExtension::WhenAll(ct, std::move(animations)), slideToken, Caller);
    // The curves may stop a hair short; the row and the buttons rest exactly where they belong.
    SetWindowsParentX(navigationTarget->WindowsParentTargetX());
    PutButtonsAtRest(navigationTarget->Id(), Platform::String());
    co_return true;
}

// Puts the row at the active window's place at once. If that window's target changes from -1080 to
// -1200, the row jumps to -1200 and is not animated there.
void QmMetaFooterController::FollowActiveWindow() {
    // A slide under way goes on showing its window; only its move would end on the old place.
    if (move_) {
        // Only the move is cancelled. MovedOrTakenOver turns that into false, so the slide itself
        // continues to its end.
        move_->Cancel();
        move_.reset();
    }
    if (activeWindow_) {
        SetWindowsParentX(activeWindow_->WindowsParentTargetX());
    }
}

void QmMetaFooterController::StopSlide() {
    if (slide_) {
        slide_->Cancel();
        slide_.reset();
    }
    // Needs no cancel of its own, because its source is linked to the slide cancelled above.
    move_.reset();
    Platform::Task<bool> stopped = View->MoveAnimation()->CancelAnimation();
    (void)stopped;
}

// Returns to the merge window without a slide. That window must exist, since at() throws for an
// unknown key.
Platform::Task<bool> QmMetaFooterController::Reset(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const std::shared_ptr<IMetaWindowController> previous = activeWindow_;
    activeWindow_ = metaWindows_.at(MetaWindowIds::QmMetaMerge);
    // A slide under way would carry the row and its buttons on past the reset.
    StopSlide();
    co_await WithCancel(activeWindow_->Show(ct), ct, Platform::String("Reset"));
    // When the merge window was active already, previous is the window just shown, and hiding it
    // would leave the row empty.
    if (previous && previous != activeWindow_) {
        co_await WithCancel(previous->Hide(ct), ct, Platform::String("Reset"));
    }
    // Follows the change of activeWindow_, so the merge button is the one that ends up with the
    // selected look.
    SetUpFooterButtons();
    // The merge window is the centre of the row, so its place is x = 0; y is kept.
    windowsParent_->SetAnchoredPosition(Platform::Vector2(0, windowsParent_->AnchoredPosition().y));
    co_return true;
}

// Hiding and showing share one animator, played forwards here and backwards in ShowFooter. The
// controller stores no flag for which state the footer is in.
Platform::Task<bool> QmMetaFooterController::HideFooter(Platform::CancellationToken ct) {
    return WithCancel(View->HideAnimation()->Animate(ct), ct, Platform::String("HideFooter"));
}

Platform::Task<bool> QmMetaFooterController::ShowFooter(Platform::CancellationToken ct) {
    return WithCancel(View->HideAnimation()->AnimateInverse(ct), ct, Platform::String("ShowFooter"));
}

}  // namespace Korvel::Views::Engine
