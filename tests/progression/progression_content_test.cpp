// The shipped quests, missions and car album: they load through the content system and agree with
// each other, with the board content and with the language files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/engine_addressable_asset_service.h"
#include "foundation/serialization_extension.h"
#include "platform/engine/addressables.h"
#include "progression/car_collection_configurations.h"
#include "progression/merge_quest_service.h"
#include "progression/mission_models.h"
#include "progression/player_configuration.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace {

using Korvel::Models::CarCollectionConfiguration;
using Korvel::Models::CarConfiguration;
using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Korvel::Models::MergeQuestConfiguration;
using Korvel::Models::MergeQuestModel;
using Korvel::Models::MergeQuestProgressModel;
using Korvel::Models::MissionConfiguration;
using Korvel::Services::MergeQuestService;
using Json = nlohmann::ordered_json;

// Root for reading the language files directly; the other content is loaded through Addressables
// from the same directory.
const std::filesystem::path Assets = KORVEL_TEST_ASSETS_DIR;

// A file that cannot be opened gives empty text, on which the parser throws, so a missing language
// file fails the test.
Json ReadJson(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

// Loads the shipped assets for each test and copies them into plain vectors and a map. The tests
// then work on these copies, with FindQuest and QuestOrder for following the unlocks.
class ProgressionContentTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    // Built from logger and content, so it has to be declared after both.
    std::shared_ptr<Korvel::Services::Engine::EngineAddressableAssetService> assets =
        std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);

    std::vector<MergeQuestConfiguration> quests;
    std::vector<MissionConfiguration> missions;
    std::vector<CarCollectionConfiguration> collections;
    // The types of all merge chains in one map, keyed by TYPEID such as "A+A1".
    std::map<std::string, MergeItemConfigurationModel> types;
    Korvel::Models::MergeBoardConfigurationModel board;
    Korvel::Models::PlayerConfigurationModel player;

    template <typename T>
    std::shared_ptr<T> Load(const char* id) {
        // The load finishes over several frames, so RunUntilComplete has to drive it before Result
        // is read. A null result is noted as a failure with its id and still returned; SetUp then
        // stops on it.
        const auto task = assets->LoadAsset<T>(id, Platform::CancellationToken::None());
        RunUntilComplete(task);
        EXPECT_TRUE(task.Result()) << id;
        return task.Result();
    }

    void SetUp() override {
        const auto questAsset =
            Load<Korvel::Models::Engine::MergeQuestConfigurations>("MergeQuestConfigurations");
        const auto missionAsset =
            Load<Korvel::Models::Engine::MissionConfigurations>("MissionConfigurations");
        const auto album =
            Load<Korvel::Models::Engine::AllCarCollectionsConfiguration>("AllCarCollectionsConfiguration");
        const auto playerAsset = Load<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration");
        logger->ExpectNoWarningsOrErrors();
        // Checked after all four loads, so one run names each asset that failed. Going on with a
        // null asset would crash below.
        ASSERT_TRUE(questAsset && missionAsset && album && playerAsset);
        quests = questAsset->AllMergeQuests.Vector();
        missions = missionAsset->AllMissions.Vector();
        collections = album->CarCollectionConfigurations.Vector();
        board = playerAsset->MergeBoardConfiguration;
        player = playerAsset->Configuration;
        for (const auto& chain : playerAsset->MergeChainConfigurations) {
            for (const auto& type : chain.MergeChain) {
                // emplace keeps the first entry when a TYPEID occurs twice.
                types.emplace(type.TYPEID.Value(), type);
            }
        }
    }

    // Returns a pointer into quests, valid as long as that vector is left unchanged, or null for
    // an unknown id.
    const MergeQuestConfiguration* FindQuest(const Platform::String& id) const {
        for (const auto& quest : quests) {
            if (quest.Id == id) {
                return &quest;
            }
        }
        return nullptr;
    }

    // The quests in the order the service starts and unlocks them.
    std::vector<const MergeQuestConfiguration*> QuestOrder() const {
        // Plays the quests without a board: the first active quest is completed, its unlocks are
        // tried, and so on until none is active.
        MergeQuestProgressModel progress = MergeQuestService::CreateNewProgressModel();
        for (const auto& quest : quests) {
            MergeQuestService::TryStartMergeQuest(quest, progress);
        }
        std::vector<const MergeQuestConfiguration*> order;
        // The size limit ends the loop even if quests kept unlocking each other. A broken chain
        // gives a shorter list, which the caller notices by comparing sizes.
        while (!progress.ActiveMergeQuestModels.empty() && order.size() < quests.size()) {
            const MergeQuestConfiguration* quest = FindQuest(progress.ActiveMergeQuestModels[0].Id());
            if (quest == nullptr) {
                break;
            }
            order.push_back(quest);
            // Recorded as completed before the unlocks are tried, so that a quest requiring this
            // one can start. The quest pointer leads into quests, so the erase below does not
            // touch it.
            progress.CompletedMergeQuestIds.push_back(quest->Id);
            progress.ActiveMergeQuestModels.erase(progress.ActiveMergeQuestModels.begin());
            for (const auto& unlocked : quest->PotentiallyUnlocksMissions) {
                if (const MergeQuestConfiguration* next = FindQuest(unlocked)) {
                    MergeQuestService::TryStartMergeQuest(*next, progress);
                }
            }
        }
        return order;
    }
};

