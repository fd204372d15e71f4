/*
 * Keeps the item frames on screen in step with a merge board model. OnInstantiate loads the board,
 * lays out the tiles and builds a frame for each item; from then on database updates and OnShow go
 * through ResyncMergeItems, which matches frames to items by id. CurrentMergeBoard is the state
 * the visuals read, so it has to be assigned before frames are built or refreshed. Board and
 * holder frames share one container and differ by their parent and by the delegates installed on
 * them, which call back into the controller through weak pointers. Coroutines that need the
 * controller across an await hold a shared pointer to it, while work started from plain methods is
 * detached and logs its own failures.
 */
#include "merge/merge_board_controller.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/i_saving_service.h"
#include "content/localizations_base.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "board/i_merge_service.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/random.h"
#include "platform/runtime/format.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"
#include "progression/merge_quest_models.h"
#include "progression/player_models.h"
#include "services/service_extensions.h"
#include "views/layout_helpers.h"
#include "views/view_extensions.h"

namespace Korvel::Views::Engine {

namespace {

using Shared::TaskExtension::WithCancel;
namespace Log = Services::KorvelLoggerExtensions;
using Models::MergeBoardModel;
using Models::MergeItemConfigurationModel;
using Models::MergeItemModel;
using Services::BoardPosition;

constexpr const char* FtueCompletedKey = "ftuecompleted";
constexpr const char* TutorialCompletedKey = "tutorialcompleted";

// The walled-in look is picked at random, unseeded, as the engine's random range does.
Platform::Random& BoxedInRandom() {
    static Platform::Random random;
    return random;
}

// An unset key reads as 0, so the callers treat "never stored" and "not completed" alike.
int Preference(const char* key) { return Platform::PreferenceStore::Current().GetInt(key, 0); }

// A board delegate: the controller's operation while the controller lives, else a refusal. It has a
// type of its own so that a resync sees a frame that holds it already and leaves it be.
template <auto Member>
struct BoardDelegate {
    std::weak_ptr<MergeBoardController> controller;
    template <typename... Args>
    Platform::Task<bool> operator()(Args... args) const {
        // The lock lasts just until the operation has returned its task. An operation that
        // suspends must therefore keep the controller alive itself, which is what the `keep`
        // locals in the coroutines below are for.
        if (auto self = controller.lock()) {
            return ((*self).*Member)(args...);
        }
        return Platform::FromResult(false);
    }
};

// A named type rather than a lambda, so that InstallBoardDelegates can ask a slot through target()
// whether it holds this refusal already.
struct RefuseFromHolder {
    Platform::Task<bool> operator()(ViewRef<IMergeItemFrame>, Platform::CancellationToken) const {
        return Platform::FromResult(false);
    }
};

template <auto Member, typename Signature>
void InstallDelegate(std::function<Signature>& slot, const std::weak_ptr<MergeBoardController>& controller) {
    // target() gives null when the slot is empty or holds another kind of callable, such as the
    // refusing lambdas of SetAsHolderItem. Those are then replaced, which is how a frame that
    // leaves the holder gets its board operations back.
    const auto* held = slot.template target<BoardDelegate<Member>>();
    // Neither pointer ordering before the other means that both share one owner. This compares the
    // controllers without locking them, and two empty pointers count as equal too.
    if (held != nullptr && !held->controller.owner_before(controller) && !controller.owner_before(held->controller)) {
        return;
    }
    slot = BoardDelegate<Member>{controller};
}

// Detached work: a failure ends that work only, and is logged, never lost.
Platform::Task<> Detach(Platform::Task<bool> task, std::shared_ptr<Shared::IKorvelLogger> logger, const char* caller) {
    // Cancellation ends the work without a log line, since it is the normal end when a token is
    // cancelled. The bool result is dropped, so start work this way only if its outcome does not
    // matter to the caller.
    try {
        co_await task;
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& error) {
        Log::LogException(logger, error, Platform::String(caller));
    }
}
Platform::Task<> Detach(Platform::Task<> task, std::shared_ptr<Shared::IKorvelLogger> logger, const char* caller) {
    try {
        co_await task;
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& error) {
        Log::LogException(logger, error, Platform::String(caller));
    }
}

// False for an empty or unreadable text. Read `result` only after true has come back.
bool ParseReloadTime(const Platform::String& text, Platform::DateTime& result) {
    if (text.IsNullOrEmpty()) {
        return false;
    }
    return Platform::DateTime::TryParse(text.Value(), result);
}

}  // namespace

// Without game services the controller still shows a board; the code that goes through game_ tests
// HasGame() first, and new uses have to do the same.
MergeBoardController::MergeBoardController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                           Platform::String id, ViewRef<IMergeBoardFrame> viewParent)
    : MergeBoardController(std::move(dependencies), nullptr, std::move(id), std::move(viewParent)) {}

MergeBoardController::MergeBoardController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                           std::shared_ptr<MergeBoardGameServices> game, Platform::String id,
                                           ViewRef<IMergeBoardFrame> viewParent)
    : ViewController(std::move(dependencies), std::move(id), std::move(viewParent)), game_(std::move(game)) {}

Platform::Task<bool> MergeBoardController::OnAppRefocus(Platform::String, Platform::CancellationToken ct) {
    return ValidateMergeActions(ct);
}

Platform::Task<bool> MergeBoardController::OnAppUnfocus(Platform::String, Platform::CancellationToken ct) {
    return ValidateMergeActions(ct);
}

MergeBoardController::~MergeBoardController() = default;

// Measured on the device's UTC clock, not on TrueNow(), which the reload times use. LastActionTime
// has to come from the same clock; 2500 ms since then gives 2.5.
float MergeBoardController::SecondsSinceLastAction() const {
    const Platform::TimeSpan since = Platform::DateTime::UtcNow() - LastActionTime;
    return static_cast<float>(since.TotalMilliseconds() / 1000.0);
}

Platform::DateTime MergeBoardController::TrueNow() const { return TimeModel().CurrentTrueTime(); }

ViewControllerList MergeBoardController::CreateSubViewControllers() {
    return {std::make_shared<RefillEnergyPopupController>(Dependencies)};
}

std::shared_ptr<RefillEnergyPopupController> MergeBoardController::OutOfEnergyConfirmationPopupController() const {
    return GetLoadedViewController<RefillEnergyPopupController>(Platform::String("IRefillEnergyPopup"));
}

