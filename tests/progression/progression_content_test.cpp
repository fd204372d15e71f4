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

const std::filesystem::path Assets = KORVEL_TEST_ASSETS_DIR;

Json ReadJson(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

class ProgressionContentTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    std::shared_ptr<Korvel::Services::Engine::EngineAddressableAssetService> assets =
        std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);

    std::vector<MergeQuestConfiguration> quests;
    std::vector<MissionConfiguration> missions;
    std::vector<CarCollectionConfiguration> collections;
    std::map<std::string, MergeItemConfigurationModel> types;
    Korvel::Models::MergeBoardConfigurationModel board;
    Korvel::Models::PlayerConfigurationModel player;

    template <typename T>
    std::shared_ptr<T> Load(const char* id) {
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
        ASSERT_TRUE(questAsset && missionAsset && album && playerAsset);
        quests = questAsset->AllMergeQuests.Vector();
        missions = missionAsset->AllMissions.Vector();
        collections = album->CarCollectionConfigurations.Vector();
        board = playerAsset->MergeBoardConfiguration;
        player = playerAsset->Configuration;
        for (const auto& chain : playerAsset->MergeChainConfigurations) {
            for (const auto& type : chain.MergeChain) {
                types.emplace(type.TYPEID.Value(), type);
            }
        }
    }

    const MergeQuestConfiguration* FindQuest(const Platform::String& id) const {
        for (const auto& quest : quests) {
            if (quest.Id == id) {
                return &quest;
            }
        }
        return nullptr;
    }

    // Every item type a player can get from a new board: its items, what its creators give, and
    // whatever merging those makes.
    std::set<std::string> MakeableTypes() const {
        std::set<std::string> makeable;
        std::vector<std::string> open;
        auto add = [&](const Platform::String& id) {
            if (!id.IsNullOrEmpty() && types.contains(id.Value()) && makeable.insert(id.Value()).second) {
                open.push_back(id.Value());
            }
        };
        for (const auto& entry : board.InitialBoardItems) {
            add(entry.TYPEID);
        }
        while (!open.empty()) {
            const MergeItemConfigurationModel type = types.at(open.back());
            open.pop_back();
            add(type.ChildTypeId);
            if (type.IsCreator) {
                for (const auto& drop : type.mergeItemDropTable.DropInstances) {
                    add(drop.TypeId);
                }
                for (const auto& spawn : type.PreConfiguredSpawnIds) {
                    add(spawn);
                }
            }
        }
        return makeable;
    }
};

TEST_F(ProgressionContentTest, QuestsAskForItemsTheBoardCanMakeAndRewardRealItems) {
    const std::set<std::string> makeable = MakeableTypes();
    std::set<std::string> ids;
    for (const auto& quest : quests) {
        SCOPED_TRACE(quest.Id.Value());
        EXPECT_TRUE(ids.insert(quest.Id.Value()).second) << "repeated id";
        EXPECT_FALSE(quest.RequiredMergeItems.empty());
        for (const auto& item : quest.RequiredMergeItems) {
            EXPECT_TRUE(makeable.contains(item.Value())) << item;
            // Quests hand in things, not currency stacks the board collects on a tap.
            EXPECT_FALSE(types.contains(item.Value()) && types.at(item.Value()).IsClaimable) << item;
        }
        if (!quest.RewardMergeItemId.IsNullOrEmpty()) {
            EXPECT_TRUE(types.contains(quest.RewardMergeItemId.Value())) << quest.RewardMergeItemId;
        }
        EXPECT_GT(quest.RewardExperience, 0);
        const std::set<std::string> cameras{"Default Front", "High Front", "Low Rear", "High Rear"};
        EXPECT_TRUE(cameras.contains(quest.GarageCameraPosition.Value())) << quest.GarageCameraPosition;
    }
}

TEST_F(ProgressionContentTest, TheTutorialQuestsComeFirstAndEveryQuestIsReachedInOrder) {
    ASSERT_GE(quests.size(), 12U);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quests[static_cast<std::size_t>(i)].Id, "TutorialMergeQuest" + std::to_string(i + 1));
    }
    EXPECT_NE(FindQuest("MergeQuest12"), nullptr);

    // Play the quests through the service's own rules: the start-up pass, then each completion with
    // its unlocks. Every quest must start before its turn and without waiting for a restart.
    MergeQuestProgressModel progress = MergeQuestService::CreateNewProgressModel();
    for (const auto& quest : quests) {
        MergeQuestService::TryStartMergeQuest(quest, progress);
    }
    ASSERT_EQ(progress.ActiveMergeQuestModels.size(), 1U);
    EXPECT_EQ(progress.ActiveMergeQuestModels[0].Id(), "TutorialMergeQuest1");
    std::size_t rounds = 0;
    while (!progress.ActiveMergeQuestModels.empty() && rounds++ < quests.size()) {
        const MergeQuestConfiguration& quest = *FindQuest(progress.ActiveMergeQuestModels[0].Id());
        progress.CompletedMergeQuestIds.push_back(quest.Id);
        progress.ActiveMergeQuestModels.erase(progress.ActiveMergeQuestModels.begin());
        for (const auto& unlocked : quest.PotentiallyUnlocksMissions) {
            const MergeQuestConfiguration* next = FindQuest(unlocked);
            ASSERT_NE(next, nullptr) << quest.Id << " unlocks " << unlocked;
            MergeQuestService::TryStartMergeQuest(*next, progress);
        }
    }
    EXPECT_EQ(progress.CompletedMergeQuestIds.size(), quests.size());
    for (const auto& quest : quests) {
        for (const auto& required : quest.RequiresCompletedMissions) {
            EXPECT_NE(FindQuest(required), nullptr) << quest.Id << " requires " << required;
        }
    }
}

