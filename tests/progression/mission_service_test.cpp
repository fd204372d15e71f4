// Missions on the manual clock, paying onto a real board through the real merge service.
#include "progression/mission_service.h"

#include <gtest/gtest.h>

#include "progression/merge_quest_fixture.h"

namespace {

using Korvel::Models::MissionConfiguration;
using Korvel::Models::MissionModel;
namespace Boards = Korvel::Testing::MergeBoards;

// Builds one configuration whose id also forms its title. An empty unlockId with unlockLevel 0
// describes a mission that is open from the start. CreateCount stays 1 for each mission, while a
// claim is still expected to pay the full reward list: Base's three ids become three board items.
MissionConfiguration Mission(std::string id, std::string unlockId, int32_t unlockLevel, int32_t seconds,
                             std::vector<Platform::String> rewards) {
    MissionConfiguration mission;
    mission.Id = id;
    mission.Title = "Missions." + id;
    mission.UnlockMissionId = unlockId;
    mission.UnlockMissionLevel = unlockLevel;
    mission.DurationSeconds = seconds;
    mission.DropTable.CreateCount = 1;
    mission.DropTable.RewardIds = Platform::List<Platform::String>(std::move(rewards));
    return mission;
}

// Three missions: Locked opens once Base has reached level 2; Base and Other are open from the start.
class MissionServiceTest : public Testing::MergeQuestFixture {
protected:
    // Shared with the asset table, so tests can edit AllMissions in place after the service is
    // built. They address entries by position: index 2 is Other, so keep the order set in SetUp.
    std::shared_ptr<Korvel::Models::Engine::MissionConfigurations> missionAsset =
        std::make_shared<Korvel::Models::Engine::MissionConfigurations>();
    std::shared_ptr<Korvel::Services::MissionService> missions;
    // Grows for the whole test and is not cleared by BuildMissions, so expectations list every
    // event so far. Only services built by BuildMissions report here; a test that assigns missions
    // directly gets no events from its new service.
    std::vector<std::string> statusEvents;
    std::shared_ptr<Korvel::Views::ListenerSubscription<Platform::String>> statusSubscription;

    void SetUp() override {
        MergeQuestFixture::SetUp();
        missionAsset->AllMissions = Platform::List<MissionConfiguration>({
            Mission("Locked", "Base", 2, 60, {"T+A1"}),
            Mission("Base", "", 0, 600, {"T+A2", "T+A2", "T+A1"}),
            Mission("Other", "", 0, 300, {"T+A3"}),
        });
        // The service finds its configurations under this key; erasing the entry simulates a build
        // without the asset.
        assets->Assets["MissionConfigurations"] = missionAsset;
        // The board starts empty, so whatever BoardTypes later returns was paid by a mission.
        PutBoard({});
        BuildMissions();
    }
    // Replaces the service with a new one that has to get earlier progress from the saved data,
    // then subscribes again, because the old subscription belongs to the old service.
    void BuildMissions() {
        missions = std::make_shared<Korvel::Services::MissionService>(assets, saving, logger, analytics,
                                                                      database, merge);
        statusSubscription =
            missions->SubscribeToMissionStatusChangeEvent(Korvel::Views::Listener<Platform::String>(
                [this](Platform::String id, Platform::CancellationToken) {
                    statusEvents.push_back(id.Value());
                    return Platform::FromResult(true);
                }));
    }
    // Has to run before a test reads or claims missions: this start-up step creates the missing
    // records and unlocks what is open. The token is fetched on each call, so after a restart it
    // comes from the current game.
    void SynchronizeMissions() { EXPECT_TRUE(Await(missions->SynchronizeWithServers(game->Token()))); }
    // The game restarts first, so the new service is built from the members the fixture holds
    // afterwards. The board is emptied again, and rewards paid before the restart no longer show.
    // The logger is not cleared here; a test that checks start-up warnings clears it beforehand.
    void RestartMissions() {
        RestartGame();
        PutBoard({});
        BuildMissions();
        SynchronizeMissions();
    }

