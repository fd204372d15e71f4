/*
 * Pins down how a merge board model behaves, without any service around it. A large table feeds
 * one parameterised test: a case builds a fresh board, runs one operation on it, and compares the
 * answer, the whole board and the number of random draws with expected values. Operations and
 * boards are turned into short texts, so that a case fits on a few lines and a mismatch shows the
 * complete state. The draw count matters as much as the cells, because ids and cells come from a
 * seed kept in the board, and one extra or missing draw changes what follows. Plain tests after
 * the table cover building a board from its configuration, filling creators, and read-only
 * queries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "merge_test_boards.h"

namespace Korvel::Testing::MergeBoards {
namespace {

using Models::SpawnResult;

// Packs the three outcomes into a fixed order: spawned, should dispose, emptied. A creator that
// gave its last id and went into cooldown reads "TFT"; one that is to be removed reads "TTT"; a
// refusal reads "FFF".
std::string Flags(const SpawnResult& result) {
    auto flag = [](bool value) { return value ? "T" : "F"; };
    // The first part is made a std::string because the lambda yields plain character pointers, and
    // two of those cannot be joined with +.
    return std::string(flag(result.Spawned)) + flag(result.ShouldDispose) + flag(result.Emptied);
}

// One row of the table. The fixture is a function and not a finished board, so a case always
// starts from its own new board and cannot see what another case did.
struct RuleCase {
    std::string name;
    std::function<MergeBoardModel()> fixture;
    // Applies the operation; answers its result as text.
    std::function<std::string(MergeBoardModel&)> operation;
    std::string result;
    // Expected Describe text: items in list order as type@x,y, with "~" for a cob-webbed item. A
    // creator also shows its number of contained ids in brackets and "R" while reloading; items
    // after "|" are in the holder.
    std::string boardAfter;
    // How many steps the board's seed may advance during the operation. A refused operation in
    // this table leaves it at 0, so a refusal does not disturb the ids and cells of later
    // operations, except for the random cell lookup on a full board.
    int draws;
};

// The fixed "now" of the spawn cases. With a cooldown of 60 the reload ends at 12:01:00, so the
// cooldown counts seconds.
const Platform::DateTime Noon(2024, 3, 15, 12, 0, 0, Platform::DateTimeKind::Utc);

// Also watches the output item on failure: "false" means it was left equal to a default item,
// while "false, item set" would reveal that a refused move had written to it.
std::string Move(MergeBoardModel& board, const char* id, BoardPosition cell) {
    MergeItemModel moved;
    const bool ok = board.TryMoveMergeItem(id, cell, moved);
    return ok ? "true " + DescribeItem(moved, true)
              : (moved == MergeItemModel() ? "false" : "false, item set");
}
// The spawned type is given by the caller as A(1), whatever id the creator holds; the cases
// therefore fill their creators with "T+A1". Noon stands in for the clock, so cooldown results are
// repeatable.
std::string Spawn(MergeBoardModel& board, const char* creator, BoardPosition cell) {
    MergeItemModel spawned;
    const SpawnResult result = board.TrySpawnItemFromCreator(creator, cell, A(1), Noon, spawned);
    // The item is described only after a successful spawn, so a refusal yields just the three
    // flags.
    return Flags(result) + (result.Spawned ? " " + DescribeItem(spawned, true) : "");
}
// Does what a caller of TryMergeItems has to do first: find the target and work out the type one
// tier above it. The experience type is passed in for every merge, and the model decides whether
// to use it.
std::string Merge(MergeBoardModel& board, const char* merged, const char* target) {
    MergeItemModel result;
    MergeItemModel experience;
    const MergeItemModel* targetItem = nullptr;
    for (const auto& item : board.MergeItems) {
        // Only items on cells are searched. For a target that sits in the holder the pointer stays
        // null, and the merge is tried with a default child type.
        targetItem = item.ID == target ? &item : targetItem;
    }
    // An A3 target gives A(4). A target without a child type, such as the last tier, gives a
    // default configuration, which lets the table check that the model itself refuses such a
    // merge.
    const MergeItemConfigurationModel child =
        targetItem != nullptr && !targetItem->Configuration.ChildTypeId.IsNullOrEmpty()
            ? A(targetItem->Configuration.MergeTier + 1)
            : MergeItemConfigurationModel();
    if (!board.TryMergeItems(merged, target, child, Experience(), result, experience)) {
        return "false";
    }
    // An experience item still equal to the default means none was made, so the "+" part is left
    // out. "true A4@2,1" is a merge without one, "true A5@2,1 + ..." a merge with one.
    return "true " + DescribeItem(result, true) +
           (experience == MergeItemModel() ? "" : " + " + DescribeItem(experience, true));
}
// The cell is printed on failure too, which fixes the output value for "nothing found" at -1,-1.
std::string Closest(MergeBoardModel& board, BoardPosition around) {
    BoardPosition cell;
    const bool found = board.GetClosestEmptySlot(around, cell);
    return (found ? "true " : "false ") + cell.ToString();
}

class MergeRulesTable : public ::testing::TestWithParam<RuleCase> {};

// The seed is read before the operation and the board described after it, since the operation
// changes both in place. The checks are EXPECTs, so a broken rule reports its answer, board and
// draws together.
TEST_P(MergeRulesTable, OperationGivesResultBoardAndDraws) {
    const RuleCase& rule = GetParam();
    MergeBoardModel board = rule.fixture();
    const int32_t seedBefore = board.RandomSeed;
    EXPECT_EQ(rule.operation(board), rule.result);
    EXPECT_EQ(Describe(board), rule.boardAfter);
    EXPECT_EQ(Draws(seedBefore, board.RandomSeed), rule.draws);
}

// Leaves 2,2 as the one free cell. The third item is cob-webbed, so moving it there can fail for
// no other reason than the web.
MergeBoardModel TwoByTwo() {
    return Board(2, 2, {Item("a", A(1), 1, 1), Item("b", A(1), 2, 1), Item("w", A(1), 1, 2, true)});
}
// Fills a 3 x 3 board except for the given cells, so a case controls exactly which cells around
// 2,2 can be found.
MergeBoardModel AroundTwoTwo(std::vector<BoardPosition> free) {
    return Board(3, 3, FilledExcept(3, 3, free));
}
// Puts the creator at 2,2 with ReloadTimes already at 1. A non-empty reloadEnd makes it count as
// reloading until that moment; the text has the same month/day/year form that the model writes.
MergeBoardModel WithCreator(int cooldown, std::vector<Platform::String> contents, bool cobWebbed = false,
                            std::string reloadEnd = "") {
    MergeItemModel creator = Item("c", Creator(cooldown), 2, 2, cobWebbed, std::move(contents));
    creator.ReloadedDateTimeString = reloadEnd;
    creator.ReloadTimes = 1;
    return Board(3, 2, {Item("x", A(2), 1, 1), creator}, {}, 99);
}
// With x at 1,1 and the creator at 2,1, the cell 3,1 is the only free one. The place of the
// spawned item is thus known without knowing the random numbers.
MergeBoardModel WithCreatorInRow(int cooldown, std::vector<Platform::String> contents) {
    MergeItemModel creator = Item("c", Creator(cooldown), 2, 1, false, std::move(contents));
    creator.ReloadTimes = 1;
    return Board(3, 1, {Item("x", A(2), 1, 1), creator}, {}, 99);
}
// The dragged item m stands at 1,1 and the target t at 2,1. By default 3,1 stays free for an
// experience item; with others placed there, the model has to fall back to 1,1, which m has left
// by then.
MergeBoardModel MergePair(int tier, std::vector<MergeItemModel> others = {}, int width = 3, int height = 1) {
    std::vector<MergeItemModel> items{Item("m", A(tier), 1, 1), Item("t", A(tier), 2, 1)};
    items.insert(items.end(), others.begin(), others.end());
    return Board(width, height, items);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MergeRulesTable,
    ::testing::Values(
        // Moves: no swap, no cob-webbed item, only cells inside the grid.
        RuleCase{"MoveOntoOwnCell", TwoByTwo,
                 [](auto& b) {
                     return Move(b, "a", {1, 1});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveOntoOccupiedCell", TwoByTwo,
                 [](auto& b) {
                     return Move(b, "a", {2, 1});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveCobWebbedItem", TwoByTwo,
                 [](auto& b) {
                     // The target cell 2,2 is free, so the refusal comes from the cob web alone.
                     return Move(b, "w", {2, 2});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveKeepsPlaceInOrder", TwoByTwo,
                 [](auto& b) {
                     // The moved item stays first in the list. Moving must change the position in
                     // place; removing and adding it again would put it last and fail the
                     // comparison.
                     return Move(b, "a", {2, 2});
                 },
                 "true A1@2,2", "A1@2,2 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveOutsideGrid", TwoByTwo,
                 [](auto& b) {
                     return Move(b, "a", {3, 1});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveIntoHolderCell", TwoByTwo,
                 [](auto& b) {
                     // 0,0 is the position that items in the holder carry. Accepting it as a
                     // target would leave an item in the board list with a holder position.
                     return Move(b, "a", {0, 0});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveToNegativeCell", TwoByTwo,
                 [](auto& b) {
                     // Only the column is out of range here; row 2 is valid, so the two
                     // coordinates have to be checked separately.
                     return Move(b, "a", {-1, 2});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"MoveUnknownId", TwoByTwo,
                 [](auto& b) {
                     // The cell is free, which leaves the unknown id as the one reason to refuse.
                     return Move(b, "nope", {2, 2});
                 },
                 "false", "A1@1,1 A1@2,1 A1@1,2~", 0},
        // Closest free cell: column order, strictly closer, never the cell itself.
        RuleCase{"ClosestAllNeighboursFree",
                 [] {
                     // Four free cells lie equally near to 2,2. Column 1 is looked at first and a
                     // later cell must be strictly closer to replace it, so 1,2 wins over 2,1, 2,3
                     // and 3,2.
                     return AroundTwoTwo({{1, 2}, {2, 1}, {2, 3}, {3, 2}});
                 },
                 [](auto& b) {
                     return Closest(b, {2, 2});
                 },
                 "true 1,2", "F@1,1~ F@3,1~ F@2,2~ F@1,3~ F@3,3~", 0},
        RuleCase{"ClosestBeatsDiagonal",
                 [] {
                     // 1,2 is one step away in one direction, 3,3 one step in both, so the
                     // diagonal loses.
                     return AroundTwoTwo({{3, 3}, {1, 2}});
                 },
                 [](auto& b) {
                     return Closest(b, {2, 2});
                 },
                 "true 1,2", "F@1,1~ F@2,1~ F@3,1~ F@2,2~ F@3,2~ F@1,3~ F@2,3~", 0},
        RuleCase{"ClosestNeverOwnCell",
                 [] {
                     // 2,2 is free and has distance zero, yet it does not count, so the search
                     // ends without a result.
                     return AroundTwoTwo({{2, 2}});
                 },
                 [](auto& b) {
                     return Closest(b, {2, 2});
                 },
                 "false -1,-1", "F@1,1~ F@2,1~ F@3,1~ F@1,2~ F@3,2~ F@1,3~ F@2,3~ F@3,3~", 0},
        RuleCase{"ClosestOnFullBoard", [] { return AroundTwoTwo({}); },
                 [](auto& b) {
                     return Closest(b, {2, 2});
                 },
                 "false -1,-1", "F@1,1~ F@2,1~ F@3,1~ F@1,2~ F@2,2~ F@3,2~ F@1,3~ F@2,3~ F@3,3~", 0},
        // Spawns.
        RuleCase{"SpawnKeepsRemainingId",
                 [] {
                     // Two ids go in and one comes out, so the creator shows [1] and the emptied
                     // flag stays F. No cooldown starts while an id remains.
                     return WithCreatorInRow(60, {"T+A1", "T+A1"});
                 },
                 [](auto& b) {
                     return Spawn(b, "c", {2, 1});
                 },
                 "TFF A1@3,1", "A2@1,1 C@2,1[1] A1@3,1", 2},
        RuleCase{"SpawnLastIdStartsCooldown", [] { return WithCreatorInRow(60, {"T+A1"}); },
                 [](auto& b) {
                     // The spawn runs in a statement of its own because C++ does not fix the order
                     // in which the operands of + are evaluated; the reload values must be read
                     // after it. Index 1 is still the creator, since the new item is appended
                     // behind it.
                     std::string text = Spawn(b, "c", {2, 1});
                     return text + " until " + b.MergeItems[1].ReloadedDateTimeString.Value() + " reload " +
                            std::to_string(b.MergeItems[1].ReloadTimes);
                 },
                 "TFT A1@3,1 until 03/15/2024 12:01:00 reload 2", "A2@1,1 C@2,1[0]R A1@3,1", 2},
        RuleCase{"SpawnLastIdWithoutCooldownRemovesCreator", [] { return WithCreatorInRow(0, {"T+A1"}); },
                 [](auto& b) {
                     // The creator has no cooldown, so giving its last id removes it. The new item
                     // is at 3,1, the cell that was free while the creator still occupied 2,1.
                     return Spawn(b, "c", {2, 1});
                 },
                 "TTT A1@3,1", "A2@1,1 A1@3,1", 2},
        RuleCase{"SpawnFromReloadingCreator",
                 [] { return WithCreator(60, {"T+A1"}, false, "03/15/2024 12:01:00"); },
                 [](auto& b) {
                     // The reload ends one minute after Noon. The creator does hold an id, but it
                     // must not release it before that moment.
                     return Spawn(b, "c", {2, 2});
                 },
                 "FFF", "A2@1,1 C@2,2[1]R", 0},
        RuleCase{"SpawnFromEmptyCreator", [] { return WithCreatorInRow(0, {}); },
                 [](auto& b) {
                     // An empty creator without cooldown is refused but stays on the board:
                     // removal belongs to the spawn that takes the last id, not to a failed
                     // attempt.
                     return Spawn(b, "c", {2, 1});
                 },
                 "FFF", "A2@1,1 D@2,1[0]", 0},
        RuleCase{"SpawnFromCobWebbedCreator", [] { return WithCreator(0, {"T+A1"}, true); },
                 [](auto& b) {
                     return Spawn(b, "c", {2, 2});
                 },
                 "FFF", "A2@1,1 D@2,2~[1]", 0},
        RuleCase{"SpawnWithoutFreeCell",
                 [] {
                     // The extra item closes 3,1, the last free cell. The creator must keep its id
                     // then, because taking it before finding a cell would lose an item.
                     MergeBoardModel b = WithCreatorInRow(0, {"T+A1"});
                     b.MergeItems.push_back(Item("y", A(1), 3, 1));
                     return b;
                 },
                 [](auto& b) {
                     return Spawn(b, "c", {2, 1});
                 },
                 "FFF", "A2@1,1 D@2,1[1] A1@3,1", 0},
        RuleCase{"SpawnFromNonCreator", [] { return WithCreatorInRow(0, {"T+A1"}); },
                 [](auto& b) {
                     return Spawn(b, "x", {1, 1});
                 },
                 "FFF", "A2@1,1 D@2,1[1]", 0},
        // Merges, with the experience item from tier 5 on.
        RuleCase{"MergeToTierFourMakesNoExperience", [] { return MergePair(3); },
                 [](auto& b) { return Merge(b, "m", "t"); }, "true A4@2,1", "A4@2,1", 1},
        RuleCase{"MergeToTierFiveAddsExperienceNextToTarget", [] { return MergePair(4); },
                 [](auto& b) { return Merge(b, "m", "t"); }, "true A5@2,1 + ExperienceStackMergeItem1@3,1",
                 "A5@2,1 ExperienceStackMergeItem1@3,1", 2},
        RuleCase{"MergeExperienceTakesDraggedCellWhenNothingElseIsFree",
                 [] { return MergePair(4, {Item("o", A(1), 3, 1)}); },
                 [](auto& b) { return Merge(b, "m", "t"); }, "true A5@2,1 + ExperienceStackMergeItem1@1,1",
                 "A1@3,1 A5@2,1 ExperienceStackMergeItem1@1,1", 2},
        RuleCase{"MergeOntoWalledInCobWeb",
                 [] {
                     // The target at 2,2 has three neighbours on a 3 x 2 board, 1,2, 3,2 and 2,1,
                     // and all are cob-webbed. The cell below is outside the grid and does not
                     // open it, so the merge fails although the types match.
                     return Board(
                         3, 2,
                         {Item("m", A(1), 1, 1), Item("t", A(1), 2, 2, true), Item("n1", A(2), 1, 2, true),
                          Item("n2", A(2), 3, 2, true), Item("n3", A(2), 2, 1, true)});
                 },
                 [](auto& b) { return Merge(b, "m", "t"); }, "false",
                 "A1@1,1 A1@2,2~ A2@1,2~ A2@3,2~ A2@2,1~", 0},
        RuleCase{"MergeOntoCobWebWithAnOpenNeighbour",
                 [] {
                     // Differs from the previous case only in n2 at 3,2, which has no web. One
                     // open neighbour is enough, and the result stands at 2,2 without the target's
                     // web, at the end of the list.
                     return Board(
                         3, 2,
                         {Item("m", A(1), 1, 1), Item("t", A(1), 2, 2, true), Item("n1", A(2), 1, 2, true),
                          Item("n2", A(2), 3, 2), Item("n3", A(2), 2, 1, true)});
                 },
                 [](auto& b) { return Merge(b, "m", "t"); }, "true A2@2,2", "A2@1,2~ A2@3,2 A2@2,1~ A2@2,2",
                 1},
        RuleCase{"MergeWithItself", [] { return MergePair(1); }, [](auto& b) { return Merge(b, "m", "m"); },
                 "false", "A1@1,1 A1@2,1", 0},
        RuleCase{"MergeTwoLastTierItems", [] { return MergePair(5); },
                 [](auto& b) { return Merge(b, "m", "t"); }, "false", "A5@1,1 A5@2,1", 0},
        RuleCase{"MergeDifferentTypes",
                 [] {
                     return Board(2, 1, {Item("m", A(1), 1, 1), Item("t", A(2), 2, 1)});
                 },
                 [](auto& b) { return Merge(b, "m", "t"); }, "false", "A1@1,1 A2@2,1", 0},
        RuleCase{"MergeWithHolderItem",
                 [] { return Board(2, 1, {Item("m", A(1), 1, 1)}, {Item("t", A(1), 0, 0)}); },
                 [](auto& b) { return Merge(b, "m", "t"); }, "false", "A1@1,1 | A1", 0},
        // The holder, first in first out.
        RuleCase{"MoveFromHolderOnFullBoard",
                 [] { return Board(1, 1, {Item("a", A(1), 1, 1)}, {Item("h", A(2), 0, 0)}); },
                 [](auto& b) {
                     // There is no free cell, so the held item must still be in the holder after
                     // the refusal.
                     MergeItemModel moved;
                     return std::string(b.TryMoveFromHolder(moved) ? "true" : "false");
                 },
                 "false", "A1@1,1 | A2", 0},
        RuleCase{
            "MoveFromHolderTakesTheOneFreeCell",
            [] {
                // h entered first and leaves first, so A2 goes to 2,1 and A3 stays behind. A draw
                // is spent even though there is just one cell to choose from.
                return Board(2, 1, {Item("a", A(1), 1, 1)}, {Item("h", A(2), 0, 0), Item("i", A(3), 0, 0)});
            },
            [](auto& b) {
                MergeItemModel moved;
                // Stored before the text is built, so that moved is certain to be filled when
                // DescribeItem reads it.
                const bool ok = b.TryMoveFromHolder(moved);
                return std::string(ok ? "true " : "false ") + DescribeItem(moved, true);
            },
            "true A2@2,1", "A1@1,1 A2@2,1 | A3", 1},
        RuleCase{"AddToFullBoardGoesToHolder", [] { return Board(1, 1, {Item("a", A(1), 1, 1)}); },
                 [](auto& b) { return DescribeItem(b.AddMergeItem(Item("n", A(2), 1, 1), true), true); },
                 "A2@0,0", "A1@1,1 | A2", 1},
        RuleCase{"AddItemsToHolderStillDraws", [] { return Board(2, 1, {}); },
                 [](auto& b) {
                     // Both requested cells are free, but the items go to the holder all the same.
                     // One draw per item is spent here, while AddMergeItemToHolder in the next
                     // case spends none; the two paths are not interchangeable without shifting
                     // the seed.
                     b.AddMergeItems({Item("n", A(1), 1, 1), Item("o", A(2), 2, 1)}, true, true);
                     return std::string("added");
                 },
                 "added", " | A1 A2", 2},
        RuleCase{"AddToHolderDrawsNothing", [] { return Board(2, 1, {}); },
                 [](auto& b) { return DescribeItem(b.AddMergeItemToHolder(Item("n", A(1), 1, 1)), true); },
                 "A1@0,0", " | A1", 0},
        RuleCase{"RandomCellOnFullBoardStillDraws", [] { return Board(1, 1, {Item("a", A(1), 1, 1)}); },
                 [](auto& b) {
                     // The draw comes before the answer "no cell". Skipping it on a full board as
                     // a shortcut would change the ids and cells produced afterwards from the same
                     // seed.
                     return std::string(b.GetRandomEmptyPositionOrDefault().HasValue() ? "cell" : "none");
                 },
                 "none", "A1@1,1", 1},
        // Claims and refreshes.
        RuleCase{"CollectNonClaimable", TwoByTwo,
                 [](auto& b) { return std::string(b.TryCollectItem("a") ? "true" : "false"); }, "false",
                 "A1@1,1 A1@2,1 A1@1,2~", 0},
        RuleCase{"CollectClaimableUnderCobWeb",
                 [] {
                     // A cob web does not keep a claimable item from being collected, though it
                     // does block moving an item.
                     return Board(2, 1, {Item("e", Experience(), 1, 1, true), Item("a", A(1), 2, 1)});
                 },
                 [](auto& b) { return std::string(b.TryCollectItem("e") ? "true" : "false"); }, "true",
                 "A1@2,1", 0},
        RuleCase{"RefreshReloadingCreator", [] { return WithCreator(60, {}, false, "03/15/2024 12:01:00"); },
                 [](auto& b) {
                     // The refresh ends the reload: the creator loses its "R" in the board text.
                     const bool ok = b.RefreshMergeItemModel("c");
                     return std::string(ok ? "true " : "false ") +
                            std::to_string(b.MergeItems[1].ReloadTimes);
                 },
                 "true 3", "A2@1,1 C@2,2[0]", 0}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(MergeRules, WalledInUsesOnlyNeighboursInsideTheGrid) {
    // The corner 1,1 has just two neighbours inside the grid, 1,2 and 2,1, and both are webbed.
    // The two missing ones must not count as open.
    MergeBoardModel corner = Board(3, 3, {Item("a", A(1), 1, 2, true), Item("b", A(1), 2, 1, true)});
    EXPECT_TRUE(corner.IsSurroundedByCobwebs({1, 1}));
    corner.MergeItems[1].IsCobWebbed = false;
    EXPECT_FALSE(corner.IsSurroundedByCobwebs({1, 1}));
    // A single cell has no neighbours at all. With none of them open, the answer is true, so
    // callers must expect this on tiny boards.
    EXPECT_TRUE(Board(1, 1, {}).IsSurroundedByCobwebs({1, 1}));
}

// Builds through the constructor that reads a configuration, unlike Board, which is given finished
// items. Even indexes become T+A1 and odd ones T+A2, so a type reveals the list index it came
// from.
MergeBoardModel BuildBoard(int itemCount, int seed = 7, int width = 7, int height = 9) {
    Models::MergeBoardConfigurationModel configuration;
    configuration.TYPEID = "MetaMergeBoard";
    configuration.Width = width;
    configuration.Height = height;
    for (int i = 0; i < itemCount; ++i) {
        // The entry carries nothing but its type id; the full type has to be found in the list
        // passed to the constructor.
        MergeItemConfigurationModel entry;
        entry.TYPEID = i % 2 == 0 ? "T+A1" : "T+A2";
        configuration.InitialBoardItems.push_back(entry);
    }
    return MergeBoardModel("MetaMergeBoard", configuration, seed, {A(1), A(2)});
}

// "Free" here means an item without a cob web, not an empty cell.
std::vector<std::string> FreeCells(const MergeBoardModel& board) {
    std::vector<std::string> cells;
    for (const auto& item : board.MergeItems) {
        if (!item.IsCobWebbed) {
            cells.push_back(item.BoardPosition.ToString());
        }
    }
    return cells;
}

TEST(MergeBoardBuild, SixtyThreeItemsOnSevenByNineLeaveTheMiddleThreeFree) {
    const MergeBoardModel board = BuildBoard(63);
    EXPECT_EQ(board.GetCurrentMergeItemCount(), 63);
    EXPECT_TRUE(board.IsHolderEmpty());
    // The items at list indexes 30 to 32 are the ones without a web. On a width of 7, index 30 is
    // 4 full rows plus 2, which gives column 3 of row 5.
    EXPECT_EQ(FreeCells(board), (std::vector<std::string>{"3,5", "4,5", "5,5"}));
    // Row by row from (1,1), in list order.
    EXPECT_EQ(board.MergeItems[8].BoardPosition, BoardPosition(2, 2));
    EXPECT_EQ(board.MergeItems[8].Configuration.TYPEID, "T+A1");
    // The initial items are used up by the build and not kept in the board's own configuration,
    // but the list must be empty rather than null.
    EXPECT_TRUE(board.Configuration.InitialBoardItems.empty());
    EXPECT_FALSE(board.Configuration.InitialBoardItems.IsNull());
    // Two draws for each of the 63 items.
    EXPECT_EQ(Draws(7, board.RandomSeed), 126);
}

// The grid has 63 cells, so the indexes 63 and 64 overflow. Index 63 is odd, which makes T+A2 the
// next item to leave the holder.
TEST(MergeBoardBuild, SixtyFiveItemsPutTheLastTwoInTheHolderCobWebbed) {
    const MergeBoardModel board = BuildBoard(65);
    EXPECT_EQ(board.GetCurrentMergeItemCount(), 63);
    ASSERT_EQ(board.HolderItemCount(), 2);
    for (const auto& item : board.MergeItemHolder) {
        EXPECT_TRUE(item.IsCobWebbed);
        EXPECT_EQ(item.BoardPosition, BoardPosition(0, 0));
    }
    EXPECT_EQ(board.PeekNextHolderItem().Value().Configuration.TYPEID, "T+A2");
}

TEST(MergeBoardBuild, ThirtyOneItemsHaveOneFreeItemAtIndexThirty) {
    EXPECT_EQ(FreeCells(BuildBoard(31)), (std::vector<std::string>{"3,5"}));
    // The open indexes do not depend on the grid: on a width of 4, index 30 is 7 full rows plus 2,
    // so 3,8, followed by 4,8 and 1,9. With 31 items only index 30 exists.
    EXPECT_EQ(FreeCells(BuildBoard(33, 7, 4, 9)), (std::vector<std::string>{"3,8", "4,8", "1,9"}));
}

TEST(MergeBoardBuild, OneSeedBuildsEqualBoardsAndAnotherDoesNot) {
    EXPECT_EQ(BuildBoard(63, 42), BuildBoard(63, 42));
    EXPECT_NE(BuildBoard(63, 42).MergeItems[0].ID, BuildBoard(63, 43).MergeItems[0].ID);
}

// An initial item whose type is not in the given list stops the build with an exception instead of
// being left out.
TEST(MergeBoardBuild, MissingInitialTypeFails) {
    Models::MergeBoardConfigurationModel configuration;
    configuration.Width = 2;
    configuration.Height = 2;
    MergeItemConfigurationModel entry;
    entry.TYPEID = "T+Missing";
    configuration.InitialBoardItems.push_back(entry);
    EXPECT_THROW(MergeBoardModel("b", configuration, 1, {A(1)}), Platform::InvalidOperationException);
}

TEST(MergeBoardBuild, CreatorsAreFilledWithPreConfiguredIdsFirst) {
    MergeItemConfigurationModel crate = Creator(0);
    crate.PreConfiguredSpawnIds = Platform::List<Platform::String>{"T+A2", "T+A3"};
    crate.mergeItemDropTable.CreateCount = 2;
    // The drop table has a single entry, so the two drops are T+A1 whatever the random numbers
    // are.
    crate.mergeItemDropTable.DropInstances = Platform::List<Models::MergeItemDropInstance>{{"T+A1", 1}};
    // A reload count of 0 marks the first filling. It brings the two pre-configured ids and then
    // the two drops, four in all, and raises the count to 1.
    const MergeItemModel first("id", crate, false, 0, "", BoardPosition(1, 1));
    EXPECT_EQ(first.ContainsItemIds, (Platform::List<Platform::String>{"T+A2", "T+A3", "T+A1", "T+A1"}));
    EXPECT_EQ(first.ReloadTimes, 1);
    EXPECT_TRUE(first.IsCreatorFull());
    // A refill brings no pre-configured ids, so this creator is never full again.
    const MergeItemModel refilled("id", crate, false, 1, "", BoardPosition(1, 1));
    EXPECT_EQ(refilled.ContainsItemIds, (Platform::List<Platform::String>{"T+A1", "T+A1"}));
    EXPECT_FALSE(refilled.IsCreatorFull());
}

// Creating an item advances the seed but does not place the item on the board. Two boards with
// equal seeds therefore give the same first id and the same second id, while the two ids differ
// from each other.
TEST(MergeBoardQueries, SeedChainGivesEqualIdsToEqualBoards) {
    MergeBoardModel first = Board(2, 2, {});
    MergeBoardModel second = Board(2, 2, {});
    const Platform::String a = first.CreateMergeItem(A(1), false, 0, "", {1, 1}).ID;
    const Platform::String b = first.CreateMergeItem(A(1), false, 0, "", {1, 1}).ID;
    EXPECT_EQ(second.CreateMergeItem(A(1), false, 0, "", {1, 1}).ID, a);
    EXPECT_EQ(second.CreateMergeItem(A(1), false, 0, "", {1, 1}).ID, b);
    EXPECT_NE(a, b);
    // The length of a GUID written with hyphens.
    EXPECT_EQ(a.size(), 36u);
    EXPECT_TRUE(first.MergeItems.empty());
}

TEST(MergeBoardQueries, TilesRowByRowAndLookupsSkipTheHolder) {
    Models::MergeBoardConfigurationModel configuration;
    configuration.Width = 3;
    configuration.Height = 2;
    std::string tiles;
    for (const auto& cell : configuration.GetAllTilePositions()) {
        tiles += cell.ToString() + " ";
    }
    EXPECT_EQ(tiles, "1,1 2,1 3,1 1,2 2,2 3,2 ");
    // A grid without width has no cells and gives an empty list, not an error.
    configuration.Width = 0;
    EXPECT_TRUE(configuration.GetAllTilePositions().empty());

    const MergeBoardModel board = Board(2, 2, {Item("a", A(1), 2, 1)}, {Item("h", A(1), 0, 0)});
    // An item in the holder is not found by id here; a caller that wants it has to look in the
    // holder.
    EXPECT_FALSE(board.GetMergeItemOrDefault("h").HasValue());
    EXPECT_TRUE(board.GetMergeItemOrDefault("a").HasValue());
    EXPECT_FALSE(board.IsPositionFree({2, 1}));
    EXPECT_EQ(board.GetNumberOfEmptyPositions(), 3);
    std::string free;
    for (const auto& cell : board.GetAllEmptyPositions()) {
        free += cell.ToString() + " ";
    }
    EXPECT_EQ(free, "1,1 1,2 2,2 ");
    EXPECT_TRUE(BoardPosition(0, 0).IsInStack());
    EXPECT_EQ(BoardPosition(0, 0).ToString(), "0,0");
}

}  // namespace
}  // namespace Korvel::Testing::MergeBoards
