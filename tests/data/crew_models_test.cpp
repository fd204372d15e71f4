/*
 * Exercises the player, level, crew, mission and cooldown aggregates together with the records
 * they are built on. Player tests first flatten a fresh player record into an in-memory cache and
 * then build the player over that cache, so the level and the stored record can be compared after
 * each change. Crew tests need no cache: a cooldown change is followed upward through the mission
 * into the crew's own model. The remaining tests cover copying, the registry of sub-aggregates,
 * flattening order, time conversion and JSON round trips.
 */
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

// Gives each caller a cache and logger of its own, so no records carry over from one test to the
// next.
std::shared_ptr<Korvel::Services::InMemoryDatabase> NewCache() {
    return std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<Testing::CapturingLogger>());
}

TEST(PLevel, GainExperienceRaisesLevelsAndStopsAtTheMaximum) {
    auto cache = NewCache();
    PPlayerConfiguration config;
    config.LevelConfig = PLevelConfiguration(Array<int32_t>{100, 200, 300});
    const PPlayerModel record = PPlayerModel::Create();
    std::vector<Korvel::Shared::ModelBox> flattened;
    // The cache takes boxed records, so the player is split into its parts and each part is boxed
    // before the bulk write.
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
    // The steps build on each other. The first gain lifts the level from 0 to 1 at no cost, since
    // level 0 requires 0, and leaves 50. Then 50 + 300 = 350 pays 100 for level 2 and 200 for
    // level 3, again leaving 50. Level 3 is the last of three, so the final 10 is dropped and the
    // experience stays at 50.
    for (const Step& step : {Step{50, 1, 1, 50}, Step{300, 2, 3, 50}, Step{10, 0, 3, 50}}) {
        SCOPED_TRACE(step.gain);
        EXPECT_EQ(player.Level().GainExperience(step.gain), step.levels);
        EXPECT_EQ(player.Level().CurrentLevel(), step.level);
        EXPECT_EQ(player.Level().CurrentExperience(), step.experience);
        // The change travelled to the player record inside the write.
        EXPECT_EQ(player.GetModel().Level.CurrentLevel, step.level);
        EXPECT_EQ(cache->Get<PPlayerModel>("Player", "Test").Level.CurrentLevel, step.level);
    }
    // Levels count from 1, so level 3 reads the third entry, 300. Numbers outside 1 to 3 give 0
    // instead of an error.
    EXPECT_EQ(player.Level().GetLevelExpRequirement(0), 0);
    EXPECT_EQ(player.Level().GetLevelExpRequirement(-1), 0);
    EXPECT_EQ(player.Level().GetLevelExpRequirement(4), 0);
    EXPECT_EQ(player.Level().GetLevelExpRequirement(3), 300);
    // The level is still reachable through the disposed player, which lets it be disposed second.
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
    // The model and the configuration are built from the same mission configuration, so the id
    // looked up below exists in both.
    PCrew crew(PCrewModel(Array<PMissionModel>{PMissionModel(missionConfig)}), config);

    PMission& mission = crew.GetMission(PMission::Mission1);
    const DateTime now(2030, 1, 1, 0, 0, 0, Platform::DateTimeKind::Utc);
    const DateTime completed = mission.Cooldown().SetCooldown(now);

    EXPECT_EQ(completed, now + TimeSpan::FromMinutes(10));
    // The cooldown was set through the mission, yet the crew's own model holds the new time, so
    // the change passed through two levels of parents.
    EXPECT_EQ(crew.GetModel().MissionModels[0].CooldownModel.CooldownCompleted, completed);
    // A second lookup returns the same object, so a reference obtained earlier keeps pointing at
    // the live mission.
    EXPECT_EQ(&crew.GetMission(PMission::Mission1), &mission);
    // The figure is the share still to wait: 1 at the moment the cooldown starts and 0 when the
    // ten minutes are over.
    EXPECT_FLOAT_EQ(mission.Cooldown().CooldownCompletePercentage(now), 1.0F);
    EXPECT_FLOAT_EQ(mission.Cooldown().CooldownCompletePercentage(completed), 0.0F);
    EXPECT_THROW(crew.GetMission("Unknown"), Platform::InvalidOperationException);
}

// Builds a crew of two missions with ten-minute cooldowns. Mission1 comes first in both the model
// and the configuration, and the tests below rely on that order when they index the mission
// models.
PCrew MakeCrew() {
    PCrewConfiguration config;
    PMissionConfiguration missionConfig;
    missionConfig.MissionId = PMission::Mission1;
    missionConfig.ExpReward = 40;
    missionConfig.CooldownConfig = PCooldownConfiguration(TimeSpan::FromMinutes(10), PMission::Mission1);
    PMissionConfiguration second = missionConfig;
    second.MissionId = PMission::Mission2;
    config.MissionConfigs = Array<PMissionConfiguration>{missionConfig, second};
    return PCrew(PCrewModel(Array<PMissionModel>{PMissionModel(missionConfig), PMissionModel(second)}),
                 config);
}

