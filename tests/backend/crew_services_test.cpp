/*
 * Checks that starting a crew mission sets its cooldown and raises the player's level in the
 * backend's store, and that the outcome is copied to the client's store. The client service gets
 * no network here and calls the backend service object it is given, in the same process. The
 * constructor seeds just the backend store, so a model found in the local store came from an
 * answer. Tests move the clock by hand to stay inside a cooldown or to pass it.
 */
#include <gtest/gtest.h>

#include "backend/crew_services.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace {

using namespace Korvel::Services;
using namespace Korvel::Models;
using Korvel::Shared::ResultType;

class CrewServicesTest : public Testing::FrameFixture {
protected:
    // Runs after the member initialisers, so both stores exist when it fills the backend's. The
    // player starts at level 1, and the eight level thresholds are 100 experience each.
    CrewServicesTest() {
        clock.SetUtcNow(Platform::DateTime(2026, 1, 1, 12, 0, 0, Platform::DateTimeKind::Utc));
        PMissionConfiguration mission;
        mission.MissionId = "Mission1";
        mission.ExpReward = 250;
        mission.CooldownConfig = PCooldownConfiguration(Platform::TimeSpan::FromHours(1), "Mission1");
        PCrewConfiguration crewConfig;
        crewConfig.MissionConfigs =
            Platform::Array<PMissionConfiguration>(std::vector<PMissionConfiguration>{mission});
        PCrewModel crew(PCrewBackendService::CreateMissionModels(crewConfig.MissionConfigs));
        PPlayerModel player = PPlayerModel::Create();
        player.Level.CurrentLevel = 1;
        PPlayerConfiguration playerConfig;
        playerConfig.LevelConfig =
            PLevelConfiguration(Platform::Array<int32_t>(std::vector<int32_t>(8, 100)));
        backendStore->UpsertUnsafe(crew, {}, "test");
        backendStore->UpsertUnsafe(crewConfig, {}, "test");
        backendStore->UpsertUnsafe(player, {}, "test");
        backendStore->UpsertUnsafe(playerConfig, {}, "test");
    }

    // Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    Result<StartMissionDTO> Start() {
        auto task = client->StartMission("Mission1", {});
        EXPECT_TRUE(RunUntilComplete(task));
        return task.Result();
    }

    // Declared first because the stores and caches take it in their initialisers, and members are
    // initialised in declaration order.
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<InMemoryDatabase> backendStore = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<InMemoryDatabase> local = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<ServiceDependencies> dependencies = std::make_shared<ServiceDependencies>(
        "1.0.0", local, std::make_shared<InMemoryCache>(logger), logger, nullptr);
    std::shared_ptr<PCrewBackendService> backend =
        std::make_shared<PCrewBackendService>(dependencies, backendStore);
    std::shared_ptr<PCrewClientService> client = std::make_shared<PCrewClientService>(
        dependencies, nullptr, nullptr,
        Korvel::Shared::Option<std::shared_ptr<PCrewBackendService>>(backend));
};

// From level 1, the first 100 of the 250 experience leads to level 2, the next 100 to level 3, and
// 50 is left over. GainedExperience therefore holds the 2 levels gained, not the 250 points.
TEST_F(CrewServicesTest, StartingAMissionCoolsItDownAndRaisesTheLevelOnBothSides) {
    auto started = Start();
    ASSERT_FALSE(started.IsError()) << started.DeveloperErrorMessage.Value();
    EXPECT_EQ(started.Model.GainedExperience, 2) << "250 crosses two thresholds of 100";
    EXPECT_EQ(backendStore->Get<PPlayerModel>("Player", "test").Level.CurrentLevel, 3);
    EXPECT_EQ(local->Get<PPlayerModel>("Player", "test").Level.CurrentLevel, 3);
    const auto mission = local->Get<PMissionModel>("Mission1", "test");
    EXPECT_EQ(mission.CooldownModel.CooldownCompleted, clock.UtcNow() + Platform::TimeSpan::FromHours(1));
    EXPECT_TRUE(local->Contains<PCrewModel>("PCrew"));
}

// The first start at 12:00 sets a cooldown until 13:00. The try at 12:30 is refused and must leave
// the backend's state JSON identical; the one at 13:01 passes, and 50 + 250 = 300 experience takes
// level 3 to 6.
TEST_F(CrewServicesTest, AMissionOnCooldownIsRefusedNotRestartedAndRewardedAgain) {
    ASSERT_FALSE(Start().IsError());
    const auto afterFirst = backendStore->GetStateJson();
    clock.Advance(Platform::TimeSpan::FromMinutes(30));

    logger->SilenceContaining("on cooldown");
    auto again = Start();
    EXPECT_EQ(again.ResultType, ResultType::GenericError);
    EXPECT_EQ(again.PlayerMessageLocalizationKey.Value(), "Generic.Errors.InvalidAction");
    EXPECT_EQ(backendStore->GetStateJson(), afterFirst) << "neither cooldown nor level changed";

    clock.Advance(Platform::TimeSpan::FromMinutes(31));
    auto later = Start();
    ASSERT_FALSE(later.IsError()) << "a finished cooldown lets the mission start again";
    EXPECT_EQ(backendStore->Get<PPlayerModel>("Player", "test").Level.CurrentLevel, 6)
        << "the 50 left over and 250 more cross three thresholds";
}

// This failure carries an empty localisation key, unlike the cooldown refusal, and the player
// never reaches the local store.
TEST_F(CrewServicesTest, MissingCrewConfigurationIsAFailureWithoutKey) {
    backendStore->DeleteUnsafe(
        Korvel::Shared::DeletedModel(Korvel::Shared::ModelTypeOf<PCrewConfiguration>(), "PCrew"), {}, "test");
    logger->Silence("Unable to get crew model or config.");
    auto started = Start();
    EXPECT_EQ(started.ResultType, ResultType::GenericError);
    EXPECT_TRUE(started.PlayerMessageLocalizationKey.Value().empty());
    EXPECT_FALSE(local->Contains<PPlayerModel>("Player"));
}

// An unknown mission id ends in an exception, which surfaces as an ordinary error Result, so the
// task still completes and can be read. The level stays at 1 because nothing is awarded.
TEST_F(CrewServicesTest, AMissionTheCrewDoesNotKnowFailsAsAnExceptionAndStoresNothing) {
    logger->SilenceContaining("failed a task");
    logger->SilenceContaining("StartMission");
    auto task = client->StartMission("NoSuchMission", {});
    ASSERT_TRUE(RunUntilComplete(task));
    EXPECT_EQ(task.Result().ResultType, ResultType::GenericError);
    EXPECT_EQ(task.Result().PlayerMessageLocalizationKey.Value(), "Generic.Errors.Exception");
    EXPECT_EQ(backendStore->Get<PPlayerModel>("Player", "test").Level.CurrentLevel, 1);
    EXPECT_FALSE(local->Contains<PPlayerModel>("Player"));
}

// With no network service and an empty Option, the client has nowhere to run the method. It
// answers with an error Result.
TEST_F(CrewServicesTest, ClientWithoutNetworkOrDevelopmentBackendCannotRun) {
    PCrewClientService bare(dependencies, nullptr, nullptr,
                            Korvel::Shared::Option<std::shared_ptr<PCrewBackendService>>());
    logger->SilenceContaining("Unable to execute method StartMission");
    auto task = bare.StartMission("Mission1", {});
    ASSERT_TRUE(RunUntilComplete(task));
    EXPECT_EQ(task.Result().PlayerMessageLocalizationKey.Value(), "Generic.Errors.InvalidAction");
}

}  // namespace
