/*
 * Builds the meta screen and runs the events that span several of its parts. `QmMetaWindowRow`
 * describes the windows as slots, and `CreateSubViewControllers` turns the slots into controllers
 * placed side by side under one parent rect, which the footer slides, then introduces header,
 * footer and windows to one another. After that the parts are found by view id among the loaded
 * controllers. Level-ups and daily rewards arrive through subscriptions made in `OnInstantiate`;
 * their items go to the merge board's holder, and a level-up also waits its turn to show a popup
 * and fly its rewards.
 */
#include "meta/qm_meta_game_menu_controller.h"

#include "data/store_models.h"
#include "foundation/korvel_logger_extensions.h"
#include "meta/qm_meta_ftue_screens.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/frame_scheduler.h"
#include "progression/i_player_service.h"
#include "windows/car_collection_window.h"
#include "windows/garage_window.h"
#include "windows/mission_window.h"
#include "windows/qm_store_window.h"

namespace Korvel::Views::Engine {

namespace {
namespace Log = Services::KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

// The game's services a store, album or mission window reaches; the header and footer join once
// the menu has made them.
std::shared_ptr<QmWindowServices> WindowServices(const QmViewControllerDependencies& bundle) {
    // Only the shared pointers are copied, so each window gets its own bundle over the same
    // services.
    auto services = std::make_shared<QmWindowServices>();
    services->PlayerService = bundle.PlayerService;
    services->AdStreakService = bundle.AdStreakService;
    services->MergeQuestService = bundle.MergeQuestService;
    services->CarCollectionService = bundle.CarCollectionService;
    services->MissionService = bundle.MissionService;
    services->ParticleService = bundle.ParticleService;
    return services;
}

// Makes a slot for a window type whose constructor takes a services bundle after the usual three
// arguments. Nothing is built here; the factory runs when the menu creates its controllers.
template <typename TWindow>
QmMetaWindowSlot ServicedWindow(const char* id, int offset) {
    return {id, offset,
            [](std::shared_ptr<QmViewControllerDependencies> dependencies,
               std::shared_ptr<Services::Engine::ITransform> parent,
               float positionOffset) -> std::shared_ptr<IMetaWindowController> {
                // Must come before the call below: `dependencies` is moved there, and the order in
                // which arguments are evaluated is not fixed.
                auto services = WindowServices(*dependencies);
                return std::make_shared<TWindow>(std::move(dependencies), std::move(parent), positionOffset,
                                                 std::move(services));
            }};
}

}  // namespace

// Offsets count row widths from the merge window, which stands at 0. With a width of 1000 the
// store lands at -2000, the album at -1000, the garage at 1000 and the mission window at 2000. Two
// slots with one offset would overlap.
std::vector<QmMetaWindowSlot> QmMetaWindowRow() {
    return {
        ServicedWindow<QmStoreWindowController>(MetaWindowIds::QmStore, -2),
        ServicedWindow<CarCollectionController>(MetaWindowIds::CarCollection, -1),
        {MetaWindowIds::QmMetaMerge, 0,
         [](std::shared_ptr<QmViewControllerDependencies> dependencies, std::shared_ptr<Services::Engine::ITransform> parent,
            float positionOffset) -> std::shared_ptr<IMetaWindowController> {
             return std::make_shared<Engine::QmMetaMergeWindowController>(std::move(dependencies), std::move(parent),
                                                                          positionOffset);
         }},
        {MetaWindowIds::Garage, 1,
         [](std::shared_ptr<QmViewControllerDependencies> dependencies, std::shared_ptr<Services::Engine::ITransform> parent,
            float positionOffset) -> std::shared_ptr<IMetaWindowController> {
             // Filled before the call that moves `dependencies` away, for the same reason as in
             // `ServicedWindow`.
             auto game = std::make_shared<GarageGameServices>();
             game->MergeQuestService = dependencies->MergeQuestService;
             game->CarCollectionService = dependencies->CarCollectionService;
             game->ParticleService = dependencies->ParticleService;
             return std::make_shared<Engine::GarageWindowController>(std::move(dependencies), std::move(game),
                                                                     std::move(parent), positionOffset);
         }},
        // Its flag is always off: the footer keeps its button switched off and the window never loads.
        ServicedWindow<MissionWindowController>(MetaWindowIds::Mission, 2),
    };
}

// The base is initialised first and takes a copy of `dependencies`; only then is the pointer moved
// into `game_`. Moving it into the base call would leave `game_` null.
QmMetaGameMenuController::QmMetaGameMenuController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                                   std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                   std::shared_ptr<IQmMetaMenuTutorial> tutorial,
                                                   std::vector<QmMetaWindowSlot> windowRow)
    : MenuController(dependencies, std::move(viewParent)),
      game_(std::move(dependencies)),
      tutorial_(std::move(tutorial)),
      windowRow_(std::move(windowRow)) {}

