/*
 * Pins the rules of the merge board's data records without running a game: how a roll picks a
 * drop, which items merge, how discovered types and changed models are listed, what survives a
 * trip through JSON, and when queued actions are due for validation. The tests share no state;
 * each builds its own values with the small helpers here and those of the shared test boards. Many
 * expectations compare whole lists, so order counts as much as content.
 */
#include <gtest/gtest.h>

#include "board/merge_board_action.h"
#include "board/merge_dtos.h"
#include "data/model_extensions.h"
#include "foundation/serialization_extension.h"
#include "merge_test_boards.h"

namespace Korvel::Testing::MergeBoards {
namespace {

using Models::DiscoveredMergeItemsModel;
using Models::MergeItemDropInstance;
using Models::MergeItemDropTableModel;
using Services::MergeActionQueueModel;
using Services::MergeBoardAction;

MergeItemDropTableModel Table(std::vector<MergeItemDropInstance> instances, int createCount = 1) {
    MergeItemDropTableModel table;
    table.CreateCount = createCount;
    table.DropInstances = Platform::List<MergeItemDropInstance>(std::move(instances));
    return table;
}

// Counts by walking the sequence, so it needs only begin and end and also serves sequences that
// have no size().
template <typename E>
std::size_t Count(E sequence) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& element : sequence) {
        ++count;
    }
    return count;
}

TEST(MergeDropTable, RollsWalkTheWeightsLightestFirstInEitherListOrder) {
    // The same weights in both orders. A walk in plain list order would give B for the low rolls
    // on the second table, because B's 3 would be reached before A's 1.
    const MergeItemDropTableModel forward = Table({{"A", 1}, {"B", 3}});
    const MergeItemDropTableModel backward = Table({{"B", 3}, {"A", 1}});
    for (const auto* table : {&forward, &backward}) {
        // The roll is multiplied by this total to get the threshold, and the first entry whose
        // running sum reaches it wins. The sums are 1 for A and 4 for B, so a roll of 0.26 gives
        // 1.04 and passes A.
        EXPECT_EQ(table->GetTotalWeight(), 4);
        EXPECT_EQ(table->GetDrop(0.2f), "A");   // threshold 0.8
        EXPECT_EQ(table->GetDrop(0.25f), "A");  // threshold 1.0, the edge belongs to A
        EXPECT_EQ(table->GetDrop(0.26f), "B");
        EXPECT_EQ(table->GetDrop(0.99f), "B");
        // A roll above 1 gives threshold 6, beyond the total of 4, so no entry is reached and the
        // answer is the empty string.
        EXPECT_EQ(table->GetDrop(1.5f), "");
    }
    // Equal weights keep their list order; weight 0 is picked only at threshold 0.
    EXPECT_EQ(Table({{"Z", 0}, {"C", 2}, {"D", 2}}).GetDrop(0.5f), "C");
    EXPECT_EQ(Table({{"Z", 0}, {"C", 2}}).GetDrop(0.0f), "Z");
    EXPECT_EQ(Table({}).GetTotalWeight(), 0);
}

TEST(MergeDropTable, FillRollsCreateCountTimes) {
    Platform::Random random(3);
    // An empty table still yields one empty string per roll, so the list has CreateCount entries
    // even when nothing can drop. A negative count, checked last, gives an empty list.
    EXPECT_EQ(Table({}, 2).GetAllDrops(random), (Platform::List<Platform::String>{"", ""}));
    // With a single entry each roll can only give A, so the expectation does not hang on the seed.
    EXPECT_EQ(Table({{"A", 1}}, 3).GetAllDrops(random), (Platform::List<Platform::String>{"A", "A", "A"}));
    EXPECT_TRUE(Table({{"A", 1}}, -1).GetAllDrops(random).empty());
}

TEST(MergeItemTypes, MergeTestsTypeAndNextTier) {
    EXPECT_TRUE(A(1).CanMerge(A(1)));
    EXPECT_FALSE(A(1).CanMerge(A(2)));
    // Equal types are not enough at the top of the chain: tier 5 is the last one here and has no
    // next tier to merge into.
    EXPECT_FALSE(A(5).CanMerge(A(5)));
    EXPECT_TRUE(A(5).IsMaxTier());
    // The sprite id is the item atlas's name, a plus sign and the type id, which itself contains a
    // plus between chain and item.
    EXPECT_EQ(A(2).GetSpriteId(), "MergeItemSpriteAtlas+T+A2");
    EXPECT_STREQ(MergeItemConfigurationModel::CarPartMergeItem2, "CarPartMergeChain+CarPartMergeItem2");
    EXPECT_STREQ(Models::MergeChainConfigurationModel::FTUECrateMergeChain, "FTUECrateMergeChain");
}

