/*
 * Runs the meta menu: a row of windows that slides sideways under a header, steered by the footer.
 * MetaGameMenuController builds the parts in CreateSubViewControllers and shares one row parent
 * among the windows and the footer. The footer keeps activeWindow_, which the menu reads when it
 * shows; a button press goes through OnNavigateButtonPressed to TransitionToWindow, which swaps
 * the window and moves the row. The header reaches the store by pressing a footer button, so it
 * takes the same path. Buttons and windows are joined by id, so the two must match.
 */
#include "meta/default_meta_menu.h"

#include "data/store_models.h"
#include "foundation/korvel_logger_extensions.h"
#include "merge/merge_board_controller.h"
#include "meta/default_menus.h"
#include "meta/settings_popup_controller.h"
#include "monetization/analytics_event.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/frame_scheduler.h"
#include "views/view_extensions.h"
#include "windows/default_store_window.h"

namespace Korvel::Views::Engine {

namespace {
namespace Log = Services::KorvelLoggerExtensions;
using Shared::TaskExtension::WhenAll;
using Shared::TaskExtension::WithCancel;

const Platform::String TransitionCaller("TransitionToWindow");

// The framework's board window in the row: its offset is given in window widths, the row's target
// in units.
class RowMergeWindowController final : public MetaMergeWindowController, public virtual IMetaWindowController {
public:
    // The base gets 1.0f, an offset in window widths, while targetX_ is kept in units: a width of
    // 1080 gives -1080.
    RowMergeWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                             std::shared_ptr<Services::Engine::ITransform> viewParent, float width)
        : MetaMergeWindowController(std::move(dependencies), std::move(viewParent), 1.0f),
          targetX_(0.0f - width) {}
    float WindowsParentTargetX() const override { return targetX_; }
    // Stores the target for the next transition; the row itself is not moved. The sign flips
    // because the row slides left to bring a window on the right into view.
    void PlaceInRow(float positionOffset) override { targetX_ = 0.0f - positionOffset; }

private:
    float targetX_;
};

}  // namespace

// ------------------------------------------------------------------ windows

Platform::Task<bool> TrophyRoadWindowController::OnInstantiate(Platform::CancellationToken ct) {
    // Holds a strong reference until the coroutine ends, so the controller outlives its
    // suspensions even if the last outside owner lets go; the other coroutines here do the same.
    auto keep = weak_from_this().lock();
    co_await MetaWindowController::OnInstantiate(ct);
    View->PlayRankedButton()->AddListener(LoadCoreTask);
    co_return true;
}

Platform::Task<bool> TrophyRoadWindowController::PressRankedButton(Platform::CancellationToken) {
    return View->PlayRankedButton()->Press();
}

// ------------------------------------------------------------------ header

std::shared_ptr<SettingsPopupController> MetaHeaderController::SettingsPopup() const {
    return GetLoadedViewController<SettingsPopupController>(Platform::String("ISettingsPopup"));
}

ViewControllerList MetaHeaderController::CreateSubViewControllers() {
    return {std::make_shared<SettingsPopupController>(Dependencies)};
}

// True only when the view and every resource bar are active; without bars the view alone decides.
bool MetaHeaderController::IsVisible() const {
    if (!View->IsActive()) {
        return false;
    }
    for (const auto& bar : View->ResourceBars()) {
        if (!bar->IsActive()) {
            return false;
        }
    }
    return true;
}

Platform::Task<bool> MetaHeaderController::OnInstantiate(Platform::CancellationToken ct) {
    for (const auto& bar : View->ResourceBars()) {
        const Models::ResourceModel resource = Database()->Get<Models::ResourceModel>(bar->Id(), "OnInstantiate");
        // UpdateResourceBar never suspends, so its task is finished on return and the result can
        // be dropped. The first amount is written here without waiting for a change.
        Platform::Task<bool> shown = UpdateResourceBar(resource, ct);
        (void)shown;
        ViewExtensions::SubscribeToUpdateWithId<Models::ResourceModel>(
            *View, *Database(), bar->Id(),
            [this](const Models::ResourceModel& changed, Platform::CancellationToken token) {
                Platform::Task<bool> updated = UpdateResourceBar(changed, token);
                (void)updated;
            },
            ct);
        // The button takes the bar's id, though its handler ignores the id and opens the store
        // whichever bar was pressed.
        bar->PurchaseMoreButton()->SetId(bar->Id());
        bar->PurchaseMoreButton()->AddListener(ElementListener::Bind(this, &MetaHeaderController::OnResourceButtonPressed));
    }
    View->SettingsButton()->AddListener(ElementListener::Bind(this, &MetaHeaderController::OnSettingsButtonPressed));
    return Platform::FromResult(true);
}