// Both subscriptions are null if `OnInstantiate` never got as far as making them.
QmMetaGameMenuController::~QmMetaGameMenuController() {
    if (levelUpSubscription_) {
        levelUpSubscription_->Dispose();
    }
    if (dailyRewardSubscription_) {
        dailyRewardSubscription_->Dispose();
    }
}

std::shared_ptr<QmMetaFooterController> QmMetaGameMenuController::FooterController() const {
    return GetLoadedViewController<QmMetaFooterController>(Platform::String("IQmFooterFrame"));
}

std::shared_ptr<QmMetaHeaderController> QmMetaGameMenuController::HeaderController() const {
    return GetLoadedViewController<QmMetaHeaderController>(Platform::String("IQmHeaderFrame"));
}

// Inside the class this name means the method, so the type of the same name has to be written with
// `Engine::`. The merge window and input blocker getters do likewise.
std::shared_ptr<Engine::LevelUpPopupController> QmMetaGameMenuController::LevelUpPopupController() const {
    return GetLoadedViewController<Engine::LevelUpPopupController>(Platform::String(LevelUpPopupId));
}

std::shared_ptr<Engine::QmMetaMergeWindowController> QmMetaGameMenuController::QmMetaMergeWindowController() const {
    return GetLoadedViewController<Engine::QmMetaMergeWindowController>(Platform::String(MetaWindowIds::QmMetaMerge));
}

std::shared_ptr<IMetaWindowController> QmMetaGameMenuController::GarageWindowController() const {
    return WindowController(MetaWindowIds::Garage);
}

std::shared_ptr<Engine::InputBlockerFrameController> QmMetaGameMenuController::InputBlockerFrameController() const {
    return GetLoadedViewController<Engine::InputBlockerFrameController>(
        Platform::String(Engine::InputBlockerFrameController::ViewId));
}

// Made on first use and then kept. `weak_from_this` is empty until a shared pointer owns the menu,
// so this can't be called from the constructor. The screens hold the menu weakly; a strong pointer
// would make a cycle, since the menu owns them.
std::shared_ptr<IFtueScreens> QmMetaGameMenuController::FtueScreens() {
    if (!ftueScreens_) {
        ftueScreens_ = std::make_shared<QmMetaFtueScreens>(
            std::dynamic_pointer_cast<QmMetaGameMenuController>(weak_from_this().lock()));
    }
    return ftueScreens_;
}

std::shared_ptr<IMetaWindowController> QmMetaGameMenuController::WindowController(const Platform::String& id) const {
    return GetLoadedViewController<IMetaWindowController>(id);
}

std::shared_ptr<IMetaWindowController> QmMetaGameMenuController::GetActiveWindowController() const {
    return FooterController()->ActiveWindowController();
}