TEST(MergeItemTypes, ConstantsNameAllItemsAndChains) {
    // The empty id and the 104 item ids; the 27 chain ids.
    EXPECT_EQ(Platform::TypeOf<MergeItemConfigurationModel>().Constants().size(), 105u);
    EXPECT_EQ(Platform::TypeOf<Models::MergeChainConfigurationModel>().Constants().size(), 27u);
    Models::MergeChainConfigurationModel chain;
    chain.TypeId = "ToolBoxMergeChain";
    // Only the item's own name is passed in; the chain's TypeId and the plus sign are put in front
    // of it.
    EXPECT_EQ(chain.CreateMergeItemId("ToolBoxMergeItem3"), "ToolBoxMergeChain+ToolBoxMergeItem3");
}

TEST(MergeDiscovery, NewTypesAreListedOnceAfterTheKnownOnes) {
    DiscoveredMergeItemsModel known;
    known.DiscoveredMergeItems = Platform::Array<Platform::String>{"T+A1"};
    // Item 1 has a type that is already known, and items 2 and 3 share a new one, so four items
    // bring just two new ids.
    const std::vector<MergeItemModel> items{Item("1", A(1), 1, 1), Item("2", A(2), 1, 1),
                                            Item("3", A(2), 1, 1), Item("4", A(3), 1, 1)};
    const auto [newIds, combined] =
        Models::MergeExtensions::ToCombinedDiscoveredMergeItemsWithNewlyDiscoveredTypeIds(known, items);
    EXPECT_EQ(newIds, (Platform::Array<Platform::String>{"T+A2", "T+A3"}));
    EXPECT_EQ(combined.DiscoveredMergeItems, (Platform::Array<Platform::String>{"T+A1", "T+A2", "T+A3"}));
    // With no earlier record, the list is built from the items alone, in order of first appearance
    // and without repeats.
    EXPECT_EQ(Models::MergeExtensions::ToDiscoveredMergeItems(items).DiscoveredMergeItems,
              (Platform::Array<Platform::String>{"T+A1", "T+A2", "T+A3"}));

    DiscoveredMergeItemsModel inserted = known;
    inserted.InsertMergeItem(Item("1", A(1), 1, 1));
    // Inserting an item of a known type leaves the record equal to what it was, so repeated
    // inserts cannot create duplicates.
    EXPECT_EQ(inserted, known);
    inserted.InsertMergeItem(Item("2", A(2), 1, 1));
    EXPECT_EQ(inserted.DiscoveredMergeItems, (Platform::Array<Platform::String>{"T+A1", "T+A2"}));
    EXPECT_EQ(known.Id(), "DiscoveredMergeItemsModel");
}

TEST(MergeEnvelopes, BoardEnvelopeCarriesItemsHolderThenBoard) {
    const MergeBoardModel board =
        Board(2, 2, {Item("a", A(1), 1, 1), Item("b", A(1), 2, 1)}, {Item("h", A(2), 0, 0)});
    const Models::MergeBoardDTO dto(board);
    std::vector<std::string> ids;
    for (const auto& model : dto.GetAllModels()) {
        ids.push_back(model.Model().Id().Value());
    }
    // The order is part of the contract: board items first, then the holder's, and the board
    // itself last.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "h", "Board"}));
    EXPECT_EQ(Count(Models::MergeBoardDTO().GetAllModels()), 0u);

    Models::MergeBoardChangedDTO changed;
    changed.AddedMergeItems = Platform::Array<MergeItemModel>{Item("n", A(2), 1, 1)};
    changed.DeletedMergeItems =
        Platform::Array<Shared::DeletedModel>{Models::ModelExtensions::ToDeletedModel<MergeItemModel>("a")};
    changed.MergeBoard = board;
    ids.clear();
    for (const auto& model : changed.GetAllModels()) {
        ids.push_back(model.Model().Id().Value());
    }
    // The changed envelope lists only the added item and the board. The board's own items a, b and
    // h are not repeated, and the deleted id is reported through GetDeletedModels instead.
    EXPECT_EQ(ids, (std::vector<std::string>{"n", "Board"}));
    EXPECT_EQ(Count(changed.GetDeletedModels()), 1u);
}