Platform::Task<bool> MergeBoardController::PlaySound(Services::SoundType sound, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // A missing sound service is not a failure: the result is true either way, so callers need not
    // test for it.
    if (Dependencies->SoundService) {
        co_await WithCancel(Dependencies->SoundService->PlaySound(sound, 1.0f, ct), ct);
    }
    co_return true;
}

// ------------------------------------------------------------------ start-up

Platform::Task<bool> MergeBoardController::LoadFactories(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    ViewRef<MergeBoardFrame> frame = View.template As<MergeBoardFrame>();
    // A view of another frame type has no factory fields or keys to fill in, so there is nothing
    // to load and the result is true.
    if (!frame) {
        co_return true;
    }
    // A factory that is already set on the frame wins over the key, and a second call loads
    // nothing again.
    if (!frame->MergeItemFactoryField && !frame->MergeItemFactoryKey.IsNullOrEmpty()) {
        frame->MergeItemFactoryField = co_await WithCancel(
            AssetService()->LoadScriptable<MergeItemViewAssetFactory>(frame->MergeItemFactoryKey, ct), ct,
            Platform::String("OnInstantiate"));
    }
    if (!frame->MergeTileFactoryField && !frame->MergeTileFactoryKey.IsNullOrEmpty()) {
        frame->MergeTileFactoryField = co_await WithCancel(
            AssetService()->LoadScriptable<MergeTileViewAssetFactory>(frame->MergeTileFactoryKey, ct), ct,
            Platform::String("OnInstantiate"));
    }
    co_return frame->MergeItemFactoryField && frame->MergeTileFactoryField;
}

Platform::Task<bool> MergeBoardController::OnInstantiate(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnInstantiate");
    lifetimeToken_ = ct;
    co_await LoadFactories(ct);
    // The board comes first because the later steps depend on it: its configuration gives the tile
    // layout, and the key of the saved action queue is made from it. On an error the method stops
    // before any tile or item exists.
    Services::Result<Models::MergeBoardDTO> loaded = co_await WithCancel(GetMergeBoardFromDisk(Id(), ct), ct, caller);
    if (loaded.IsError()) {
        Log::LogError(Logger(), "Unable to get merge board with id " + Id() + " - Unable to initialize", caller);
        co_return false;
    }
    CurrentMergeBoard = loaded.Model.MergeBoard;
    ValidatedMergeBoard = CurrentMergeBoard;
    co_await WithCancel(Database()->Upsert(CurrentMergeBoard, ct, caller), ct);
    BoardViewData = CreateMergeBoardTiles(ValidatedMergeBoard.Configuration);

    const Platform::String queueKey = Services::MergeActionQueueModel::CreateId(ValidatedMergeBoard);
    Shared::Option<Services::MergeActionQueueModel> savedQueue = co_await WithCancel(
        Dependencies->SavingService->GetSavedData<Services::MergeActionQueueModel>(queueKey, ct), ct, caller);
    if (savedQueue.HasValue()) {
        MergeActionQueue = savedQueue.Value();
        // A queue left from an earlier run is validated first. If that succeeds, the board it
        // produced replaces the one from disk; if not, the board from disk stays in use.
        if (co_await WithCancel(ValidateMergeActions(ct), ct, caller)) {
            CurrentMergeBoard = MergeActionQueue.MergeBoardAfterActionValidation;
        }
    } else {
        MergeActionQueue = Services::MergeActionQueueModel();
        MergeActionQueue.SetId(queueKey);
        MergeActionQueue.ActionsBeforeValidation = 10;
        // With no actions queued yet, the board before and after validation is the same one.
        MergeActionQueue.MergeBoardBeforeActionValidation = CurrentMergeBoard;
        MergeActionQueue.MergeBoardAfterActionValidation = CurrentMergeBoard;
    }
    // Needs BoardViewData from the tile step above, as the item frames take their size and cell
    // positions from it.
    InitializeBoard(CurrentMergeBoard, ct);

    std::weak_ptr<IViewController> weak = weak_from_this();
    // Subscribed after the frames exist, because an update runs ResyncMergeItems against them. The
    // callback holds a weak pointer, so the subscription does not keep the controller alive, and
    // an update that arrives after its end is dropped.
    ViewExtensions::SubscribeToUpdateWithId<MergeBoardModel>(
        *View, *Database(), ValidatedMergeBoard.ID,
        [weak](const MergeBoardModel& board, Platform::CancellationToken token) {
            if (auto self = std::dynamic_pointer_cast<MergeBoardController>(weak.lock())) {
                self->OnMergeBoardUpdated(board, token);
            }
        },
        ct);
    // The queue now lives in MergeActionQueue. Deleting the stored copy keeps the next start from
    // picking up the same actions again.
    co_await WithCancel(Dependencies->SavingService->DeleteSavedData(queueKey, ct, true), ct);
    co_return true;
}

Platform::Task<Services::Result<Models::MergeBoardDTO>> MergeBoardController::GetMergeBoardFromDisk(
    Platform::String mergeBoardId, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("GetMergeBoardFromDisk");
    Shared::Option<MergeBoardModel> saved = co_await WithCancel(
        Dependencies->SavingService->GetSavedData<MergeBoardModel>(Platform::String(MergeBoardModel::MetaMergeBoard), ct),
        ct, caller);
    // A saved board counts only together with the completed first-time preference. If that still
    // reads 0, a new board is created even though a save exists. The save is looked up under one
    // fixed key; mergeBoardId matters just for a new board.
    if (!saved.HasValue() || Preference(FtueCompletedKey) == 0) {
        co_return co_await WithCancel(Dependencies->MergeService->CreateNewMergeBoard(mergeBoardId, ct), ct, caller);
    }
    co_return Services::Result<Models::MergeBoardDTO>(Models::MergeBoardDTO(saved.Value()));
}

MergeBoardViewData MergeBoardController::CreateMergeBoardTiles(const Models::MergeBoardConfigurationModel& configuration) {
    MergeBoardViewData viewData(*View->MergeBoardParent(), configuration);
    std::shared_ptr<IViewAssetFactory<IMergeBoardTileFrame>> factory = View->MergeBoardTileFactory();
    for (const BoardPosition& cell : configuration.GetAllTilePositions()) {
        ViewRef<IMergeBoardTileFrame> tile;
        // The null test must come first, since the call dereferences the factory. Either failure
        // gives up on the whole layout and returns empty view data instead of a partly filled one.
        if (!factory || !ViewExtensions::TryCreateCopyWithErrorHandling(
                            *factory, Platform::String("IMergeBoardTileFrame"), View->MergeBoardParent(), tile)) {
            return MergeBoardViewData();
        }
        tile->SceneObject()->SetActive(true);
        tile->RectTransform()->SetAnchoredPosition(viewData.CalculateTilePosition(cell));
        tile->RectTransform()->SetSizeDelta(viewData.DeltaSize);
        tile->SetBoardPosition(cell);
        tile->SetMergeItemPosition(viewData.CalculateMergeItemPosition(cell));
        // The cell's text tells the copies of one template apart, and the same string serves as
        // the object's name and the view's id.
        const Platform::String name = Platform::Format("{0}-{1}", tile->SceneObject()->Name(), cell.ToString());
        tile->SceneObject()->SetName(name);
        tile->SetId(name);
        View->MergeBoardTileContainer()->Add(tile);
    }
    return viewData;
}