Platform::Task<bool> MetaHeaderController::UpdateResourceBar(Models::ResourceModel resource, Platform::CancellationToken) {
    ViewRef<IResourceBar> bar = FindResourceBar(View->ResourceBars(), resource.ID);
    if (!bar) {
        Log::LogWarning(Logger(), "ResourceBar with ID: " + resource.ID.Value() + " not found in MainMenu Header.",
                        "UpdateResourceBar");
        return Platform::FromResult(false);
    }
    bar->TextElement()->SetText(Platform::Format("{0}", resource.Amount));
    return Platform::FromResult(true);
}

Platform::Task<bool> MetaHeaderController::OnResourceButtonPressed(Platform::String, Platform::CancellationToken ct) {
    return NavigateToWindow(typeid(IStoreWindow), std::move(ct));
}

Platform::Task<bool> MetaHeaderController::OnSettingsButtonPressed(Platform::String, Platform::CancellationToken ct) {
    return SettingsPopup()->Show(std::move(ct));
}

// ------------------------------------------------------------------ footer

MetaFooterController::MetaFooterController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                           ViewRef<IFooterFrame> staticView,
                                           std::shared_ptr<Services::Engine::IRectTransform> windowsParent,
                                           std::vector<std::shared_ptr<IMetaWindowController>> metaWindows,
                                           std::shared_ptr<IMetaWindowController> activeWindowController,
                                           std::shared_ptr<IViewController> debugWindowController)
    : ViewController(std::move(dependencies), "IFooterFrame", std::move(staticView)),
      windowsParent_(std::move(windowsParent)),
      activeWindow_(std::move(activeWindowController)),
      debugWindow_(std::move(debugWindowController)) {
    for (auto& window : metaWindows) {
        const std::string id = window->Id().Value();
        // try_emplace leaves the first window in place and reports false, so two windows with one
        // id end construction with an exception.
        if (!metaWindows_.try_emplace(id, window).second) {
            throw Platform::ArgumentException("An item with the same key has already been added. Key: " + id);
        }
    }
}

// Covers a footer that is destroyed without OnUnload; after OnUnload the subscription is null and
// is not disposed again.
MetaFooterController::~MetaFooterController() {
    RemoveDebugListener();
    if (FeatureFlagSubscription) {
        FeatureFlagSubscription->Dispose();
    }
}

ViewRef<INavigationButtonFrame> MetaFooterController::GetFooterButton(const Platform::String& id) const {
    for (const auto& button : View->FooterButtons()) {
        if (button->Id() == id) {
            return button;
        }
    }
    return {};
}

ViewRef<INavigationButtonFrame> MetaFooterController::RequireFooterButton(const Platform::String& id) const {
    ViewRef<INavigationButtonFrame> button = GetFooterButton(id);
    if (!button) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    return button;
}

float MetaFooterController::NavigationDuration() const {
    return View->MoveAnimation()->ScaledDuration();
}