// What a player can have, played through the quests in order: per chain the first-tier units free on
// the board (an item of tier t holds 2^(t-1)), and the chains a refilling creator drops without end.
// Only what is certain counts: a creator that empties for good gives its pre-configured items and
// the drops its table cannot miss; a cob-webbed item counts once a free copy of it can be made; the
// experience is the quests' own.
class Reach {
public:
    // Keeps a reference, so the map must outlive this object.
    explicit Reach(const std::map<std::string, MergeItemConfigurationModel>& types) : types_(types) {}

    // "A+A1" gives "A"; an id without a plus sign is returned whole.
    static std::string ChainOf(const std::string& typeId) { return typeId.substr(0, typeId.find('+')); }
    // Tier 1 is 1 unit, tier 2 is 2 and tier 3 is 4, as two equal items merge into one of the next
    // tier. Tiers start at 1, since a negative shift is undefined.
    static int64_t UnitsOf(const MergeItemConfigurationModel& type) { return int64_t{1} << (type.MergeTier - 1); }

    // Adds a free item to the supply and follows up what it makes possible. An unknown id throws
    // from at.
    void AddFree(const std::string& typeId) {
        const MergeItemConfigurationModel& type = types_.at(typeId);
        // A claimable item is collected and not merged, so it adds no units.
        if (type.IsClaimable) {
            return;
        }
        units_[ChainOf(typeId)] += UnitsOf(type);
        // A creator without a cooldown is opened once, on arrival. Open calls AddFree for the
        // contents, so creators inside creators are followed too; such a creator must not lead
        // back to itself, or the calls would not end.
        if (type.IsCreator && type.CooldownSeconds <= 0) {
            Open(type);
        }
        Settle();
    }
    // Just notes the cell. The next AddFree of an item that is not claimable checks whether it can
    // be freed.
    void AddCobWebbed(std::size_t cell, const std::string& typeId) { webbed_.emplace(cell, typeId); }

    // Takes the units of a required item; false when the player cannot have it.
    bool Take(const std::string& typeId) {
        const std::string chain = ChainOf(typeId);
        const int64_t needed = UnitsOf(types_.at(typeId));
        // An endless chain can supply any tier, so nothing is deducted.
        if (endless_.contains(chain)) {
            return true;
        }
        // A chain not seen before reads as 0 units here and is refused. With 10 units, taking a
        // tier 3 item leaves 6.
        if (units_[chain] < needed) {
            return false;
        }
        units_[chain] -= needed;
        return true;
    }