void MergeBoardController::InitializeBoard(const MergeBoardModel& board, Platform::CancellationToken ct) {
    // Old frames go first. Otherwise the ids of a board that is initialized again would be found
    // in the container, and its items would be skipped as duplicates.
    View->MergeItemContainer()->RemoveAllWithDispose();
    for (const MergeItemModel& item : board.MergeItems) {
        // Of two items with one id the first gets the frame. The check works because each frame is
        // added to the container before the next item is looked at.
        if (DoesMergeItemExist(item.ID)) {
            Log::LogError(Logger(), "Merge item " + item.ID + " already exists on merge board " + board.ID + " - skipping",
                          "InitializeAllMergeItemsInMergeBoard");
            continue;
        }
        ViewRef<IMergeItemFrame> frame = CreateMergeBoardMergeItem(BoardViewData, item, ct);
        if (frame) {
            View->MergeItemContainer()->Add(frame);
        } else {
            Log::LogError(Logger(), "Failed to create merge item frame for " + item.ID, "InitializeAllMergeItemsInMergeBoard");
        }
    }
    const Shared::Option<MergeItemModel> first = board.PeekNextHolderItem();
    // Each holder item gets a frame, but just the next one in line is shown. With items A, B and C
    // waiting and A next, B and C are built inactive and wait for their turn.
    if (first.HasValue()) {
        for (const MergeItemModel& item : board.MergeItemHolder) {
            ViewRef<IMergeItemFrame> frame = CreateHolderMergeItem(item, ct);
            if (frame) {
                View->MergeItemContainer()->Add(frame);
                const bool shown = item == first.Value();
                frame->SceneObject()->SetActive(shown);
                SetAsHolderItem(frame, shown);
            }
        }
    }
    if (HasGame()) {
        std::weak_ptr<IViewController> weak = weak_from_this();
        if (game_->MergeQuestService) {
            // The weak capture lets the quest service outlive the controller. Once the controller
            // is gone the handler answers true, unlike the board delegates, which answer false in
            // that case.
            game_->MergeQuestService->SubscribeToMergeQuestCompletedEvent(
                [weak](Models::MergeQuestCompleteData data, Platform::CancellationToken token) -> Platform::Task<bool> {
                    if (auto self = std::dynamic_pointer_cast<MergeBoardController>(weak.lock())) {
                        return self->OnMergeQuestCompleted(std::move(data), token);
                    }
                    return Platform::FromResult(true);
                });
        }
        Guide = std::make_shared<PassiveMergeGuide>(
            std::dynamic_pointer_cast<MergeBoardController>(weak_from_this().lock()), Logger(), game_->Footer);
        Guide->Start(ct);
        if (ViewRef<IButtonElement> skip = View->MergeInfoBoxFrame()->ItemCooldownSkipButton()) {
            skip->AddListener(ElementListener::BindWeak(
                std::weak_ptr<MergeBoardController>(std::dynamic_pointer_cast<MergeBoardController>(weak_from_this().lock())),
                &MergeBoardController::OnItemCooldownHardCurrencySkipButtonPressed));
        }
    }
    // Comes last because the frames were rebuilt: it drops a selection that may refer to a
    // disposed frame and hides the skip button until an item is selected.
    ClearInfoBox(ct);
}

// An item is boxed in when it is cobwebbed, has a boxed-in image and is surrounded by cobwebs on
// CurrentMergeBoard. The boxed-in image and the item image are switched in opposite ways, so the
// box hides what is inside; a frame without the box image keeps its item visible.
void MergeBoardController::ShowBoxedIn(ViewRef<IMergeItemFrame> frame) {
    const MergeItemModel& model = frame->Model();
    bool boxed = false;
    if (model.IsCobWebbed && frame->BoxedInImage()) {
        boxed = CurrentMergeBoard.IsSurroundedByCobwebs(model.BoardPosition);
        const std::vector<Platform::Ref<Platform::Sprite>> sprites = frame->BoxedInSprites();
        // The empty test protects the index: Next(n) yields 0 to n - 1, so three sprites give 0, 1
        // or 2, while an empty list has no valid index. The box then keeps the sprite it has.
        if (boxed && !sprites.empty()) {
            frame->BoxedInImage()->SpriteRef = sprites[static_cast<std::size_t>(
                BoxedInRandom().Next(static_cast<int32_t>(sprites.size())))];
        }
    }
    if (frame->BoxedInImage()) {
        frame->BoxedInImage()->GetSceneObject().SetActive(boxed);
    }
    if (frame->ItemImage()) {
        frame->ItemImage()->GetSceneObject().SetActive(!boxed);
    }
}

// Returns the finished frame without adding it to the container; that is the caller's part. An
// empty handle means that the id is already on the board or that no copy could be made.
ViewRef<IMergeItemFrame> MergeBoardController::CreateMergeBoardMergeItem(const MergeBoardViewData& viewData,
                                                                         const MergeItemModel& model,
                                                                         Platform::CancellationToken ct) {
    if (DoesMergeItemExist(model.ID)) {
        Log::LogError(Logger(), "Merge item " + model.ID + " already exists on the merge board " + CurrentMergeBoard.ID,
                      "CreateMergeBoardMergeItem");
        return {};
    }
    ViewRef<IMergeItemFrame> frame;
    std::shared_ptr<IViewAssetFactory<IMergeItemFrame>> factory = View->MergeItemFactory();
    if (!factory || !ViewExtensions::TryCreateCopyWithErrorHandling(*factory, model.Configuration.TYPEID,
                                                                   View->MergeItemParent(), frame)) {
        return {};
    }
    frame->SetId(model.ID);
    frame->SetModel(model);
    frame->SceneObject()->SetName(frame->SceneObject()->Name() + "-" + model.Configuration.TYPEID + "-" + model.ID);
    // Kept inactive while the overlays and the model are applied, so that no half-prepared item
    // shows. AssignToMergeBoardPosition below switches it on.
    frame->SceneObject()->SetActive(false);
    frame->RectTransform()->SetSizeDelta(viewData.DeltaSize);
    if (frame->CobWebImage()) {
        frame->CobWebImage()->GetSceneObject().SetActive(model.IsCobWebbed);
    }
    if (frame->GetDraggable()) {
        frame->GetDraggable()->ToggleDragging(!model.IsCobWebbed);
    }
    // Detached because this method is not a coroutine and the check may have to wait for the quest
    // service. The checkmark can therefore appear after the frame does.
    Detach(SetCheckmark(frame, ct), Logger(), "SetCheckmark");
    ShowBoxedIn(frame);
    Detach(UpdateCreatorItemVisual(frame, true, ct), Logger(), "UpdateCreatorItemVisual");
    UpdateReloadVisualToFrame(frame, ct);
    // Has to be the last step: it sets the parent, the delegates and the position, and then the
    // frame is visible and can be used by the player.
    AssignToMergeBoardPosition(frame);
    return frame;
}