// Makes each controller, then links them in a second pass. The windows share `windowParent` with
// the footer, so moving that one rect moves the whole row.
ViewControllerList QmMetaGameMenuController::CreateSubViewControllers() {
    const std::shared_ptr<Services::Engine::IRectTransform> windowParent = View->WindowParent();
    const float width = windowParent->Width();
    // Remembered so that `LayOutWindowRow` can tell a real change of width from a resize that
    // leaves it as it was.
    rowWidth_ = width;
    std::vector<std::shared_ptr<IMetaWindowController>> windows;
    for (const QmMetaWindowSlot& slot : windowRow_) {
        windows.push_back(slot.Make(game_, windowParent, static_cast<float>(slot.Offset) * width));
    }
    // The header keeps this callback and the menu keeps the header, so a strong pointer here would
    // keep both alive for good. Once the menu is gone, a press just reports false.
    std::weak_ptr<IViewController> weak = weak_from_this();
    auto header = std::make_shared<QmMetaHeaderController>(
        game_,
        [weak](Platform::String windowId, Platform::CancellationToken ct) -> Platform::Task<bool> {
            auto menu = std::dynamic_pointer_cast<QmMetaGameMenuController>(weak.lock());
            if (!menu) {
                return Platform::FromResult(false);
            }
            return menu->PressNavigateToWindowButton(std::move(windowId), std::move(ct));
        },
        View->HeaderFrame());
    auto footer = std::make_shared<QmMetaFooterController>(game_, View->QmFooterFrame(), windowParent, windows);
    ViewControllerList controllers{header, footer};
    controllers.push_back(std::make_shared<Engine::InputBlockerFrameController>(Dependencies, View->InputBlockerFrame()));
    controllers.push_back(SoundController::Create(game_, View->SoundParentFrame(),
                                                  View->SoundParentFrame()->SoundParent()));
    controllers.push_back(ParticleController::Create(game_, View->ParticleParentFrame(),
                                                     View->ParticleParentFrame()->ParticleParent()));
    controllers.push_back(std::make_shared<Engine::LevelUpPopupController>(game_, Platform::String(LevelUpPopupId)));
    // The store comes before the merge window in the row, so the merge window has to be found in a
    // full pass before the links are set below. It stays null when the given row has none.
    std::shared_ptr<Engine::QmMetaMergeWindowController> merge;
    for (const auto& window : windows) {
        controllers.push_back(window);
        if (auto found = std::dynamic_pointer_cast<Engine::QmMetaMergeWindowController>(window)) {
            merge = found;
        }
    }
    // The first matching branch wins, so a merge, garage or store window is never also linked
    // through `IQmMetaWindowNeighbours`. That interface is the way in for other window types; a
    // window that fits no branch gets no links.
    for (const auto& window : windows) {
        if (window == merge) {
            merge->SetMetaHeaderController(header);
            merge->SetMetaFooterController(footer);
        } else if (auto garage = std::dynamic_pointer_cast<Engine::GarageWindowController>(window)) {
            garage->SetMetaHeaderController(header);
            garage->SetMetaFooterController(footer);
        } else if (auto store = std::dynamic_pointer_cast<QmStoreWindowController>(window)) {
            store->SetMetaHeaderController(header);
            store->SetMetaFooterController(footer);
            store->SetMetaMergeWindowController(merge);
        } else if (auto neighbour = std::dynamic_pointer_cast<IQmMetaWindowNeighbours>(window)) {
            neighbour->SetMetaNeighbours(header, footer, merge);
        }
    }
    return controllers;
}

Platform::Task<bool> QmMetaGameMenuController::OnInstantiate(Platform::CancellationToken ct) {
    // Holds the menu for the life of the coroutine. Without it the last outside owner could let go
    // during an await, and the members used afterwards would be gone. The other coroutines here do
    // the same.
    auto keep = weak_from_this().lock();
    co_await MenuController::OnInstantiate(ct);
    if (ViewRef<QmMetaGameMenu> menu = View.template As<QmMetaGameMenu>()) {
        // The view stores this callback and the controller holds the view, so the capture is weak
        // to avoid a cycle.
        std::weak_ptr<IViewController> weak = weak_from_this();
        menu->Resized = [weak] {
            if (auto self = std::dynamic_pointer_cast<QmMetaGameMenuController>(weak.lock())) {
                self->LayOutWindowRow();
            }
        };
    }
    if (auto root = UIRoot(); root && root->InputModule()) {
        root->InputModule()->AddDebugButtonListener(
            DebugButtonHandler::Bind(this, &QmMetaGameMenuController::OpenDebugWindowAndWaitForHide));
    }
    // Subscribed after the base step, because the handlers look up loaded controllers such as the
    // merge window and the level-up popup.
    levelUpSubscription_ = game_->PlayerService->SubscribeToLevelUpEvent(
        Listener<Models::LevelUpData>::Bind(this, &QmMetaGameMenuController::OnLevelUp));
    dailyRewardSubscription_ = game_->PlayerService->SubscribeToDailyRewardClaimedEvent(
        Listener<Models::DailyRewardData>::Bind(this, &QmMetaGameMenuController::OnDailyRewardClaimed));
    co_return true;
}