TEST(MergeRecordsJson, BoardWithCreatorCooldownAndHolderRoundTrips) {
    // The creator fills the nested and optional parts of an item, such as its drop table, preset
    // spawns, reload count and reload time, so the comparison after reading covers more than a
    // plain item would.
    MergeItemConfigurationModel creatorType = Creator(60);
    creatorType.mergeItemDropTable = Table({{"T+A1", 2}}, 3);
    creatorType.PreConfiguredSpawnIds = Platform::List<Platform::String>{"T+A2"};
    MergeItemModel creator = Item("c", creatorType, 2, 1, false, {"T+A1"});
    creator.ReloadTimes = 2;
    creator.ReloadedDateTimeString = "03/15/2024 14:05:09";
    MergeBoardModel board = Board(3, 2, {Item("a", A(1), 1, 1, true), creator}, {Item("h", A(2), 0, 0)});
    const std::string json = Shared::SerializationExtension::ToJsonWithType(board);
    EXPECT_EQ(Shared::SerializationExtension::FromJsonWithType<MergeBoardModel>(json), board);
    // A round trip alone would still pass if writer and reader both renamed a field, so the names
    // in the text are checked too. The weight check also fixes the space after the colon.
    EXPECT_NE(json.find("\"mergeItemDropTable\""), std::string::npos);
    EXPECT_NE(json.find("\"weight\": 2"), std::string::npos);
}

TEST(MergeRecordsJson, QueuedActionsKeepTheirParameterKinds) {
    MergeActionQueueModel queue;
    queue.SetId("MetaMergeBoard-MergeActionQueueModel");
    queue.ActionsBeforeValidation = 10;
    // Parameters travel as untyped object values, so the JSON must carry enough to restore each
    // kind: a string, a board position and an array of strings.
    queue.Queue = Platform::List<MergeBoardAction>{
        MergeBoardAction::Create("MoveMergeItem", {Platform::ObjectValue(Platform::String("MetaMergeBoard")),
                                                   Platform::ObjectValue(Platform::String("id")),
                                                   Platform::ObjectValue(BoardPosition(2, 3))}),
        MergeBoardAction::Create("AddMergeItems",
                                 {Platform::ObjectValue(Platform::String("MetaMergeBoard")),
                                  Platform::ObjectValue(Platform::Array<Platform::String>{"T+A1", "T+A2"})})};
    const std::string json = Shared::SerializationExtension::ToJsonWithType(queue);
    const auto read = Shared::SerializationExtension::FromJsonWithType<MergeActionQueueModel>(json);
    EXPECT_EQ(read, queue) << json;
    EXPECT_EQ(read.Id(), "MetaMergeBoard-MergeActionQueueModel");
}

TEST(MergeActionQueue, ValidationIsDueAtTheThreshold) {
    MergeBoardModel board;
    board.ID = "MetaMergeBoard";
    EXPECT_EQ(MergeActionQueueModel::CreateId(board), "MetaMergeBoard-MergeActionQueueModel");
    MergeActionQueueModel queue;
    queue.Queue = Platform::List<MergeBoardAction>::Empty();
    queue.ActionsBeforeValidation = 10;
    EXPECT_TRUE(queue.IsEmpty());
    // Nine actions stay just under the threshold of 10; the tenth, added below, reaches it and
    // makes validation due.
    for (int i = 0; i < 9; ++i) {
        queue.Queue.push_back(MergeBoardAction::Create("MoveMergeItemFromHolder", {}));
    }
    EXPECT_FALSE(queue.ShouldForceValidate());
    queue.Queue.push_back(MergeBoardAction::Create("MoveMergeItemFromHolder", {}));
    EXPECT_TRUE(queue.ShouldForceValidate());
    // Flushing hands back the queued actions and empties the queue in the same call.
    EXPECT_EQ(queue.FlushQueue().size(), 10u);
    EXPECT_TRUE(queue.IsEmpty());

    Services::DropTable rewards;
    rewards.CreateCount = 1;
    rewards.RewardIds = Platform::List<Platform::String>{"a", "b", "c"};
    // All three rewards come back in list order, although CreateCount is 1.
    EXPECT_EQ(rewards.RollDrops(), (Platform::Array<Platform::String>{"a", "b", "c"}));
    Services::MergeItemConfiguration_LEGACY legacy;
    legacy.MergeTiers = Platform::List<Services::MergeTierData>{Services::MergeTierData{}};
    Services::MergeTierData tier;
    // Tiers are looked up by zero-based index. With one tier only index 0 is found, and an index
    // past the end or below zero answers false.
    EXPECT_TRUE(legacy.TryGetMergeTierData(0, tier));
    EXPECT_FALSE(legacy.TryGetMergeTierData(1, tier));
    EXPECT_FALSE(legacy.TryGetMergeTierData(-1, tier));
}

}  // namespace
}  // namespace Korvel::Testing::MergeBoards