    // Cob-webbed cells that can never be freed: neither claimable nor matched by a free copy.
    std::vector<std::size_t> StuckCells() const {
        // Settle removes each cell it can free, so what is left here found no match. Claimable
        // items are left out of the result.
        std::vector<std::size_t> cells;
        for (const auto& [cell, typeId] : webbed_) {
            if (!types_.at(typeId).IsClaimable) {
                cells.push_back(cell);
            }
        }
        return cells;
    }
    // Asks without taking. As a const method it looks before using at, because the index operator
    // would insert the chain.
    bool Has(const std::string& typeId) const {
        const std::string chain = ChainOf(typeId);
        return endless_.contains(chain) || (units_.contains(chain) && units_.at(chain) >= UnitsOf(types_.at(typeId)));
    }

private:
    // A creator that empties for good: what it is sure to give.
    void Open(const MergeItemConfigurationModel& creator) {
        for (const auto& id : creator.PreConfiguredSpawnIds) {
            AddFree(id.Value());
        }
        const auto& table = creator.mergeItemDropTable;
        // With one entry in the table each drop is known, so all CreateCount of them count. With
        // several entries no single drop is certain, and none is counted.
        if (table.DropInstances.size() == 1) {
            for (int i = 0; i < table.CreateCount; ++i) {
                AddFree(table.DropInstances[0].TypeId.Value());
            }
        }
    }

    // Frees what the current supply can match and lets every creator it can build refill.
    void Settle() {
        // Repeats until a pass changes nothing, because each gain can make another possible. With
        // 1 unit free, a webbed tier 1 gives 2 units, which match a webbed tier 2 for 4, and those
        // match a tier 3. It ends because cells only leave webbed_ and each creator enters
        // refilling_ once.
        for (bool changed = true; changed;) {
            changed = false;
            for (auto it = webbed_.begin(); it != webbed_.end();) {
                const MergeItemConfigurationModel& type = types_.at(it->second);
                const std::string chain = ChainOf(it->second);
                // A free copy of the same tier is needed, so the supply must hold at least the
                // units of the webbed item.
                if (endless_.contains(chain) || units_[chain] >= UnitsOf(type)) {
                    // Merging adds the webbed item's own units: a free tier 2 and a webbed tier 2
                    // make 2 + 2 = 4, one tier 3.
                    units_[chain] += UnitsOf(type);
                    // erase returns the next entry; stepping on from the erased one would be
                    // undefined.
                    it = webbed_.erase(it);
                    changed = true;
                } else {
                    ++it;
                }
            }
            for (const auto& [id, type] : types_) {
                // Only creators with a cooldown refill. Each is handled once, as soon as the
                // supply can build it.
                if (!type.IsCreator || type.CooldownSeconds <= 0 || refilling_.contains(id) || !Has(id)) {
                    continue;
                }
                refilling_.insert(id);
                for (const auto& drop : type.mergeItemDropTable.DropInstances) {
                    // Over endless refills each entry of the table turns up in time, so all their
                    // chains count, unlike in Open, where a drop must be certain.
                    changed |= endless_.insert(ChainOf(drop.TypeId.Value())).second;
                }
                for (const auto& spawn : type.PreConfiguredSpawnIds) {
                    // Added directly, because AddFree would call Settle again from inside this
                    // loop. The next pass picks the units up.
                    units_[ChainOf(spawn.Value())] += UnitsOf(types_.at(spawn.Value()));
                }
                changed = true;
            }
        }
    }

    const std::map<std::string, MergeItemConfigurationModel>& types_;
    // Free units per chain. Take lowers them, so they show what is left and not what was ever
    // made.
    std::map<std::string, int64_t> units_;
    // Chains, not single types: once a chain is in here, its units no longer matter to Take or
    // Has.
    std::set<std::string> endless_;
    // Ids of creators already counted, so that their pre-configured items are not added again on
    // each pass.
    std::set<std::string> refilling_;
    // Still covered items by board cell; Settle takes out those it frees.
    std::multimap<std::size_t, std::string> webbed_;
};