// Like CreateMergeBoardMergeItem, but under the holder's parent and with the size from
// BoardViewData, so the tile layout must exist by now. The caller adds the frame to the container.
ViewRef<IMergeItemFrame> MergeBoardController::CreateHolderMergeItem(const MergeItemModel& model,
                                                                     Platform::CancellationToken ct) {
    if (DoesMergeItemExist(model.ID)) {
        Log::LogError(Logger(),
                      "Merge item " + model.ID + " already exists on the merge board " + CurrentMergeBoard.ID +
                          " - You probably called this method more times than should be called",
                      "CreateHolderMergeItem");
        return {};
    }
    ViewRef<IMergeItemFrame> frame;
    std::shared_ptr<IViewAssetFactory<IMergeItemFrame>> factory = View->MergeItemFactory();
    if (!factory || !ViewExtensions::TryCreateCopyWithErrorHandling(*factory, model.Configuration.TYPEID,
                                                                   View->MergeItemHolder()->HolderParent(), frame)) {
        return {};
    }
    frame->SetId(model.ID);
    frame->SceneObject()->SetName(frame->SceneObject()->Name() + "-" + model.Configuration.TYPEID + "-" + model.ID);
    frame->SetModel(model);
    frame->RectTransform()->SetSizeDelta(BoardViewData.DeltaSize);
    // Cobwebs and the boxed-in look belong to cells of the board, so a waiting item shows neither,
    // whatever the template had switched on.
    for (const auto& overlay : {frame->CobWebImage(), frame->BoxedInImage()}) {
        if (overlay) {
            overlay->GetSceneObject().SetActive(false);
        }
    }
    if (frame->ClockObject()) {
        frame->ClockObject()->SetActive(false);
    }
    Detach(SetCheckmark(frame, ct), Logger(), "SetCheckmark");
    // A lone holder item is by necessity the next one and can be shown at once. With more of them
    // this passes false, and InitializeBoard or ResyncMergeItems activates the right one
    // afterwards.
    SetAsHolderItem(frame, CurrentMergeBoard.HolderItemCount() == 1);
    Detach(UpdateCreatorItemVisual(frame, true, ct), Logger(), "UpdateCreatorItemVisual");
    return frame;
}

std::weak_ptr<MergeBoardController> MergeBoardController::WeakSelf() {
    // weak_from_this() is typed for the base class, hence the lock and cast. If no shared pointer
    // owns the controller the result is empty, and delegates made from it refuse.
    return std::dynamic_pointer_cast<MergeBoardController>(weak_from_this().lock());
}

void MergeBoardController::InstallBoardDelegates(IMergeItemFrame& frame, const std::weak_ptr<MergeBoardController>& self) {
    InstallDelegate<&MergeBoardController::MergeItems>(frame.TryMerge, self);
    InstallDelegate<&MergeBoardController::MoveMergeItem>(frame.TryMove, self);
    InstallDelegate<&MergeBoardController::SpawnFromCreatorItem>(frame.TrySpawnItem, self);
    InstallDelegate<&MergeBoardController::CollectResourceItem>(frame.TryCollectItem, self);
    InstallDelegate<&MergeBoardController::OnItemDragStart>(frame.OnItemDragStart, self);
    InstallDelegate<&MergeBoardController::SelectItem>(frame.TrySelectItem, self);
    // Undoes the holder callback that SetAsHolderItem installed, so an item on the board can't be
    // taken from the holder a second time.
    if (frame.TryMoveFromHolder.target<RefuseFromHolder>() == nullptr) {
        frame.TryMoveFromHolder = RefuseFromHolder{};
    }
}

void MergeBoardController::SetAsBoardItem(ViewRef<IMergeItemFrame> frame) {
    IMergeItemFrame& item = *frame;
    SetAsBoardItem(item, *item.RectTransform(), View->MergeItemParent(), WeakSelf());
}

// The frame is alive for the whole call (frames are freed only between frames), so its handle is
// looked at once by the caller; a resync makes this call for every item on the board.
void MergeBoardController::SetAsBoardItem(IMergeItemFrame& frame, Services::Engine::IRectTransform& rect,
                                          const std::shared_ptr<Services::Engine::IRectTransform>& parent,
                                          const std::weak_ptr<MergeBoardController>& self) {
    rect.SetParent(parent, true);
    const MergeItemModel& model = frame.Model();
    if (const Platform::Ref<Draggable> draggable = frame.GetDraggable()) {
        // Cobwebbed items stay where they are. Setting this on each pass also gives dragging back
        // to an item that came from the holder, where it is switched off.
        draggable->ToggleDragging(!model.IsCobWebbed);
    }
    InstallBoardDelegates(frame, self);
    frame.AnimateCreatorItem(model.CanSpawnFromCreator());
    frame.SceneObject()->SetActive(true);
}

void MergeBoardController::AssignToMergeBoardPosition(ViewRef<IMergeItemFrame> frame) {
    AssignToMergeBoardPosition(*frame, View->MergeItemParent(), WeakSelf());
}

void MergeBoardController::AssignToMergeBoardPosition(IMergeItemFrame& frame,
                                                      const std::shared_ptr<Services::Engine::IRectTransform>& parent,
                                                      const std::weak_ptr<MergeBoardController>& self) {
    const std::shared_ptr<Services::Engine::IRectTransform> rect = frame.RectTransform();
    SetAsBoardItem(frame, *rect, parent, self);
    // Set after SetAsBoardItem has changed the parent, because an anchored position is measured
    // against the parent's rectangle.
    rect->SetAnchoredPosition(CellPosition(frame.Model().BoardPosition));
}

