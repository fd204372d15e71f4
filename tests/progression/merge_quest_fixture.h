#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../merge/merge_test_boards.h"
#include "board/merge_service.h"
#include "progression/merge_quest_service.h"
#include "progression/progression_fixture.h"
#include "support/merge_service_doubles.h"

namespace Testing {

// A quest of the test asset, stated in one line.
inline Korvel::Models::MergeQuestConfiguration Quest(std::string id, std::string car,
                                                     std::vector<Platform::String> required,
                                                     std::vector<Platform::String> prerequisites = {},
                                                     std::vector<Platform::String> unlocks = {},
                                                     int32_t experience = 10, bool completesCar = false,
                                                     std::string reward = "") {
    Korvel::Models::MergeQuestConfiguration quest;
    quest.Id = id;
    quest.Title = "Quests." + id;
    quest.CarConfigurationId = car;
    quest.RequiredMergeItems = Platform::List<Platform::String>(std::move(required));
    quest.RequiresCompletedMissions = Platform::List<Platform::String>(std::move(prerequisites));
    quest.PotentiallyUnlocksMissions = Platform::List<Platform::String>(std::move(unlocks));
    quest.RewardExperience = experience;
    quest.RewardMergeItemId = reward;
    quest.CompletesCar = completesCar;
    quest.GarageCameraPosition = "Default Front";
    return quest;
}

// The game's progression services with a real merge service over the meta board, and the merge
// quest service over a small quest asset:
//   TutorialMergeQuest1  Coupe   [A2]        no prerequisite           unlocks TutorialMergeQuest6   100 XP
//   Pair                 Coupe   [A3, A3]    only an empty entry                                    10 XP
//   TutorialMergeQuest6  Coupe   [A1]        TutorialMergeQuest1                       completes the car
//   Later                Pickup  [A4]        TutorialMergeQuest6 and Pair              completes the car
class MergeQuestFixture : public ProgressionFixture {
protected:
    std::shared_ptr<LocalBackendDatabase> backendDatabase;
    std::shared_ptr<Korvel::Services::MergeService> merge;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Models::Engine::MergeQuestConfigurations> questAsset =
        std::make_shared<Korvel::Models::Engine::MergeQuestConfigurations>();

    void SetUp() override {
        ProgressionFixture::SetUp();
        questAsset->AllMergeQuests = Platform::List<Korvel::Models::MergeQuestConfiguration>({
            Quest("TutorialMergeQuest1", "Coupe", {"T+A2"}, {}, {"TutorialMergeQuest6"}, 100, false, "T+A1"),
            Quest("Pair", "Coupe", {"T+A3", "T+A3"}, {""}),
            Quest("TutorialMergeQuest6", "Coupe", {"T+A1"}, {"TutorialMergeQuest1"}, {}, 10, true),
            Quest("Later", "Pickup", {"T+A4"}, {"TutorialMergeQuest6", "Pair"}, {}, 10, true),
        });
        assets->Assets["MergeQuestConfigurations"] = questAsset;
        BuildQuests();
        Synchronize();
    }

    // New merge and quest services over the current database; the item types are stored again.
    void BuildQuests() {
        namespace Boards = Korvel::Testing::MergeBoards;
        for (int tier = 1; tier <= 5; ++tier) {
            Await(database->Upsert(Boards::A(tier), none, "test"));
        }
        Await(database->Upsert(Boards::Experience(), none, "test"));
        backendDatabase = std::make_shared<LocalBackendDatabase>(database);
        merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger,
                analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr), backendDatabase);
        quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics,
                                                                       database, merge, player);
    }

    void SynchronizeQuests() { EXPECT_TRUE(Await(quests->SynchronizeWithServers(game->Token()))); }

    // A restart that also brings up the quest service, which reads its progress from the device.
    void RestartGame() {
        Restart();
        BuildQuests();
        SynchronizeQuests();
    }

    // Stores the meta board with these items (a 4 x 4 board) and the holder.
    void PutBoard(std::vector<Korvel::Models::MergeItemModel> items,
                  std::vector<Korvel::Models::MergeItemModel> holder = {}) {
        Korvel::Models::MergeBoardModel board =
            Korvel::Testing::MergeBoards::Board(4, 4, std::move(items), std::move(holder));
        board.ID = "MetaMergeBoard";
        board.Configuration.TYPEID = "MetaMergeBoard";
        Await(database->Upsert(board, none, "test"));
    }
    Korvel::Models::MergeBoardModel StoredBoard() {
        return database->GetOrDefault<Korvel::Models::MergeBoardModel>("MetaMergeBoard", "test");
    }

    std::vector<std::string> ActiveIds() {
        std::vector<std::string> ids;
        for (const auto& quest : Await(quests->GetActiveMergeQuests(none))) {
            ids.push_back(quest.Id().Value());
        }
        return ids;
    }
    std::vector<std::string> CompletedIds() {
        std::vector<std::string> ids;
        for (const auto& id : quests->CachedMergeQuestProgressModel.CompletedMergeQuestIds) {
            ids.push_back(id.Value());
        }
        return ids;
    }
    // What the device holds under the progress record's key.
    std::string SavedProgressJson() {
        return Await(saving->GetSavedJson("MergeQuestProgressModel", none)).Value();
    }
    void SaveProgress(std::vector<std::string> active, std::vector<std::string> completed) {
        Korvel::Models::MergeQuestProgressModel progress =
            Korvel::Services::MergeQuestService::CreateNewProgressModel();
        for (const std::string& id : active) {
            for (const auto& quest : questAsset->AllMergeQuests) {
                if (quest.Id == id) {
                    progress.AddModel(id, quest.RequiredMergeItems);
                }
            }
        }
        for (const std::string& id : completed) {
            progress.CompletedMergeQuestIds.push_back(id);
        }
        Await(saving->SaveData(progress, none, false));
    }
};

}  // namespace Testing