// Checks each quest by itself, then plays them all in order against Reach to see that the items
// can be made, and last looks for top tiers that nothing takes off the board.
TEST_F(ProgressionContentTest, QuestsAskForItemsThePlayerCanMakeAndRewardRealItems) {
    std::set<std::string> ids;
    for (const auto& quest : quests) {
        SCOPED_TRACE(quest.Id.Value());
        EXPECT_TRUE(ids.insert(quest.Id.Value()).second) << "repeated id";
        EXPECT_FALSE(quest.RequiredMergeItems.empty());
        for (const auto& item : quest.RequiredMergeItems) {
            // An ASSERT, because the lookup below throws for an unknown type.
            ASSERT_TRUE(types.contains(item.Value())) << item;
            // Quests hand in things, not currency stacks the board collects on a tap.
            EXPECT_FALSE(types.at(item.Value()).IsClaimable) << item;
        }
        if (!quest.RewardMergeItemId.IsNullOrEmpty()) {
            EXPECT_TRUE(types.contains(quest.RewardMergeItemId.Value())) << quest.RewardMergeItemId;
        }
        EXPECT_GT(quest.RewardExperience, 0);
        const std::set<std::string> cameras{"Default Front", "High Front", "Low Rear", "High Rear"};
        EXPECT_TRUE(cameras.contains(quest.GarageCameraPosition.Value())) << quest.GarageCameraPosition;
    }

    // Starts with the new board: its free items, and the webbed ones that wait for a match.
    Reach reach(types);
    for (std::size_t cell = 0; cell < board.InitialBoardItems.size(); ++cell) {
        const std::string typeId = board.InitialBoardItems[cell].TYPEID.Value();
        // A new board leaves the cells 30 to 32 free.
        if (cell >= 30 && cell <= 32) {
            reach.AddFree(typeId);
        } else {
            reach.AddCobWebbed(cell, typeId);
        }
    }
    int64_t experience = 0;
    // level is also the index of the next level's entry, since the first entry belongs to level 1.
    // At level 1 the next threshold is therefore in Levels[1].
    std::size_t level = 1;
    int64_t nextLevel = player.Levels.size() > 1 ? player.Levels[1].RequiredExperience : 0;
    const auto order = QuestOrder();
    // A shorter order means that some quest never starts, and the play-through would prove too
    // little.
    ASSERT_EQ(order.size(), quests.size());
    for (const MergeQuestConfiguration* quest : order) {
        for (const auto& item : quest->RequiredMergeItems) {
            // The items are taken before the quest's own reward is added, as a reward cannot help
            // to pay for the quest that gives it.
            EXPECT_TRUE(reach.Take(item.Value())) << quest->Id << " asks for " << item << ", which cannot be made";
        }
        if (!quest->RewardMergeItemId.IsNullOrEmpty()) {
            reach.AddFree(quest->RewardMergeItemId.Value());
        }
        experience += quest->RewardExperience;
        // One quest may pay for several levels; the rest carries over. Each level's reward items
        // join the supply before the next quest asks for its items.
        while (level < player.Levels.size() && experience >= nextLevel) {
            experience -= nextLevel;
            for (const auto& reward : player.Levels[level].RewardMergeItemIds) {
                reach.AddFree(reward.Value());
            }
            ++level;
            // Past the last level there is no entry to read. The 0 is not used, as the loop checks
            // level first.
            nextLevel = level < player.Levels.size() ? player.Levels[level].RequiredExperience : 0;
        }
    }
    EXPECT_EQ(reach.StuckCells(), std::vector<std::size_t>{}) << "cob-webbed cells no merge can free";
    EXPECT_EQ(level, player.Levels.size()) << "the quests' experience reaches the last level";

    // A top tier that can be made leaves the board: claimed, handed in, or a creator that refills.
    std::set<std::string> handedIn;
    for (const auto& quest : quests) {
        for (const auto& item : quest.RequiredMergeItems) {
            handedIn.insert(item.Value());
        }
    }
    for (const auto& [id, type] : types) {
        // Judged with the supply left after the last quest, so top tiers out of reach by then are
        // skipped.
        if (type.IsMaxTier() && reach.Has(id)) {
            EXPECT_TRUE(type.IsClaimable || type.IsCreator || handedIn.contains(id)) << id << " would stay for good";
        }
    }
}

