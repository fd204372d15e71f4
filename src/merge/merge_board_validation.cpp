/*
 * Tests a whole merge board and returns the first problem as text, or an empty string. FindProblem
 * goes from grid size to item count, then through the board items and last the holder items, and
 * CheckItem does the tests both groups share. One id set runs through both loops, so an id on the
 * board may not turn up again in the holder.
 */
#include "merge/merge_board_validation.h"

#include <set>
#include <string>

namespace Korvel::Models::MergeBoardValidation {

namespace {

Platform::String CheckItem(const MergeItemModel& item, std::set<std::string>& ids,
                           const std::function<bool(const Platform::String&)>& isKnownType) {
    if (item.ID.IsNullOrEmpty()) {
        return "an item has no id";
    }
    // insert both tests and records the id, so CheckItem must see each item once per set.
    if (!ids.insert(item.ID.Value()).second) {
        return "item id " + item.ID + " is used twice";
    }
    if (!isKnownType(item.Configuration.TYPEID)) {
        return "item " + item.ID + " has the unknown type " + item.Configuration.TYPEID;
    }
    // Runs whatever IsCreator says; an empty list passes.
    for (const auto& content : item.ContainsItemIds) {
        if (!isKnownType(content)) {
            return "creator " + item.ID + " holds the unknown type " + content;
        }
    }
    return "";
}

}  // namespace

Platform::String FindProblem(const MergeBoardModel& board,
                             const std::function<bool(const Platform::String& typeId)>& isKnownType) {
    const MergeBoardConfigurationModel& grid = board.Configuration;
    if (grid.Width <= 0 || grid.Height <= 0) {
        return "the grid is " + std::to_string(grid.Width) + " x " + std::to_string(grid.Height);
    }
    if (board.GetCurrentMergeItemCount() > grid.MaxMergeItemCount()) {
        return "the board holds more items than cells";
    }
    std::set<std::string> ids;
    std::set<std::pair<int32_t, int32_t>> cells;
    for (const auto& item : board.MergeItems) {
        Platform::String problem = CheckItem(item, ids, isKnownType);
        if (!problem.IsNullOrEmpty()) {
            return problem;
        }
        if (!grid.Contains(item.BoardPosition)) {
            return "item " + item.ID + " stands outside the grid at " + item.BoardPosition.ToString();
        }
        // Keyed on the pair: {2,3} and {3,2} can both be taken, while a second {2,3} is reported.
        if (!cells.insert({item.BoardPosition.X, item.BoardPosition.Y}).second) {
            return "two items stand at " + item.BoardPosition.ToString();
        }
    }
    // Holder items all share (0,0), so the occupied-cell test is left out here.
    for (const auto& item : board.MergeItemHolder) {
        Platform::String problem = CheckItem(item, ids, isKnownType);
        if (!problem.IsNullOrEmpty()) {
            return problem;
        }
        if (!item.BoardPosition.IsInStack()) {
            return "holder item " + item.ID + " has the cell " + item.BoardPosition.ToString();
        }
    }
    return "";
}

}  // namespace Korvel::Models::MergeBoardValidation