bool MetaFooterController::IsVisible() const {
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

// Snaps the buttons to the state that fits activeWindow_, without animation. It runs at
// instantiation, on StoreModel changes and in Reset, so it can meet buttons left in any position.
void MetaFooterController::SetUpFooterButtons() {
    for (const auto& button : View->FooterButtons()) {
        const auto window = metaWindows_.find(button->Id().Value());
        if (window == metaWindows_.end()) {
            Log::LogError(Logger(),
                          "MetaWindow with Id matching navigationButton Id: " + button->Id().Value() + " not found.",
                          "SetUpFooterButtons");
            continue;
        }
        ViewRef<IButtonElement> navigate = button->NavigateButton();
        if (window->second->GetFeatureFlag()) {
            navigate->SetInteractable(true);
            navigate->SetId(button->Id());
            navigate->AddListener(ElementListener::Bind(this, &MetaFooterController::OnNavigateButtonPressed));
        } else {
            navigate->SetInteractable(false);
        }
        // Only the active window's button stands selected; the one a reset left would stay raised.
        if (button->Id() != activeWindow_->Id()) {
            View->ButtonIconTransformAnimation()->SetToStartValue(button->IconRect());
            View->ButtonWidthAnimationData()->SetToStartValue(button->LayoutElement());
        }
    }
    // Unlike a button without a window, which is logged and skipped, an active window without a
    // button throws. Its button is raised after the others have been lowered.
    ViewRef<INavigationButtonFrame> active = RequireFooterButton(activeWindow_->Id());
    View->ButtonIconTransformAnimation()->SetToTargetValue(active->IconRect());
    View->ButtonWidthAnimationData()->SetToTargetValue(active->LayoutElement());
}

Platform::Task<bool> MetaFooterController::OnInstantiate(Platform::CancellationToken ct) {
    SetUpFooterButtons();
    // The changed model is not read: the set-up asks each window for its feature flag again, so a
    // store change can switch buttons on or off.
    FeatureFlagSubscription = Database()->Subscribe<Models::StoreModel>(
        Platform::String("StoreModel"), [this](const Models::StoreModel&, Platform::CancellationToken) { SetUpFooterButtons(); },
        ct);
    if (auto root = UIRoot(); root && root->InputModule()) {
        root->InputModule()->AddDebugButtonListener(DebugDelegate());
    }
    return Platform::FromResult(true);
}

// The destructor calls this too, so it tests each link to the input module. Removal passes
// DebugDelegate() just as adding did, and the two must match for the listener to go.
void MetaFooterController::RemoveDebugListener() {
    if (!Dependencies || !Dependencies->UIRoot) {
        return;
    }
    if (auto input = Dependencies->UIRoot->InputModule()) {
        input->RemoveDebugButtonListener(DebugDelegate());
    }
}

void MetaFooterController::OnUnload() {
    RemoveDebugListener();
    if (FeatureFlagSubscription) {
        FeatureFlagSubscription->Dispose();
        // Cleared so that the destructor does not dispose it a second time.
        FeatureFlagSubscription = nullptr;
    }
}

Platform::Task<bool> MetaFooterController::OnShow(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await WithCancel(ViewController::OnShow(ct), ct, Platform::String("OnShow"));
    co_await WithCancel(activeWindow_->Show(ct), ct, Platform::String("OnShow"));
    co_return true;
}

// Answers false for an empty or unknown id and true when the window is already active; otherwise
// the transition decides.
Platform::Task<bool> MetaFooterController::OnNavigateButtonPressed(Platform::String windowId, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (windowId.IsNullOrEmpty()) {
        co_return false;
    }
    // Stops navigation that another button started. The pressed button is left out, as its running
    // task is this one.
    for (const auto& button : View->FooterButtons()) {
        if (button->Id() != windowId) {
            button->NavigateButton()->CancelOnGoingTasks();
        }
    }
    // Tested after the cancelling above, so a press on the active window's button still stops the
    // others. A window counts as active from the start of its slide, not the end.
    if (activeWindow_->Id() == windowId) {
        co_return true;
    }
    const auto target = metaWindows_.find(windowId.Value());
    if (target == metaWindows_.end()) {
        co_return false;
    }
    // One clock for both ends: the show time is the trusted clock's, so the close time is too.
    Analytics()->SendEvent(Services::AnalyticsEvent::ViewChanged(
        Platform::String(Detail::ShortName(activeWindow_->ViewType())),
        Platform::String(Detail::ShortName(target->second->ViewType())), activeWindow_->ShowTime(),
        TimeModel().CurrentTrueTime()));
    // Comes after the analytics event, which needs the old activeWindow_ and its show time; the
    // transition replaces that field before it first suspends.
    co_return co_await TransitionToWindow(target->second, ct);
}

// Switches the active window, then hides the old one, shows the new one and waits for the slide.
// Presses can overlap: with a slide from trophy road to store still running, a press for the deck
// builder takes the store as its previous window, cancels that slide and lowers the trophy road
// button.
Platform::Task<bool> MetaFooterController::TransitionToWindow(std::shared_ptr<IMetaWindowController> target,
                                                              Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const std::shared_ptr<IMetaWindowController> previous = activeWindow_;
    // Both lookups can throw, so they come before activeWindow_ and slide_ are touched.
    ViewRef<INavigationButtonFrame> previousButton = RequireFooterButton(previous->Id());
    ViewRef<INavigationButtonFrame> targetButton = RequireFooterButton(target->Id());
    // Set before the first suspension, so that a press during the slide starts from this window.
    activeWindow_ = target;
    // A slide still running stops here, so that only this one drives the row and the buttons; a
    // button it was lowering would stay half raised, so every other button goes to rest.
    if (slide_) {
        slide_->Cancel();
    }
    for (const auto& button : View->FooterButtons()) {
        if (button->Id() != previous->Id() && button->Id() != target->Id()) {
            View->ButtonIconTransformAnimation()->SetToStartValue(button->IconRect());
            View->ButtonWidthAnimationData()->SetToStartValue(button->LayoutElement());
        }
    }
    // Linked to ct, so the slide ends when the caller cancels or when a later transition or Reset
    // cancels slide_.
    slide_.emplace(Platform::CancellationTokenSource::CreateLinkedTokenSource({ct}));
    // Copied out of slide_, which a later transition replaces while this one may still be waiting.
    const Platform::CancellationToken slide = slide_->Token();
    const Platform::Vector3 current = windowsParent_->LocalPosition();
    const float targetX = target->WindowsParentTargetX();
    auto icon = View->ButtonIconTransformAnimation();
    auto width = View->ButtonWidthAnimationData();
    // Gathered first and awaited last, after the hide and the show: the old button sinks, the new
    // one rises, and the row moves to targetX with its y and z kept.
    std::vector<Platform::Task<bool>> animations;
    animations.push_back(WithCancel(icon->AnimateInverse(previousButton->IconRect(), slide), slide, TransitionCaller));
    animations.push_back(WithCancel(icon->Animate(targetButton->IconRect(), slide), slide, TransitionCaller));
    animations.push_back(WithCancel(width->AnimateInverse(previousButton->LayoutElement(), slide), slide, TransitionCaller));
    animations.push_back(WithCancel(width->Animate(targetButton->LayoutElement(), slide), slide, TransitionCaller));
    animations.push_back(WithCancel(View->MoveAnimation()
                                        ->WithParameters(windowsParent_)
                                        ->SetTargetValue(Platform::Vector3(targetX, current.y, current.z))
                                        .Animate(slide),
                                    slide, TransitionCaller));
    // Hide and Show take ct rather than the slide's token, so cancelling slide_ alone does not cut
    // them short.
    co_await WithCancel(previous->Hide(ct), ct, TransitionCaller);
    co_await WithCancel(target->Show(ct), ct, TransitionCaller);
    co_await WithCancel(WhenAll(ct, std::move(animations)), ct, TransitionCaller);
    co_return true;
}

// Jumps back to the trophy road without a slide. In contrast to a transition, the new window is
// shown before the old one is hidden.
Platform::Task<bool> MetaFooterController::Reset(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const std::shared_ptr<IMetaWindowController> previous = activeWindow_;
    const auto trophyRoad = metaWindows_.find(MetaWindowIds::TrophyRoad);
    if (trophyRoad == metaWindows_.end()) {
        throw Platform::KeyNotFoundException("The given key 'ITrophyRoadWindow' was not present in the dictionary.");
    }
    if (slide_) {
        slide_->Cancel();
    }
    activeWindow_ = trophyRoad->second;
    co_await WithCancel(activeWindow_->Show(ct), ct, Platform::String("Reset"));
    // A reset on the trophy road must not hide the window it has just shown.
    if (previous && previous != activeWindow_) {
        co_await WithCancel(previous->Hide(ct), ct, Platform::String("Reset"));
    }
    // Needs activeWindow_ already set, since it raises that window's button.
    SetUpFooterButtons();
    // The trophy road sits at offset 0 in the row, hence x 0; y stays as it is.
    windowsParent_->SetAnchoredPosition(Platform::Vector2(0, windowsParent_->AnchoredPosition().y));
    co_return true;
}

// The task lasts as long as the debug window is open. With no debug window, or one already open,
// it returns at once and hides nothing.
Platform::Task<> MetaFooterController::OpenDebugWindowAndWaitForHide(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (!debugWindow_) {
        co_return;
    }
    const Platform::String caller("OpenDebugWindowAndWaitForHide");
    if (debugWindow_->IsShown()) {
        Log::LogMessage(Logger(), "<color=yellow>Trying to open debug window while it is already open</color>", caller);
        co_return;
    }
    co_await WithCancel(activeWindow_->Hide(ct), ct, caller);
    co_await WithCancel(debugWindow_->Show(ct), ct, caller);
    // Checks once per frame; a cancelled token ends the wait by throwing.
    while (debugWindow_->IsShown()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
    // Read anew, so if activeWindow_ changed during the wait, the current one is shown.
    co_await WithCancel(activeWindow_->Show(ct), ct, caller);
}

// ------------------------------------------------------------------ menu

namespace {

// A menu template without its window row (no window parent) loads no header, footer or windows;
// the menu then shows, hides and resets as a bare view.
template <typename TController>
std::shared_ptr<TController> MenuPartOrNull(const MetaGameMenuController& menu, const char* viewId) {
    const auto& loaded = menu.GetLoadedViewControllers();
    const auto found = loaded.find(viewId);
    // Null for an id that is not loaded and also for one loaded under another type, so callers
    // need a single test.
    return found == loaded.end() ? nullptr : std::dynamic_pointer_cast<TController>(found->second);
}

}  // namespace

std::shared_ptr<MetaHeaderController> MetaGameMenuController::HeaderController() const {
    return GetLoadedViewController<MetaHeaderController>(Platform::String("IHeaderFrame"));
}

std::shared_ptr<MetaFooterController> MetaGameMenuController::FooterController() const {
    return GetLoadedViewController<MetaFooterController>(Platform::String("IFooterFrame"));
}

std::shared_ptr<StoreWindowController> MetaGameMenuController::StoreController() const {
    return GetLoadedViewController<StoreWindowController>(Platform::String(MetaWindowIds::Store));
}

std::shared_ptr<IMetaWindowController> MetaGameMenuController::MergeWindowController() const {
    return GetLoadedViewController<IMetaWindowController>(Platform::String(MetaWindowIds::MetaMerge));
}

std::shared_ptr<TrophyRoadWindowController> MetaGameMenuController::TrophyRoadController() const {
    return GetLoadedViewController<TrophyRoadWindowController>(Platform::String(MetaWindowIds::TrophyRoad));
}

std::shared_ptr<DeckBuilderWindowController> MetaGameMenuController::DeckBuilderController() const {
    return GetLoadedViewController<DeckBuilderWindowController>(Platform::String(MetaWindowIds::DeckBuilder));
}

// Needs a loaded footer, so call it only on a menu that has its window row.
std::shared_ptr<IMetaWindowController> MetaGameMenuController::GetActiveWindowController() const {
    return FooterController()->ActiveWindowController();
}

ViewControllerList MetaGameMenuController::CreateSubViewControllers() {
    const std::shared_ptr<Services::Engine::IRectTransform> windowParent = View->WindowParent();
    if (!windowParent) {
        return {};
    }
    // Sets the windows' places in the row: with a width of 1000, the store stands at -1000, the
    // trophy road at 0, the merge window at 1000 and the deck builder at 2000.
    const float width = windowParent->Width();
    auto trophyRoad = std::make_shared<TrophyRoadWindowController>(
        Dependencies, windowParent, ElementListener::Bind(this, &MetaGameMenuController::LoadCoreGameMenu), 0.0f);
    auto store = std::make_shared<StoreWindowController>(Dependencies, windowParent, 0.0f - width);
    auto deckBuilder = std::make_shared<DeckBuilderWindowController>(Dependencies, windowParent, 2 * width);
    auto merge = std::make_shared<RowMergeWindowController>(Dependencies, windowParent, width);
    // The menu holds the header, so a strong reference in the header's callback would keep the
    // menu alive through a cycle. Once the menu is gone the callback answers false.
    std::weak_ptr<IViewController> weak = weak_from_this();
    auto header = std::make_shared<MetaHeaderController>(
        Dependencies,
        [weak](const std::type_info& windowViewType, Platform::CancellationToken ct) -> Platform::Task<bool> {
            auto menu = std::dynamic_pointer_cast<MetaGameMenuController>(weak.lock());
            if (!menu) {
                return Platform::FromResult(false);
            }
            return menu->PressNavigateToWindowButton(windowViewType, std::move(ct));
        },
        View->HeaderFrame());
    // The trophy road is passed twice: once among the windows and once as the one active at the
    // start.
    auto footer = std::make_shared<MetaFooterController>(
        Dependencies, View->FooterFrame(), windowParent,
        std::vector<std::shared_ptr<IMetaWindowController>>{trophyRoad, store, deckBuilder, merge}, trophyRoad,
        DebugWindowController);
    auto sound = SoundController::Create(Dependencies, View->SoundParentFrame(), View->SoundParentFrame()->SoundParent());
    // The same window objects sit in the footer's map and in this list; the list is what lets the
    // typed getters above find them by id.
    return {header, footer, sound, trophyRoad, store, deckBuilder, merge};
}

Platform::Task<bool> MetaGameMenuController::OnShow(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await MenuController::OnShow(ct);
    // OnHide switches this object off, so it has to come on again before the window is shown.
    View->RealSceneObject()->SetActive(true);
    const auto footer = MenuPartOrNull<MetaFooterController>(*this, "IFooterFrame");
    if (!footer) {
        co_return true;
    }
    co_return co_await WithCancel(footer->ActiveWindowController()->Show(ct), ct, Platform::String("OnShow"));
}

Platform::Task<bool> MetaGameMenuController::OnHide(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    std::vector<Platform::Task<bool>> hides;
    if (auto footer = MenuPartOrNull<MetaFooterController>(*this, "IFooterFrame")) {
        hides.push_back(footer->Hide(ct));
    }
    if (auto header = MenuPartOrNull<MetaHeaderController>(*this, "IHeaderFrame")) {
        hides.push_back(header->Hide(ct));
    }
    // Both hides have to end before the scene object goes inactive below.
    co_await WhenAll(ct, std::move(hides));
    View->RealSceneObject()->SetActive(false);
    co_return true;
}

Platform::Task<bool> MetaGameMenuController::Reset(Platform::CancellationToken ct) {
    const auto footer = MenuPartOrNull<MetaFooterController>(*this, "IFooterFrame");
    return footer ? footer->Reset(std::move(ct)) : Platform::FromResult(true);
}

// Matches the short name of the view type with the button ids and presses the button, so the call
// runs through OnNavigateButtonPressed with its cancelling and analytics. The token is not passed
// on.
Platform::Task<bool> MetaGameMenuController::PressNavigateToWindowButton(const std::type_info& windowViewType,
                                                                         Platform::CancellationToken) {
    const std::string name = Detail::ShortName(windowViewType);
    for (const auto& button : View->FooterFrame()->FooterButtons()) {
        if (button->Id() == name) {
            return button->NavigateButton()->Press();
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

// Bound as the trophy road's listener. Footer buttons other than the pressed one have their tasks
// cancelled, so that no navigation runs on into the menu change; an empty id cancels them all.
Platform::Task<bool> MetaGameMenuController::LoadCoreGameMenu(Platform::String buttonId, Platform::CancellationToken) {
    if (ViewRef<IFooterFrame> footer = View ? View->FooterFrame() : ViewRef<IFooterFrame>()) {
        for (const auto& button : footer->FooterButtons()) {
            if (buttonId.IsNullOrEmpty() || button->Id() != buttonId) {
                button->NavigateButton()->CancelOnGoingTasks();
            }
        }
    }
    ChangeMenu<CoreGameMenuController>();
    return Platform::FromResult(true);
}

}  // namespace Korvel::Views::Engine