TEST_F(ProgressionContentTest, TheTutorialQuestsComeFirstAndEveryQuestIsReachedInOrder) {
    ASSERT_GE(quests.size(), 12U);
    for (int i = 0; i < 6; ++i) {
        // The first six places in the asset itself must hold the tutorial quests in number order,
        // since the start-up pass goes through the quests in that order.
        EXPECT_EQ(quests[static_cast<std::size_t>(i)].Id, "TutorialMergeQuest" + std::to_string(i + 1));
    }
    EXPECT_NE(FindQuest("MergeQuest12"), nullptr);

    // Play the quests through the service's own rules: the start-up pass, then each completion with
    // its unlocks. Every quest must start before its turn and without waiting for a restart.
    MergeQuestProgressModel progress = MergeQuestService::CreateNewProgressModel();
    for (const auto& quest : quests) {
        MergeQuestService::TryStartMergeQuest(quest, progress);
    }
    // Exactly one quest may start on its own, and the index below needs at least one.
    ASSERT_EQ(progress.ActiveMergeQuestModels.size(), 1U);
    EXPECT_EQ(progress.ActiveMergeQuestModels[0].Id(), "TutorialMergeQuest1");
    std::size_t rounds = 0;
    // The round count ends the loop if quests unlock each other in a circle; the size check after
    // it then shows whether all were completed.
    while (!progress.ActiveMergeQuestModels.empty() && rounds++ < quests.size()) {
        const MergeQuestConfiguration& quest = *FindQuest(progress.ActiveMergeQuestModels[0].Id());
        progress.CompletedMergeQuestIds.push_back(quest.Id);
        progress.ActiveMergeQuestModels.erase(progress.ActiveMergeQuestModels.begin());
        for (const auto& unlocked : quest.PotentiallyUnlocksMissions) {
            const MergeQuestConfiguration* next = FindQuest(unlocked);
            // Unlike QuestOrder, which skips an unknown unlock, this stops with both ids named.
            ASSERT_NE(next, nullptr) << quest.Id << " unlocks " << unlocked;
            MergeQuestService::TryStartMergeQuest(*next, progress);
        }
    }
    EXPECT_EQ(progress.CompletedMergeQuestIds.size(), quests.size());
    for (const auto& quest : quests) {
        for (const auto& required : quest.RequiresCompletedMissions) {
            // A requirement naming no quest could never be met.
            EXPECT_NE(FindQuest(required), nullptr) << quest.Id << " requires " << required;
        }
    }
}

TEST_F(ProgressionContentTest, EveryCarOfTheAlbumIsOneRunOfQuestsEndingWithTheCarsCompletion) {
    // Points into collections, which stays unchanged during the test.
    std::map<std::string, const CarConfiguration*> cars;
    bool unlockedCollection = false;
    for (const auto& collection : collections) {
        unlockedCollection |= collection.Id == CarCollectionConfiguration::UnlockedCollectionId;
        EXPECT_FALSE(collection.CarCollections.empty()) << collection.Id;
        for (const auto& car : collection.CarCollections) {
            EXPECT_TRUE(cars.emplace(car.Id.Value(), &car).second) << "repeated car " << car.Id;
        }
    }
    EXPECT_TRUE(unlockedCollection);

    std::set<std::string> finished;
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const auto& quest = quests[i];
        SCOPED_TRACE(quest.Id.Value());
        EXPECT_TRUE(cars.contains(quest.CarConfigurationId.Value())) << quest.CarConfigurationId;
        // Once a car is finished no later quest may use it, so the quests of one car cannot be
        // split into two runs.
        EXPECT_FALSE(finished.contains(quest.CarConfigurationId.Value())) << "the car was already restored";
        if (quest.CompletesCar) {
            finished.insert(quest.CarConfigurationId.Value());
        } else {
            ASSERT_LT(i + 1, quests.size()) << "the last quest must restore its car";
            // Until a quest completes the car, the next must work on the same one. Quests for cars
            // a, a, b pass if the second and the third complete their cars.
            EXPECT_EQ(quests[i + 1].CarConfigurationId, quest.CarConfigurationId);
        }
    }
    for (const auto& [id, car] : cars) {
        EXPECT_TRUE(finished.contains(id)) << "no quests restore " << id;
    }

    // The garage's progress bar climbs through each car and starts again at the next.
    MergeQuestConfiguration previousQuest;
    // Below any real progress, so it marks the first quest, which has no predecessor.
    float previous = -1.0F;
    Korvel::Models::Engine::MergeQuestConfigurations asset;
    asset.AllMergeQuests = Platform::List<MergeQuestConfiguration>(quests);
    Testing::CapturingEngineLog log;
    for (const auto& quest : quests) {
        const float progress = asset.GetProgress(quest.Id);
        // True at the start of each car, where the bar must stand at 0.
        if (previousQuest.CompletesCar || previous < 0.0F) {
            EXPECT_EQ(progress, 0.0F) << quest.Id;
        } else {
            EXPECT_GT(progress, previous) << quest.Id;
            // Even the quest that completes the car reads below 1 here.
            EXPECT_LT(progress, 1.0F) << quest.Id;
        }
        previous = progress;
        previousQuest = quest;
    }
}