void MergeBoardController::SetAsHolderItem(ViewRef<IMergeItemFrame> frame, bool asActive) {
    std::shared_ptr<Services::Engine::IRectTransform> holderParent = View->MergeItemHolder()->HolderParent();
    frame->RectTransform()->SetParent(holderParent, true);
    // The item sits on the slot itself: its lower-left corner on the slot's.
    frame->RectTransform()->SetAnchoredPosition(Platform::Vector2(0, 0));
    if (frame->GetDraggable()) {
        frame->GetDraggable()->ToggleDragging(false);
    }
    // A waiting item can be neither merged nor moved by a drag. These lambdas are not
    // BoardDelegate types, so InstallDelegate sees them as foreign and replaces them once the item
    // is on the board.
    frame->TryMerge = [](ViewRef<IMergeItemFrame>, ViewRef<IMergeItemFrame>, Platform::CancellationToken) {
        return Platform::FromResult(false);
    };
    frame->TryMove = [](ViewRef<IMergeItemFrame>, ViewRef<IMergeBoardTileFrame>, Platform::CancellationToken) {
        return Platform::FromResult(false);
    };
    std::weak_ptr<MergeBoardController> weak =
        std::dynamic_pointer_cast<MergeBoardController>(weak_from_this().lock());
    // The frame belongs to the controller's view, so a strong pointer here could keep the
    // controller alive through its own frames.
    frame->TryMoveFromHolder = [weak](ViewRef<IMergeItemFrame> item, Platform::CancellationToken ct) {
        if (auto self = weak.lock()) {
            return self->MoveMergeItemFromHolder(item, ct);
        }
        return Platform::FromResult(false);
    };
    frame->SceneObject()->SetActive(asActive);
    // The slot is set when a frame becomes active but is not cleared when one becomes inactive.
    // Whoever removes the frame in the slot has to clear it, as ResyncMergeItems does.
    if (asActive) {
        View->MergeItemHolder()->SetMergeItem(frame);
    }
    frame->AnimateHolderItem(asActive);
}

// ------------------------------------------------------------------ resync and saving

void MergeBoardController::OnMergeBoardUpdated(const MergeBoardModel& updatedMergeBoard, Platform::CancellationToken ct) {
    // The old ids are collected before CurrentMergeBoard is overwritten below; afterwards there
    // would be nothing to compare with.
    std::set<std::string> before;
    for (const MergeItemModel& item : CurrentMergeBoard.MergeItems) {
        before.insert(item.ID.Value());
    }
    // True if at least one board item is new. From A and B to B and C it is true because of C;
    // from A and B to B alone it is false. Items in the holder do not count.
    const bool added = std::any_of(updatedMergeBoard.MergeItems.begin(), updatedMergeBoard.MergeItems.end(),
                                   [&](const MergeItemModel& item) { return !before.contains(item.ID.Value()); });
    ValidatedMergeBoard = updatedMergeBoard;
    // Assigned before the resync, since creating frames reads CurrentMergeBoard for the boxed-in
    // look and for the number of holder items.
    CurrentMergeBoard = updatedMergeBoard;
    ResyncMergeItems(updatedMergeBoard, ct);
    // Items put on the board from elsewhere (the developer tools) may complete a quest too.
    if (added && HasGame() && game_->MergeQuestService) {
        Detach(game_->MergeQuestService->MergeQuestStatusChanged(ct), Logger(), "OnMergeBoardUpdated");
    }
}

// Makes the frames match the model in one pass: a frame whose id is still in the model is reused,
// a missing one is created, and what is left over at the end is disposed. The container is emptied
// first and refilled in model order, board items before holder items.
void MergeBoardController::ResyncMergeItems(const MergeBoardModel& mergeBoard, Platform::CancellationToken ct) {
    // Looked up once for the whole pass rather than once for every item.
    const std::shared_ptr<IViewContainer<IMergeItemFrame>> container = View->MergeItemContainer();
    const std::shared_ptr<Services::Engine::IRectTransform> itemParent = View->MergeItemParent();
    const std::weak_ptr<MergeBoardController> self = WeakSelf();
    // The frames by id: a hash map over the ids, which are kept (unmoved) beside it.
    const IViewContainer<IMergeItemFrame>::ViewList frames = container->RemoveAllAndReturn();
    std::vector<Platform::String> ids;
    // This reserve is required, not just faster. The map's keys are views into these strings, and
    // if the vector grew it would move them and leave the keys dangling.
    ids.reserve(frames.size());
    std::unordered_map<std::string_view, ViewRef<IMergeItemFrame>> previous;
    previous.reserve(frames.size());
    for (const ViewRef<IMergeItemFrame>& frame : frames) {
        if (frame) {
            ids.push_back(frame->Id());
            previous.emplace(ids.back().Value(), frame);
        }
    }
    for (const MergeItemModel& item : mergeBoard.MergeItems) {
        ViewRef<IMergeItemFrame> frame;
        if (auto found = previous.find(item.ID.Value()); found != previous.end()) {
            frame = found->second;
            // Erasing marks the frame as used, so the map ends up holding just the frames whose
            // items are gone. The handle is copied first because the erase destroys the entry.
            previous.erase(found);
            IMergeItemFrame& reused = *frame;
            // Most items of a resync are unchanged: comparing costs less than a copy.
            if (!(reused.Model() == item)) {
                reused.SetModel(item);
            }
            // Done for unchanged items too, so a frame that was left off its cell returns to where
            // the model has it, and one that came from the holder becomes a board item.
            AssignToMergeBoardPosition(reused, itemParent, self);
        } else {
            // The container holds just the frames put back so far. An id listed twice in the model
            // finds no old frame the second time, is refused as existing, and is logged and
            // skipped.
            frame = CreateMergeBoardMergeItem(BoardViewData, item, ct);
            if (!frame) {
                Log::LogError(Logger(), "Failed to create merge item frame for " + item.ID, "ResyncMergeItems");
                continue;
            }
        }
        container->Add(frame);
    }
    for (const MergeItemModel& item : mergeBoard.MergeItemHolder) {
        ViewRef<IMergeItemFrame> frame;
        if (auto found = previous.find(item.ID.Value()); found != previous.end()) {
            frame = found->second;
            previous.erase(found);
            frame->SetModel(item);
            // Reused holder frames are first made inactive. The next item is picked after the
            // loop, so the one shown before does not stay visible beside the new one.
            SetAsHolderItem(frame, false);
        } else {
            frame = CreateHolderMergeItem(item, ct);
            if (!frame) {
                continue;
            }
        }
        container->Add(frame);
    }
    const Shared::Option<MergeItemModel> first = mergeBoard.PeekNextHolderItem();
    if (first.HasValue()) {
        ViewRef<IMergeItemFrame> frame;
        // Found through the container because the loop above has already added it, whether it was
        // reused or new. Nothing happens here if its frame could not be made.
        if (container->TryGet(first.Value().ID, frame)) {
            SetAsHolderItem(frame, true);
            Detach(UpdateCreatorItemVisual(frame, false, ct), Logger(), "UpdateCreatorItemVisual");
        }
    }
    // The frames of items gone, in the order of their ids.
    std::vector<std::pair<std::string_view, ViewRef<IMergeItemFrame>>> gone(previous.begin(), previous.end());
    // A hash map has no fixed order, so sorting makes the order of disposal repeatable. The views
    // still point into `ids`, which lives until the method ends.
    std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, frame] : gone) {
        // The holder slot must let go of the frame before it is disposed, or it would go on
        // referring to an item that no longer exists.
        if (View->MergeItemHolder()->MergeItem() == frame) {
            View->MergeItemHolder()->SetMergeItem(nullptr);
        }
        frame->Dispose();
    }
}

