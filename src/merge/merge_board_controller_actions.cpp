/*
 * Carries out the player's actions on the merge board, then sets up the window that holds the
 * board and the idle guide that hints at merges. A board action asks CurrentMergeBoard first and
 * returns early if it refuses; after that the frames in the view are brought into line, and the
 * board is queued or saved. The coroutines share LastActionTime, the selected item, the count of
 * energy spends under way and the open refill offer, so these can change across a co_await. Two
 * kinds of token matter: a frame's token may end with that frame, so work that must outlive the
 * frame goes on under lifetimeToken_. The guide runs apart from this in its own loop and reaches
 * the board controller through a weak pointer.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "board/i_merge_service.h"
#include "content/i_saving_service.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "merge/merge_board_controller.h"
#include "monetization/analytics_event.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/engine/preference_store.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"
#include "progression/merge_quest_models.h"
#include "progression/player_models.h"
#include "views/particle_effects.h"
#include "views/view_extensions.h"

namespace Korvel::Views::Engine {

namespace {

using Shared::TaskExtension::WithCancel;
namespace Log = Services::KorvelLoggerExtensions;
using Models::MergeBoardModel;
using Models::MergeItemConfigurationModel;
using Models::MergeItemModel;
using Services::BoardPosition;
using Services::MergeBoardAction;

Platform::String MissingConfiguration(const Platform::String& id) {
    return "Unable to find merge item configuration with id " + id +
           ". Have you configured it correctly to game data?";
}

// A whole number written as text; false for anything else, so that bad content is refused
// before the item leaves the board.
bool ParseAmount(const Platform::String& text, int32_t& amount) {
    // Content may leave the amount unset, and Value() is read only once the text is known to hold
    // something.
    if (text.IsNullOrEmpty()) {
        return false;
    }
    const std::string& value = text.Value();
    const char* begin = value.data();
    const char* end = value.data() + value.size();
    // from_chars takes a leading minus but not a plus, so "+5" needs its sign stepped over to be
    // read as 5.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    // from_chars stops at the first character that does not fit, so "12a" and "1.5" parse a number
    // but leave stop short of end and are refused. A number too large for int32_t sets error, as
    // does empty text after a plus. On false the caller must not use amount, which may already
    // hold the 12 of "12a".
    const auto [stop, error] = std::from_chars(begin, end, amount);
    return error == std::errc() && stop == end;
}

// The first resource with this id wins. None keeps a missing record apart from a balance of zero,
// though both callers then treat it as nothing to spend.
Shared::Option<Models::QmResourceModel> FindResource(const Models::PlayerModel& player, const char* id) {
    for (const Models::QmResourceModel& resource : player.Resources) {
        if (resource.ID == id) {
            return Shared::Option<Models::QmResourceModel>(resource);
        }
    }
    return Shared::Option<Models::QmResourceModel>::None();
}

// The sign is stored apart from the size: Amount 5 with Negative set gives -5. Balances must pass
// through here before they are compared with a price, or a debt would look like money.
int32_t SignedAmount(const Models::QmResourceModel& resource) {
    return resource.Negative ? -resource.Amount : resource.Amount;
}

// Lets a task go on without the caller waiting for its end. The result and any Platform::Exception
// are dropped, so use it for visuals and not for work whose failure matters. The task is taken by
// value, which keeps it in this coroutine's own frame while it is awaited.
Platform::Task<> Forget(Platform::Task<bool> task) {
    try {
        co_await task;
    } catch (const Platform::Exception&) {
    }
}

}  // namespace

// ------------------------------------------------------------------ moves, merges and the holder

// Tiers 1 to 7 rise through the seven tones, tier 8 starts again; a tier below 1 stays in range.
Services::SoundType MergeBoardController::MergeTone(int32_t tier) {
    // The remainder in C++ keeps the sign of the dividend, hence the second +7 and %7. Tier 1
    // gives step 0, tier 7 gives 6, tier 8 gives 0 again, and tier 0 gives (-1 + 7) % 7 = 6
    // instead of -1.
    const int32_t step = ((tier - 1) % 7 + 7) % 7;
    // The sum is a valid sound only while the seven rising tones stand one after another in the
    // enum, starting at RisingTone1.
    return static_cast<Services::SoundType>(static_cast<int32_t>(Services::SoundType::RisingTone1) + step);
}

// Picking an item up already counts as activity, before it is known whether the drag ends in a
// move, a merge or nothing. Board and frame stay as they are here.
Platform::Task<bool> MergeBoardController::OnItemDragStart(ViewRef<IMergeItemFrame>, Platform::CancellationToken) {
    LastActionTime = Platform::DateTime::UtcNow();
    return Platform::FromResult(true);
}

// Moves an item to another tile. The board decides first; the frame takes on the new model only
// after a yes, and glides back to its old cell after a no.
Platform::Task<bool> MergeBoardController::MoveMergeItem(ViewRef<IMergeItemFrame> moved,
                                                         ViewRef<IMergeBoardTileFrame> targetTile,
                                                         Platform::CancellationToken ct) {
    // Holds the controller until the coroutine ends, because members are used after each
    // suspension. With no shared owner, lock() gives an empty pointer, where shared_from_this()
    // would throw. The other coroutines of this class open the same way.
    auto keep = weak_from_this().lock();
    const Platform::String caller("MoveMergeItem");
    // The guard is a local of the coroutine, so it stays in force across the awaits below and ends
    // on each way out, exceptions included.
    ViewExtensions::ScopedSubscriptionDisable scope = ViewExtensions::DisableSubscriptionsInScope(*View);
    // A copy taken before the move: its cell is where the frame returns to if the board refuses.
    const MergeItemModel model = moved->Model();
    MergeItemModel movedModel;
    if (!CurrentMergeBoard.TryMoveMergeItem(model.ID, targetTile->BoardPosition(), movedModel)) {
        co_await WithCancel(moved->AnimateMoveFail(CellPosition(model.BoardPosition), ct), ct, caller);
        co_return false;
    }
    // The frame gets its new cell before the animation starts, so whoever reads its model during
    // the glide sees what the board already holds.
    moved->SetModel(movedModel);
    co_await WithCancel(moved->AnimateMoveSuccess(targetTile->MergeItemPosition(), ct), ct, caller);
    const MergeBoardAction action = MergeBoardAction::Create(
        Platform::String(MergeBoardAction::MoveMergeItem),
        {Platform::ObjectValue(CurrentMergeBoard.ID), Platform::ObjectValue(moved->Id()),
         Platform::ObjectValue(targetTile->BoardPosition())});
    co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>(action), ct), ct, caller);
    LastActionTime = Platform::DateTime::UtcNow();
    co_return true;
}

// Swaps box and item image for the frames near a position. It asks the board about the cobwebs as
// they are now, so it must run after the change on the board, as MergeItems does.
void MergeBoardController::RevealAreaAroundPosition(BoardPosition position) {
    const float px = static_cast<float>(position.X);
    const float py = static_cast<float>(position.Y);
    for (const ViewRef<IMergeItemFrame>& frame : GetAllMergeItems()) {
        const BoardPosition cell = frame->Model().BoardPosition;
        const float dx = static_cast<float>(cell.X) - px;
        const float dy = static_cast<float>(cell.Y) - py;
        // Distance is measured in cells from centre to centre: a direct neighbour lies at 1, a
        // diagonal one at about 1.41. A cell at exactly the radius is left out.
        if (std::sqrt(dx * dx + dy * dy) >= CobWebRevealRadius) {
            continue;
        }
        // The box and the item are opposites, so one flag drives both: a cell still surrounded
        // shows its box, a freed one its item. A frame may lack either image, hence the checks
        // below.
        const bool boxed = CurrentMergeBoard.IsSurroundedByCobwebs(cell);
        if (frame->BoxedInImage()) {
            frame->BoxedInImage()->GetSceneObject().SetActive(boxed);
        }
        if (frame->ItemImage()) {
            frame->ItemImage()->GetSceneObject().SetActive(!boxed);
        }
    }
}

// Merges one item onto another. The checks and lookups come before TryMergeItems, so a refusal
// there leaves the board untouched and sends the dragged frame home. After it the merge stands: a
// false returned later means that a frame could not be made, not that the merge was undone.
Platform::Task<bool> MergeBoardController::MergeItems(ViewRef<IMergeItemFrame> merged, ViewRef<IMergeItemFrame> mergeTarget,
                                                      Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("MergeItems");
    ViewExtensions::ScopedSubscriptionDisable scope = ViewExtensions::DisableSubscriptionsInScope(*View);
    // Both models are copied now, because the two frames are disposed halfway through while ids,
    // cell, tier and cobweb state are still needed afterwards.
    const MergeItemModel mergedModel = merged->Model();
    const MergeItemModel targetModel = mergeTarget->Model();
    const bool targetCobWebbed = targetModel.IsCobWebbed;
    const Platform::String targetConfigurationId = targetModel.Configuration.Id();
    const Platform::Vector2 ownCell = CellPosition(mergedModel.BoardPosition);
    // A target that left the board in this frame (a quest took it) cannot be merged onto.
    if (!CurrentMergeBoard.GetMergeItemOrDefault(targetModel.ID).HasValue() || mergedModel.Configuration.IsMaxTier()) {
        co_await WithCancel(merged->AnimateMergeFail(ownCell, ct), ct, caller);
        co_return false;
    }
    // The next type comes from the dragged item's configuration. The target's type is not compared
    // here; whether the two may merge is left to TryMergeItems.
    const MergeItemConfigurationModel child =
        Database()->GetOrDefault<MergeItemConfigurationModel>(mergedModel.Configuration.ChildTypeId, caller);
    if (Shared::SharedExtensions::IsNullOrDefault(child)) {
        Log::LogError(Logger(), MissingConfiguration(mergedModel.Configuration.ChildTypeId), caller);
        co_await WithCancel(merged->AnimateMergeFail(ownCell, ct), ct, caller);
        co_return false;
    }
    // The experience type is looked up before it is known whether this merge yields any, because
    // TryMergeItems wants it as an argument. If it is missing, the merge is refused while that is
    // still possible.
    const Platform::String experienceId(MergeBoardModel::ExperienceItemTypeId);
    const MergeItemConfigurationModel experience = Database()->GetOrDefault<MergeItemConfigurationModel>(experienceId, caller);
    if (Shared::SharedExtensions::IsNullOrDefault(experience)) {
        Log::LogError(Logger(), MissingConfiguration(experienceId), caller);
        co_await WithCancel(merged->AnimateMergeFail(ownCell, ct), ct, caller);
        co_return false;
    }
    MergeItemModel result;
    MergeItemModel experienceItem;
    // This is the step that changes the board. From here on the paths below lead to
    // AddActionToQueue instead of a failure animation.
    if (!CurrentMergeBoard.TryMergeItems(mergedModel.ID, targetModel.ID, child, experience, result, experienceItem)) {
        co_await WithCancel(merged->AnimateMergeFail(ownCell, ct), ct, caller);
        co_return false;
    }
    // Uses the cobweb state from before the merge to decide, and the board after the merge to find
    // which neighbours are free now.
    if (targetCobWebbed) {
        RevealAreaAroundPosition(targetModel.BoardPosition);
    }
    // Both frames animate at the same time, and they are removed only once both are done, since
    // the animations run on them.
    co_await WithCancel(Shared::TaskExtension::And(merged->AnimateMergeSuccess(ct), mergeTarget->AnimateMergeTargetSuccess(ct)),
                        ct, caller);
    // This overload clears the view only; the board was already changed by TryMergeItems.
    RemoveMergeItem(merged);
    RemoveMergeItem(mergeTarget);
    // The dragged frame's token ends with the frame: the merge is already on the board and must be
    // saved and shown whatever becomes of it.
    ct = lifetimeToken_;
    // Built from the copied ids, because the frames that carried them are disposed by now.
    const MergeBoardAction action = MergeBoardAction::Create(
        Platform::String(MergeBoardAction::MergeItems),
        {Platform::ObjectValue(CurrentMergeBoard.ID), Platform::ObjectValue(mergedModel.ID),
         Platform::ObjectValue(targetModel.ID)});
    ViewRef<IMergeItemFrame> resultFrame = CreateMergeBoardMergeItem(BoardViewData, result, ct);
    if (!resultFrame) {
        Log::LogError(Logger(), "Failed to create merge item frame for " + result.ID, caller);
        // The merge stands: it is saved, and the next resync gives the result its frame.
        scope.Dispose();
        co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>(action), ct), ct, caller);
        co_return false;
    }
    View->MergeItemContainer()->Add(resultFrame);
    co_await WithCancel(resultFrame->AnimateOnMergeCreation(ct), ct, caller);
    // A default experience item means that this merge gave none.
    if (!Shared::SharedExtensions::IsNullOrDefault(experienceItem)) {
        ViewRef<IMergeItemFrame> experienceFrame = CreateMergeBoardMergeItem(BoardViewData, experienceItem, ct);
        if (!experienceFrame) {
            Log::LogError(Logger(), "Failed to create merge item frame for " + experienceItem.ID, caller);
            scope.Dispose();
            co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>(action), ct), ct,
                                caller);
            co_return false;
        }
        View->MergeItemContainer()->Add(experienceFrame);
        // The new frame's own place must be read before it is moved onto the result. It then flies
        // from the result to its cell; read the other way round, start and end would be the same.
        const Platform::Vector2 from = resultFrame->RectTransform()->AnchoredPosition();
        const Platform::Vector2 to = experienceFrame->RectTransform()->AnchoredPosition();
        experienceFrame->RectTransform()->SetAnchoredPosition(from);
        // Not awaited, so the save and the quest check do not wait for the flight.
        Forget(experienceFrame->AnimateMoveSuccess(to, ct));
    }
    // The board is handed to the queue before quests are told to look at it again.
    co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>(action), ct), ct, caller);
    if (HasGame() && game_->MergeQuestService) {
        co_await WithCancel(game_->MergeQuestService->MergeQuestStatusChanged(ct), ct);
    }
    LastActionTime = Platform::DateTime::UtcNow();
    // Reports the target's type as it was under the cobweb, since the result has another type.
    if (targetCobWebbed && HasGame() && Dependencies->AnalyticsService) {
        Dependencies->AnalyticsService->SendEvent(Services::AnalyticsEvent::UnlockCobWebItem{targetConfigurationId});
    }
    co_await WithCancel(SelectItem(resultFrame, false, ct), ct, caller);
    // The tone follows the tier of the merged item, not of the result: two tier 3 items give step
    // 2, the third tone.
    co_await PlaySound(MergeTone(mergedModel.Configuration.MergeTier), ct);
    co_return true;
}

// Brings the holder's item onto the board and puts the next waiting item in its place. The board
// picks both the item and its cell; the frame passed in is merely checked against that choice.
Platform::Task<bool> MergeBoardController::MoveMergeItemFromHolder(ViewRef<IMergeItemFrame> frame,
                                                                   Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("MoveMergeItemFromHolder");
    ViewExtensions::ScopedSubscriptionDisable scope = ViewExtensions::DisableSubscriptionsInScope(*View);
    MergeItemModel movedModel;
    if (!CurrentMergeBoard.TryMoveFromHolder(movedModel)) {
        co_return false;
    }
    // Without this check the frame would take over the model of another item and show the wrong
    // one.
    if (frame->Id() != movedModel.ID) {
        Log::LogError(Logger(),
                      "Tried to move " + frame->Id() + " from holder but " + movedModel.ID +
                          " was moved instead - Most likely there's bug in the code",
                      caller);
        co_return false;
    }
    frame->SetModel(movedModel);
    SetAsBoardItem(frame);
    frame->AnimateHolderItem(false);
    // The slot is emptied before the next item is considered, so it does not go on pointing to a
    // frame that now lies on the board when nothing follows.
    View->MergeItemHolder()->SetMergeItem(nullptr);
    const Shared::Option<MergeItemModel> next = CurrentMergeBoard.PeekNextHolderItem();
    if (next.HasValue()) {
        // The next item may have a frame already, which is then reused so that it does not get a
        // second one. Otherwise one is made and added to the container; if that fails, the holder
        // stays empty and the move goes on.
        ViewRef<IMergeItemFrame> nextFrame;
        if (TryGetMergeItem(next.Value().ID, nextFrame)) {
            SetAsHolderItem(nextFrame, true);
        } else if ((nextFrame = CreateHolderMergeItem(next.Value(), ct))) {
            View->MergeItemContainer()->Add(nextFrame);
            SetAsHolderItem(nextFrame, true);
        }
    }
    co_await WithCancel(frame->AnimateMoveSuccess(CellPosition(movedModel.BoardPosition), ct), ct, caller);
    co_await PlaySound(Services::SoundType::HolderItemSpawn, ct);
    // The action names the board alone, since the holder itself decides which item leaves it.
    const MergeBoardAction action = MergeBoardAction::Create(Platform::String(MergeBoardAction::MoveMergeItemFromHolder),
                                                             {Platform::ObjectValue(CurrentMergeBoard.ID)});
    co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>(action), ct), ct, caller);
    // The item now lies on the board, where quests count it: the garage's badges follow at once.
    if (HasGame() && game_->MergeQuestService) {
        co_await WithCancel(game_->MergeQuestService->MergeQuestStatusChanged(ct), ct);
    }
    Forget(UpdateCreatorItemVisual(frame, true, ct));
    LastActionTime = Platform::DateTime::UtcNow();
    co_return true;
}

// Queues new items in the holder by type. Unknown types are logged and skipped while the rest go
// in, and one save at the end covers the lot. The result is true even if some were skipped. The
// list is taken by value because the coroutine reads it again after each await. No frame is made
// here.
Platform::Task<bool> MergeBoardController::AddMergeItemsToHolder(std::vector<Platform::String> typeIds,
                                                                 Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("AddMergeItemsToHolder");
    for (const Platform::String& typeId : typeIds) {
        const MergeItemConfigurationModel configuration =
            co_await WithCancel(Dependencies->MergeService->GetMergeItemConfiguration(typeId, ct), ct, caller);
        // An unknown type would put an item of no type on the board.
        if (Shared::SharedExtensions::IsNullOrDefault(configuration)) {
            Log::LogError(Logger(), MissingConfiguration(typeId), caller);
            continue;
        }
        // The cell is just a default: an item in the holder has no place yet and gets one from
        // TryMoveFromHolder.
        MergeItemModel item = CurrentMergeBoard.CreateMergeItem(configuration, false, 0, Platform::String(""), BoardPosition());
        CurrentMergeBoard.AddMergeItemToHolder(item);
    }
    co_await WithCancel(SaveCurrentMergeBoard(ct), ct, caller);
    co_return true;
}

// Takes a frame out of the view and leaves the board alone; callers change the board themselves. A
// null frame is ignored. The holder is freed first if it shows this frame, and Dispose comes last
// because the steps before it still use the frame.
void MergeBoardController::RemoveMergeItem(ViewRef<IMergeItemFrame> frame) {
    if (!frame) {
        return;
    }
    if (View->MergeItemHolder()->MergeItem() == frame) {
        View->MergeItemHolder()->SetMergeItem(nullptr);
    }
    frame->DisableMergeGuideBounce();
    View->MergeItemContainer()->Remove(frame);
    frame->Dispose();
}

// Removes an item by id from the board and from the view, then saves. An item without a frame is
// still removed and saved, and the result is that of the save.
Platform::Task<bool> MergeBoardController::RemoveMergeItem(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    CurrentMergeBoard.RemoveMergeItem(id);
    for (const ViewRef<IMergeItemFrame>& frame : GetAllMergeItems()) {
        if (frame && frame->Model().ID == id) {
            RemoveMergeItem(frame);
        }
    }
    co_return co_await WithCancel(SaveCurrentMergeBoard(ct), ct, Platform::String("RemoveMergeItem"));
}

// Settles a finished quest on the board: the consumed items go, the reward enters the holder, and
// a single save covers both, so the file does not hold one without the other.
Platform::Task<bool> MergeBoardController::OnMergeQuestCompleted(Models::MergeQuestCompleteData data,
                                                                 Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnMergeQuestCompleted");
    // Cleared first, because the item it describes may be among those the quest takes.
    ClearInfoBox(ct);
    for (const MergeItemModel& item : data.RemovedItems) {
        CurrentMergeBoard.RemoveMergeItem(item.ID);
        // A consumed item without a frame is still consumed; the reward and the save follow.
        ViewRef<IMergeItemFrame> frame;
        if (TryGetMergeItem(item.ID, frame)) {
            RemoveMergeItem(frame);
        }
    }
    // A quest may have no item reward. One whose type is unknown is passed over, and the removals
    // are saved all the same.
    const Platform::String reward = data.MergeQuestConfiguration.RewardMergeItemId;
    if (!reward.IsNullOrEmpty()) {
        const MergeItemConfigurationModel configuration =
            co_await WithCancel(Dependencies->MergeService->GetMergeItemConfiguration(reward, ct), ct, caller);
        if (!Shared::SharedExtensions::IsNullOrDefault(configuration)) {
            CurrentMergeBoard.AddMergeItemToHolder(
                CurrentMergeBoard.CreateMergeItem(configuration, false, 0, Platform::String(""), BoardPosition()));
        }
    }
    co_await WithCancel(SaveCurrentMergeBoard(ct), ct, caller);
    // With items gone, the remaining ones may no longer match what a quest asks for, so their
    // checkmarks are worked out again.
    for (const ViewRef<IMergeItemFrame>& frame : GetAllMergeItems()) {
        // The lambda captures nothing on purpose: captures live in the closure, which is gone at
        // the end of this statement, while parameters are kept in the coroutine's own frame. The
        // last parameter holds the controller alive for as long as the checkmark task runs.
        Forget([](MergeBoardController* self, ViewRef<IMergeItemFrame> item, Platform::CancellationToken token,
                  std::shared_ptr<IViewController> hold) -> Platform::Task<bool> {
            (void)hold;
            co_await self->SetCheckmark(item, token);
            co_return true;
        }(this, frame, ct, keep));
    }
    co_return true;
}

// ------------------------------------------------------------------ creators, claims and skips

Platform::Task<bool> MergeBoardController::SpawnFromCreatorItem(ViewRef<IMergeItemFrame> creator,
                                                                Platform::CancellationToken ct) {
    // Spawns the creator's next item in this order: refill the creator if its cooldown is over,
    // check the type, check the energy, spawn on the board, take the energy, then show and save. A
    // spawn refused on the way costs nothing.
    auto keep = weak_from_this().lock();
    const Platform::String caller("SpawnFromCreatorItem");
    ViewExtensions::ScopedSubscriptionDisable scope = ViewExtensions::DisableSubscriptionsInScope(*View);
    MergeItemModel model = creator->Model();
    // One reading of the time serves both the cooldown check and the spawn, so the two cannot
    // disagree about whether the creator is ready.
    const Platform::DateTime now = TrueNow();
    if (!model.IsCreator) {
        co_return false;
    }
    // An empty creator may go on only when its reload time has come. With a reload time of
    // 12:00:00, a tap at 11:59:59 is refused and one at 12:00:00 passes. A missing or unreadable
    // time is refused too.
    if (model.ContainsItemIds.empty()) {
        Platform::DateTime reloaded;
        if (model.ReloadedDateTimeString.IsNullOrEmpty() ||
            !Platform::DateTime::TryParse(model.ReloadedDateTimeString.Value(), reloaded) || now < reloaded) {
            co_return false;
        }
        // The refill happens on the board, is then copied to the frame, and the local copy is read
        // again; without the last step it would still be the empty one. A refill that yields
        // nothing ends here, which keeps the index 0 below valid.
        CurrentMergeBoard.RefreshMergeItemModel(model.ID);
        UpdateMergeItemFrameModel(creator);
        model = creator->Model();
        if (model.ContainsItemIds.empty()) {
            co_return false;
        }
    }
    const Platform::String spawnTypeId = model.ContainsItemIds[0];
    // Looked up before energy is touched, so an unknown type costs the player nothing.
    const MergeItemConfigurationModel created = Database()->GetOrDefault<MergeItemConfigurationModel>(spawnTypeId, caller);
    if (Shared::SharedExtensions::IsNullOrDefault(created)) {
        Log::LogError(Logger(), MissingConfiguration(spawnTypeId), caller);
        co_return false;
    }
    // Energy is asked for only where the player's record exists; the framework's board has none.
    const Models::PlayerModel player = Database()->GetSingletonOrDefault<Models::PlayerModel>(caller);
    const Shared::Option<Models::QmResourceModel> energy = FindResource(player, Models::QmResourceModel::EnergyResource);
    // Without a player service the spawn is free and no refill is offered.
    const bool paysEnergy = HasGame() && game_->PlayerService;
    // Spends still on their way to the player's record count as spent: two taps in one frame
    // never spawn more than the energy pays for.
    const int32_t available = energy.HasValue() ? SignedAmount(energy.Value()) - pendingEnergySpends_ : 0;
    // With 1 energy on record and one spend under way, 1 - 1 = 0, so the second tap gets the
    // refill offer instead of an item. A missing energy record counts as 0 as well.
    if (paysEnergy && available <= 0) {
        // A second offer while one is open joins it: one answer, one price, one refill.
        if (!refillOffer_.IsCompleted()) {
            Platform::Task<> open = refillOffer_;
            // The joining tap waits under its own token and then ends without a spawn; it does not
            // pay or spawn on its own.
            co_await WithCancel(BothEnded(open, Platform::CompletedTask()), ct);
            co_return false;
        }
        // The offer is stored so that later taps can find it, and awaited through a local copy
        // because the member may be given a new offer while this one is waited for. Even after a
        // refill the result is false: the player taps again to spawn.
        refillOffer_ = RefillOffer(energy.HasValue() ? energy.Value().RechargeMax : 0, ct);
        Platform::Task<> offer = refillOffer_;
        co_await offer;
        co_return false;
    }
    MergeItemModel createdModel;
    const Models::SpawnResult spawn =
        CurrentMergeBoard.TrySpawnItemFromCreator(model.ID, model.BoardPosition, created, now, createdModel);
    // A creator that stays is redrawn even when nothing was spawned, so the frame follows whatever
    // the board did to it. One that is to be disposed is left for its farewell animation.
    if (!spawn.ShouldDispose) {
        UpdateMergeItemFrameModel(creator);
        Forget(UpdateCreatorItemVisual(creator, false, ct));
    }
    // Leaves before the energy is taken, so a failed spawn is not charged.
    if (!spawn.Spawned) {
        co_return false;
    }
    if (paysEnergy) {
        // Raised before the await and lowered on success as well as on any exception. If a
        // cancelled spend left the count up, each later tap would see one energy too few for as
        // long as the controller lives.
        ++pendingEnergySpends_;
        try {
            co_await WithCancel(game_->PlayerService->GiveTakeResource(
                                    Platform::String(Models::QmResourceModel::EnergyResource), -1, ct, false),
                                ct, caller);
        } catch (...) {
            --pendingEnergySpends_;
            throw;
        }
        --pendingEnergySpends_;
    }
    ViewRef<IMergeItemFrame> createdFrame = CreateMergeBoardMergeItem(BoardViewData, createdModel, ct);
    if (!createdFrame) {
        Log::LogError(Logger(), "Failed to create merge item frame for " + createdModel.ID, caller);
        // The energy is spent and the item exists: save them together, the resync makes the frame.
        scope.Dispose();
        // Spawns are queued without a named action, unlike moves and merges.
        co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>::None(), ct), ct, caller);
        co_return false;
    }
    View->MergeItemContainer()->Add(createdFrame);
    if (spawn.ShouldDispose) {
        // The creator's frame must last through its animation and is removed after that.
        co_await WithCancel(creator->AnimateCreatorDestroyed(View->MergeItemParent(), ct), ct, caller);
        co_await PlaySound(Services::SoundType::CreatorDestroyed, ct);
        RemoveMergeItem(creator);
        // The spent creator's frame is gone; the spawn it paid for still has to be saved and shown.
        ct = lifetimeToken_;
        ClearInfoBox(ct);
    } else if (spawn.Emptied) {
        // A creator that ran empty but stays now shows its reload. The event takes its type from
        // the local copy of the model.
        UpdateReloadVisualToFrame(creator, ct);
        if (HasGame() && Dependencies->AnalyticsService) {
            Dependencies->AnalyticsService->SendEvent(
                Services::AnalyticsEvent::CreatorGoesOnCooldown{model.Configuration.Id()});
        }
    }
    // Both cells come from copied models, so the start is known even when the creator's frame is
    // already disposed.
    const Platform::Vector2 start = CellPosition(model.BoardPosition);
    const Platform::Vector2 end = CellPosition(createdModel.BoardPosition);
    // A disposed creator has no frame to describe, and its info box was cleared above.
    if (!spawn.ShouldDispose) {
        co_await WithCancel(UpdateItemInfoBox(creator, ct), ct, caller);
    }
    // Queued before the flight, so a cut-off animation does not cost the player the item already
    // paid for.
    co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>::None(), ct), ct, caller);
    createdFrame->RectTransform()->SetAnchoredPosition(start);
    co_await WithCancel(createdFrame->AnimateSpawnSuccess(end, ct), ct, caller);
    if (HasGame() && game_->MergeQuestService) {
        co_await WithCancel(game_->MergeQuestService->MergeQuestStatusChanged(ct), ct);
    }
    LastActionTime = Platform::DateTime::UtcNow();
    co_await PlaySound(Services::SoundType::CreatorSpawn, ct);
    co_return true;
}

// Asks the player whether to refill energy for gems. It uses game_ and its player service without
// a check, so it may be started only when both exist, as SpawnFromCreatorItem ensures through
// paysEnergy.
Platform::Task<> MergeBoardController::RefillOffer(int32_t rechargeAmount, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("RefillOffer");
    // The first value tells whether the gems suffice, the second is the price. With a price of 10
    // and a recharge of 100, a confirmed refill takes 10 gems and then gives 100 energy.
    const std::pair<bool, int32_t> canRefill =
        co_await WithCancel(game_->PlayerService->CanRefillEnergyWithHC(ct), ct, caller);
    const bool confirmed = co_await WithCancel(
        OutOfEnergyConfirmationPopupController()->ShowAndWaitForConfirmation(
            RefillEnergyContent(canRefill.second, rechargeAmount), ct),
        ct, caller);
    if (!confirmed) {
        co_return;
    }
    if (canRefill.first) {
        // The energy is given only for gems actually taken.
        const bool paid = co_await WithCancel(game_->PlayerService->GiveTakeResource(
                                                  Platform::String(Models::QmResourceModel::GemResource),
                                                  -canRefill.second, ct, false),
                                              ct, caller);
        if (paid) {
            co_await WithCancel(game_->PlayerService->GiveTakeResource(
                                    Platform::String(Models::QmResourceModel::EnergyResource), rechargeAmount, ct, false),
                                ct, caller);
            // Bought with gems: the gems and the energy reach the file together, now.
            co_await WithCancel(Dependencies->SavingService->ForceWriteDataToDisk(ct), ct);
        }
        co_return;
    }
    // The player agreed but has too few gems: nothing is taken or given, and the store opens
    // instead.
    if (game_->Footer) {
        co_await WithCancel(game_->Footer->PressFooterButton(Platform::String(StoreWindowId), ct), ct, caller);
    }
}

// Cashes in a claimable item. The amount is checked first, then the item leaves the board, the
// effects play, the frame goes and the board is saved. Experience is granted before the effects,
// the other resources after the save.
Platform::Task<bool> MergeBoardController::CollectResourceItem(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("CollectResourceItem");
    const MergeItemModel model = frame->Model();
    // Refers into the local copy above, not into the frame, so it stays valid after the frame is
    // removed.
    const MergeItemConfigurationModel& configuration = model.Configuration;
    // An item no longer on the board pays nothing, which stops a second tap while the first claim
    // is still playing its effects.
    if (!configuration.IsClaimable || !CurrentMergeBoard.GetMergeItemOrDefault(model.ID).HasValue()) {
        co_return false;
    }
    int32_t amount = 0;
    if (!ParseAmount(configuration.ClaimableRewardAmount, amount)) {
        Log::LogError(Logger(),
                      "Claimable item " + model.ID + " of type " + configuration.TYPEID + " has no whole reward amount: \"" +
                          (configuration.ClaimableRewardAmount.IsNull() ? Platform::String("") : configuration.ClaimableRewardAmount) +
                          "\"",
                      caller);
        co_return false;
    }
    // The board has the last word; below this line the claim goes through.
    if (!CurrentMergeBoard.TryCollectItem(model.ID)) {
        co_return false;
    }
    const Platform::String reward = configuration.ClaimableRewardId;
    // Experience is not an ordinary resource and is paid through GiveExperience, while energy,
    // cash and gems go through GiveTakeResource. The flags are kept because both the sound and the
    // payout depend on them.
    const bool experience = reward == Models::PlayerModel::ExperienceResource;
    const bool energy = reward == Models::QmResourceModel::EnergyResource;
    const bool cash = reward == Models::QmResourceModel::CashResource;
    const bool gems = reward == Models::QmResourceModel::GemResource;
    const bool pays = HasGame() && game_->PlayerService;
    if (experience && pays) {
        co_await WithCancel(game_->PlayerService->GiveExperience(amount, ct), ct, caller);
        if (Dependencies->AnalyticsService) {
            Dependencies->AnalyticsService->SendEvent(Services::AnalyticsEvent::ExperienceItemClaim{configuration.MergeTier});
        }
    }
    ClearInfoBox(ct);
    if (experience) {
        co_await PlaySound(Services::SoundType::ExperienceGain, ct);
    } else if (energy) {
        co_await PlaySound(Services::SoundType::CollectResourceEnergy, ct);
    } else if (cash) {
        co_await PlaySound(Services::SoundType::CollectResourceCash, ct);
    } else if (gems) {
        co_await PlaySound(Services::SoundType::CollectResourceGems, ct);
    }
    // The particles start from the item's frame, so they fly before it shrinks and is removed.
    co_await FlyClaim(frame, reward, amount, ct);
    co_await frame->AnimateScaleIn(ct);
    RemoveMergeItem(frame);
    // The claimed item is gone from the board: its frame's token must not stop the save or the payout.
    ct = lifetimeToken_;
    co_await WithCancel(SaveCurrentMergeBoard(ct), ct, caller);
    if ((energy || cash || gems) && pays) {
        co_await WithCancel(game_->PlayerService->GiveTakeResource(reward, amount, ct, false), ct, caller);
    }
    co_return true;
}

// The claim's particles fly from the item to its resource's bar in the header, experience to the
// experience bar.
Platform::Task<> MergeBoardController::FlyClaim(ViewRef<IMergeItemFrame> frame, Platform::String rewardId, int32_t amount,
                                                Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // Pure decoration: without a particle service or a header the claim goes on with no flight.
    if (!HasGame() || !game_->ParticleService || !game_->Header) {
        co_return;
    }
    ParticleType type = ParticleType::None;
    if (rewardId == Models::PlayerModel::ExperienceResource) {
        type = ParticleType::FlyingResourceExperience;
    } else if (rewardId == Models::QmResourceModel::EnergyResource) {
        type = ParticleType::FlyingResourceEnergy;
    } else if (rewardId == Models::QmResourceModel::CashResource) {
        type = ParticleType::FlyingResourceCash;
    } else if (rewardId == Models::QmResourceModel::GemResource) {
        type = ParticleType::FlyingResourceGems;
    }
    if (type == ParticleType::None) {
        co_return;
    }
    // The header is asked for the resource's icon first. Experience may have none there and then
    // flies to the experience bar; another resource without an icon skips the flight.
    std::shared_ptr<Services::Engine::IRectTransform> target = game_->Header->GetResourceBarIcon(rewardId);
    if (!target && type == ParticleType::FlyingResourceExperience) {
        target = game_->Header->XPBar();
    }
    if (!target) {
        co_return;
    }
    co_await WithCancel(game_->ParticleService->PlayParticles(type, amount, frame->RectTransform(), target, ct), ct,
                        Platform::String("CollectResourceItem"));
}

Platform::Task<bool> MergeBoardController::OnItemCooldownHardCurrencySkipButtonPressed(Platform::String,
                                                                                      Platform::CancellationToken ct) {
    // Skips the selected creator's cooldown for gems. The order is what protects the player: cost,
    // selection, cooldown and balance are checked first, then the gems are taken, and the skip
    // follows only if that worked.
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnItemCooldownHardCurrencySkipButtonPressed");
    if (!HasGame() || !game_->PlayerService) {
        co_return false;
    }
    const Shared::Option<Models::PlayerConfigurationModel> configuration =
        co_await WithCancel(game_->PlayerService->LoadConfigurations(ct), ct, caller);
    if (!configuration.HasValue()) {
        co_return false;
    }
    const int32_t hcCost = configuration.Value().SkipCreatorCooldownHCCost;
    if (!SelectedItem) {
        Log::LogError(Logger(), "Hard currency skip failed, selected frame was default", caller);
        co_return false;
    }
    // Charge only for a creator that is still cooling down.
    const Shared::Option<MergeItemModel> current = CurrentMergeBoard.GetMergeItemOrDefault(SelectedItem->Model().ID);
    // Asks the board, not the frame, and wants an end time still ahead. With an end of 12:00:00, a
    // press at 12:00:00 is not charged, since SpawnFromCreatorItem refills the creator for free
    // from that moment on.
    Platform::DateTime end;
    if (!current.HasValue() || !current.Value().IsReloading() ||
        !Platform::DateTime::TryParse(current.Value().ReloadedDateTimeString.Value(), end) || end <= TrueNow()) {
        co_return false;
    }
    const Models::PlayerModel player = Database()->GetSingletonOrDefault<Models::PlayerModel>(caller);
    const Shared::Option<Models::QmResourceModel> gems = FindResource(player, Models::QmResourceModel::GemResource);
    // Signed, so a gem debt cannot pass for a balance; no gem record counts as 0.
    const int32_t amount = gems.HasValue() ? SignedAmount(gems.Value()) : 0;
    if (amount < hcCost) {
        Log::LogWarning(Logger(),
                        Platform::Format("Not enough hard currency to skip cooldown, cost {0}, current amount {1}", hcCost,
                                         amount),
                        caller);
        // Too few gems lead to the store, and the cooldown runs on.
        if (game_->Footer) {
            co_await WithCancel(game_->Footer->PressFooterButton(Platform::String(StoreWindowId), ct), ct, caller);
        }
        co_return false;
    }
    if (!co_await WithCancel(game_->PlayerService->GiveTakeResource(
                                 Platform::String(Models::QmResourceModel::GemResource), -hcCost, ct, false),
                             ct, caller)) {
        Log::LogError(Logger(), Platform::Format("Attempted to skip cooldown with hard currency but failed to subtract {0}", hcCost),
                      caller);
        co_return false;
    }
    co_return co_await SkipItemCooldownWithHardCurrency(SelectedItem->Model().ID, hcCost, ct);
}

// Takes no gems itself: hcCost goes into the event alone, and the charge is the caller's duty.
// SkipAllCreatorCooldowns relies on this by passing 0.
Platform::Task<bool> MergeBoardController::SkipItemCooldownWithHardCurrency(Platform::String id, int32_t hcCost,
                                                                            Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    ViewRef<IMergeItemFrame> frame;
    if (!TryGetMergeItem(id, frame)) {
        co_return false;
    }
    if (HasGame() && Dependencies->AnalyticsService) {
        Dependencies->AnalyticsService->SendEvent(
            Services::AnalyticsEvent::CreatorHCSkip{frame->Model().Configuration.Id(), hcCost});
    }
    co_return co_await SkipCooldown(id, ct);
}

// Only a rewarded advert watched to its end skips the cooldown, and only of a creator that is still
// cooling down: a failed or closed advert gives nothing.
Platform::Task<bool> MergeBoardController::OnItemCooldownAdSkipButtonPressed(Platform::String,
                                                                            Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("OnItemCooldownAdSkipButtonPressed");
    if (!SelectedItem) {
        Log::LogError(Logger(), "Rewarded ad show failed, selected frame was default", caller);
        co_return false;
    }
    // Remembered before the advert starts, because the selection may be another one, or none, when
    // it ends.
    const Platform::String id = SelectedItem->Model().ID;
    if (!Dependencies->AdService) {
        co_return false;
    }
    const Services::Result<Services::VideoAdShowResult> shown = co_await WithCancel(
        Dependencies->AdService->SafeShowRewardedVideoAd(Platform::String(ItemCooldownSkipPlacement), ct), ct, caller);
    if (shown.IsError() || !shown.Model.WasSuccessful) {
        co_return false;
    }
    // Checked after the advert, since the cooldown may have run out or the item may have gone
    // while it played.
    const Shared::Option<MergeItemModel> current = CurrentMergeBoard.GetMergeItemOrDefault(id);
    Platform::DateTime end;
    if (!current.HasValue() || !current.Value().IsReloading() ||
        !Platform::DateTime::TryParse(current.Value().ReloadedDateTimeString.Value(), end) || end <= TrueNow()) {
        co_return false;
    }
    co_return co_await SkipItemCooldownWithAd(id, ct);
}

// Reports the skip and carries it out, without asking whether an advert was watched or the creator
// still reloads; the button handler has settled both.
Platform::Task<bool> MergeBoardController::SkipItemCooldownWithAd(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    ViewRef<IMergeItemFrame> frame;
    if (!TryGetMergeItem(id, frame)) {
        co_return false;
    }
    if (HasGame() && Dependencies->AnalyticsService) {
        Dependencies->AnalyticsService->SendEvent(Services::AnalyticsEvent::CreatorAdSkip{frame->Model().Configuration.Id()});
    }
    co_return co_await SkipCooldown(id, ct);
}

// The shared end of the gem and the advert skip. The board is refilled first, the frame follows,
// and the result is queued once the refill animation is over. It trusts its callers that a skip is
// due.
Platform::Task<bool> MergeBoardController::SkipCooldown(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("SkipCooldown");
    ViewRef<IMergeItemFrame> frame;
    if (!TryGetMergeItem(id, frame)) {
        co_return false;
    }
    CurrentMergeBoard.RefreshMergeItemModel(id);
    UpdateMergeItemFrameModel(frame);
    // Some frames have no clock.
    if (frame->ClockObject()) {
        frame->ClockObject()->SetActive(false);
    }
    // The frame's reload task belongs to the cooldown that was just cut short, so it is stopped
    // before the refill is shown.
    frame->CancelReloadTask();
    frame->AnimateCreatorItem(true);
    // The button offered to skip this cooldown, so it goes with it. The info box may have no such
    // button.
    if (ViewRef<IButtonElement> skip = View->MergeInfoBoxFrame()->ItemCooldownSkipButton()) {
        skip->SceneObject()->SetActive(false);
    }
    co_await frame->AnimateCreatorRefilled(ct);
    co_await PlaySound(Services::SoundType::CreatorRefilled, ct);
    Forget(UpdateCreatorItemVisual(frame, true, ct));
    co_await WithCancel(AddActionToQueue(CurrentMergeBoard, Shared::Option<MergeBoardAction>::None(), ct), ct, caller);
    co_return true;
}

// Skips the creators one after another: the next one waits until the refill animation and the
// queueing of the one before are done. Items that are no creators, or not reloading, are passed
// over.
Platform::Task<bool> MergeBoardController::SkipAllCreatorCooldowns(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    for (const ViewRef<IMergeItemFrame>& frame : GetAllMergeItems()) {
        if (frame && frame->Model().IsCreator && frame->Model().IsReloading()) {
            co_await SkipItemCooldownWithHardCurrency(frame->Model().ID, 0, ct);
        }
    }
    co_return true;
}

// ------------------------------------------------------------------ the merge window and the guide

MetaMergeWindowController::MetaMergeWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                     std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                     float posOffset, std::shared_ptr<MergeBoardGameServices> game)
    : ViewController(std::move(dependencies), Platform::String("IMetaMergeWindow"), std::move(viewParent)),
      posOffset_(posOffset),
      game_(std::move(game)) {}

// The board controller is built under the window's own board frame and shares its dependencies and
// game services. View is used here, so it must exist before this is called.
ViewControllerList MetaMergeWindowController::CreateSubViewControllers() {
    return {std::make_shared<Engine::MergeBoardController>(Dependencies, game_, Platform::String(BoardId),
                                                           View->MergeBoardFrame())};
}

// Places the window sideways by whole or partial widths of its parent. With a parent width of 1080
// and an offset of 1 it lands at x = 1080, one screen to the side; an offset of 0 gives x = 0. The
// height is left as it was.
Platform::Task<bool> MetaMergeWindowController::OnInstantiate(Platform::CancellationToken) {
    std::shared_ptr<Services::Engine::IRectTransform> rect = View->RectTransform();
    const auto parent = std::dynamic_pointer_cast<Services::Engine::IRectTransform>(ViewParent);
    // The window's own width stands in when the parent is no rect or has no width yet, since a
    // width of 0 would put windows of different offsets on top of each other.
    const float width = parent && parent->Width() > 0 ? parent->Width() : rect->Width();
    rect->SetAnchoredPosition(Platform::Vector2(width * posOffset_, rect->AnchoredPosition().y));
    // The close button belongs to the concrete window class, so another view behind the same
    // interface just goes without the listener.
    if (ViewRef<MetaMergeWindow> window = View.template As<MetaMergeWindow>(); window && window->CloseButtonField) {
        window->CloseButtonField->AddListener(ElementListener::Bind(this, &MetaMergeWindowController::Close));
    }
    return Platform::FromResult(true);
}

// Nothing is hidden or destroyed: the parent that carries the windows slides back to x = 0, which
// brings the one with offset 0 into view. A parent that is no rect is left alone.
Platform::Task<bool> MetaMergeWindowController::Close(Platform::String, Platform::CancellationToken) {
    if (const auto parent = std::dynamic_pointer_cast<Services::Engine::IRectTransform>(ViewParent)) {
        parent->SetAnchoredPosition(Platform::Vector2(0, parent->AnchoredPosition().y));
    }
    return Platform::FromResult(true);
}

// The controller is held weakly, so the guide does not keep a closed board alive; the logger and
// the footer are shared.
PassiveMergeGuide::PassiveMergeGuide(std::weak_ptr<Engine::MergeBoardController> controller,
                                     std::shared_ptr<Shared::IKorvelLogger> logger,
                                     std::shared_ptr<IQmMetaFooterController> footer)
    : controller_(std::move(controller)), logger_(std::move(logger)), footer_(std::move(footer)) {}

// Starts the loop and returns without waiting for it. The guide must already be owned by a
// shared_ptr, or shared_from_this() throws. The lambda captures nothing and gets the guide as a
// parameter, which keeps it alive while the loop runs. Nobody awaits the task, so errors are
// logged in here, and cancellation ends it quietly.
void PassiveMergeGuide::Start(Platform::CancellationToken ct) {
    [](std::shared_ptr<PassiveMergeGuide> self, Platform::CancellationToken token) -> Platform::Task<> {
        try {
            co_await self->PassiveMergeGuideTask(token);
        } catch (const Platform::OperationCanceledException&) {
        } catch (const Platform::Exception& error) {
            Log::LogException(self->logger_, error, Platform::String("PassiveMergeGuideTask"));
        }
    }(shared_from_this(), ct);
}

// The flag lets the loop call this on each round while the controller is told once per change. It
// is set even if the controller has gone.
void PassiveMergeGuide::ActivateEffect(Platform::CancellationToken ct) {
    if (isEffectOn_) {
        return;
    }
    isEffectOn_ = true;
    if (auto controller = controller_.lock()) {
        controller->ActivateMergeGuideEffect(ct);
    }
}

// The counterpart of ActivateEffect: a call while the effect is off does nothing, so the loop need
// not track the state.
void PassiveMergeGuide::DisableEffect(Platform::CancellationToken ct) {
    if (!isEffectOn_) {
        return;
    }
    isEffectOn_ = false;
    if (auto controller = controller_.lock()) {
        controller->DisableMergeGuideEffect(ct);
    }
}

// Polls the board at a fixed rate and shows the hint after a long enough pause. It ends when the
// token is cancelled or the controller is gone.
Platform::Task<> PassiveMergeGuide::PassiveMergeGuideTask(Platform::CancellationToken ct) {
    const Platform::TimeSpan wait = Platform::TimeSpan::FromSeconds(UpdateRate);
    while (true) {
        // Judges by the value read in the round before. After a player acts, one round reads the
        // small new value and the next one switches the hint off here.
        if (secondsSinceLastAction_ < GuideStartDelayInSeconds) {
            DisableEffect(ct);
        }
        // The guide stays silent while the stored flag is 0 or missing, or while the footer
        // reports another window. With no footer, the merge window is taken to be the active one.
        const bool away = Platform::PreferenceStore::Current().GetInt("ftuecompleted", 0) == 0 ||
                          (footer_ && footer_->ActiveWindowViewTypeName() != MergeWindowViewName);
        if (away) {
            DisableEffect(ct);
            co_await Platform::Delay(wait, ct);
            // The token is asked after the wait as well, so the loop ends even if the wait returns
            // without throwing.
            if (ct.IsCancellationRequested()) {
                co_return;
            }
            secondsSinceLastAction_ = 0;
            continue;
        }
        // Locked just long enough to read the time and released before the wait; holding it across
        // the delay would keep the board controller alive. An empty lock means the board is gone,
        // and the guide ends with it.
        auto controller = controller_.lock();
        if (!controller) {
            co_return;
        }
        secondsSinceLastAction_ = controller->SecondsSinceLastAction();
        controller.reset();
        // Reaching the delay exactly is enough, which fits the strict comparison at the top of the
        // loop: one value cannot switch the hint both on and off.
        if (secondsSinceLastAction_ >= GuideStartDelayInSeconds) {
            ActivateEffect(ct);
        }
        co_await Platform::Delay(wait, ct);
        if (ct.IsCancellationRequested()) {
            co_return;
        }
    }
}

}  // namespace Korvel::Views::Engine