TEST_F(ProgressionContentTest, MissionsUnlockFromAnOpenMissionAndPayRealItems) {
    std::map<std::string, const MissionConfiguration*> byId;
    for (const auto& mission : missions) {
        // The map keeps pointers into missions. A repeated id fails here and leaves the first
        // entry in place.
        EXPECT_TRUE(byId.emplace(mission.Id.Value(), &mission).second) << "repeated mission " << mission.Id;
    }
    for (const auto& mission : missions) {
        SCOPED_TRACE(mission.Id.Value());
        EXPECT_GT(mission.DurationSeconds, 0);
        EXPECT_FALSE(mission.DropTable.RewardIds.empty());
        for (const auto& reward : mission.DropTable.RewardIds) {
            EXPECT_TRUE(types.contains(reward.Value())) << reward;
        }
        // Following the unlock chain ends at a mission open from the outset.
        const MissionConfiguration* step = &mission;
        // Level 0 marks a mission open from the outset. A chain without a circle passes each
        // mission at most once, so with n missions it ends within n - 1 hops, and reaching n means
        // a cycle.
        for (std::size_t hops = 0; step->UnlockMissionLevel != 0; ++hops) {
            ASSERT_LT(hops, missions.size()) << "unlock cycle";
            ASSERT_TRUE(byId.contains(step->UnlockMissionId.Value())) << step->UnlockMissionId;
            step = byId.at(step->UnlockMissionId.Value());
        }
    }
}

TEST_F(ProgressionContentTest, EveryNameAndDescriptionIsInBothLanguages) {
    // The keys are dotted paths, such as A.B, which lead through nested objects in the language
    // files.
    std::vector<std::string> keys;
    for (const auto& quest : quests) {
        keys.push_back(quest.Title.Value());
        keys.push_back(quest.Description.Value());
    }
    for (const auto& mission : missions) {
        keys.push_back(mission.Title.Value());
        keys.push_back(mission.Description.Value());
    }
    for (const auto& collection : collections) {
        keys.push_back(collection.DisplayName.Value());
        for (const auto& car : collection.CarCollections) {
            keys.push_back(car.DisplayName.Value());
            keys.push_back(car.CarBrandConfiguration.displayName.Value());
        }
    }
    for (const char* file :
         {"Resources/Localization/Languages/en-US.json", "Resources/Localization/Languages/fi-FI.json",
          "Localization/runtime_en-US.json", "Localization/runtime_fi-FI.json"}) {
        SCOPED_TRACE(file);
        const Json texts = ReadJson(Assets / file).at("Localizations");
        for (const std::string& key : keys) {
            const Json* node = &texts;
            std::stringstream parts(key);
            // Goes one level deeper per part. A missing part, or a node that is not an object,
            // sets node to null, which ends the loop and fails the ASSERT below.
            for (std::string part; node != nullptr && std::getline(parts, part, '.');) {
                node = node->is_object() && node->contains(part) ? &node->at(part) : nullptr;
            }
            ASSERT_NE(node, nullptr) << key;
            // The text is in the Value member of the node reached. contains is false for anything
            // but an object, so at is reached only when the member exists.
            ASSERT_TRUE(node->contains("Value") && node->at("Value").is_string()) << key;
            EXPECT_FALSE(node->at("Value").get<std::string>().empty()) << key;
        }
    }
}

