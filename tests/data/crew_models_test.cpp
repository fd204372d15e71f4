#include "data/crew_models.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/in_memory_database.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"
#include "support/capturing_logger.h"

namespace {

using namespace Korvel::Models;
using Platform::Array;
using Platform::DateTime;
using Platform::TimeSpan;

std::shared_ptr<Korvel::Services::InMemoryDatabase> NewCache() {
    return std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<Testing::CapturingLogger>());
}

TEST(PLevel, GainExperienceRaisesLevelsAndStopsAtTheMaximum) {
    auto cache = NewCache();
    PPlayerConfiguration config;
    config.LevelConfig = PLevelConfiguration(Array<int32_t>{100, 200, 300});
    const PPlayerModel record = PPlayerModel::Create();
    std::vector<Korvel::Shared::ModelBox> flattened;
    for (const auto& part : record.Flatten()) {
        flattened.emplace_back(part);
    }
    static_cast<Korvel::Shared::IModelCache&>(*cache).UpsertUnsafe(
        Platform::Enumerable<Korvel::Shared::ModelBox>::From(flattened));
    PPlayer player(config, cache, std::make_shared<Testing::CapturingLogger>());

    struct Step {
        int32_t gain;
        int32_t levels;
        int32_t level;
        int32_t experience;
    };
    for (const Step& step : {Step{50, 1, 1, 50}, Step{300, 2, 3, 50}, Step{10, 0, 3, 50}}) {
        SCOPED_TRACE(step.gain);
        EXPECT_EQ(player.Level().GainExperience(step.gain), step.levels);
        EXPECT_EQ(player.Level().CurrentLevel(), step.level);
        EXPECT_EQ(player.Level().CurrentExperience(), step.experience);
        // The change travelled to the player record inside the write.
        EXPECT_EQ(player.GetModel().Level.CurrentLevel, step.level);
        EXPECT_EQ(cache->Get<PPlayerModel>("Player", "Test").Level.CurrentLevel, step.level);
    }
    EXPECT_EQ(player.Level().GetLevelExpRequirement(0), 0);
    EXPECT_EQ(player.Level().GetLevelExpRequirement(-1), 0);
    EXPECT_EQ(player.Level().GetLevelExpRequirement(4), 0);
    EXPECT_EQ(player.Level().GetLevelExpRequirement(3), 300);
    player.Dispose();
    player.Level().Dispose();
}

TEST(PPlayerModel, CreateKeysTheLevelUnderThePlayer) {
    const PPlayerModel player = PPlayerModel::Create();
    EXPECT_EQ(player.Id(), "Player");
    EXPECT_EQ(player.Level.Id(), "Player+Level");
}

TEST(PCrew, CooldownChangesTravelUpTheTree) {
    PCrewConfiguration config;
    PMissionConfiguration missionConfig;
    missionConfig.MissionId = PMission::Mission1;
    missionConfig.ExpReward = 40;
    missionConfig.CooldownConfig = PCooldownConfiguration(TimeSpan::FromMinutes(10), PMission::Mission1);
    config.MissionConfigs = Array<PMissionConfiguration>{missionConfig};
    PCrew crew(PCrewModel(Array<PMissionModel>{PMissionModel(missionConfig)}), config);

    PMission& mission = crew.GetMission(PMission::Mission1);
    const DateTime now(2030, 1, 1, 0, 0, 0, Platform::DateTimeKind::Utc);
    const DateTime completed = mission.Cooldown().SetCooldown(now);

    EXPECT_EQ(completed, now + TimeSpan::FromMinutes(10));
    EXPECT_EQ(crew.GetModel().MissionModels[0].CooldownModel.CooldownCompleted, completed);
    EXPECT_EQ(&crew.GetMission(PMission::Mission1), &mission);
    EXPECT_FLOAT_EQ(mission.Cooldown().CooldownCompletePercentage(now), 1.0F);
    EXPECT_FLOAT_EQ(mission.Cooldown().CooldownCompletePercentage(completed), 0.0F);
    EXPECT_THROW(crew.GetMission("Unknown"), Platform::InvalidOperationException);
}

TEST(PCrewModel, FlattenYieldsNestedRecordsFirstAndItselfLast) {
    PMissionConfiguration config;
    std::vector<PMissionModel> missions;
    for (const char* id : {"Mission1", "Mission2", "Mission3"}) {
        config.MissionId = id;
        missions.emplace_back(config);
    }
    std::vector<std::string> ids;
    for (const auto& record : PCrewModel(Array<PMissionModel>(missions)).Flatten()) {
        ids.push_back(record->Id().Value());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"PCooldown", "Mission1", "PCooldown", "Mission2", "PCooldown", "Mission3",
                                             "PCrew"}));
}

TEST(TimeSpanConfigExtensions, KeepsWholeDaysAsHours) {
    const auto config =
        Game::TimeSpanConfigExtensions::ToTimeSpanConfig(TimeSpan::FromHours(26) + TimeSpan::FromMinutes(30));
    EXPECT_EQ(config, (Game::TimeSpanConfig{26, 30, 0}));
    EXPECT_EQ(config.ToTimeSpan(), TimeSpan::FromHours(26.5));
}

TEST(CrewRecords, RoundTripThroughJsonWithTheirNestedTypeNames) {
    PPlayerConfiguration config;
    config.LevelConfig = PLevelConfiguration(Array<int32_t>{1, 2});
    const std::string text = Platform::WriteJson(config);
    const std::string head = "{\n  \"$type\": \"Korvel.Models.PPlayer+Configuration, Korvel.Models\"";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(Platform::ReadJson<PPlayerConfiguration>(text), config);
    const PPlayerModel player = PPlayerModel::Create();
    EXPECT_EQ(Platform::ReadJson<PPlayerModel>(Platform::WriteJson(player)), player);
}

}  // namespace
