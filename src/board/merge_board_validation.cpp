/*
 * Two functions check a stored board against the caller's isKnownType predicate.
 * LeaveOutUnknownTypes rewrites both item lists through KnownItems and returns log lines, while
 * FindProblem leaves the board as it is and returns the first complaint it meets, an empty answer
 * meaning there is none. An unknown type is a complaint to FindProblem too, so a board with
 * outdated types has to pass through LeaveOutUnknownTypes first, with the same predicate, or it is
 * turned down whole.
 */
#include "board/merge_board_validation.h"

#include <set>
#include <string>

namespace Korvel::Models::MergeBoardValidation {

namespace {

Platform::String CheckItem(const MergeItemModel& item, std::set<std::string>& ids,
                           const std::function<bool(const Platform::String&)>& isKnownType) {
    if (item.ID.IsNullOrEmpty()) {
        return "an item has no id";
    }
    // insert answers false in .second when the id is already there, so one call both tests and
    // records it. FindProblem passes the same set for both lists, which is how an id on the board
    // and again in the holder is caught.
    if (!ids.insert(item.ID.Value()).second) {
        return "item id " + item.ID + " is used twice";
    }
    if (!isKnownType(item.Configuration.TYPEID)) {
        return "item " + item.ID + " has the unknown type " + item.Configuration.TYPEID;
    }
    for (const auto& content : item.ContainsItemIds) {
        if (!isKnownType(content)) {
            return "creator " + item.ID + " holds the unknown type " + content;
        }
    }
    return "";
}

// Keeps the items of known types; a kept creator loses the unknown types of its contents.
Platform::Array<MergeItemModel> KnownItems(const Platform::Array<MergeItemModel>& items, const char* place,
                                           const std::function<bool(const Platform::String&)>& isKnownType,
                                           std::vector<std::string>& leftOut) {
    std::vector<MergeItemModel> kept;
    for (const MergeItemModel& item : items) {
        // An item dropped here takes its contents with it: one log line names the item, and its
        // contents are not examined.
        if (!isKnownType(item.Configuration.TYPEID)) {
            leftOut.push_back(std::string(place) + " item " + item.ID.Value() + " of the unknown type " +
                              item.Configuration.TYPEID.Value());
            continue;
        }
        MergeItemModel copy = item;
        Platform::List<Platform::String> contents = Platform::List<Platform::String>::Empty();
        for (const Platform::String& content : item.ContainsItemIds) {
            if (isKnownType(content)) {
                contents.push_back(content);
            } else {
                leftOut.push_back("the unknown type " + content.Value() + " in creator " + item.ID.Value());
            }
        }
        // contents is a filtered copy, so equal sizes mean nothing was dropped. With three
        // contents of which one is unknown, 2 differs from 3 and the shorter list replaces the
        // copied one.
        if (contents.size() != item.ContainsItemIds.size()) {
            copy.ContainsItemIds = std::move(contents);
        }
        kept.push_back(std::move(copy));
    }
    return Platform::Array<MergeItemModel>(std::move(kept));
}

}  // namespace

std::vector<std::string> LeaveOutUnknownTypes(MergeBoardModel& board,
                                              const std::function<bool(const Platform::String& typeId)>& isKnownType) {
    std::vector<std::string> leftOut;
    board.MergeItems = KnownItems(board.MergeItems, "board", isKnownType, leftOut);
    board.MergeItemHolder = KnownItems(board.MergeItemHolder, "holder", isKnownType, leftOut);
    return leftOut;
}

Platform::String FindProblem(const MergeBoardModel& board,
                             const std::function<bool(const Platform::String& typeId)>& isKnownType) {
    const MergeBoardConfigurationModel& grid = board.Configuration;
    // An empty board has no item for the loops below to trip on, so the grid size needs its own
    // test.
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
        // With one item already at (2,3), a second insert of (2,3) fails and the position is
        // reported.
        if (!cells.insert({item.BoardPosition.X, item.BoardPosition.Y}).second) {
            return "two items stand at " + item.BoardPosition.ToString();
        }
    }
    // Holder items share one position, so they are not entered in cells; they must be in the stack
    // instead.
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
