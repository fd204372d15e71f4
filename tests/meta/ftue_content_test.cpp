// The shipped content played the way the tutorial guides it, on a new board with the real board
// rules: each step must find what it points at, and the level-up must come at the end and no earlier.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "board/merge_models.h"
#include "foundation/serialization_extension.h"

namespace {

using Korvel::Models::MergeBoardConfigurationModel;
using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeChainConfigurationModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Json = nlohmann::ordered_json;

// The whole file is read into memory before it is parsed. A path that can't be opened leaves the
// text empty, and the parser throws on empty text, so a missing asset fails the test instead of
// passing as empty content.
Json ReadAsset(const std::string& relative) {
    std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / relative);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

// The int parameter is the seed handed to the board in SetUp. Each test instance gets its own
// fixture object, so merges and spawns made under one seed don't reach the next.
class FtueContentTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The chains have to be read before the starting items: the board's configuration names
        // those items only by type id, and the full item configurations sit in the chains.
        const Json content = ReadAsset("Configurations/MergeBoardContent.json");
        configuration = Korvel::Shared::SerializationExtension::FromJson<MergeBoardConfigurationModel>(
            content.at("MergeBoardConfiguration").dump());
        for (const auto& chain : content.at("MergeChainConfigurations")) {
            for (const auto& type :
                 Korvel::Shared::SerializationExtension::FromJson<MergeChainConfigurationModel>(chain.dump()).MergeChain) {
                // Flattens all chains into one lookup by type id. emplace keeps the first entry,
                // so a type id repeated in a later chain would be ignored here.
                types.emplace(type.TYPEID.Value(), type);
            }
        }
        std::vector<MergeItemConfigurationModel> initial;
        for (const auto& entry : configuration.InitialBoardItems) {
            // at() throws for a starting item whose type is in none of the chains, which fails the
            // test during set-up.
            initial.push_back(types.at(entry.TYPEID.Value()));
        }
        board = MergeBoardModel(MergeBoardModel::MetaMergeBoard, configuration, GetParam(), initial);
    }

    // Returns copies, so a list taken earlier keeps its old positions and contents after the board
    // changes; callers ask again after each change. For cob-webbed items the walled-in ones are
    // left out, while for free items the second half of the condition is skipped.
    std::vector<MergeItemModel> Items(const std::string& typeId, bool cobWebbed) const {
        std::vector<MergeItemModel> found;
        for (const auto& item : board.MergeItems) {
            if (item.Configuration.TYPEID == typeId && item.IsCobWebbed == cobWebbed &&
                (!cobWebbed || !board.IsSurroundedByCobwebs(item.BoardPosition))) {
                found.push_back(item);
            }
        }
        return found;
    }

    // A merge as the board makes it; an experience item on the way would level the player early.
    void Merge(const MergeItemModel& merged, const MergeItemModel& target) {
        // A failed assertion in this helper leaves only the helper: the test is marked failed, but
        // its body goes on after the call.
        ASSERT_TRUE(board.CanMerge(merged, target)) << merged.Configuration.TYPEID;
        MergeItemModel result, experience;
        // The result's configuration comes from the target's ChildTypeId, so the target's type
        // must have a child that is listed in the chains. The experience configuration is passed
        // as well, because the board may make such an item during a merge.
        ASSERT_TRUE(board.TryMergeItems(merged.ID, target.ID, types.at(target.Configuration.ChildTypeId.Value()),
                                        types.at(MergeBoardModel::ExperienceItemTypeId), result, experience));
        // No experience item was made if the id is either null or empty; both count.
        EXPECT_TRUE(experience.ID.IsNull() || experience.ID.Value().empty()) << "an experience item from a merge";
    }

    // The merge window's pair of a chain: a free candidate with a free partner first, else with a
    // cob-webbed one that is not walled in.
    bool MergePair(const std::string& chainId, MergeItemModel& first, MergeItemModel& second) const {
        std::vector<MergeItemModel> free, webbed;
        for (const auto& item : board.MergeItems) {
            // Matches the chain by looking for its name inside the type id, as in
            // "ToolBoxMergeChain+ToolBoxMergeItem1".
            if (item.Configuration.TYPEID.Value().find(chainId) == std::string::npos) {
                continue;
            }
            if (!item.IsCobWebbed) {
                free.push_back(item);
            } else if (!board.IsSurroundedByCobwebs(item.BoardPosition)) {
                webbed.push_back(item);
            }
        }
        // The order is by candidate first and by kind of partner second. With free items A, B, B
        // and a webbed A, the result is the free A with the webbed A, although the two B items are
        // both free. The first item of a pair is free in either case.
        for (const auto& candidate : free) {
            for (const auto* partners : {&free, &webbed}) {
                for (const auto& partner : *partners) {
                    // A candidate is itself in the free list, so without the id check it would be
                    // paired with itself.
                    if (partner.ID != candidate.ID && partner.Configuration == candidate.Configuration) {
                        first = candidate;
                        second = partner;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    MergeBoardConfigurationModel configuration;
    // Item configurations by type id, filled in SetUp and used wherever the board needs the
    // configuration of an item it is to create.
    std::map<std::string, MergeItemConfigurationModel> types;
    MergeBoardModel board;
    // Every spawn gets this same moment, so the result doesn't depend on the clock of the machine,
    // and a creator sees no time pass between two taps.
    const Platform::DateTime now{2024, 3, 15, 12, 0, 0, Platform::DateTimeKind::Utc};
};

// Plays the guided steps in their order on a single board, each one starting from what the step
// before left there. The experience amounts are compared at the end, once the stack has really
// been spawned.
TEST_P(FtueContentTest, EveryGuidedStepFindsItsItemsAndTheLevelUpComesLast) {
    const std::string toolBox = "ToolBoxMergeChain+ToolBoxMergeItem";
    for (const int tier : {1, 2}) {
        SCOPED_TRACE(tier);
        // Read again for each tier, so that a second toolbox made by the tier 1 merge counts among
        // the free ones of tier 2.
        const auto free = Items(toolBox + std::to_string(tier), false);
        ASSERT_GE(free.size(), 2u);
        Merge(free[0], free[1]);
    }
    const auto free = Items(toolBox + "3", false);
    const auto webbed = Items(toolBox + "3", true);
    ASSERT_FALSE(free.empty());
    ASSERT_FALSE(webbed.empty()) << "no cob-webbed third toolbox that is not walled in";
    // The free toolbox is the one moved and the cob-webbed one is the target, not the other way
    // round.
    Merge(free[0], webbed[0]);

    // The construction: a pair of the chain where there is one, else a tap on the first free creator.
    const std::string target = "MechanicsToolMergeChain+MechanicsToolMergeItem4";
    int spawns = 0;
    // The limit of 40 covers merges and spawns together and ends the loop if the content can't
    // lead to the target. The assertion after the loop then reports it.
    for (int action = 0; action < 40 && Items(target, false).empty(); ++action) {
        MergeItemModel first, second;
        if (MergePair("MechanicsToolMergeChain", first, second)) {
            Merge(first, second);
            continue;
        }
        // Stays null when no free creator is left, which the assertion below reports together with
        // the number of actions so far.
        const MergeItemModel* creator = nullptr;
        for (const auto& item : board.MergeItems) {
            if (!item.IsCobWebbed && item.IsCreator) {
                creator = &item;
                break;
            }
        }
        ASSERT_NE(creator, nullptr) << "nothing to build with after " << action << " actions";
        ASSERT_TRUE(creator->CanSpawnFromCreator()) << "the creator ran dry";
        MergeItemModel spawned;
        // The copy keeps the id, position and contents steady during the call; creator points into
        // the board's own list, which the spawn changes.
        const MergeItemModel tapped = *creator;
        ASSERT_TRUE(board.TrySpawnItemFromCreator(tapped.ID, tapped.BoardPosition,
                                                  types.at(tapped.ContainsItemIds[0].Value()), now, spawned)
                        .Spawned);
        ++spawns;
    }
    ASSERT_FALSE(Items(target, false).empty());
    // Only taps on a creator are counted here; merges add to the actions but not to this number.
    EXPECT_LE(spawns, 10) << "energy for the tutorial";

    // The first quest takes the tool and pays its crate into the holder.
    const Json quests = ReadAsset("Configurations/MergeQuestConfigurations.json");
    // Starts as a JSON null and remains so if no entry has the id, which is what the assertion
    // after the loop tests.
    Json quest;
    for (const auto& entry : quests.at("AllMergeQuests")) {
        if (entry.at("Id") == "TutorialMergeQuest1") {
            quest = entry;
        }
    }
    ASSERT_FALSE(quest.is_null());
    for (const auto& required : quest.at("RequiredMergeItems")) {
        // Looked up again for each requirement, since the one before may have taken an item away.
        // A type listed twice therefore needs two free items.
        const auto needed = Items(required.get<std::string>(), false);
        ASSERT_FALSE(needed.empty()) << required;
        board.RemoveMergeItem(needed.front().ID);
    }
    const std::string crateId = quest.at("RewardMergeItemId").get<std::string>();
    EXPECT_EQ(crateId, "FTUECrateMergeChain+FTUECrateMergeItem1");
    // The crate takes the route of a real reward, into the holder and from there onto the board,
    // so that the spawn below works on an item the board itself has placed.
    board.AddMergeItemToHolder(board.CreateMergeItem(types.at(crateId), false, 0, "", {0, 0}));
    MergeItemModel fromHolder;
    ASSERT_TRUE(board.TryMoveFromHolder(fromHolder));

    // One spawn from the crate gives the experience stack the last guided step collects.
    const auto crates = Items(crateId, false);
    // Exactly one also shows that the board held no other free crate of this type before the
    // reward.
    ASSERT_EQ(crates.size(), 1u);
    ASSERT_TRUE(crates[0].CanSpawnFromCreator());
    // Kept for the comparison after the spawn. The list crates holds copies and wouldn't show the
    // change, so the new count is read from the board again.
    const size_t before = crates[0].ContainsItemIds.size();
    MergeItemModel stack;
    ASSERT_TRUE(board.TrySpawnItemFromCreator(crates[0].ID, crates[0].BoardPosition,
                                              types.at(crates[0].ContainsItemIds[0].Value()), now, stack)
                    .Spawned);
    EXPECT_EQ(stack.Configuration.TYPEID, "ExperienceStackMergeChain+ExperienceStackMergeItem1");
    EXPECT_EQ(Items(crateId, false).at(0).ContainsItemIds.size(), before - 1);

    const Json player = ReadAsset("Configuration/PlayerConfiguration.json");
    // Accepts the settings either under a "Configuration" key or directly at the top level of the
    // file.
    const Json& settings = player.contains("Configuration") ? player.at("Configuration") : player;
    const int levelTwo = settings.at("Levels").at(1).at("RequiredExperience").get<int>();
    const int questExperience = quest.at("RewardExperience").get<int>();
    // The amount is stored as text; stoi throws if it doesn't begin with a number.
    const int stackExperience = std::stoi(stack.Configuration.ClaimableRewardAmount.Value());
    EXPECT_EQ(stack.Configuration.ClaimableRewardId, "EX");
    // With a threshold of 20, for example, a quest paying 15 and a stack worth 5 pass both checks:
    // 15 is below 20 and the sum reaches it. A quest paying 20 would fail here, and a stack worth
    // 4 would fail the check below.
    EXPECT_LT(questExperience, levelTwo) << "the quest alone would open the level-up popup in the garage";
    EXPECT_GE(questExperience + stackExperience, levelTwo) << "the stack must bring the level-up";
}

// Runs the whole walkthrough once for each seed, so a change to the content has to work for all
// three.
INSTANTIATE_TEST_SUITE_P(Seeds, FtueContentTest, ::testing::Values(1, 7, 42));

}  // namespace