// Copies own what they point into: a copy's sub-aggregates write into the copy, and a copy (of a
// crew, a mission or a cooldown) outlives its source without touching it.
TEST(PCrew, CopiesOutliveTheirSourceAndWriteIntoThemselves) {
    const DateTime now(2030, 1, 1, 0, 0, 0, Platform::DateTimeKind::Utc);
    auto source = std::make_unique<PCrew>(MakeCrew());
    // The result is dropped on purpose: the call makes sure that the source has already handed out
    // this mission before the copy is taken.
    source->GetMission(PMission::Mission1);
    PCrew copy = *source;
    PMission missionCopy = source->GetMission(PMission::Mission1);
    PCooldown cooldownCopy = source->GetMission(PMission::Mission2).Cooldown();
    // All three copies exist by now. Everything below runs with the source destroyed, so a copy
    // that still pointed into it would touch freed memory.
    source.reset();

    const DateTime completed = copy.GetMission(PMission::Mission1).Cooldown().SetCooldown(now);
    EXPECT_EQ(copy.GetModel().MissionModels[0].CooldownModel.CooldownCompleted, completed);

    EXPECT_EQ(missionCopy.Cooldown().SetCooldown(now), completed)
        << "the parent is gone: nothing to write into";
    EXPECT_EQ(missionCopy.GetModel().CooldownModel.CooldownCompleted, completed)
        << "the copy's own cooldown writes into the copy";
    EXPECT_EQ(cooldownCopy.SetCooldown(now), completed);

    PCrew assigned = MakeCrew();
    // The target hands out a mission before it is overwritten, so the assignment has to deal with
    // a sub-aggregate made for the old content. The write below must land in the newly assigned
    // model.
    assigned.GetMission(PMission::Mission2);
    assigned = copy;
    // Starting at 01:00 with a ten-minute cooldown gives 01:10. A time different from the 00:10
    // used above keeps the two writes distinguishable.
    assigned.GetMission(PMission::Mission2).Cooldown().SetCooldown(now + TimeSpan::FromHours(1));
    EXPECT_EQ(assigned.GetModel().MissionModels[1].CooldownModel.CooldownCompleted,
              now + TimeSpan::FromHours(1) + TimeSpan::FromMinutes(10));
    EXPECT_EQ(copy.GetModel().MissionModels[1].CooldownModel.CooldownCompleted, DateTime())
        << "an assigned copy writes into itself, not into its source";
}

TEST(PCrew, ReadOnlyViewsGiveTheSameMissionsInRecordOrder) {
    PCrew crew = MakeCrew();
    IPCrew& view = crew;
    const IPMission& first = view.GetMissionReadOnly(PMission::Mission1);
    // Both pointers are compared as the interface type, because a base part need not share the
    // address of its whole object. Equality shows that the read-only view and the mutable call
    // reach one mission object.
    EXPECT_EQ(&first, static_cast<const IPMission*>(&crew.GetMission(PMission::Mission1)));
    EXPECT_EQ(first.ExpReward(), 40);
    EXPECT_EQ(first.Cooldown().CooldownTime(), TimeSpan::FromMinutes(10));
    EXPECT_EQ(first.GetConfig().MissionId, PMission::Mission1);
    std::vector<std::string> ids;
    for (const IPMission* mission : view.GetAllMissionsReadOnly()) {
        ids.push_back(mission->Id().Value());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"Mission1", "Mission2"}));
    EXPECT_EQ(view.Id(), "PCrew");
}

// A root that keeps sub-aggregates of two kinds, to reach the protected registry.
class RegistryRoot final : public PRootAggregationModel<PCrewModel, PCrewConfiguration> {
public:
    using PRootAggregationModel::AddNewSubAggregationModel;
    using PRootAggregationModel::PRootAggregationModel;
    using PRootAggregationModel::TryGetSubAggregationModel;
};

TEST(PRootAggregationModel, SubAggregatesAreKeyedByIdOnceAndCheckedOnTheWayOut) {
    RegistryRoot root{PCrewModel(), PCrewConfiguration()};
    PMissionConfiguration config;
    config.MissionId = PMission::Mission3;
    // The two callbacks do nothing: this test is about the registry, so no change has to travel to
    // a parent.
    auto mission = std::make_shared<PMission>(
        PMissionModel(config), config, [](const PMissionModel&) {},
        [](const PMissionModel&, const PMission::Setter&) {});
    EXPECT_EQ(root.AddNewSubAggregationModel(mission), mission);
    // A try block is used because the message is checked as well as the exception type. The
    // failure line after the call catches the case where nothing is thrown.
    try {
        root.AddNewSubAggregationModel(mission);
        ADD_FAILURE() << "a second model with one id was added";
    } catch (const Platform::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "An item with the same key has already been added.");
    }
    std::shared_ptr<PMission> found;
    EXPECT_TRUE(root.TryGetSubAggregationModel(PMission::Mission3, found));
    EXPECT_EQ(found, mission);
    // A miss also clears the output pointer. It still held Mission3 from the lookup before, so a
    // caller cannot mistake an old result for a new one.
    EXPECT_FALSE(root.TryGetSubAggregationModel(PMission::Mission1, found));
    EXPECT_EQ(found, nullptr);
    std::shared_ptr<PCooldown> wrongKind;
    // An id that exists under another kind is an error, not a miss: the id matches a mission, but
    // the caller asked for a cooldown.
    EXPECT_THROW(root.TryGetSubAggregationModel(PMission::Mission3, wrongKind),
                 Platform::InvalidCastException);
}