    // "id:level" per record, in list order, with "*" for a running mission.
    std::vector<std::string> Records() {
        std::vector<std::string> records;
        // Naming a data member in the range expression keeps a temporary model alive for the whole
        // loop. Going through a function that returns a reference would not do so before C++23.
        for (const MissionModel& model : Await(missions->GetProgressModel(none)).MissionModels) {
            // A mission at level 2 that is running again reads "Base:2*"; level 0 means still
            // locked.
            records.push_back(model.Id().Value() + ":" + std::to_string(model.Level) +
                              (model.InProgress ? "*" : ""));
        }
        return records;
    }
    // Keeps only warnings logged under these four callers, so exact comparisons are not upset by
    // other services that share the logger. A warning logged under a new caller name stays
    // invisible until that name is added to the list.
    std::vector<std::string> Warnings() {
        std::vector<std::string> lines;
        const std::vector<std::string> callers{"CreateNewProgressModel", "GetProgressModel",
                                               "CreateAndUnlockAvailableMissions", "StartMission"};
        for (const auto& entry : logger->Entries()) {
            if (entry.Level == Korvel::Shared::LoggingLevel::Warning &&
                std::find(callers.begin(), callers.end(), entry.Caller.Value()) != callers.end()) {
                lines.push_back(entry.Caller.Value() + ": " + entry.Message.Value());
            }
        }
        return lines;
    }
    // Reads the stored board rather than a claim's result, so a reward counts only once it has
    // really been written.
    std::vector<std::string> BoardTypes() {
        std::vector<std::string> types;
        for (const auto& item : StoredBoard().MergeItems) {
            types.push_back(item.Configuration.TYPEID.Value());
        }
        return types;
    }
};

// Records are created in asset order as Locked, Base, Other. Unlocking Base moves it behind Other,
// then unlocking Other moves that behind Base, so the final order looks the same as the first
// although two records moved.
TEST_F(MissionServiceTest, AFreshPlayerGetsOneRecordPerMissionAndTheOpenOnesUnlocked) {
    logger->Clear();
    SynchronizeMissions();
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "CreateNewProgressModel: Created MissionModel Locked",
                              "CreateNewProgressModel: Created MissionModel Base",
                              "CreateNewProgressModel: Created MissionModel Other",
                              "GetProgressModel: NewPlayerModel MissionModelCount 3",
                          }));
    // Unlocked missions move to the end in the order they were unlocked.
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:1"}));
    // Locked is left out because its level is still 0, which makes Base the first entry here
    // although it is second in the full list.
    const auto unlocked = Await(missions->GetUnlockedMissionModels(none));
    ASSERT_EQ(unlocked.size(), 2U);
    EXPECT_EQ(unlocked[0].Id(), "Base");
    // Missions reach the device whatever the tutorial state, and only the device.
    EXPECT_NE(Await(saving->GetSavedJson("MissionProgressModel", none)).Value().find("Other"),
              std::string::npos);
    EXPECT_FALSE(database->ContainsModel(Korvel::Shared::ModelTypeOf<Korvel::Models::MissionProgressModel>(),
                                         "MissionProgressModel"));
}