Platform::Task<bool> MergeBoardController::OnShow(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnShow");
    // Updates are held off until the resync is done, so OnMergeBoardUpdated can't run on a board
    // that is about to be replaced. They are switched on again at the end.
    ViewExtensions::DisableAllSubscriptions(*View);
    Services::Result<Models::MergeBoardDTO> board =
        co_await WithCancel(Dependencies->MergeService->GetMergeBoard(Id(), ct), ct, caller);
    if (board.IsError()) {
        Log::LogError(Logger(), "Unable to get merge board with id " + Id() + " - Unable to initialize", caller);
        co_return false;
    }
    CurrentMergeBoard = board.Model.MergeBoard;
    ValidatedMergeBoard = CurrentMergeBoard;
    ResyncMergeItems(CurrentMergeBoard, ct);
    ViewExtensions::EnableAllSubscriptions(*View);
    co_return true;
}

Platform::Task<bool> MergeBoardController::OnHide(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // Runs before the subscriptions are switched off, so a board update that comes while
    // validation is under way can still reach the frames. Its result becomes the result of hiding.
    const bool validated = co_await WithCancel(ValidateMergeActions(ct), ct, Platform::String("OnHide"));
    ViewExtensions::DisableAllSubscriptions(*View);
    co_return validated;
}

// Saves CurrentMergeBoard, reads the stored board back and puts that copy into the database, so
// the database gets what the saving service really returns. False means that the read found
// nothing, and the database is then left as it was.
Platform::Task<bool> MergeBoardController::SaveCurrentMergeBoard(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("SaveCurrentMergeBoard");
    co_await WithCancel(Dependencies->SavingService->SaveData(CurrentMergeBoard, ct, true), ct);
    Shared::Option<MergeBoardModel> readBack = co_await WithCancel(
        Dependencies->SavingService->GetSavedData<MergeBoardModel>(Platform::String(MergeBoardModel::MetaMergeBoard), ct),
        ct, caller);
    if (!readBack.HasValue()) {
        Log::LogError(Logger(), "Should never happen, can't find merge board from prefs", caller);
        co_return false;
    }
    co_await WithCancel(Database()->Upsert(readBack.Value(), ct, caller), ct);
    co_return true;
}

Platform::Task<bool> MergeBoardController::AddActionToQueue(MergeBoardModel, Shared::Option<Services::MergeBoardAction>,
                                                            Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // What gets stored is CurrentMergeBoard, so a change has to be made there before this call.
    co_await WithCancel(SaveCurrentMergeBoard(ct), ct, Platform::String("AddActionToQueue"));
    co_return true;
}

// ------------------------------------------------------------------ queries

bool MergeBoardController::DoesMergeItemExist(const Platform::String& mergeItemId) const {
    // Covers the holder as well as the board, as both kinds of frame sit in this container.
    return View->MergeItemContainer()->Contains(mergeItemId);
}

ViewRef<IMergeItemFrame> MergeBoardController::GetMergeItem(const Platform::String& mergeItemId) const {
    return View->MergeItemContainer()->Get(mergeItemId);
}

