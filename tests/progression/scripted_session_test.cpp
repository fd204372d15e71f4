// A headless session of play: a new board and player, thirty actions through the board rules and the
// player service, then a restart over the same preference folder.
#include <gtest/gtest.h>

#include <map>

#include "../merge/merge_test_boards.h"
#include "progression/progression_fixture.h"

namespace {

using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Korvel::Models::PlayerModel;
using Korvel::Services::BoardPosition;
namespace Boards = Korvel::Testing::MergeBoards;

class ScriptedSessionTest : public Testing::ProgressionFixture {
protected:
    std::map<std::string, MergeItemConfigurationModel> types;
    MergeBoardModel board;
    int actions = 0;

    void SetUp() override {
        ProgressionFixture::SetUp();
        for (int tier = 1; tier <= 5; ++tier) {
            types[Boards::A(tier).TYPEID.Value()] = Boards::A(tier);
        }
        types[Boards::Experience().TYPEID.Value()] = Boards::Experience();
        SetTutorialCompleted(true);
        Synchronize();
        // A 5 x 5 board with eight first-tier items and a creator of eight more, which cools down
        // for a minute once empty.
        std::vector<MergeItemModel> items;
        for (int i = 0; i < 8; ++i) {
            items.push_back(Boards::Item("start" + std::to_string(i), Boards::A(1), 1 + i % 5, 1 + i / 5));
        }
        items.push_back(Boards::Item("creator", Boards::Creator(60), 5, 5, false,
                                     std::vector<Platform::String>(8, Platform::String("T+A1"))));
        types["T+C"] = Boards::Creator(60);
        board = Boards::Board(5, 5, items);
        board.ID = "MetaMergeBoard";
        board.Configuration.TYPEID = "MetaMergeBoard";
        Store();
    }

    // What the board controller does after each change: the board to the database and the device.
    void Store() {
        Await(database->Upsert(board, none, "Session"));
        Await(saving->SaveData(board, none, false));
    }

    bool Spawn() {
        ++actions;
        const MergeItemModel creator = board.GetMergeItemOrDefault("creator").Value();
        if (!creator.CanSpawnFromCreator() || !Await(player->GiveTakeResource("QmEnergy", -1, none, false))) {
            return false;
        }
        MergeItemModel spawned;
        const auto result = board.TrySpawnItemFromCreator("creator", creator.BoardPosition,
                                                          types.at(creator.ContainsItemIds[0].Value()),
                                                          player->TrueNow(), spawned);
        Store();
        return result.Spawned;
    }
    // Merges the first two free items of the tier.
    bool Merge(int tier) {
        ++actions;
        std::vector<MergeItemModel> pair;
        for (const MergeItemModel& item : board.MergeItems) {
            if (item.Configuration.TYPEID == Boards::A(tier).TYPEID && pair.size() < 2) {
                pair.push_back(item);
            }
        }
        if (pair.size() < 2) {
            return false;
        }
        MergeItemModel result;
        MergeItemModel experience;
        const bool merged = board.TryMergeItems(pair[0].ID, pair[1].ID, Boards::A(tier + 1),
                                                Boards::Experience(), result, experience);
        Store();
        return merged;
    }
    bool Move(const std::string& id) {
        ++actions;
        MergeItemModel moved;
        const std::vector<BoardPosition> empty = board.GetAllEmptyPositions();
        const bool done = !empty.empty() && board.TryMoveMergeItem(id, empty.back(), moved);
        Store();
        return done;
    }
    bool Claim() {
        ++actions;
        for (const MergeItemModel& item : board.MergeItems) {
            if (item.Configuration.IsClaimable) {
                const int32_t amount = std::stoi(item.Configuration.ClaimableRewardAmount.Value());
                const Platform::String reward = item.Configuration.ClaimableRewardId;
                if (!board.TryCollectItem(item.ID)) {
                    return false;
                }
                Store();
                return reward == PlayerModel::ExperienceResource
                           ? Await(player->GiveExperience(amount, none))
                           : Await(player->GiveTakeResource(reward, amount, none, false));
            }
        }
        return false;
    }
    int CountOf(const std::string& typeId) const {
        int count = 0;
        for (const MergeItemModel& item : board.MergeItems) {
            count += item.Configuration.TYPEID == typeId ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ScriptedSessionTest, ThirtyActionsThenARestartRestoresTheBoardAndThePlayerExactly) {
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Spawn()) << i;
        RunFor(Testing::Seconds(5));
    }
    // Empty now: the creator cools down and refuses the next spawn without taking energy.
    EXPECT_TRUE(board.GetMergeItemOrDefault("creator").Value().IsReloading());
    EXPECT_FALSE(Spawn());
    EXPECT_EQ(Amount("QmEnergy"), 30 - 8);

    EXPECT_TRUE(Move("start0"));
    EXPECT_TRUE(Move("start1"));
    for (int tier = 1, merges = 8; tier < 5; ++tier, merges /= 2) {
        for (int i = 0; i < merges; ++i) {
            EXPECT_TRUE(Merge(tier)) << "tier " << tier << " merge " << i;
        }
    }
    EXPECT_EQ(CountOf("T+A5"), 1);
    // The tier-5 merge also left an experience item.
    EXPECT_EQ(CountOf(MergeBoardModel::ExperienceItemTypeId), 1);
    EXPECT_TRUE(Move("creator"));
    EXPECT_TRUE(Claim());
    RunFor(Testing::Seconds(30));
    EXPECT_TRUE(Move("creator"));
    EXPECT_TRUE(Move("creator"));
    EXPECT_EQ(CountOf(MergeBoardModel::ExperienceItemTypeId), 0);
    EXPECT_EQ(Player().Experience, 1);
    EXPECT_EQ(actions, 30);

    const PlayerModel playerBefore = Player();
    const MergeBoardModel boardBefore = board;
    const std::string playerJson = Await(saving->GetSavedJson("PlayerModel", none)).Value();
    const std::string boardJson = Await(saving->GetSavedJson("MetaMergeBoard", none)).Value();
    ASSERT_FALSE(playerJson.empty());
    ASSERT_FALSE(boardJson.empty());

    Restart();
    EXPECT_EQ(Await(saving->GetSavedJson("PlayerModel", none)).Value(), playerJson);
    EXPECT_EQ(Await(saving->GetSavedJson("MetaMergeBoard", none)).Value(), boardJson);
    EXPECT_EQ(Player(), playerBefore);
    EXPECT_EQ(database->GetOrDefault<MergeBoardModel>("MetaMergeBoard", "test"), boardBefore);
}

}  // namespace
