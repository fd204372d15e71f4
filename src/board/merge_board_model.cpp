/*
 * Carries out the rules of a merge board: filling it from its configuration, then placing, moving,
 * merging, spawning and removing items. Cells count from 1, and items live either in MergeItems,
 * on a cell, or in MergeItemHolder, waiting in line with a default position. Random cells and new
 * item ids both draw on RandomSeed, so a replay matches only if the drawing calls run in the same
 * order. The Try methods test their conditions before they change the board and report a refusal
 * through the return value.
 */
#include <cmath>
#include <limits>

#include "board/merge_models.h"
#include "foundation/guid_utility.h"
#include "foundation/korvel_randomizer.h"

namespace Korvel::Models {

using Services::BoardPosition;

namespace {

// Which cells of the grid hold one of the items; positions outside the grid are ignored.
std::vector<bool> Occupancy(const MergeBoardConfigurationModel& configuration,
                            const std::vector<MergeItemModel>& items) {
    // A negative size counts as zero here; cast to size_t unchanged, it would ask for an enormous
    // vector.
    const int32_t width = std::max(0, configuration.Width);
    const int32_t height = std::max(0, configuration.Height);
    std::vector<bool> occupied(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    for (const auto& item : items) {
        if (configuration.Contains(item.BoardPosition)) {
            // Row by row layout: on a board 7 wide, cell (3, 2) has index 1 * 7 + 2 = 9.
            // GetAllEmptyPositions and GetClosestEmptySlot read the vector with the same formula.
            occupied[static_cast<std::size_t>(item.BoardPosition.Y - 1) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(item.BoardPosition.X - 1)] = true;
        }
    }
    return occupied;
}

// Such an item stands for "no item": the single-item add methods return it but don't store it.
bool IsAllDefault(const MergeItemModel& item) {
    return item == MergeItemModel{};
}

// Keeps the items that do not match, in their order; the array stays present.
template <typename Predicate>
void RemoveWhere(Platform::Array<MergeItemModel>& items, Predicate matches) {
    // The array is rebuilt, so pointers into it, such as those from FindOnCells, must not be used
    // after this call.
    std::vector<MergeItemModel> kept;
    kept.reserve(items.size());
    for (auto& item : items) {
        if (!matches(item)) {
            kept.push_back(std::move(item));
        }
    }
    items = Platform::Array<MergeItemModel>(std::move(kept));
}

}  // namespace

// Fills the board in the order of InitialBoardItems, the first entry on cell (1, 1) and then along
// each row. Entries beyond the last cell end up in the holder, because AddMergeItems finds no
// empty cell for them.
MergeBoardModel::MergeBoardModel(
    Platform::String id, const MergeBoardConfigurationModel& configuration, int32_t initialRandomSeed,
    const std::vector<MergeItemConfigurationModel>& initialItemConfigurationModels)
    : Configuration(configuration.Clone()),
      RandomSeed(initialRandomSeed),
      MergeItems(Platform::Array<MergeItemModel>::Empty()),
      MergeItemHolder(Platform::Array<MergeItemModel>::Empty()),
      ID(std::move(id)) {
    std::vector<MergeItemModel> items;
    items.reserve(configuration.InitialBoardItems.size());
    int32_t index = 0;
    for (const auto& entry : configuration.InitialBoardItems) {
        const MergeItemConfigurationModel* found = nullptr;
        for (const auto& candidate : initialItemConfigurationModels) {
            if (candidate.TYPEID == entry.TYPEID) {
                found = &candidate;
                break;
            }
        }
        // An initial item whose type is missing from the supplied configurations stops the
        // construction; skipping it would shift the later items to other cells.
        if (found == nullptr) {
            throw Platform::InvalidOperationException("Sequence contains no matching element");
        }
        // Exactly three initial items start without a cob web.
        const bool cobWebbed = index != 30 && index != 31 && index != 32;
        // On a board 7 wide, index 30 gives X = 30 % 7 + 1 = 3 and Y = 30 / 7 + 1 = 5, so the
        // three items without a web lie on (3, 5) to (5, 5). The width test also prevents a
        // division by zero.
        const BoardPosition position =
            Configuration.Width > 0
                ? BoardPosition(index % Configuration.Width + 1, index / Configuration.Width + 1)
                : BoardPosition();
        items.push_back(CreateMergeItem(*found, cobWebbed, 0, "", position));
        ++index;
    }
    AddMergeItems(items, false, false);
    // Only the board's own clone is emptied; the loop above reads the caller's configuration,
    // which stays as it was.
    Configuration.InitialBoardItems.clear();
}

Shared::Option<MergeItemModel> MergeBoardModel::PeekNextHolderItem() const {
    if (MergeItemHolder.empty()) {
        return Shared::Option<MergeItemModel>();
    }
    return Shared::Option<MergeItemModel>(MergeItemHolder[0]);
}

bool MergeBoardModel::IsPositionFree(const BoardPosition& position) const {
    for (const auto& item : MergeItems) {
        if (item.BoardPosition == position) {
            return false;
        }
    }
    return true;
}

const MergeItemModel* MergeBoardModel::FindOnCells(const Platform::String& id) const {
    for (const auto& item : MergeItems) {
        if (item.ID == id) {
            return &item;
        }
    }
    return nullptr;
}

Shared::Option<MergeItemModel> MergeBoardModel::GetMergeItemOrDefault(const Platform::String& id) const {
    const MergeItemModel* item = FindOnCells(id);
    return item == nullptr ? Shared::Option<MergeItemModel>() : Shared::Option<MergeItemModel>(*item);
}

// Lists free cells row by row. The order matters, since a random draw is an index into this list:
// another order would give a different cell for the same seed.
std::vector<BoardPosition> MergeBoardModel::GetAllEmptyPositions(
    const std::vector<MergeItemModel>& existingMergeItems) const {
    const std::vector<bool> occupied = Occupancy(Configuration, existingMergeItems);
    std::vector<BoardPosition> free;
    std::size_t cell = 0;
    for (int32_t y = 1; y <= Configuration.Height; ++y) {
        for (int32_t x = 1; x <= Configuration.Width; ++x, ++cell) {
            if (!occupied[cell]) {
                free.emplace_back(x, y);
            }
        }
    }
    return free;
}

Shared::Option<BoardPosition> MergeBoardModel::GetRandomEmptyPositionOrDefault(
    const std::vector<BoardPosition>& emptyBoardPositions) {
    // The draw comes before the empty check, so a full board uses the seed just as a board with
    // free cells does. Moving it below the check would change later ids and positions.
    const int32_t index =
        Shared::KorvelRandomizer::GetNext(RandomSeed, 0, static_cast<int32_t>(emptyBoardPositions.size()));
    if (emptyBoardPositions.empty()) {
        return Shared::Option<BoardPosition>();
    }
    return Shared::Option<BoardPosition>(emptyBoardPositions[static_cast<std::size_t>(index)]);
}

MergeItemModel MergeBoardModel::CreateMergeItem(const MergeItemConfigurationModel& configurationModel,
                                                bool cobWebbed, int32_t reloadTimes,
                                                Platform::String reloadedTimeString, BoardPosition position) {
    // Each new item takes its id from the board's seed, so creating two items in the opposite
    // order swaps their ids.
    Platform::String id = Shared::GuidUtility::CreateSeededAsString(RandomSeed);
    return MergeItemModel(std::move(id), configurationModel, cobWebbed, reloadTimes,
                          std::move(reloadedTimeString), position);
}

MergeItemModel MergeBoardModel::AddMergeItem(MergeItemModel mergeItem, bool useRandomPosition) {
    const bool appended = !IsAllDefault(mergeItem);
    // Drawn even if the caller keeps its own position or the item is all-default, so the seed is
    // used the same way in each case.
    const Shared::Option<BoardPosition> drawn = GetRandomEmptyPositionOrDefault();
    if (drawn.HasValue()) {
        if (useRandomPosition) {
            mergeItem.BoardPosition = drawn.Value();
        }
        if (appended) {
            MergeItems.push_back(mergeItem);
        }
    } else {
        // With no free cell the item joins the end of the holder, and its position is reset
        // because it no longer refers to a cell.
        mergeItem.BoardPosition = BoardPosition();
        if (appended) {
            MergeItemHolder.push_back(mergeItem);
        }
    }
    return mergeItem;
}

Platform::Array<MergeItemModel> MergeBoardModel::AddMergeItems(const std::vector<MergeItemModel>& mergeItems,
                                                               bool setToRandomPosition, bool setToHolder) {
    // Both lists are built as local copies and written back together after the loop.
    std::vector<MergeItemModel> holder = MergeItemHolder.Vector();
    std::vector<MergeItemModel> cells = MergeItems.Vector();
    // Free cells are worked out again for each item from the growing local list, so two items of
    // one call can't draw the same cell. The draw is made even when setToHolder sends the item to
    // the holder.
    for (MergeItemModel item : mergeItems) {
        const Shared::Option<BoardPosition> drawn =
            GetRandomEmptyPositionOrDefault(GetAllEmptyPositions(cells));
        if (drawn.HasValue() && !setToHolder) {
            // Without a random position the item keeps the one it came with, and nothing here
            // checks that this cell is free; the caller has to ensure it.
            if (setToRandomPosition) {
                item.BoardPosition = drawn.Value();
            }
            cells.push_back(std::move(item));
        } else {
            item.BoardPosition = BoardPosition();
            holder.push_back(std::move(item));
        }
    }
    MergeItemHolder = Platform::Array<MergeItemModel>(std::move(holder));
    MergeItems = Platform::Array<MergeItemModel>(std::move(cells));
    return MergeItems;
}

MergeItemModel MergeBoardModel::AddMergeItemToHolder(MergeItemModel mergeItem) {
    const bool appended = !IsAllDefault(mergeItem);
    mergeItem.BoardPosition = BoardPosition();
    if (appended) {
        MergeItemHolder.push_back(mergeItem);
    }
    return mergeItem;
}

Platform::Array<MergeItemModel> MergeBoardModel::AddMergeItemsToHolder(
    const std::vector<MergeItemModel>& mergeItems) {
    for (const auto& item : mergeItems) {
        AddMergeItemToHolder(item);
    }
    return MergeItems;
}

bool MergeBoardModel::CanMoveFromHolder() const {
    return GetCurrentMergeItemCount() < Configuration.MaxMergeItemCount() && !MergeItemHolder.empty();
}

bool MergeBoardModel::TryMoveFromHolder(MergeItemModel& mergeItem) {
    if (!CanMoveFromHolder()) {
        mergeItem = MergeItemModel();
        return false;
    }
    // The holder is first in, first out. The item is copied before the erase, which would
    // otherwise leave a reference to a shifted or destroyed element.
    MergeItemModel next = MergeItemHolder[0];
    MergeItemHolder.erase(MergeItemHolder.begin());
    mergeItem = AddMergeItem(std::move(next), true);
    return true;
}

bool MergeBoardModel::TryMoveMergeItem(const Platform::String& mergeItemId, BoardPosition position,
                                       MergeItemModel& movedMergeItem) {
    movedMergeItem = MergeItemModel();
    MergeItemModel* item = nullptr;
    for (auto& candidate : MergeItems) {
        if (candidate.ID == mergeItemId) {
            item = &candidate;
            break;
        }
    }
    // A cobwebbed item stays where it is. Moving an item to its own cell is refused too, because
    // IsPositionFree finds the item itself there.
    if (item == nullptr || !Configuration.Contains(position) || !IsPositionFree(position) ||
        item->IsCobWebbed) {
        return false;
    }
    item->BoardPosition = position;
    movedMergeItem = *item;
    return true;
}

// Measures straight-line distance to each free cell. If no cell qualifies, it returns false and
// result stays (-1, -1).
bool MergeBoardModel::GetClosestEmptySlot(BoardPosition position, BoardPosition& result) const {
    result = BoardPosition(-1, -1);
    const std::vector<bool> occupied = Occupancy(Configuration, MergeItems.Vector());
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (int32_t x = 1; x <= Configuration.Width; ++x) {
        for (int32_t y = 1; y <= Configuration.Height; ++y) {
            if (occupied[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(Configuration.Width) +
                         static_cast<std::size_t>(x - 1)]) {
                continue;
            }
            const float dx = static_cast<float>(position.X) - static_cast<float>(x);
            const float dy = static_cast<float>(position.Y) - static_cast<float>(y);
            const float distance = std::sqrt(dx * dx + dy * dy);
            // The lower bound leaves out the starting cell even when it is free. The strict
            // comparison keeps the first of equally near cells, and columns are scanned from the
            // left: from (3, 3) with its four neighbours free, (2, 3) wins.
            if (distance > 0.001f && distance < best) {
                result = BoardPosition(x, y);
                best = distance;
                found = true;
            }
        }
    }
    return found;
}

SpawnResult MergeBoardModel::TrySpawnItemFromCreator(const Platform::String& mergeItemId,
                                                     BoardPosition position,
                                                     const MergeItemConfigurationModel& createdConfiguration,
                                                     const Platform::DateTime& currentTrueTime,
                                                     MergeItemModel& spawnedMergeItem) {
    spawnedMergeItem = MergeItemModel();
    MergeItemModel* creator = nullptr;
    for (auto& candidate : MergeItems) {
        if (candidate.ID == mergeItemId) {
            creator = &candidate;
            break;
        }
    }
    BoardPosition cell;
    // These tests come before CreateMergeItem, so a refused spawn neither uses the seed nor takes
    // an entry from the creator. The cell is sought while the creator still stands on its own.
    if (creator == nullptr || !creator->CanSpawnFromCreator() || !GetClosestEmptySlot(position, cell)) {
        return SpawnResult();
    }
    MergeItemModel spawned = CreateMergeItem(createdConfiguration, false, 0, "", cell);
    // One entry is used up per spawn, from the front. What appears on the board is decided by
    // createdConfiguration, which the caller chooses.
    creator->ContainsItemIds.erase(creator->ContainsItemIds.begin());
    SpawnResult result{true, false, false};
    if (creator->ContainsItemIds.empty()) {
        result.Emptied = true;
        if (creator->HasCooldown) {
            // A copy is needed because the loop below overwrites the very item that creator points
            // to.
            const MergeItemModel emptied = *creator;
            // The end of the cooldown is stored as text: with CooldownSeconds 90 and a current
            // time of 12:00:00, it is 12:01:30.
            const Platform::String end = MergeItemModel::FormatReloadedDateTime(
                currentTrueTime.AddSeconds(static_cast<double>(emptied.Configuration.CooldownSeconds)));
            for (auto& item : MergeItems) {
                if (item.ID == emptied.ID) {
                    item = MergeItemModel(emptied.ID, emptied.Configuration, false, emptied.ReloadTimes, end,
                                          emptied.BoardPosition);
                    // The item was just rebuilt from its configuration; clearing the list makes
                    // sure it holds nothing to spawn during the cooldown.
                    item.ContainsItemIds.clear();
                }
            }
        } else {
            result.ShouldDispose = true;
            // A creator without a cooldown leaves the board once empty. The removal rebuilds the
            // array, so creator must not be read after this line.
            RemoveMergeItem(mergeItemId);
        }
    }
    // Passing false keeps the cell chosen above; the random cell that AddMergeItem still draws is
    // ignored.
    spawnedMergeItem = AddMergeItem(std::move(spawned), false);
    return result;
}

// Rebuilds the item under its old id and cell, with no cobweb, an empty reload time and a reload
// count one higher, such as 2 becoming 3.
bool MergeBoardModel::RefreshMergeItemModel(const Platform::String& id) {
    const MergeItemModel* found = FindOnCells(id);
    if (found == nullptr) {
        return false;
    }
    // Copied first, since the loop replaces the item that found points to.
    const MergeItemModel source = *found;
    for (auto& item : MergeItems) {
        if (item.ID == id) {
            item = MergeItemModel(id, source.Configuration, false, source.ReloadTimes + 1, "",
                                  source.BoardPosition);
        }
    }
    return true;
}

void MergeBoardModel::RemoveMergeItem(const Platform::String& id) {
    RemoveWhere(MergeItems, [&](const MergeItemModel& item) { return item.ID == id; });
}

bool MergeBoardModel::TryCollectItem(const Platform::String& itemId) {
    const MergeItemModel* item = FindOnCells(itemId);
    if (item == nullptr || !item->Configuration.IsClaimable) {
        return false;
    }
    // The claimable test has to come first: after the removal, the item pointer is no longer
    // valid.
    RemoveMergeItem(itemId);
    return true;
}

// A cobwebbed target can be merged into only if at least one neighbouring cell on the board has no
// web. Comparing ids stops an item from merging with itself.
bool MergeBoardModel::CanMerge(const MergeItemModel& itemModel, const MergeItemModel& targetItemModel) const {
    return itemModel.Configuration.CanMerge(targetItemModel.Configuration) &&
           itemModel.ID != targetItemModel.ID &&
           !(targetItemModel.IsCobWebbed && IsSurroundedByCobwebs(targetItemModel.BoardPosition));
}

bool MergeBoardModel::IsSurroundedByCobwebs(BoardPosition modelBoardPosition) const {
    const BoardPosition neighbours[] = {
        {modelBoardPosition.X, modelBoardPosition.Y + 1},
        {modelBoardPosition.X, modelBoardPosition.Y - 1},
        {modelBoardPosition.X + 1, modelBoardPosition.Y},
        {modelBoardPosition.X - 1, modelBoardPosition.Y},
    };
    for (const auto& neighbour : neighbours) {
        if (!Configuration.Contains(neighbour)) {
            // Cells off the board don't count, so at corner (1, 1) only (1, 2) and (2, 1) decide.
            continue;
        }
        bool webbed = false;
        for (const auto& item : MergeItems) {
            if (item.IsCobWebbed && item.BoardPosition == neighbour) {
                webbed = true;
                break;
            }
        }
        // An empty neighbour counts as open, just like one whose item has no web.
        if (!webbed) {
            return false;
        }
    }
    return true;
}

bool MergeBoardModel::TryMergeItems(const Platform::String& mergedItemId,
                                    const Platform::String& mergeTargetItemId,
                                    const MergeItemConfigurationModel& mergeResultConfiguration,
                                    const MergeItemConfigurationModel& experienceItemConfiguration,
                                    MergeItemModel& mergeResult, MergeItemModel& experienceSpawnResult) {
    mergeResult = MergeItemModel();
    experienceSpawnResult = MergeItemModel();
    const MergeItemModel* merged = FindOnCells(mergedItemId);
    const MergeItemModel* target = FindOnCells(mergeTargetItemId);
    if (merged == nullptr || target == nullptr || !CanMerge(*merged, *target)) {
        return false;
    }
    // Both cells are copied because the removal below makes merged and target invalid.
    const BoardPosition mergedCell = merged->BoardPosition;
    const BoardPosition targetCell = target->BoardPosition;
    // The result takes the target's cell and starts without a cobweb, so merging into a webbed
    // item clears its web. Its id is drawn before that of the experience item.
    MergeItemModel result = CreateMergeItem(mergeResultConfiguration, false, 0, "", targetCell);
    MergeItemModel experience;
    // The extra item appears from tier 5 upwards; for a result of tier 4 or lower,
    // experienceSpawnResult stays all-default.
    const bool withExperience = result.Configuration.MergeTier > 4;
    if (withExperience) {
        BoardPosition cell;
        if (!GetClosestEmptySlot(targetCell, cell)) {
            // On a full board the experience item takes the cell the merged item is about to
            // leave. Two items go and at most two come, so there is room without the holder.
            cell = mergedCell;
        }
        experience = CreateMergeItem(experienceItemConfiguration, false, 0, "", cell);
    }
    RemoveWhere(MergeItems, [&](const MergeItemModel& item) {
        return item.ID == mergedItemId || item.ID == mergeTargetItemId;
    });
    // Added directly instead of through AddMergeItem, which would make an extra random draw and
    // could change the order of later results.
    MergeItems.push_back(result);
    if (withExperience) {
        MergeItems.push_back(experience);
    }
    mergeResult = std::move(result);
    experienceSpawnResult = std::move(experience);
    return true;
}

}  // namespace Korvel::Models