TEST_F(ProgressionContentTest, EveryCarOfTheAlbumIsOneRunOfQuestsEndingWithTheCarsCompletion) {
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
        EXPECT_FALSE(finished.contains(quest.CarConfigurationId.Value())) << "the car was already restored";
        if (quest.CompletesCar) {
            finished.insert(quest.CarConfigurationId.Value());
        } else {
            ASSERT_LT(i + 1, quests.size()) << "the last quest must restore its car";
            EXPECT_EQ(quests[i + 1].CarConfigurationId, quest.CarConfigurationId);
        }
    }
    for (const auto& [id, car] : cars) {
        EXPECT_TRUE(finished.contains(id)) << "no quests restore " << id;
    }

    // The garage's progress bar climbs through each car and starts again at the next.
    MergeQuestConfiguration previousQuest;
    float previous = -1.0F;
    Korvel::Models::Engine::MergeQuestConfigurations asset;
    asset.AllMergeQuests = Platform::List<MergeQuestConfiguration>(quests);
    Testing::CapturingEngineLog log;
    for (const auto& quest : quests) {
        const float progress = asset.GetProgress(quest.Id);
        if (previousQuest.CompletesCar || previous < 0.0F) {
            EXPECT_EQ(progress, 0.0F) << quest.Id;
        } else {
            EXPECT_GT(progress, previous) << quest.Id;
            EXPECT_LT(progress, 1.0F) << quest.Id;
        }
        previous = progress;
        previousQuest = quest;
    }
}

TEST_F(ProgressionContentTest, MissionsUnlockFromAnOpenMissionAndPayRealItems) {
    std::map<std::string, const MissionConfiguration*> byId;
    for (const auto& mission : missions) {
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
        for (std::size_t hops = 0; step->UnlockMissionLevel != 0; ++hops) {
            ASSERT_LT(hops, missions.size()) << "unlock cycle";
            ASSERT_TRUE(byId.contains(step->UnlockMissionId.Value())) << step->UnlockMissionId;
            step = byId.at(step->UnlockMissionId.Value());
        }
    }
}

TEST_F(ProgressionContentTest, EveryNameAndDescriptionIsInBothLanguages) {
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
            for (std::string part; node != nullptr && std::getline(parts, part, '.');) {
                node = node->is_object() && node->contains(part) ? &node->at(part) : nullptr;
            }
            ASSERT_NE(node, nullptr) << key;
            ASSERT_TRUE(node->contains("Value") && node->at("Value").is_string()) << key;
            EXPECT_FALSE(node->at("Value").get<std::string>().empty()) << key;
        }
    }
}

// A new player on a new board merges mechanics tools (then anything else, then spawns) until the
// first quest's item lies free on the board; its experience and one experience stack reach level 2,
// as the tutorial expects.
TEST_F(ProgressionContentTest, TheFirstQuestCanBeCompletedOnANewBoardAndLevelsThePlayerUp) {
    const MergeQuestConfiguration& first = *FindQuest("TutorialMergeQuest1");
    std::vector<MergeItemConfigurationModel> initial;
    for (const auto& entry : board.InitialBoardItems) {
        initial.push_back(types.at(entry.TYPEID.Value()));
    }
    MergeBoardModel model(MergeBoardModel::MetaMergeBoard, board, 7, initial);
    const MergeItemConfigurationModel& experienceType = types.at(MergeBoardModel::ExperienceItemTypeId);
    MergeQuestProgressModel progress = MergeQuestService::CreateNewProgressModel();
    progress.AddModel(first.Id, first.RequiredMergeItems);
    const MergeQuestModel quest = progress.ActiveMergeQuestModels[0];
    const Platform::DateTime now(2024, 3, 15, 12, 0, 0, Platform::DateTimeKind::Utc);
    const std::string wantedChain = "MechanicsToolMergeChain";

    auto tryMerge = [&](bool wantedOnly) {
        for (std::size_t i = 0; i < model.MergeItems.size(); ++i) {
            for (std::size_t j = 0; j < model.MergeItems.size(); ++j) {
                const MergeItemModel merged = model.MergeItems[i];
                const MergeItemModel target = model.MergeItems[j];
                const bool wanted = merged.Configuration.TYPEID.Value().rfind(wantedChain, 0) == 0;
                if (merged.IsCobWebbed || merged.IsCreator || merged.Configuration.IsClaimable ||
                    wanted != wantedOnly || !model.CanMerge(merged, target)) {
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
                const auto& type = types.at(creator.ContainsItemIds[0].Value());
                if (model.TrySpawnItemFromCreator(creator.ID, creator.BoardPosition, type, now, spawned)
                        .Spawned) {
                    return true;
                }
            }
        }
        return false;
    };
    int steps = 0;
    for (; steps < 400 && !MergeQuestService::CanQuestBeCompleted(progress, quest, model.MergeItems.Vector());
         ++steps) {
        ASSERT_TRUE(tryMerge(true) || tryMerge(false) || trySpawn()) << "stuck after " << steps << " steps";
    }
    EXPECT_TRUE(MergeQuestService::CanQuestBeCompleted(progress, quest, model.MergeItems.Vector()))
        << "after " << steps << " steps";

    const int32_t stack = std::stoi(experienceType.ClaimableRewardAmount.Value());
    ASSERT_GE(player.Levels.size(), 2U);
    EXPECT_GE(first.RewardExperience + stack, player.Levels[1].RequiredExperience);
    EXPECT_LT(first.RewardExperience, player.Levels[1].RequiredExperience);
}

}  // namespace