// The handler is bound again to the same object and method as in `OnInstantiate`; the two places
// must name the same pair. The root or its input module may be missing, and then there is nothing
// to remove.
void QmMetaGameMenuController::OnUnload() {
    MenuController::OnUnload();
    if (auto root = UIRoot(); root && root->InputModule()) {
        root->InputModule()->RemoveDebugButtonListener(
            DebugButtonHandler::Bind(this, &QmMetaGameMenuController::OpenDebugWindowAndWaitForHide));
    }
}

// Swaps the menu for the debug window and back: hide, show, wait, show again. Does nothing without
// a debug window, and only logs when it is already open, so a second press can't start a second
// swap.
Platform::Task<> QmMetaGameMenuController::OpenDebugWindowAndWaitForHide(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (!DebugWindowController) {
        co_return;
    }
    const Platform::String caller("OpenDebugWindowAndWaitForHide");
    if (DebugWindowController->IsShown()) {
        Log::LogMessage(Logger(), "<color=yellow>Trying to open debug window while it is already open</color>", caller);
        co_return;
    }
    co_await WithCancel(Hide(ct), ct, caller);
    co_await WithCancel(DebugWindowController->Show(ct), ct, caller);
    // Looks once per frame whether the window has closed. Cancellation is checked after each frame
    // and throws, in which case the menu is not shown again from here.
    while (DebugWindowController->IsShown()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
    co_await WithCancel(Show(ct), ct, caller);
}

// Moves the windows to their places for a new row width. If the width goes from 1000 to 1200, the
// garage moves from 1000 to 1200 and the store from -2000 to -2400.
void QmMetaGameMenuController::LayOutWindowRow() {
    if (!View) {
        return;
    }
    const float width = View->WindowParent()->Width();
    // Written as `!(width > 0)` so that NaN is turned away along with zero and negative widths.
    // `rowWidth_` then keeps the last usable width, and the next good one is compared with that.
    if (width == rowWidth_ || !(width > 0)) {
        return;
    }
    rowWidth_ = width;
    for (const QmMetaWindowSlot& slot : windowRow_) {
        // Searched directly in the map, so a resize that comes before a window is loaded just
        // skips it.
        if (auto found = LoadedViewControllers.find(slot.Id); found != LoadedViewControllers.end()) {
            if (auto window = std::dynamic_pointer_cast<IMetaWindowController>(found->second)) {
                window->PlaceInRow(static_cast<float>(slot.Offset) * width);
            }
        }
    }
    // Comes after the windows have moved, since the footer puts the row on the active window's new
    // place.
    if (auto found = LoadedViewControllers.find("IQmFooterFrame"); found != LoadedViewControllers.end()) {
        std::dynamic_pointer_cast<QmMetaFooterController>(found->second)->FollowActiveWindow();
    }
}

// The music and the tutorial belong to the first show only; a return from the debug window comes
// through here as well and must not start them again.
Platform::Task<bool> QmMetaGameMenuController::OnShow(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await MenuController::OnShow(ct);
    if (shownBefore_) {
        co_return true;
    }
    // Set before the await, so a second show that comes while the sound call is pending already
    // counts as a later one.
    shownBefore_ = true;
    co_await WithCancel(game_->SoundService->PlaySound(Services::SoundType::BackgroundMusic, 1.0f, ct), ct);
    // A preference that was never stored reads as 0 and so starts the tutorial. A menu made
    // without a tutorial skips it.
    if (Platform::PreferenceStore::Current().GetInt("ftuecompleted", 0) == 0 && tutorial_) {
        auto self = std::dynamic_pointer_cast<QmMetaGameMenuController>(keep);
        // Started but not awaited: the show finishes while the script is still running. Awaiting
        // it would hold up whoever waits for the menu to appear.
        Platform::Task<> run = tutorial_->FtueFunnel(self, game_, ct);
        (void)run;
    }
    co_return true;
}

Platform::Task<bool> QmMetaGameMenuController::Reset(Platform::CancellationToken ct) {
    return FooterController()->Reset(ct);
}

// Presses the real footer button instead of switching the window itself, so navigation from the
// header takes the same path as a player's press. The token is not used. An id without a button
// throws when the task is awaited.
Platform::Task<bool> QmMetaGameMenuController::PressNavigateToWindowButton(Platform::String windowId,
                                                                          Platform::CancellationToken) {
    auto keep = weak_from_this().lock();
    for (const auto& button : View->QmFooterFrame()->FooterButtons()) {
        if (button->Id() == windowId) {
            co_return co_await button->NavigateButton()->Press();
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

// Puts the rewards in the holder straight away but shows the popups one at a time. Each call waits
// for the task of the call before it and leaves its own for the next: if levels 5 and 6 arrive
// together, level 6 adds its items at once, then waits until level 5 is done with its popup and
// its flights.
Platform::Task<bool> QmMetaGameMenuController::OnLevelUp(Models::LevelUpData data, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnLevelUp");
    Platform::TaskCompletionSource<bool> done;
    // Read and replaced with no await in between, so two calls can't both wait on the same
    // predecessor.
    const Platform::Task<bool> previous = lastLevelUp_;
    lastLevelUp_ = done.GetTask();
    try {
        // Requested before the items are added but awaited after, so a blocked popup does not
        // delay the rewards.
        const Platform::Task<bool> blocker = game_->PlayerService->GetLevelUpPopupBlocker(ct);
        std::vector<Platform::String> items;
        // A null list counts as no rewards; the holder is then given an empty list.
        if (!data.RewardMergeItemIds.IsNull()) {
            items.assign(data.RewardMergeItemIds.begin(), data.RewardMergeItemIds.end());
        }
        co_await WithCancel(QmMetaMergeWindowController()->MergeBoardController()->AddMergeItemsToHolder(items, ct), ct,
                            caller);
        co_await WithCancel(blocker, ct, caller);
        co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(100), ct);
        // An earlier level-up's popup closes before this one opens; however it ended.
        try {
            co_await WithCancel(previous, ct, caller);
        } catch (const Platform::OperationCanceledException&) {
            // Only this call's own cancellation ends it; a cancellation that came from the earlier
            // level-up is passed over.
            if (ct.IsCancellationRequested()) {
                throw;
            }
        } catch (const std::exception&) {
        }
        co_await WithCancel(game_->SoundService->PlaySound(Services::SoundType::ExperienceGain, 1.0f, ct), ct);
        co_await WithCancel(LevelUpPopupController()->ShowAndWaitForConfirmation(LevelUpContent(data), ct), ct, caller);
        co_await FlyLevelUpRewards(data, ct);
    } catch (...) {
        // A failed or cancelled level-up must still complete its task, or each later one would
        // wait on it for good. False is set rather than the error, which goes to this call's own
        // caller.
        done.TrySetResult(false);
        throw;
    }
    done.TrySetResult(true);
    co_return true;
}

// Flies the energy to its bar in the header, then each reward item to the merge window's footer
// button. Its log entries carry the name of `OnLevelUp`, the step it belongs to.
Platform::Task<> QmMetaGameMenuController::FlyLevelUpRewards(Models::LevelUpData data, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnLevelUp");
    if (data.ReplenishedEnergy > 0) {
        // A missing bar or a failed energy flight is logged and the item flights still follow;
        // only cancellation leaves the method from here.
        try {
            const Shared::Option<ViewRef<IResourceBar>> bar = HeaderController()->GetResourceBar("QmEnergy");
            if (bar.HasValue()) {
                co_await WithCancel(game_->ParticleService->PlayParticles(
                                        ParticleData(ParticleType::FlyingResourceEnergy, data.ReplenishedEnergy,
                                                     View->RectTransform(), bar.Value()->Icon()->RectTransform(), true,
                                                     {}, Shared::Option<Platform::Vector2>(Platform::Vector2(0, 150))),
                                        ct),
                                    ct, caller);
            } else {
                Log::LogError(Logger(), "Could not find resource bar for QmEnergy", caller);
            }
        } catch (const Platform::OperationCanceledException&) {
            throw;
        } catch (const Platform::Exception& error) {
            Log::LogException(Logger(), error, caller);
        }
    }
    const std::shared_ptr<QmMetaFooterController> footer = FooterController();
    // With the merge window on screen the item flights are left out, and the sprite factory is not
    // loaded at all.
    if (footer->ActiveWindowViewTypeName() == MetaWindowIds::QmMetaMerge) {
        co_return;
    }
    ViewRef<IQmFooterNavigationButtonFrame> target = footer->GetFooterButton(MetaWindowIds::QmMetaMerge);
    const std::shared_ptr<MergeItemViewAssetFactory> factory = co_await WithCancel(
        AssetService()->LoadScriptable<MergeItemViewAssetFactory>(Platform::String("MergeItemViewAssetFactory"), ct), ct,
        caller);
    const int n = data.RewardMergeItemIds.IsNull() ? 0 : static_cast<int>(data.RewardMergeItemIds.size());
    for (int i = 0; i < n; ++i) {
        const Platform::String& id = data.RewardMergeItemIds[static_cast<size_t>(i)];
        Platform::Ref<Platform::Sprite> sprite;
        // An item without a sprite is logged and skipped, but its place stays empty, because `n`
        // counts all the rewards. With three items and no sprite for the second, the others still
        // start at -200 and 200.
        if (!factory || !factory->GetSpriteOfItem(id, sprite)) {
            Log::LogError(Logger(), "Could not find sprite for merge item " + id.Value(), caller);
            continue;
        }
        // Side by side, 200 units apart and centred on the source.
        const float x = static_cast<float>(100 - 100 * n + 200 * i);
        // Awaited inside the loop, so the next item is not sent until the call for this one has
        // completed.
        co_await WithCancel(game_->ParticleService->PlayParticles(
                                ParticleData(ParticleType::FlyingMergeItem, 1, View->RectTransform(),
                                             target->RectTransform(), true,
                                             Shared::Option<Platform::Ref<Platform::Sprite>>(sprite),
                                             Shared::Option<Platform::Vector2>(Platform::Vector2(x, 0))),
                                ct),
                            ct, caller);
    }
}

// Takes the same route into the holder as a level-up, with a sound but no popup, flight or queue.
// The sound comes after the items are in, so a failed add stays silent.
Platform::Task<bool> QmMetaGameMenuController::OnDailyRewardClaimed(Models::DailyRewardData data,
                                                                   Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    std::vector<Platform::String> items;
    if (!data.RewardMergeItemIds.IsNull()) {
        items.assign(data.RewardMergeItemIds.begin(), data.RewardMergeItemIds.end());
    }
    co_await WithCancel(QmMetaMergeWindowController()->MergeBoardController()->AddMergeItemsToHolder(items, ct), ct,
                        Platform::String("OnDailyRewardClaimed"));
    co_await WithCancel(game_->SoundService->PlaySound(Services::SoundType::ExperienceGain, 1.0f, ct), ct);
    co_return true;
}

std::shared_ptr<IMenuController> QmMetaGameMenuFactory::Create(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                               std::shared_ptr<Services::Engine::ITransform> transform) {
    // The menu needs the game's services, which the general type does not offer. The cast gives
    // null for a null pointer as well as for another type, so both throw here instead of failing
    // later inside the menu.
    auto game = std::dynamic_pointer_cast<QmViewControllerDependencies>(dependencies);
    if (!game) {
        throw Platform::InvalidCastException(
            "Unable to cast object of type ViewControllerDependencies to type QmViewControllerDependencies.");
    }
    return std::make_shared<QmMetaGameMenuController>(std::move(game), std::move(transform), Tutorial);
}

}  // namespace Korvel::Views::Engine