// Looks through the frames one by one and throws if none has the position, so call it only for a
// cell known to be occupied.
ViewRef<IMergeItemFrame> MergeBoardController::GetMergeItem(BoardPosition position) const {
    for (const ViewRef<IMergeItemFrame>& frame : View->MergeItemContainer()->GetAll()) {
        if (frame && frame->Model().BoardPosition == position) {
            return frame;
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

bool MergeBoardController::TryGetMergeItem(const Platform::String& mergeItemId, ViewRef<IMergeItemFrame>& frame) const {
    return View->MergeItemContainer()->TryGet(mergeItemId, frame);
}

std::vector<ViewRef<IMergeItemFrame>> MergeBoardController::GetAllMergeItems() const {
    // A separate list, so callers may add or remove frames in the container while they walk
    // through it.
    std::vector<ViewRef<IMergeItemFrame>> frames;
    for (const ViewRef<IMergeItemFrame>& frame : View->MergeItemContainer()->GetAll()) {
        frames.push_back(frame);
    }
    return frames;
}

bool MergeBoardController::HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) const {
    for (const ViewRef<IMergeItemFrame>& frame : View->MergeItemContainer()->GetAll()) {
        if (frame && frame->Model().Configuration.Id() == configurationId) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ selection and visuals

Platform::Task<bool> MergeBoardController::SelectItem(ViewRef<IMergeItemFrame> frame, bool draggingItem,
                                                      Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("SelectItem");
    // False means that the item is boxed in, in which case the selection has been cleared, or that
    // the player configuration could not be loaded. Either way this item does not become the
    // selected one.
    if (!co_await UpdateItemInfoBox(frame, ct)) {
        co_return false;
    }
    // A dragged item becomes the selection without the indicator, which marks a resting item.
    if (draggingItem) {
        co_await WithCancel(View->HideSelectionIndicator(ct), ct, caller);
        SelectedItem = frame;
        co_return true;
    }
    // Compares ids, not handles. The first selection of A returns true and a second one in a row
    // returns false, which lets the caller tell a repeated tap from a new selection; after B was
    // selected, A returns true again.
    if (SelectedItem && SelectedItem->Model().ID == frame->Model().ID) {
        co_await WithCancel(View->ShowSelectionIndicator(frame, ct), ct, caller);
        co_return false;
    }
    co_await WithCancel(View->ShowSelectionIndicator(frame, ct), ct, caller);
    SelectedItem = frame;
    co_return true;
}

Platform::Task<bool> MergeBoardController::UpdateItemInfoBox(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // Tested before any text is set, so the info box does not give away what a boxed-in item is.
    if (frame->BoxedInImage() && frame->BoxedInImage()->GetSceneObject().ActiveSelf()) {
        ClearInfoBox(ct);
        co_return false;
    }
    ViewRef<IQmMetaMergeInfoBoxFrame> info = View->MergeInfoBoxFrame();
    const MergeItemModel& model = frame->Model();
    // Works on a copy because '+' is turned into '.' to fit the dotted localization keys: a TYPEID
    // of "Wood+3" would be looked up as "MergeItems.Items.Wood.3".
    std::string key = model.Configuration.TYPEID.Value();
    for (char& c : key) {
        if (c == '+') {
            c = '.';
        }
    }
    info->ItemNameText()->SetText(LocalizationService()->GetLocalizedTextOrDefault(Platform::String("MergeItems.Items." + key)));
    info->ItemLevelText()->SetText(
        Services::Localizations::GetLocalization(LocalizationService(), Platform::String("MergeItems.Labels.Level"),
                                                 {Platform::String(std::to_string(model.Configuration.MergeTier))})
            ->GetLocalizedText());
    // Stays 0 when there is no player service to ask.
    int32_t skipCost = 0;
    if (HasGame() && game_->PlayerService) {
        Shared::Option<Models::PlayerConfigurationModel> configuration = co_await WithCancel(
            game_->PlayerService->LoadConfigurations(ct), ct, Platform::String("UpdateItemInfoBox"));
        if (!configuration.HasValue()) {
            co_return false;
        }
        skipCost = configuration.Value().SkipCreatorCooldownHCCost;
    }
    Platform::DateTime end;
    // The order of the tests matters, as `end` has a value only after ParseReloadTime returned
    // true. The last test covers a model still marked as reloading whose time is over: with an end
    // of 12:00:30 the button shows at 12:00:10 and is gone at 12:00:30.
    const bool reloading = HasGame() && model.IsReloading() && ParseReloadTime(model.ReloadedDateTimeString, end) &&
                           end > TrueNow();
    if (ViewRef<IButtonElement> skip = info->ItemCooldownSkipButton()) {
        skip->SceneObject()->SetActive(reloading);
    }
    if (ViewRef<ITextElement> skipText = info->ItemCooldownSkipButtonText()) {
        skipText->SetText(Platform::Format("{0} {1}", skipCost, SpriteIcon::GemsIcon));
    }
    co_return true;
}

void MergeBoardController::ClearInfoBox(Platform::CancellationToken ct) {
    ViewRef<IQmMetaMergeInfoBoxFrame> info = View->MergeInfoBoxFrame();
    if (info) {
        info->ItemNameText()->SetText(Platform::String(""));
        info->ItemLevelText()->SetText(Platform::String(""));
        if (ViewRef<IButtonElement> skip = info->ItemCooldownSkipButton()) {
            skip->SceneObject()->SetActive(false);
        }
    }
    SelectedItem = nullptr;
    // Detached so that plain methods such as InitializeBoard can call this. SelectedItem is
    // already cleared by then, so the state does not depend on how long the indicator takes to
    // hide.
    Detach(WithCancel(View->HideSelectionIndicator(ct), ct, Platform::String("ClearInfoBox")), Logger(), "ClearInfoBox");
}

Platform::Task<> MergeBoardController::SetCheckmark(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (!HasGame() || !game_->MergeQuestService || !frame->CheckmarkImage()) {
        co_return;
    }
    // A cobwebbed item gets no checkmark, whatever the quests need, so the quest service is not
    // asked.
    if (frame->Model().IsCobWebbed) {
        frame->HideCheckmark();
        co_return;
    }
    const bool needed = co_await WithCancel(
        game_->MergeQuestService->IsItemNeededInActiveQuests(frame->Model().Configuration.TYPEID, ct), ct,
        Platform::String("SetCheckmark"));
    // The frame may have been disposed during the await, so the handle is tested again before use.
    if (frame) {
        needed ? frame->ShowCheckmark(ct) : frame->HideCheckmark();
    }
}

Platform::Task<bool> MergeBoardController::UpdateCreatorItemVisual(ViewRef<IMergeItemFrame> frame, bool reset,
                                                                 Platform::CancellationToken ct) {
    // The creator-full finger is a tutorial hint between the first-time and the later tutorial.
    const MergeItemModel& model = frame->Model();
    const bool full = model.IsCreatorFull() && !model.InStack();
    // The hint needs both preferences: first-time 1 with tutorial 0 shows it on a full creator
    // outside a stack, while 0 and 0 or 1 and 1 hide it. The animation is detached, so awaiting
    // this method does not wait for it to finish.
    if (model.IsCreator && full && Preference(FtueCompletedKey) != 0 && Preference(TutorialCompletedKey) == 0) {
        Detach(frame->AnimateCreatorFull(reset, ct), Logger(), "UpdateCreatorItemVisual");
    } else {
        frame->HideCreatorFull();
    }
    return Platform::FromResult(true);
}

void MergeBoardController::UpdateReloadVisualToFrame(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct) {
    const MergeItemModel& model = frame->Model();
    if (!model.IsReloading()) {
        if (frame->ClockObject()) {
            frame->ClockObject()->SetActive(false);
        }
        return;
    }
    if (frame->ClockObject()) {
        frame->ClockObject()->SetActive(true);
    }
    frame->AnimateCreatorItem(false);
    Platform::DateTime end;
    if (!ParseReloadTime(model.ReloadedDateTimeString, end)) {
        return;
    }
    // The model stores the end of the reload, so the start is worked out from it: an end of
    // 12:10:00 with a cooldown of 600 seconds gives 12:00:00. The indicator needs both to show the
    // share that is left.
    const Platform::DateTime start = end - Platform::TimeSpan::FromSeconds(model.Configuration.CooldownSeconds);
    // A new reload loop replaces the old one: two loops would play the refill twice.
    frame->CancelReloadTask();
    auto source = std::make_shared<Platform::CancellationTokenSource>();
    // The frame keeps the source, so its CancelReloadTask can stop this loop when a new one takes
    // over. The game's token is passed separately and ends the loop as well.
    frame->SetCooldownCancelTokenSource(source);
    frame->SetReloadAnimationTask(
        Detach(ReloadIndicatorAnimation(frame, end, start, source->Token(), ct), Logger(), "ReloadIndicatorAnimation"));
}

Platform::Task<> MergeBoardController::ReloadIndicatorAnimation(ViewRef<IMergeItemFrame> frame, Platform::DateTime endTime,
                                                                Platform::DateTime startTime, Platform::CancellationToken stop,
                                                                Platform::CancellationToken ct) {
    // Holds just a weak pointer, unlike the other coroutines here: the loop lasts as long as the
    // cooldown and must not keep the controller alive for that time.
    std::weak_ptr<IViewController> weak = weak_from_this();
    Platform::DateTime current = TrueNow();
    // Tells a reload that ended before the loop began from one that ends while it runs. The refill
    // animation and sound are played just for the second case.
    const bool alreadyOver = current >= endTime;
    const double total = (endTime - startTime).TotalSeconds();
    while (current < endTime) {
        if (!frame) {
            co_return;
        }
        // The fill falls from 1 at the start to 0 at the end: 15 of 60 seconds gone gives 1 - 15 /
        // 60 = 0.75. A total of zero or less would make the division meaningless, so the image is
        // then left alone.
        if (frame->ReloadIndicatorImage() && total > 0) {
            frame->ReloadIndicatorImage()->SetFillAmount(
                static_cast<float>(1.0 - (current - startTime).TotalSeconds() / total));
        }
        auto self = std::dynamic_pointer_cast<MergeBoardController>(weak.lock());
        if (!self) {
            co_return;
        }
        // Read before the wait and used after it, so the picture trails the clock by about a
        // second and the end is noticed up to about a second late.
        current = self->TrueNow();
        // Released before the delay; otherwise the controller would be held alive through each
        // wait after all.
        self.reset();
        // The game's token ends the wait too, so that nothing waits on past the board's life.
        co_await Platform::Delay(Platform::TimeSpan::FromSeconds(1), ct);
        // `stop` does not interrupt the delay, so a loop that was replaced ends at its next
        // waking. The frame is tested too, as it may be gone by then.
        if (stop.IsCancellationRequested() || ct.IsCancellationRequested() || !frame) {
            co_return;
        }
    }
    auto self = std::dynamic_pointer_cast<MergeBoardController>(weak.lock());
    if (!self || !frame) {
        co_return;
    }
    if (frame->ClockObject()) {
        frame->ClockObject()->SetActive(false);
    }
    if (!alreadyOver) {
        frame->AnimateCreatorItem(true);
        Detach(frame->AnimateCreatorRefilled(ct), self->Logger(), "ReloadIndicatorAnimation");
        co_await self->PlaySound(Services::SoundType::CreatorRefilled, ct);
    }
    co_await self->UpdateCreatorItemVisual(frame, true, ct);
    // Refreshes the box for whatever is selected now, so the skip button disappears if this was
    // the item being reloaded.
    if (self->SelectedItem) {
        co_await self->UpdateItemInfoBox(self->SelectedItem, ct);
    }
}

// Copies the item's state from CurrentMergeBoard into its frame, so the board has to be changed
// first. If the id is no longer on the board the frame keeps its old model and the result is
// false.
bool MergeBoardController::UpdateMergeItemFrameModel(ViewRef<IMergeItemFrame> frame) {
    const Shared::Option<MergeItemModel> model = CurrentMergeBoard.GetMergeItemOrDefault(frame->Model().ID);
    if (!model.HasValue()) {
        Log::LogError(Logger(), "Couldn't find merge item model with id " + frame->Model().ID, "UpdateMergeItemFrameModel");
        return false;
    }
    frame->SetModel(model.Value());
    return true;
}

// Finds the first pair in container order that the player could merge now. Both handles are empty
// when it returns false.
bool MergeBoardController::GetAnyMergableItemSet(ViewRef<IMergeItemFrame>& frame1, ViewRef<IMergeItemFrame>& frame2) const {
    const std::vector<ViewRef<IMergeItemFrame>> frames = GetAllMergeItems();
    frame1 = nullptr;
    frame2 = nullptr;
    auto boxed = [](const ViewRef<IMergeItemFrame>& frame) {
        return frame->BoxedInImage() && frame->BoxedInImage()->GetSceneObject().ActiveSelf();
    };
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // list. Starting j at i + 1 tests each pair once: four frames give at most six pairs.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            const MergeItemModel& a = frames[i]->Model();
            const MergeItemModel& b = frames[j]->Model();
            const bool canMerge = CurrentMergeBoard.CanMerge(a, b);
            // One cobwebbed item in the pair is allowed, two are not, since neither could then be
            // dragged onto the other. Boxed-in and stacked items are ruled out on either side.
            if (canMerge && !boxed(frames[i]) && !boxed(frames[j]) && !(a.IsCobWebbed && b.IsCobWebbed) &&
                !a.InStack() && !b.InStack()) {
                frame1 = frames[i];
                frame2 = frames[j];
                return true;
            }
        }
    }
    return false;
}

bool MergeBoardController::ActivateMergeGuideEffect(Platform::CancellationToken ct) {
    ViewRef<IMergeItemFrame> first;
    ViewRef<IMergeItemFrame> second;
    if (!GetAnyMergableItemSet(first, second)) {
        return false;
    }
    // Remembered so that DisableMergeGuideEffect can stop the same two frames later. When no pair
    // is found, the frames remembered before stay as they are.
    GuidedMergeItemFrame1 = first;
    GuidedMergeItemFrame2 = second;
    Detach(WithCancel(first->AnimateMergeGuideBounce(ct), ct, Platform::String("ActivateMergeGuideEffect")), Logger(),
           "ActivateMergeGuideEffect");
    Detach(WithCancel(second->AnimateMergeGuideBounce(ct), ct, Platform::String("ActivateMergeGuideEffect")), Logger(),
           "ActivateMergeGuideEffect");
    return true;
}

void MergeBoardController::DisableMergeGuideEffect(Platform::CancellationToken) {
    for (const ViewRef<IMergeItemFrame>& frame : {GuidedMergeItemFrame1, GuidedMergeItemFrame2}) {
        // A guided item may have been merged away or disposed since the effect began, and before
        // the first guide both handles are empty.
        if (frame) {
            frame->DisableMergeGuideBounce();
        }
    }
}

}  // namespace Korvel::Views::Engine
