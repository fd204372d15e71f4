/*
 * Starts a game environment on test doubles and checks what start-up leaves behind: loading steps
 * sent to analytics, log lines, database rows and calls on the account double. A start has two
 * phases in a fixed order, first the local content, then the synchronisation with the services,
 * and a test scripts a double before the phase that consults it. Most tests await each phase to
 * its end; those about cancellation and running keep the task and advance a few frames, so that
 * they can act in the middle. The last tests look past the steps at the written configuration, the
 * production environment and presses that need an advert.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/environment_fixture.h"
#include "board/merge_models.h"
#include "content/i_saving_service.h"
#include "monetization/i_ad_service.h"
#include "progression/ad_streak_models.h"
#include "progression/i_ad_streak_service.h"
#include "progression/i_player_service.h"
#include "progression/player_configuration.h"
#include "progression/player_models.h"

namespace {

using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AnalyticsModel;
using Korvel::Models::TimeModel;
using Testing::ReportedStep;

using GameEnvironment = Testing::TestEnvironment<QmDevelopmentGameEnvironment>;

class EnvironmentStartUp : public Testing::EnvironmentFixture {
protected:
    // Built before the test body runs, so a test can still script the doubles through this pointer
    // before it starts the first phase.
    std::shared_ptr<GameEnvironment> environment = MakeEnvironment<QmDevelopmentGameEnvironment>();

    bool InitializeLocalContent() {
        return Await(environment->InitializeLocalContent(Platform::CancellationToken()));
    }
    bool Synchronize(Platform::CancellationToken ct = {}) {
        return Await(environment->SynchronizeServices(ct));
    }
};

TEST_F(EnvironmentStartUp, SuccessfulStartReportsNineStepsInOrder) {
    ASSERT_TRUE(InitializeLocalContent());
    ASSERT_TRUE(Synchronize());

    const std::string category = "KorvelGameEnvironment";
    // The fourth value counts up from 0 and the progress rises with each row, from 0.4 to 1.0. The
    // whole vector is compared, so a step that is added, dropped, renamed or moved fails the test.
    const std::vector<ReportedStep> expected{
        {category, "SynchronizeAcquisitionSource", 0.4F, 0, true},
        {category, "Login", 0.5F, 1, true},
        {category, "SaveToDisk", 0.55F, 2, true},
        {category, "SynchronizeAnalytics", 0.6F, 3, true},
        {category, "SynchronizeAssetService", 0.65F, 4, true},
        {category, "SynchronizeLocalization", 0.7F, 5, true},
        {category, "SynchronizeMergeService", 0.75F, 6, true},
        {category, "SynchronizeNotificationService", 0.8F, 7, true},
        {category, "CustomSynchronizeServices", 1.0F, 8, true},
    };
    EXPECT_EQ(Testing::LoadingSteps(*environment->RecordedAnalytics), expected);
    // Once the ninth step has gone out, the latest record no longer names a step.
    EXPECT_EQ(environment->LatestRecordedLoadingStepInfo.Step.StepName, Platform::String());
    EXPECT_EQ(environment->Accounts->HeartBeats, 1);
    // With no custom id configured the device login is used. Comparing the full list also proves
    // that there was no second login attempt.
    EXPECT_EQ(environment->Accounts->Calls, std::vector<std::string>{"LoginWithDevice"});
    EXPECT_TRUE(logger->Lines().end() !=
                std::find(logger->Lines().begin(), logger->Lines().end(), "[Login]: Logging in normally"));
}

TEST_F(EnvironmentStartUp, FailedLoginStopsAfterTwoStepsWithoutHeartbeat) {
    environment->Accounts->LoginResultType = Korvel::Shared::ResultType::GenericError;
    ASSERT_TRUE(InitializeLocalContent());
    EXPECT_FALSE(Synchronize());

    const auto steps = Testing::LoadingSteps(*environment->RecordedAnalytics);
    // An assertion that ends the test, because the lines below index the vector.
    ASSERT_EQ(steps.size(), 2U);
    EXPECT_EQ(steps[0].Name, "SynchronizeAcquisitionSource");
    // A failed login still reports its step, with the same values as in a successful start. What
    // tells the two apart is the missing third step and the error line checked below.
    EXPECT_EQ(steps[1], (ReportedStep{"KorvelGameEnvironment", "Login", 0.5F, 1, true}));
    EXPECT_EQ(environment->Accounts->HeartBeats, 0);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"[SynchronizeServices]: Login failed, cannot proceed"});
}

TEST_F(EnvironmentStartUp, InitializeReportsTheFailedSynchronisationOnce) {
    environment->Accounts->LoginResultType = Korvel::Shared::ResultType::GenericError;
    std::vector<float> progress;
    // Installed before Initialize is called, so that the recording starts with the first value.
    environment->GenericDependencies->Progress = std::make_shared<Korvel::Shared::KorvelProgress>(
        [&progress](float value) { progress.push_back(value); });
    EXPECT_FALSE(Await(environment->Initialize(Platform::CancellationToken())));
    // 0.4 and 0.5 are the values of the two steps that a failed login reaches. 0.4 arrives twice,
    // and nothing follows 0.5 because synchronisation stops there.
    EXPECT_EQ(progress, (std::vector<float>{0.4F, 0.4F, 0.5F}));
    const auto errors = ErrorLines();
    // Counting lines by their ending leaves room for other errors, such as the one about the
    // login, and still fails if Initialize reports its failure twice.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.ends_with(":Initialize failed"); }),
              1);
    EXPECT_FALSE(environment->IsInitialized);
}

TEST_F(EnvironmentStartUp, CustomLoginIdIsUsedButNeverLoggedWhole) {
    environment->GenericDependencies->UseCustomLoginId = true;
    environment->GenericDependencies->CustomLoginId = "developer-secret-id";
    ASSERT_TRUE(InitializeLocalContent());
    ASSERT_TRUE(Synchronize());

    EXPECT_EQ(environment->Accounts->Calls,
              std::vector<std::string>{"LoginWithCustomId developer-secret-id"});
    // Lines of every kind are searched, not just those about the login, and a failure prints the
    // line that gave the id away.
    for (const auto& line : logger->Lines()) {
        EXPECT_EQ(line.find("developer-secret-id"), std::string::npos) << line;
    }
    const std::vector<std::string> lines = logger->Lines();
    // The masked id keeps its length: of 19 characters the first two and the last two stay, and
    // the 15 between become stars.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Logging in with custom developer id de***************id") != std::string::npos;
    }));
}

// Tests the choice on the dependencies alone, without starting the environment. Only the third row
// has both the switch on and an id set, so only it gets the id back; the other two get a default
// string.
TEST_F(EnvironmentStartUp, CustomLoginIdOnlyWhenEnabledAndSet) {
    struct Case {
        bool enabled;
        const char* id;
        Platform::String expected;
    };
    const std::vector<Case> cases{{false, "dev-id", Platform::String()},
                                  {true, "", Platform::String()},
                                  {true, "dev-id", Platform::String("dev-id")}};
    for (const Case& c : cases) {
        // Fresh dependencies for each row, so no setting carries over from the row before.
        GameEnvironmentDependencies dependencies;
        dependencies.UseCustomLoginId = c.enabled;
        dependencies.CustomLoginId = c.id;
        EXPECT_EQ(dependencies.GetCustomLoginIdOrDefault(), c.expected) << c.enabled << " " << c.id;
    }
}

TEST_F(EnvironmentStartUp, AssetCatalogueFailureIsLoggedAndStartUpGoesOn) {
    // Unlike a failed login, a failed asset synchronisation does not end the start: Synchronize
    // still answers true, and the only trace looked for is the error line.
    assets->SynchronizeResult = false;
    ASSERT_TRUE(InitializeLocalContent());
    EXPECT_TRUE(Synchronize());
    const auto errors = ErrorLines();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "[SynchronizeAssetService]: Unable to SynchronizeWithServers IAssetService"),
              errors.end());
}

TEST_F(EnvironmentStartUp, CancellationSendsNoFurtherStep) {
    ASSERT_TRUE(InitializeLocalContent());
    assets->LoadFrames = 5;  // the player configuration takes frames, so the cancel lands inside it
    Platform::CancellationTokenSource source;
    // Called directly and not through the helper, which would await the task to its end and leave
    // no chance to cancel it.
    auto task = environment->SynchronizeServices(source.Token());
    // Two frames are fewer than the five that loading takes, so the work is still under way when
    // the token is cancelled.
    RunFrames(2);
    source.Cancel();
    RunUntilComplete(task);
    // Either ending is accepted; what matters is that the task does not finish normally.
    EXPECT_TRUE(task.IsCanceled() || task.IsFaulted());
    const auto steps = Testing::LoadingSteps(*environment->RecordedAnalytics);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(steps.empty());
    EXPECT_NE(steps.back().Name, "CustomSynchronizeServices");
}

TEST_F(EnvironmentStartUp, LocalContentWritesTheStoreAndTheDeviceClock) {
    ASSERT_TRUE(InitializeLocalContent());
    const auto database = environment->Database();
    EXPECT_TRUE(database->GetSingleton<Korvel::Models::StoreModel>("test").featureFlag);
    const TimeModel time = database->GetSingleton<TimeModel>("test");
    // Before any synchronisation the true time and the UTC time noted at its update are the same
    // value, so there is no offset between them yet.
    EXPECT_EQ(time.LatestTrueTime, time.LatestUtcTimeWhenTrueTimeWasUpdated);
}

TEST_F(EnvironmentStartUp, PrivacyPolicyShowsUntilAStartSavedTheConsent) {
    ASSERT_TRUE(InitializeLocalContent());
    // The question is asked on both sides of the synchronisation. Local content alone does not
    // save the consent, so the first answer is yes and the second is no.
    EXPECT_TRUE(Await(environment->ShouldShowPrivacyPolicy(Platform::CancellationToken())));
    ASSERT_TRUE(Synchronize());
    EXPECT_FALSE(Await(environment->ShouldShowPrivacyPolicy(Platform::CancellationToken())));
}

TEST_F(EnvironmentStartUp, TechnicalPlayerInfoAppearsWithTheAccount) {
    ASSERT_TRUE(InitializeLocalContent());
    // Local content alone yields no player info; it is there only after the login, which is part
    // of the synchronisation.
    EXPECT_FALSE(environment->GetTechnicalPlayerInfo().HasValue());
    ASSERT_TRUE(Synchronize());
    const auto info = environment->GetTechnicalPlayerInfo();
    ASSERT_TRUE(info.HasValue());
    EXPECT_EQ(info.Value().ThirdPartyPlayerId, Platform::String("ABC123"));
}

TEST_F(EnvironmentStartUp, RunEndsQuietlyOnCancellation) {
    ASSERT_TRUE(InitializeLocalContent());
    ASSERT_TRUE(Synchronize());
    Platform::CancellationTokenSource source;
    // The task is kept and not awaited, since it stays pending until the token is cancelled.
    auto run = environment->Run(source.Token());
    RunFrames(10);
    EXPECT_TRUE(environment->IsRunning);
    EXPECT_EQ(environment->RecordedAnalytics->EventsNamed("SessionStarted").size(), 1U);
    source.Cancel();
    // Cancellation is the normal way to end a run: the task completes with true and, as checked
    // below, logs no error.
    EXPECT_TRUE(Await(run));
    EXPECT_FALSE(environment->IsRunning);
    // The end of a run clears this flag as well as IsRunning, so the environment no longer counts
    // as started.
    EXPECT_FALSE(environment->IsInitialized);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(EnvironmentStartUp, GameStepWritesTheBoardAndChainsAfterMigration) {
    ASSERT_TRUE(InitializeLocalContent());
    ASSERT_TRUE(Synchronize());
    const auto database = environment->Database();
    // Each row is checked through one field: the width for the board, and for the chain and the
    // item the same id under which they are stored.
    EXPECT_EQ(
        database->GetOrDefault<Korvel::Models::MergeBoardConfigurationModel>("MetaMergeBoard", "test").Width,
        7);
    EXPECT_EQ(
        database->GetOrDefault<Korvel::Models::MergeChainConfigurationModel>("CoinChain", "test").TypeId,
        Platform::String("CoinChain"));
    EXPECT_EQ(
        database->GetOrDefault<Korvel::Models::MergeItemConfigurationModel>("CoinChain+Coin1", "test").TYPEID,
        Platform::String("CoinChain+Coin1"));
    EXPECT_EQ(preferences->GetString("PlayerDataMigration"), "1.2.3");
    for (const char* step :
         {"SynchronizePlayerService", "SynchronizeMissionService", "SynchronizeMergeQuestService",
          "SynchronizeCarCollectionService", "SynchronizeAdStreakService"}) {
        const std::vector<std::string> lines = logger->Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [step](const std::string& line) {
                                    // The step name must be followed directly by "Load Time:". A
                                    // step that got no further than its "Start Load Time" line
                                    // therefore does not count.
                                    return line.find(std::string(step) + " Load Time:") != std::string::npos;
                                }))
            << step;
    }
}

TEST_F(EnvironmentStartUp, ConfigurationIsWrittenBetweenThePlayerAndTheMissionSteps) {
    // Each write is noted with the number of log lines written before it.
    std::vector<std::pair<std::string, std::size_t>> writes;
    // The subscriptions are made and enabled before the first phase, so no write during start-up
    // can be missed.
    const auto database = environment->Database();
    auto board = database->Subscribe<Korvel::Models::MergeBoardConfigurationModel>(
        "MetaMergeBoard", [&](const auto&, Platform::CancellationToken) {
            writes.emplace_back("board", logger->Lines().size());
        },
        {});
    auto chain = database->Subscribe<Korvel::Models::MergeChainConfigurationModel>(
        "CoinChain", [&](const auto&, Platform::CancellationToken) {
            writes.emplace_back("chain", logger->Lines().size());
        },
        {});
    auto item = database->Subscribe<Korvel::Models::MergeItemConfigurationModel>(
        "CoinChain+Coin1", [&](const auto&, Platform::CancellationToken) {
            writes.emplace_back("item", logger->Lines().size());
        },
        {});
    for (const auto& subscription : {board, chain, item}) {
        subscription->Enable();
    }
    ASSERT_TRUE(InitializeLocalContent());
    ASSERT_TRUE(Synchronize());

    const std::vector<std::string> lines = logger->Lines();
    // Gives the index of the first line that contains the text, or lines.size() when there is
    // none.
    auto firstLine = [&](const std::string& text) {
        return static_cast<std::size_t>(
            std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; }) -
            lines.begin());
    };
    // Exactly one write for each of the three rows; a repeated write would fail here.
    ASSERT_EQ(writes.size(), 3U);
    EXPECT_EQ(writes[0].first, "board");
    EXPECT_EQ(writes[1].first, "chain");
    EXPECT_EQ(writes[2].first, "item");
    // Suppose the player line has index 10 and the mission line index 14. A write after the first
    // notes at least 11, hence the strict comparison, and a write before the second notes at most
    // 14, hence less or equal. The first and the last write are enough, as the order was checked
    // above.
    EXPECT_GT(writes[0].second, firstLine("SynchronizePlayerService Load Time"));
    EXPECT_LE(writes[2].second, firstLine("SynchronizeMissionService Start Load Time"));
}

TEST_F(EnvironmentStartUp, ProductionWritesNoConfiguration) {
    // A second environment beside the fixture's own. It goes through the same two phases, so the
    // missing board row comes from the type of environment and not from a shorter start.
    auto production = MakeEnvironment<ProductionGameEnvironment>();
    ASSERT_TRUE(Await(production->InitializeLocalContent(Platform::CancellationToken())));
    ASSERT_TRUE(Await(production->SynchronizeServices(Platform::CancellationToken())));
    EXPECT_FALSE(production->Database()->ContainsModel(
        Korvel::Shared::ModelTypeOf<Korvel::Models::MergeBoardConfigurationModel>(), "MetaMergeBoard"));
}

// Without the advert network the presses that need an advert answer "no" and pay nothing.
TEST_F(EnvironmentStartUp, AdvertPressesFailQuietlyWithAdvertsSwitchedOff) {
    ASSERT_TRUE(InitializeLocalContent());
    ASSERT_TRUE(Synchronize());
    const auto ads = environment->Resolve<IAdService>();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->IsDisabled());
    const auto player = environment->Resolve<IPlayerService>();
    const auto streaks = environment->Resolve<IAdStreakService>();
    const auto database = environment->Database();
    // Reads the row again at each call, so the later comparison sees what the database holds at
    // that time.
    const auto resources = [&] {
        return database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "test").Resources;
    };
    // Drops the lines of the start-up, so that the count and the error check below cover the
    // presses alone.
    logger->Clear();

    EXPECT_TRUE(Await(player->TryClaimDailyReward(Korvel::Models::StoreDailyRewardModel::DailyRewardChest, {})))
        << "the first chest of the day is free";
    // Taken after the free claim, so whatever that claim paid is not mistaken for a payment by the
    // presses that follow.
    const auto afterFreeClaim = resources();
    EXPECT_FALSE(Await(player->TryClaimDailyReward(Korvel::Models::StoreDailyRewardModel::DailyRewardChest, {})));
    for (const char* streak : Korvel::Models::AdStreakModel::AllAdStreaks) {
        EXPECT_FALSE(Await(streaks->TryStartOrContinueStreak(streak, {}))) << streak;
    }

    EXPECT_EQ(resources(), afterFreeClaim);
    const auto lines = logger->Lines();
    // One line comes from the second chest and one from each streak press, so a streak added to
    // AllAdStreaks changes the expected number.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Tried to show rewarded ad, but ads are disabled") !=
                                       std::string::npos;
                            }),
              4);
    EXPECT_TRUE(logger->Lines(Korvel::Shared::LoggingLevel::Error).empty());
}

}  // namespace