TEST_F(MissionServiceTest, AClaimStartsAnIdleMissionAndPaysOnlyOnceItsTimeIsUp) {
    SynchronizeMissions();
    // Each step advances the clock first and claims second. The expected records, events and board
    // describe the complete state after the step, not the change it made.
    struct Step {
        const char* name;
        int64_t advanceSeconds;
        bool claimed;
        std::vector<std::string> records;
        std::vector<std::string> events;
        std::vector<std::string> board;
    };
    // Base runs for 600 seconds. At 599 the claim is refused without an event; one second more
    // reaches 600, so the end time itself already counts as done. Starting and paying each raise
    // one event, and starting moves the record to the end of the list. A paying claim leaves the
    // mission idle, so another claim is needed for the next run.
    const std::vector<Step> steps{
        {"idle: starts", 0, false, {"Locked:0", "Other:1", "Base:1*"}, {"Base"}, {}},
        {"running", 599, false, {"Locked:0", "Other:1", "Base:1*"}, {"Base"}, {}},
        {"time up: pays every reward id",
         1,
         true,
         {"Locked:0", "Other:1", "Base:2"},
         {"Base", "Base"},
         {"T+A2", "T+A2", "T+A1"}},
        {"idle again: starts anew",
         0,
         false,
         {"Locked:0", "Other:1", "Base:2*"},
         {"Base", "Base", "Base"},
         {"T+A2", "T+A2", "T+A1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clock.Advance(Testing::Seconds(step.advanceSeconds));
        EXPECT_EQ(Await(missions->TryToClaimMissionReward("Base", none)), step.claimed);
        EXPECT_EQ(Records(), step.records);
        EXPECT_EQ(statusEvents, step.events);
        EXPECT_EQ(BoardTypes(), step.board);
    }
    // This is the second run, started at second 600, so its start and end must both have been set
    // anew to lie exactly one duration apart.
    const MissionModel base = Await(missions->GetProgressModel(none)).GetMissionModel("Base");
    EXPECT_EQ(base.MissionEndTime - base.MissionStartTime, Testing::Seconds(600));
}

TEST_F(MissionServiceTest, ALockedMissionCannotBeStarted) {
    SynchronizeMissions();
    // Drops the creation warnings of the synchronization, leaving only those of the two refused
    // starts.
    logger->Clear();
    EXPECT_FALSE(Await(missions->TryToClaimMissionReward("Locked", none)));
    // Refusing a locked mission is a normal outcome that warns and changes nothing, unlike an
    // unknown id, which faults the task.
    Await(missions->StartMission("Locked", none));
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:1"}));
    EXPECT_TRUE(statusEvents.empty());
    // One warning for each attempt. The claim does not appear under its own name in the caller
    // filter, so its warning has to come from one of the methods listed there.
    EXPECT_EQ(Warnings().size(), 2U);
}

TEST_F(MissionServiceTest, ALevelRisesOnlyWhenTheRewardReachedTheBoard) {
    // T+A1 is a valid item and T+Gone is not. The add has to be all or nothing: if T+A1 landed
    // alone, each retry would pay it again.
    missionAsset->AllMissions[2].DropTable.RewardIds = Platform::List<Platform::String>({"T+A1", "T+Gone"});
    SynchronizeMissions();
    // Returns false because this claim only starts the mission; the one after 300 seconds is the
    // one that tries to pay.
    EXPECT_FALSE(Await(missions->TryToClaimMissionReward("Other", none)));
    clock.Advance(Testing::Seconds(300));
    // Set before the failing claim, since log lines naming T+Gone are expected from it.
    logger->SilenceContaining("T+Gone");
    EXPECT_FALSE(Await(missions->TryToClaimMissionReward("Other", none)));
    // The run stays marked as in progress at level 1, which is what allows a later claim to pay
    // it. The only event is the one from the start.
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:1*"}));
    EXPECT_EQ(BoardTypes(), std::vector<std::string>{});
    EXPECT_EQ(statusEvents, std::vector<std::string>{"Other"});

    // Once the reward can be added, the same run pays.
    missionAsset->AllMissions[2].DropTable.RewardIds = Platform::List<Platform::String>({"T+A1"});
    // The clock has not moved since the failed claim, so the run is still due. It pays from the
    // list as it stands now, which shows that rewards are read at claim time and not fixed when
    // the mission starts.
    EXPECT_TRUE(Await(missions->TryToClaimMissionReward("Other", none)));
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:2"}));
}

// The real board, whose item adds take frames, as a server round trip would.
class SlowBoard final : public Korvel::Services::IMergeService {
    using S = Platform::String;
    using C = Platform::CancellationToken;
    template <typename T>
    using R = Platform::Task<Korvel::Services::Result<T>>;

public:
    // The number of frames sets how long an add stays in flight, and so how much room a test has
    // to act before the reward lands.
    explicit SlowBoard(std::shared_ptr<Korvel::Services::IMergeService> board, int frames = 1)
        : board_(std::move(board)), frames_(frames) {}
    // The arguments are taken by value because the coroutine still needs them after its waits. The
    // token plays no part in the frame loop: cancelling does not shorten the delay, and the add
    // still reaches the real board.
    R<Korvel::Models::MergeBoardChangedDTO> AddMergeItems(S id, Platform::Array<S> items, C ct) override {
        for (int frame = 0; frame < frames_; ++frame) {
            co_await Platform::NextFrame();
        }
        co_return co_await board_->AddMergeItems(id, items, ct);
    }
    // Passes the real board's task straight through, so only adding items is slowed.
    R<Korvel::Models::MergeBoardDTO> GetMergeBoard(S id, C ct) override {
        return board_->GetMergeBoard(id, ct);
    }
    // This and the methods below are not coroutines, so a call throws at once instead of returning
    // a faulted task. A mission service that begins to use one of them will show up in the tests
    // that use this board.
    Platform::Task<Korvel::Models::MergeItemConfigurationModel> GetMergeItemConfiguration(S, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::MergeBoardDTO> CreateNewMergeBoard(S, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::DeletedModelsDTO> DeleteMergeBoard(S, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::MergeBoardDTO> MoveMergeItem(S, S, Korvel::Services::BoardPosition, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::MergeBoardChangedDTO> MergeItems(S, S, S, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::MergeBoardDTO> MoveMergeItemFromHolder(S, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::MergeBoardChangedDTO> ResetMergeBoard(S, C) override {
        throw Platform::NotImplementedException();
    }
    R<Korvel::Models::MergeBoardDTO> ValidateMergeActions(S,
                                                          Platform::Array<Korvel::Services::MergeBoardAction>,
                                                          C) override {
        throw Platform::NotImplementedException();
    }

private:
    std::shared_ptr<Korvel::Services::IMergeService> board_;
    int frames_;
};

TEST_F(MissionServiceTest, TwoClaimsAtOncePayOnce) {
    // Replaces the service from SetUp before anything is synchronized, so all progress in this
    // test belongs to the one with the slow board.
    missions = std::make_shared<Korvel::Services::MissionService>(assets, saving, logger, analytics, database,
                                                                  std::make_shared<SlowBoard>(merge));
    SynchronizeMissions();
    Await(missions->StartMission("Other", none));
    clock.Advance(Testing::Seconds(300));
    // Both claims are made before any frame runs, so the second arrives while the first is still
    // waiting for its add. Awaiting the first before making the second would remove the overlap
    // under test.
    auto first = missions->TryToClaimMissionReward("Other", none);
    auto second = missions->TryToClaimMissionReward("Other", none);
    RunUntilComplete(first);
    RunUntilComplete(second);
    EXPECT_NE(first.Result(), second.Result()) << "exactly one claim pays";
    EXPECT_EQ(BoardTypes(), std::vector<std::string>{"T+A3"});
    // The level goes from 1 to 2 once; booking both claims would give 3.
    EXPECT_EQ(Await(missions->GetProgressModel(none)).GetMissionModel("Other").Level, 2);
}

TEST_F(MissionServiceTest, AClaimCancelledDuringTheBoardWriteIsStillBookedOnce) {
    // Five frames keep the add pending long enough for the cancellation below to fall in the
    // middle of it.
    missions = std::make_shared<Korvel::Services::MissionService>(assets, saving, logger, analytics, database,
                                                                  std::make_shared<SlowBoard>(merge, 5));
    SynchronizeMissions();
    Await(missions->StartMission("Other", none));
    clock.Advance(Testing::Seconds(300));
    Platform::CancellationTokenSource leaving;
    auto claim = missions->TryToClaimMissionReward("Other", leaving.Token());
    leaving.Cancel();
    RunUntilComplete(claim);
    // The claim may end as soon as it is cancelled while the add goes on. Ten frames outlast the
    // five of the delay, so the reward has landed before the board is checked.
    RunFrames(10);
    ASSERT_EQ(BoardTypes(), std::vector<std::string>{"T+A3"}) << "the reward landed";

    // The result tells the two cases apart. If the cancelled claim was booked, the mission is idle
    // at level 2 and this call starts a run. If the booking was lost, the old run would still be
    // due and a second T+A3 would be paid.
    EXPECT_FALSE(Await(missions->TryToClaimMissionReward("Other", none))) << "starts the next run";
    EXPECT_EQ(BoardTypes(), std::vector<std::string>{"T+A3"}) << "paid once";
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:2*"}));
}

TEST_F(MissionServiceTest, AMissionReachingItsLevelUnlocksAnotherAtTheNextStart) {
    SynchronizeMissions();
    // Two rounds take Base from level 1 to 3, past the level 2 that Locked asks for, so the unlock
    // rule has to accept a higher level and not just an equal one.
    for (int claim = 0; claim < 2; ++claim) {
        Await(missions->StartMission("Base", none));
        clock.Advance(Testing::Seconds(600));
        EXPECT_TRUE(Await(missions->TryToClaimMissionReward("Base", none)));
    }
    // Locked is still at 0 although its condition has been met since the first claim; unlocking
    // happens during synchronization, not when a reward is claimed.
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Other:1", "Base:3"}));
    RestartMissions();
    EXPECT_EQ(Records(), (std::vector<std::string>{"Other:1", "Base:3", "Locked:1"}));
}

TEST_F(MissionServiceTest, ProgressIsReadBackAcrossARestartAndNewMissionsGetOneRecord) {
    SynchronizeMissions();
    Await(missions->StartMission("Other", none));
    // A copy taken before the restart, compared below as a whole, so the start and end times have
    // to survive saving as well as the level.
    const MissionModel running = Await(missions->GetProgressModel(none)).GetMissionModel("Other");
    missionAsset->AllMissions.push_back(Mission("Added", "", 0, 10, {"T+A1"}));
    logger->Clear();
    RestartMissions();
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:1*", "Added:1"}));
    EXPECT_EQ(Await(missions->GetProgressModel(none)).GetMissionModel("Other"), running);
    // Progress that was not read back would log the creation messages of a new player. The record
    // for Added is made without any warning, since it joins existing progress.
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    // The trusted time of the restart carries the run on.
    clock.Advance(Testing::Seconds(300));
    EXPECT_TRUE(Await(missions->HasMissionCompleted("Other", none)));
}

TEST_F(MissionServiceTest, MissingConfigurationsAreLoggedAndSkippedWithoutFailingStartUp) {
    SynchronizeMissions();
    // Locked loses its configuration, and a new mission waits on a mission that does not exist.
    missionAsset->AllMissions = Platform::List<MissionConfiguration>({
        Mission("Base", "", 0, 600, {"T+A1"}),
        Mission("Orphan", "Ghost", 1, 600, {"T+A1"}),
    });
    // Cleared before the restart, so the list below holds start-up warnings only.
    logger->Clear();
    RestartMissions();
    // Records outlive their configuration: Locked and Other both lost theirs and are still listed.
    // Only Locked is warned about, because Other is already unlocked and needs no unlock check.
    EXPECT_EQ(Records(), (std::vector<std::string>{"Locked:0", "Base:1", "Other:1", "Orphan:0"}));
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{
                  "CreateAndUnlockAvailableMissions: No configuration for mission Locked, skipped",
                  "CreateAndUnlockAvailableMissions: Mission Orphan is unlocked by the unknown mission Ghost",
              }));

    // Without the asset at all the game still starts.
    assets->Assets.erase("MissionConfigurations");
    // Only the service is rebuilt here, without a game restart; the synchronization must still
    // return true and log exactly one error.
    BuildMissions();
    logger->Clear();
    SynchronizeMissions();
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1U);
}

TEST_F(MissionServiceTest, UnknownMissionIdsFail) {
    SynchronizeMissions();
    // The tasks are kept instead of awaited so that their faulted state can be inspected. Only the
    // claim is run to its end; the other two have to be faulted by then as well.
    const auto start = missions->StartMission("Ghost", none);
    const auto completed = missions->HasMissionCompleted("Ghost", none);
    const auto claim = missions->TryToClaimMissionReward("Ghost", none);
    RunUntilComplete(claim);
    EXPECT_TRUE(start.IsFaulted());
    EXPECT_TRUE(completed.IsFaulted());
    EXPECT_TRUE(claim.IsFaulted());
    MissionConfiguration configuration;
    // The lookup reports an unknown id through its return value, where the calls above fault. For
    // a known id it fills the output argument, here with Other's 300 seconds.
    EXPECT_FALSE(missions->TryGetMissionConfiguration("Ghost", configuration));
    EXPECT_TRUE(missions->TryGetMissionConfiguration("Other", configuration));
    EXPECT_EQ(configuration.DurationSeconds, 300);
}

}  // namespace