// A new player on a new board merges mechanics tools (then anything else, the tool boxes included,
// then spawns) until the first quest's item lies free on the board; its experience and one
// experience stack reach level 2, as the tutorial expects.
TEST_F(ProgressionContentTest, TheFirstQuestCanBeCompletedOnANewBoardAndLevelsThePlayerUp) {
    const MergeQuestConfiguration& first = *FindQuest("TutorialMergeQuest1");
    // Built in the order of InitialBoardItems, so that each type lines up with its board entry.
    std::vector<MergeItemConfigurationModel> initial;
    for (const auto& entry : board.InitialBoardItems) {
        initial.push_back(types.at(entry.TYPEID.Value()));
    }
    MergeBoardModel model(MergeBoardModel::MetaMergeBoard, board, 7, initial);
    const MergeItemConfigurationModel& experienceType = types.at(MergeBoardModel::ExperienceItemTypeId);
    MergeQuestProgressModel progress = MergeQuestService::CreateNewProgressModel();
    // Added directly and not through TryStartMergeQuest, as the start rules are not under test
    // here.
    progress.AddModel(first.Id, first.RequiredMergeItems);
    const MergeQuestModel quest = progress.ActiveMergeQuestModels[0];
    // The time stands still for the whole test, so no step relies on waiting for a creator to
    // refill.
    const Platform::DateTime now(2024, 3, 15, 12, 0, 0, Platform::DateTimeKind::Utc);
    const std::string wantedChain = "MechanicsToolMergeChain";

    // Makes the first merge found, either within the wanted chain or outside it, and tells whether
    // one was made.
    auto tryMerge = [&](bool wantedOnly) {
        for (std::size_t i = 0; i < model.MergeItems.size(); ++i) {
            for (std::size_t j = 0; j < model.MergeItems.size(); ++j) {
                // Copies, because the merge changes the list they come from.
                const MergeItemModel merged = model.MergeItems[i];
                const MergeItemModel target = model.MergeItems[j];
                // rfind from position 0 tests whether the id begins with the chain's name.
                const bool wanted = merged.Configuration.TYPEID.Value().rfind(wantedChain, 0) == 0;
                // The moved item must be free, while the target may be cob-webbed, which is how
                // covered cells open up. Claimable items are not moved, so stacks stay as they
                // are.
                if (merged.IsCobWebbed || merged.Configuration.IsClaimable || wanted != wantedOnly ||
                    !model.CanMerge(merged, target)) {
                    continue;
                }
                MergeItemModel result;
                MergeItemModel bonus;
                return model.TryMergeItems(merged.ID, target.ID,
                                           types.at(target.Configuration.ChildTypeId.Value()), experienceType,
                                           result, bonus);
            }
        }
        return false;
    };
    auto trySpawn = [&]() {
        for (std::size_t i = 0; i < model.MergeItems.size(); ++i) {
            const MergeItemModel creator = model.MergeItems[i];
            if (creator.CanSpawnFromCreator()) {
                MergeItemModel spawned;
                // The first id a creator contains is taken as the type of the item to spawn, so it
                // is read only once the creator is known to be able to spawn.
                const auto& type = types.at(creator.ContainsItemIds[0].Value());
                // If the spawn fails, the search goes on with the next creator.
                if (model.TrySpawnItemFromCreator(creator.ID, creator.BoardPosition, type, now, spawned)
                        .Spawned) {
                    return true;
                }
            }
        }
        return false;
    };
    int steps = 0;
    // The limit of 400 ends a run that keeps moving without ever making the item; the check after
    // the loop then fails.
    for (; steps < 400 && !MergeQuestService::CanQuestBeCompleted(progress, quest, model.MergeItems.Vector());
         ++steps) {
        // The order matters: a later kind of move is tried only when the earlier ones find
        // nothing, so spawning, which fills the board, comes last.
        ASSERT_TRUE(tryMerge(true) || tryMerge(false) || trySpawn()) << "stuck after " << steps << " steps";
    }
    EXPECT_TRUE(MergeQuestService::CanQuestBeCompleted(progress, quest, model.MergeItems.Vector()))
        << "after " << steps << " steps";

    // The amount is stored as text; stoi throws if it does not begin with a number.
    const int32_t stack = std::stoi(experienceType.ClaimableRewardAmount.Value());
    ASSERT_GE(player.Levels.size(), 2U);
    // Both bounds count: the quest alone must fall short of level 2, and one stack must close the
    // gap. If 10 were needed, a quest worth 9 and a stack worth 1 would pass.
    EXPECT_GE(first.RewardExperience + stack, player.Levels[1].RequiredExperience);
    EXPECT_LT(first.RewardExperience, player.Levels[1].RequiredExperience);
}

}  // namespace