TEST(PLevel, GainExperienceRefusesANegativeAmountAndTheLazyModelReadsTheCache) {
    auto cache = NewCache();
    PPlayerConfiguration config;
    config.LevelConfig = PLevelConfiguration(Array<int32_t>{100, 200, 300});
    std::vector<Korvel::Shared::ModelBox> flattened;
    for (const auto& part : PPlayerModel::Create().Flatten()) {
        flattened.emplace_back(part);
    }
    static_cast<Korvel::Shared::IModelCache&>(*cache).UpsertUnsafe(
        Platform::Enumerable<Korvel::Shared::ModelBox>::From(flattened));
    PPlayer player(config, cache, std::make_shared<Testing::CapturingLogger>());
    // Going from level 0 to 1 costs nothing, then 100 of the 150 pays for level 2. That makes two
    // levels gained and 50 left over.
    EXPECT_EQ(player.Level().GainExperience(150), 2);
    EXPECT_THROW(player.Level().GainExperience(-100), Platform::ArgumentOutOfRangeException);
    // The refused amount left both the experience and the level as they were, so the check comes
    // before any change.
    EXPECT_EQ(player.Level().CurrentExperience(), 50);
    EXPECT_EQ(player.Level().CurrentLevel(), 2);

    PLevelModel stored = player.Level().GetLazyModel();
    EXPECT_EQ(stored.CurrentExperience, 50);
    // This alters a local copy. The stored record changes with the upsert on the next line, and
    // the level then reads 70 from it.
    stored.CurrentExperience = 70;
    static_cast<Korvel::Shared::IModelCache&>(*cache).Upsert(stored);
    EXPECT_EQ(player.Level().GetLazyModel().CurrentExperience, 70);
    IPPlayer& view = player;
    EXPECT_EQ(view.Level().CurrentExperience(), 70) << "the level follows its record";
    // At level 2 the requirement is the second entry, 200. The level is below the third and last
    // one, so it is not the maximum.
    EXPECT_EQ(view.Level().CurrentLevelExpRequirement(), 200);
    EXPECT_FALSE(view.Level().IsMaxLevel());
}

TEST(PCrewModel, FlattenYieldsNestedRecordsFirstAndItselfLast) {
    PMissionConfiguration config;
    std::vector<PMissionModel> missions;
    for (const char* id : {"Mission1", "Mission2", "Mission3"}) {
        // One configuration object is reused for all missions. Each model takes its id when it is
        // constructed, so later changes do not reach the models already in the list.
        config.MissionId = id;
        missions.emplace_back(config);
    }
    std::vector<std::string> ids;
    for (const auto& record : PCrewModel(Array<PMissionModel>(missions)).Flatten()) {
        ids.push_back(record->Id().Value());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"PCooldown", "Mission1", "PCooldown", "Mission2", "PCooldown",
                                             "Mission3", "PCrew"}));
}

TEST(TimeSpanConfigExtensions, KeepsWholeDaysAsHours) {
    const auto config =
        Game::TimeSpanConfigExtensions::ToTimeSpanConfig(TimeSpan::FromHours(26) + TimeSpan::FromMinutes(30));
    // One day, two hours and thirty minutes has no day field to go to, so the day is folded into
    // the hours: 24 + 2 = 26. Converting back gives the same 26.5 hours.
    EXPECT_EQ(config, (Game::TimeSpanConfig{26, 30, 0}));
    EXPECT_EQ(config.ToTimeSpan(), TimeSpan::FromHours(26.5));
}

TEST(CrewRecords, RoundTripThroughJsonWithTheirNestedTypeNames) {
    PPlayerConfiguration config;
    config.LevelConfig = PLevelConfiguration(Array<int32_t>{1, 2});
    const std::string text = Platform::WriteJson(config);
    // The type name has to come first in the object, and a plus sign joins the nested type to its
    // outer one. Comparing just the head keeps the check apart from the layout of the remaining
    // fields.
    const std::string head = "{\n  \"$type\": \"Korvel.Models.PPlayer+Configuration, Korvel.Models\"";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(Platform::ReadJson<PPlayerConfiguration>(text), config);
    const PPlayerModel player = PPlayerModel::Create();
    EXPECT_EQ(Platform::ReadJson<PPlayerModel>(Platform::WriteJson(player)), player);
}

}  // namespace
