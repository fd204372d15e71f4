/*
 * Checks how crew assets written as JSON load from a content folder and turn into game records.
 * The fixture writes a catalog and its asset files into a temporary folder, asks the content
 * service for the crew by key, and runs frames until the load completes. The first test follows
 * that whole path to the flattened records. The other two tests build configuration objects
 * directly and need neither files nor frames.
 */
#include "data/crew_config_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/addressables.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using Korvel::Services::Engine::PLocalCrewConfig;
using Korvel::Services::Engine::PLocalMissionConfig;
using Korvel::Services::Engine::PLocalPlayerConfig;
using Korvel::Shared::Boxed;
using Korvel::Shared::IGameDataModel;

class CrewConfigAssets : public Testing::FrameFixture {
protected:
    Testing::TempFolder folder;
    // Declared after the folder because its initializer reads the folder's path. Members are built
    // in declaration order and destroyed in reverse, so the folder outlives the content that reads
    // from it.
    Platform::Addressables content{folder.Path(), scheduler};

    // An output stream does not create missing directories, so they are made first. The stream is
    // a temporary that closes at the end of its statement, so the file is complete when this
    // returns.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((folder.Path() / relative).parent_path());
        std::ofstream(folder.Path() / relative) << text;
    }
    void SetUp() override {
        Write("catalog.json", R"({"Entries": {
            "Crew": {"Path": "Crew.json", "Type": "ScriptableObject"},
            "Mission1": {"Path": "Mission1.json", "Type": "ScriptableObject"},
            "Mission2": {"Path": "Mission2.json", "Type": "ScriptableObject"}}})");
        Write("Crew.json", R"({"$type": "Korvel.Services.Engine.PLocalCrewConfig, Korvel.Models.Engine",
            "MissionConfigKeys": ["Mission1", "Mission2"],
            "SemanticVersion": {"Major": 1, "Minor": 2, "Patch": 0}})");
        for (const char* id : {"Mission1", "Mission2"}) {
            Write(std::string(id) + ".json",
                  std::string(R"({"$type": "Korvel.Services.Engine.PLocalMissionConfig, Korvel.Models.Engine",
                      "MissionId": ")") +
                      id + R"(", "ExpReward": 40, "CooldownConfig": {"CooldownTime": {"Minutes": 5}}})");
        }
    }
    // A failed status is recorded but does not stop the test, and the cast gives null when the
    // result is absent or of another type. Callers therefore have to check the pointer before they
    // use it.
    std::shared_ptr<PLocalCrewConfig> LoadCrew() {
        auto handle = content.LoadAssetAsync<PLocalCrewConfig>("Crew");
        RunUntilComplete(handle.Completion());
        EXPECT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
        return std::dynamic_pointer_cast<PLocalCrewConfig>(handle.Result());
    }
    static std::vector<std::string> Ids(const Platform::Enumerable<Boxed<IGameDataModel>>& records) {
        std::vector<std::string> ids;
        for (const Boxed<IGameDataModel>& record : records) {
            ids.push_back(record->Id().Value());
        }
        return ids;
    }
};

TEST_F(CrewConfigAssets, ACrewFlattensItsMissionsInListOrderAndItselfLast) {
    std::shared_ptr<PLocalCrewConfig> crew = LoadCrew();
    ASSERT_TRUE(crew);
    ASSERT_EQ(crew->MissionConfigs.size(), 2U);
    EXPECT_EQ(crew->MissionConfigs[1]->ExpReward, 40);
    EXPECT_EQ(crew->SemanticVersion().ToString(), "1.2.0") << "the version is the file's";

    const std::vector<Boxed<IGameDataModel>> records = crew->Flatten().ToList();
    // Each mission is preceded by its cooldown and the crew closes the list: 2 missions x 2
    // records + 1 = 5, which puts the crew at index 4.
    EXPECT_EQ(Ids(crew->Flatten()),
              (std::vector<std::string>{"PCooldown", "Mission1", "PCooldown", "Mission2", "PCrew"}));
    ASSERT_EQ(records.size(), 5U);
    EXPECT_EQ(records[0]->GetModelType(),
              Korvel::Shared::ModelTypeOf<Korvel::Models::PCooldownConfiguration>());
    const auto& copy = Korvel::Shared::RecordAs<PLocalCrewConfig>(*records[4]);
    EXPECT_EQ(copy, *crew) << "the flattened asset is a copy that refers to the same mission assets";
    EXPECT_NE(&copy, crew.get());
}

TEST(CrewConfigAsset, APlayerConfigurationCannotBeFlattened) {
    PLocalPlayerConfig player;
    EXPECT_EQ(player.Id(), "Player");
    EXPECT_THROW((void)player.Flatten(), Platform::NotImplementedException);
}

TEST(CrewConfigAsset, AMissionIsDefaultOnlyWithEveryFieldDefault) {
    PLocalMissionConfig mission;
    EXPECT_TRUE(mission.IsDefaultModel());
    // One field that differs from its default is enough to end the default state. The same value
    // then shows that assignment carries the field across.
    mission.ExpReward = 1;
    EXPECT_FALSE(mission.IsDefaultModel());
    PLocalMissionConfig other;
    other.AssignModel(mission);
    EXPECT_EQ(other.ExpReward, 1);
    EXPECT_EQ(PLocalMissionConfig::GetMissionIdChoices().size(), 3U);
}

}  // namespace
