// The shipped board content: every known item and chain, sound chains and drop tables, and a board
// a new player can play from the first tap.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "board/merge_models.h"
#include "foundation/serialization_extension.h"

namespace Korvel::Models {
namespace {

using Services::BoardPosition;

// Beside this source, or above the working folder when the build names sources by relative paths.
std::filesystem::path ContentFile() {
    // Kept relative so that the same tail can be tried under more than one root below.
    const std::filesystem::path relative =
        std::filesystem::path("assets") / "Configurations" / "MergeBoardContent.json";
    // Three steps up strip the file name, "merge" and "tests", which leaves the folder that holds
    // both "tests" and "assets".
    const std::filesystem::path besideSource =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative;
    // A relative __FILE__ would be resolved against the working folder and could hit or miss by
    // chance, so this candidate counts only when it is absolute.
    if (besideSource.is_absolute() && std::filesystem::exists(besideSource)) {
        return besideSource;
    }
    for (auto folder = std::filesystem::current_path(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / relative)) {
            return folder / relative;
        }
        // The parent of a root folder is that root itself, so it never becomes empty; without this
        // break the climb would not end.
        if (folder == folder.parent_path()) {
            break;
        }
    }
    // With no match the path still goes back to the caller. The stream then reads nothing, and
    // parsing the empty text throws, so the tests fail loudly instead of running on empty content.
    return besideSource;
}

// The parsed content in two views: chains keep the order of the file, which the tier checks rely
// on, while types maps an item id to its configuration across the chains.
struct Content {
    MergeBoardConfigurationModel board;
    std::vector<MergeChainConfigurationModel> chains;
    std::map<std::string, MergeItemConfigurationModel> types;
};

const Content& LoadContent() {
    // The lambda runs on the first call only, and later tests share its result. References and
    // pointers into the content therefore stay valid for the rest of the run. If loading throws,
    // the static stays uninitialised and the next call tries again.
    static const Content content = [] {
        std::ifstream file(ContentFile());
        std::stringstream text;
        text << file.rdbuf();
        const auto json = nlohmann::ordered_json::parse(text.str());
        Content loaded;
        loaded.board = Shared::SerializationExtension::FromJson<MergeBoardConfigurationModel>(
            json.at("MergeBoardConfiguration").dump());
        for (const auto& chain : json.at("MergeChainConfigurations")) {
            loaded.chains.push_back(
                Shared::SerializationExtension::FromJson<MergeChainConfigurationModel>(chain.dump()));
        }
        for (const auto& chain : loaded.chains) {
            for (const auto& type : chain.MergeChain) {
                // emplace keeps the first entry when an id repeats, so a duplicate is invisible in
                // this map; the item count in the first test is what reveals it.
                loaded.types.emplace(type.TYPEID.Value(), type);
            }
        }
        return loaded;
    }();
    return content;
}

// Reads a whole number above zero, or answers nothing. "12" gives 12; "12x" stops before the end
// of the text, an empty text and one too large for int give an error, and "0" and "-3" parse but
// fail the last check.
std::optional<int> PositiveAmount(const Platform::String& text) {
    int value = 0;
    const std::string& digits = text.Value();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

TEST(MergeContent, HoldsEveryKnownChainAndItemOnce) {
    const Content& content = LoadContent();
    std::set<std::string> chainIds;
    for (const auto& chain : content.chains) {
        // insert reports false in second when the id is already there, so a chain listed twice
        // fails here rather than vanishing in the set.
        EXPECT_TRUE(chainIds.insert(chain.TypeId.Value()).second) << chain.TypeId;
    }
    std::set<std::string> knownChains;
    for (const auto& constant : Platform::TypeOf<MergeChainConfigurationModel>().Constants()) {
        // The cast is unchecked: it holds only while the constants registered for this type are
        // Platform::String values. The item loop below depends on the same rule.
        knownChains.insert(static_cast<const Platform::String*>(constant.Value.get())->Value());
    }
    // Comparing whole sets works both ways: a chain without a constant fails, and so does a
    // constant without a chain.
    EXPECT_EQ(chainIds, knownChains);

    std::set<std::string> knownItems;
    for (const auto& constant : Platform::TypeOf<MergeItemConfigurationModel>().Constants()) {
        const auto& id = static_cast<const Platform::String*>(constant.Value.get())->Value();
        // Empty constants are left out of the expected ids, or the comparison with the content
        // would demand an item with an empty id.
        if (!id.empty()) {
            knownItems.insert(id);
        }
    }
    std::set<std::string> items;
    // The set folds repeated ids into one, so the entries are also counted separately.
    std::size_t count = 0;
    for (const auto& chain : content.chains) {
        for (const auto& type : chain.MergeChain) {
            items.insert(type.TYPEID.Value());
            ++count;
            // Each type lives in the chain its id names.
            EXPECT_EQ(type.TYPEID.Value().rfind(chain.TypeId.Value() + "+", 0), 0u) << type.TYPEID;
        }
    }
    EXPECT_EQ(count, 104u);
    EXPECT_EQ(items, knownItems);
}

TEST(MergeContent, ChainsRiseByOneTierAndEndWithoutCycles) {
    const Content& content = LoadContent();
    for (const auto& chain : content.chains) {
        SCOPED_TRACE(chain.TypeId.Value());
        // Stops the test on an empty chain, which would otherwise pass the loop below without a
        // single check.
        ASSERT_FALSE(chain.MergeChain.empty());
        for (std::size_t i = 0; i < chain.MergeChain.size(); ++i) {
            const auto& type = chain.MergeChain[i];
            // Tiers count from 1 and indexes from 0, so the entry at index 2 must be tier 3.
            EXPECT_EQ(type.MergeTier, static_cast<int>(i) + 1) << type.TYPEID;
            if (i + 1 < chain.MergeChain.size()) {
                EXPECT_EQ(type.ChildTypeId, chain.MergeChain[i + 1].TYPEID);
            } else {
                EXPECT_TRUE(type.IsMaxTier()) << type.TYPEID;
            }
        }
    }
    // Following the children from any type ends at a last tier, never back at a type already seen.
    for (const auto& [id, type] : content.types) {
        // The starting id is included, so a path that leads back to its own start is caught as
        // well.
        std::set<std::string> seen{id};
        const MergeItemConfigurationModel* current = &type;
        while (!current->IsMaxTier()) {
            const auto child = content.types.find(current->ChildTypeId.Value());
            // An assertion rather than an expectation, because the iterator is dereferenced on the
            // next line.
            ASSERT_NE(child, content.types.end()) << current->ChildTypeId;
            // Without this stop a cycle would keep the while loop running forever.
            ASSERT_TRUE(seen.insert(child->first).second) << "cycle through " << child->first;
            current = &child->second;
        }
    }
}

TEST(MergeContent, CreatorsAndClaimablesNameRealTypesAndAmounts) {
    const Content& content = LoadContent();
    // Both kinds of creator must occur in the content; the counters are checked after the loop.
    int withCooldown = 0;
    int withoutCooldown = 0;
    for (const auto& [id, type] : content.types) {
        SCOPED_TRACE(id);
        // Drops and preconfigured spawns are checked before asking whether the type is a creator,
        // so a stray id on another type is found too.
        for (const auto& drop : type.mergeItemDropTable.DropInstances) {
            EXPECT_TRUE(content.types.contains(drop.TypeId.Value())) << drop.TypeId;
            EXPECT_GT(drop.weight, 0);
        }
        for (const auto& spawn : type.PreConfiguredSpawnIds) {
            EXPECT_TRUE(content.types.contains(spawn.Value())) << spawn;
        }
        if (type.IsCreator) {
            EXPECT_GT(type.mergeItemDropTable.CreateCount, 0);
            EXPECT_GT(type.mergeItemDropTable.GetTotalWeight(), 0);
            (type.CooldownSeconds > 0 ? withCooldown : withoutCooldown)++;
        } else {
            EXPECT_TRUE(type.mergeItemDropTable.DropInstances.empty());
        }
        if (type.IsClaimable) {
            EXPECT_TRUE(PositiveAmount(type.ClaimableRewardAmount).has_value()) << type.ClaimableRewardAmount;
            const std::set<std::string> rewards{"EX", "QmEnergy", "QmCash", "QmGems"};
            EXPECT_TRUE(rewards.contains(type.ClaimableRewardId.Value())) << type.ClaimableRewardId;
        }
    }
    EXPECT_GT(withCooldown, 0);
    EXPECT_GT(withoutCooldown, 0);
    const auto& experience = content.types.at(MergeBoardModel::ExperienceItemTypeId);
    EXPECT_TRUE(experience.IsClaimable);
    EXPECT_EQ(experience.ClaimableRewardId, "EX");
}

// Builds the starting board from the shipped content. The initial entries serve only as ids here:
// each is looked up for its full configuration, in the listed order, and an unknown id throws from
// at. A fixed seed is passed so that a test repeats the same board.
MergeBoardModel NewBoard(int seed) {
    const Content& content = LoadContent();
    std::vector<MergeItemConfigurationModel> types;
    for (const auto& entry : content.board.InitialBoardItems) {
        types.push_back(content.types.at(entry.TYPEID.Value()));
    }
    return MergeBoardModel(MergeBoardModel::MetaMergeBoard, content.board, seed, types);
}

// The tutorial needs two free first-tier tool boxes and a second-tier one, and a cob-webbed
// third-tier box beside them; the rows below stay empty so the first spawns have room.
TEST(MergeContent, BoardIsSevenByNineWithTheTutorialItemsAndRoomToPlay) {
    const Content& content = LoadContent();
    EXPECT_EQ(content.board.TYPEID, "MetaMergeBoard");
    EXPECT_EQ(content.board.Width, 7);
    EXPECT_EQ(content.board.Height, 9);
    ASSERT_EQ(content.board.InitialBoardItems.size(), 42u);
    for (const auto& entry : content.board.InitialBoardItems) {
        EXPECT_TRUE(content.types.contains(entry.TYPEID.Value())) << entry.TYPEID;
    }
    const MergeBoardModel board = NewBoard(5);
    std::vector<std::string> free;
    for (const auto& item : board.MergeItems) {
        if (!item.IsCobWebbed) {
            free.push_back(item.Configuration.TYPEID.Value());
        }
    }
    // The vectors are compared in order, so the two first-tier boxes must come before the
    // second-tier one in the board's item list.
    EXPECT_EQ(free, (std::vector<std::string>{MergeItemConfigurationModel::ToolBoxMergeItem1,
                                              MergeItemConfigurationModel::ToolBoxMergeItem1,
                                              MergeItemConfigurationModel::ToolBoxMergeItem2}));
    // Index 33 is the 34th item. At seven to a row, 33 = 4 * 7 + 5, which is column 6 of row 5
    // when both count from 1.
    const auto beside = board.MergeItems[33];
    EXPECT_EQ(beside.Configuration.TYPEID, MergeItemConfigurationModel::ToolBoxMergeItem3);
    EXPECT_TRUE(beside.IsCobWebbed);
    EXPECT_FALSE(board.IsSurroundedByCobwebs(beside.BoardPosition));
    // 7 * 9 = 63 cells less the 42 initial items leaves 21.
    EXPECT_EQ(board.GetNumberOfEmptyPositions(), 21);
    // The tutorial's last steps collect the one experience stack its crate gives first, and build the
    // first mechanics tool of tier 4: neither may lie on the board already.
    for (const auto& item : board.MergeItems) {
        EXPECT_NE(item.Configuration.TYPEID, MergeBoardModel::ExperienceItemTypeId);
        EXPECT_NE(item.Configuration.TYPEID, MergeItemConfigurationModel::MechanicsToolMergeItem4);
    }
    const auto& crate = content.types.at(MergeItemConfigurationModel::FTUECrateMergeItem1);
    // Guards the access to the first spawn id below.
    ASSERT_FALSE(crate.PreConfiguredSpawnIds.empty());
    EXPECT_EQ(crate.PreConfiguredSpawnIds[0], MergeBoardModel::ExperienceItemTypeId);
}

// A greedy player on a new board: merges whatever can merge (highest first), claims what it can, and
// otherwise spawns from the first creator that can; a cooled-down creator is refreshed when nothing
// else is possible. The first minutes must reach tier 4, claim an energy stack and see a cooldown,
// with energy to spare. (Experience comes first from the tutorial's quest and its crate.)
TEST(MergeContent, NewPlayerMergesUpThreeTiersAndClaimsWithoutRunningDry) {
    const Content& content = LoadContent();
    const MergeItemConfigurationModel& experienceType =
        content.types.at(MergeBoardModel::ExperienceItemTypeId);
    MergeBoardModel board = NewBoard(11);
    // The same moment is passed to each spawn, so no time passes in the simulation and a cooldown
    // ends only through the explicit refresh at the bottom of the loop.
    const Platform::DateTime start(2024, 3, 15, 12, 0, 0, Platform::DateTimeKind::Utc);
    int energySpent = 0;
    int energyClaimed = 0;
    int cooldowns = 0;
    int highestTier = 1;
    // Ends early once the three goals are met; otherwise 300 steps bound the run and the
    // expectations after the loop tell which goal was missed.
    for (int step = 0; step < 300 && !(highestTier >= 4 && energyClaimed >= 2 && cooldowns > 0); ++step) {
        // One action per step. The four scans run in order of preference, and the first success
        // sets acted, which skips the rest; the next step starts over on the changed board.
        bool acted = false;
        for (std::size_t i = 0; i < board.MergeItems.size() && !acted; ++i) {
            for (std::size_t j = 0; j < board.MergeItems.size() && !acted; ++j) {
                // Copies, because the merge below changes the item list these would otherwise
                // refer into.
                const MergeItemModel merged = board.MergeItems[i];
                const MergeItemModel target = board.MergeItems[j];
                // Creators are kept for spawning and claimables for claiming, so neither is used
                // up as the moved item. The target is not filtered here: CanMerge decides about
                // it, including the case where i equals j.
                if (merged.IsCobWebbed || merged.IsCreator || merged.Configuration.IsClaimable ||
                    !board.CanMerge(merged, target)) {
                    continue;
                }
                MergeItemModel result;
                MergeItemModel bonus;
                // CanMerge has just agreed, so a refusal here would mean that the two disagree.
                // The result type is the target's child, so merging onto a tier 3 item yields tier
                // 4.
                ASSERT_TRUE(board.TryMergeItems(merged.ID, target.ID,
                                                content.types.at(target.Configuration.ChildTypeId.Value()),
                                                experienceType, result, bonus));
                // Only merge results count, so a high tier that lies on the board from the start
                // does not meet the goal.
                highestTier = std::max(highestTier, result.Configuration.MergeTier);
                acted = true;
            }
        }
        for (std::size_t i = 0; i < board.MergeItems.size() && !acted; ++i) {
            const MergeItemModel item = board.MergeItems[i];
            // TryCollectItem changes the board, so it stands last and runs only for an item that
            // qualifies. The copy above keeps the reward readable afterwards.
            if (item.Configuration.IsClaimable && !item.IsCobWebbed && board.TryCollectItem(item.ID)) {
                if (item.Configuration.ClaimableRewardId == "QmEnergy") {
                    energyClaimed += *PositiveAmount(item.Configuration.ClaimableRewardAmount);
                }
                acted = true;
            }
        }
        for (std::size_t i = 0; i < board.MergeItems.size() && !acted; ++i) {
            const MergeItemModel creator = board.MergeItems[i];
            if (!creator.CanSpawnFromCreator()) {
                continue;
            }
            MergeItemModel spawned;
            // The first contained id names the item to spawn, and its configuration has to be
            // supplied by the caller.
            const auto& type = content.types.at(creator.ContainsItemIds[0].Value());
            const SpawnResult result =
                board.TrySpawnItemFromCreator(creator.ID, creator.BoardPosition, type, start, spawned);
            // A refused spawn leaves acted false, so the scan goes on to the next creator.
            if (result.Spawned) {
                ++energySpent;
                // An emptied creator counts as a cooldown only if it stays on the board; one that
                // is to be disposed of does not.
                cooldowns += result.Emptied && !result.ShouldDispose ? 1 : 0;
                acted = true;
            }
        }
        for (std::size_t i = 0; i < board.MergeItems.size() && !acted; ++i) {
            if (board.MergeItems[i].IsReloading()) {
                // acted takes the outcome of the refresh, so a refusal lets the scan try the next
                // reloading item.
                acted = board.RefreshMergeItemModel(board.MergeItems[i].ID);
            }
        }
        // With no action the board stays as it is and later steps would fare no better, so the
        // test ends here.
        ASSERT_TRUE(acted) << "stuck after " << step << " steps";
    }
    EXPECT_GE(highestTier, 4);
    EXPECT_GE(energyClaimed, 2);
    EXPECT_GT(cooldowns, 0);
    // One energy is counted per spawn, and claimed energy is not subtracted, so this caps the
    // gross cost of the opening.
    EXPECT_LE(energySpent, 60);
}

}  // namespace
}  // namespace Korvel::Models
