/*
 * Checks how KorvelApplicationInsightsManager samples frame times, counts errors and steers a
 * crash-report client, with simulated frames in place of real time. SetUp links environment, game
 * instance, bootstrap and client; a test then calls AddInsights, which switches the component on
 * with its settings filled in. From there frameTime together with RunFrames or RunFor drives the
 * flush that comes due after a minute, and its figures are read back from the recorded analytics
 * events. Logged errors and exceptions go to the client instead and are read from its SentReports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_instance_fixture.h"
#include "app/start_scene.h"
#include "monetization/korvel_application_insights_manager.h"
#include "platform/sdk/crashreport/crash_report_client.h"

namespace {

using Korvel::Services::QmDevelopmentGameEnvironment;
using Korvel::Views::KorvelApplicationInsightsManager;
using Platform::TimeSpan;
using Platform::Sdk::CrashReport::CrashReport;
using Platform::Sdk::CrashReport::CrashReportClient;
using PerformanceData = KorvelApplicationInsightsManager::PerformanceData;

// A sixtieth of a second in ticks of 100 ns, rounded up. 10,000,000 / 166,667 is 59.99988, which
// rounding to three decimals turns into 60.
constexpr int64_t SixtiethOfASecond = 166'667;

// The start scene's insights object beside a bootstrap whose game instance runs the game's
// environment, and a crash-report client writing into the data folder.
class ApplicationInsights : public Testing::GameInstanceFixture {
protected:
    std::shared_ptr<Testing::TestEnvironment<QmDevelopmentGameEnvironment>> environment =
        MakeEnvironment<QmDevelopmentGameEnvironment>();
    std::shared_ptr<Korvel::Services::GameInstance> instance = MakeInstance(true);
    Platform::Ref<Korvel::Services::Bootstrap> bootstrap;
    Platform::Ref<CrashReportClient> client;
    Platform::Ref<KorvelApplicationInsightsManager> insights;

    void SetUp() override {
        // As the game does before its first scene: the insights reach the game through the bootstrap.
        Korvel::Services::StartScene::RegisterPrefabComponents();
        // Tests read analytics from this environment and fill its database, so the instance has to
        // point at it before a flush or a report looks anything up.
        instance->ActiveEnvironment = environment;
        auto holder = Platform::SceneObject::Create("Bootstrap");
        // Never started: the test hands it its instance.
        holder->SetActive(false);
        bootstrap = holder->AddComponent<Korvel::Services::Bootstrap>();
        bootstrap->ActiveGameInstance = instance;
        client = Platform::SceneObject::Create("Backtrace")->AddComponent<CrashReportClient>();
        client->ReportsFolder = folder.Path() / "reports";
    }

    // The object stays inactive while the fields are filled, so activation finds bootstrap, client
    // and settings in place. Set later, they could be missed by whatever the component does when
    // it is switched on.
    void AddInsights(bool useErrorLimit = true, int sampleRate = 1, bool withClient = true) {
        auto object = Platform::SceneObject::Create("Insights");
        object->SetActive(false);
        insights = object->AddComponent<KorvelApplicationInsightsManager>();
        insights->Bootstrap = bootstrap;
        if (withClient) {
            insights->BacktraceClient = client;
        }
        insights->UseBacktraceErrorLimit = useErrorLimit;
        insights->PerformanceSampleFrameRate = sampleRate;
        object->SetActive(true);
    }

    // Fills the database rows from which reports take their player attributes. Both writes are run
    // to completion, so the rows exist on return; the tests that need them call this before
    // AddInsights.
    void StorePlayer() {
        Korvel::Models::AccountModel account;
        account.PlayerId = "player-1";
        account.ThirdPartyServicePlayerId = "backend-1";
        Korvel::Models::AnalyticsModel analytics;
        analytics.PlayerAnalyticsId = "analytics-1";
        analytics.AcquisitionSourceModel.AcquisitionPlatform = "video_network";
        analytics.AcquisitionSourceModel.CampaignId = "spring";
        analytics.AcquisitionSourceModel.AdSetId = "s1";
        analytics.AcquisitionSourceModel.AdId = "g1";
        analytics.AcquisitionSourceModel.InstallVersion = "1.2.3";
        RunUntilComplete(environment->Database()->Upsert(account, Platform::CancellationToken(), "Test"));
        RunUntilComplete(environment->Database()->Upsert(analytics, Platform::CancellationToken(), "Test"));
    }

    const Testing::RecordingAnalyticsAggregationService& Analytics() const { return *environment->RecordedAnalytics; }

    // An empty list means no flush was sent. std::get throws when a figure was sent as anything
    // but a float, so the parameter types are checked along with the values.
    std::vector<PerformanceData> Flushed() const {
        std::vector<PerformanceData> figures;
        for (const auto& parameters : Analytics().EventsNamed("PerformanceDataCollected")) {
            EXPECT_EQ(std::get<std::string>(*parameters.Find("SourceId")), "Periodical");
            figures.push_back({std::get<float>(*parameters.Find("AverageFPS")),
                               std::get<float>(*parameters.Find("Low1FPS")),
                               std::get<float>(*parameters.Find("Low5FPS"))});
        }
        return figures;
    }

    // The whole line must match, channel included. Its text names the limit of 30, so a line with
    // another number is not counted.
    int DisablingLines() const {
        return static_cast<int>(std::count(
            engineLog.Lines().begin(), engineLog.Lines().end(),
            Testing::EngineLogLine{Platform::LogChannel::Error,
                                   "Disabling backtrace because the error limit of 30 was reached"}));
    }
};

TEST_F(ApplicationInsights, SixtyFramesASecondIsReportedAsSixtyWhateverTheSampleRate) {
    for (int rate : {1, 4}) {
        SCOPED_TRACE(rate);
        // The environment outlives a round, so old events are cleared to leave one flush to count
        // in each.
        environment->RecordedAnalytics->events.clear();
        AddInsights(true, rate);
        frameTime = TimeSpan(SixtiethOfASecond);
        // 3600 frames of 166,667 ticks make 60.00012 s, just past the minute, so 61 s holds one
        // flush; a second would need more than two minutes.
        RunFor(TimeSpan::FromSeconds(61));
        const auto figures = Flushed();
        ASSERT_EQ(figures.size(), 1U);
        EXPECT_EQ(figures[0].AverageFPS, 60.0F);
        EXPECT_EQ(figures[0].Low1FPS, 60.0F);
        EXPECT_EQ(figures[0].Low5FPS, 60.0F);
        // Without this the first round's component would still be there in the second round,
        // beside the new one and sharing its analytics.
        Platform::DestroyImmediate(insights->SceneObjectRef());
    }
}

TEST_F(ApplicationInsights, AMinuteMustHaveMoreThanPassed) {
    AddInsights();
    frameTime = TimeSpan::FromSeconds(1);
    RunFrames(60);
    EXPECT_TRUE(Analytics().EventsNamed("ErrorsCollected").empty()) << "exactly 60 s is not more than a minute";
    // One tick more crosses the minute. That frame is sampled too, so the average is 61 samples
    // over 60.0000001 s, or 1.0167, rounded to 1.017.
    frameTime = TimeSpan(1);
    RunFrames(1);
    EXPECT_EQ(Analytics().EventsNamed("ErrorsCollected").size(), 1U);
    // Fewer than 100 samples give no low figures.
    EXPECT_EQ(Flushed(), (std::vector<PerformanceData>{{1.017F, -1, -1}}));
    EXPECT_TRUE(insights->FrameTimes.empty());
}

TEST_F(ApplicationInsights, AMinuteWithoutSamplesStillSendsItsFigures) {
    // With a sample rate far above the 31 frames run, no sample is taken before the flush.
    AddInsights(true, 100'000);
    frameTime = TimeSpan::FromSeconds(2);
    // Frame 30 ends at exactly 60 s, which is not enough; frame 31 reaches 62 s and flushes.
    RunFrames(31);
    EXPECT_EQ(Flushed(), (std::vector<PerformanceData>{{-1, -1, -1}}));
    // The flush also sets these two player properties, even when they hold the -1 that stands for
    // no figure. Their names end in Fps, while the event parameters end in FPS.
    std::vector<std::pair<std::string, Korvel::Services::AnalyticsValue>> expected{{"AverageFps", -1.0F},
                                                                                  {"Low1Fps", -1.0F}};
    EXPECT_EQ(Analytics().properties, expected);
}

TEST_F(ApplicationInsights, FiguresAreDecimalQuotientsRoundedHalfToEven) {
    AddInsights();
    const auto ms = [](int64_t value) { return TimeSpan::FromMilliseconds(static_cast<double>(value)); };
    struct Case {
        std::string label;
        int rate;
        std::vector<TimeSpan> samples;
        PerformanceData expected;
    };
    // The total is 196 * 10 + 50 + 40 + 30 + 20 = 2100 ms, so the average is 200 / 2.1 = 95.238.
    // Skipping 50 and 40 leaves 30 ms as the slowest sample, which gives the 33.333; skipping
    // eight more lands on a 10 ms sample, which gives 100.
    std::vector<TimeSpan> twoHundred(196, ms(10));
    for (int64_t slow : {50, 40, 30, 20}) {
        twoHundred.push_back(ms(slow));
    }
    // The ties are exact: 1 / 3.2 = 0.3125 goes down to 0.312 and 3 / 3.2 = 0.9375 goes up to
    // 0.938, both to an even last digit, where rounding half up would give 0.313 for the first. At
    // rate 4 a sample stands for four frames, so 40 ms means 4 / 0.04 = 100, and 100 samples are
    // just enough for low figures.
    const std::vector<Case> cases{
        {"none", 1, {}, {-1, -1, -1}},
        // 200 samples: skip the slowest 2, take the next 8.
        {"slowest percentiles", 1, twoHundred, {95.238F, 33.333F, 100.0F}},
        {"tie to even below", 1, {ms(3200)}, {0.312F, -1, -1}},
        {"tie to even above", 1, {ms(1000), ms(1000), ms(1200)}, {0.938F, -1, -1}},
        {"four frames a sample", 4, std::vector<TimeSpan>(100, ms(40)), {100.0F, 100.0F, 100.0F}},
        // A frame the clock did not see pass has no rate, not an infinite one.
        {"no time passed", 1, std::vector<TimeSpan>(150, TimeSpan(0)), {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        insights->PerformanceSampleFrameRate = c.rate;
        // Samples are put straight into the list, so no frames need to run. Taking the figures
        // must empty it even when they are all -1, or old samples would leak into the next minute.
        insights->FrameTimes = c.samples;
        EXPECT_EQ(insights->PopPerformanceData(), c.expected);
        EXPECT_TRUE(insights->FrameTimes.empty());
    }
}

TEST_F(ApplicationInsights, WithoutAnAnalyticsServiceSamplesWaitUpToTheirCap) {
    // With the instance gone before AddInsights, the first two flushes come due with no analytics
    // service to send to.
    bootstrap->ActiveGameInstance = nullptr;
    AddInsights();
    frameTime = TimeSpan::FromMilliseconds(5);
    Platform::EngineLog::Error("counted then dropped");
    RunFor(TimeSpan::FromSeconds(61));
    EXPECT_EQ(insights->ErrorLogsThisMinute, 0) << "counters reset with every flush";
    RunFor(TimeSpan::FromSeconds(61));
    // Two runs at 5 ms make 24,400 frames, yet the list stops at 6000. A flush that cannot send
    // keeps its samples but still resets the error counters.
    EXPECT_EQ(insights->FrameTimes.size(), 6000U);

    // The component picks the service up again without being added anew. The one recorded flush is
    // the one after this point, and 1 / 0.005 s gives 200.
    bootstrap->ActiveGameInstance = instance;
    RunFor(TimeSpan::FromSeconds(61));
    ASSERT_EQ(Flushed().size(), 1U);
    EXPECT_EQ(Flushed()[0].AverageFPS, 200.0F);
}

TEST_F(ApplicationInsights, ErrorsOfTheMinuteAreCountedByKind) {
    AddInsights();
    Platform::EngineLog::Error("one");
    Platform::EngineLog::Error("two");
    // An exception has a counter of its own and does not raise ErrorMonitoringEventsSent, which
    // stays at 2 for the two errors.
    Platform::LogMessageEvent::LogException("three");
    Platform::EngineLog::Warning("not counted");
    frameTime = TimeSpan::FromSeconds(61);
    RunFrames(1);
    const auto collected = Analytics().EventsNamed("ErrorsCollected");
    ASSERT_EQ(collected.size(), 1U);
    const Korvel::Services::AnalyticsParameters expected{
        {"ErrorMonitoringEventsSent", int32_t{2}}, {"ErrorLogCount", int32_t{2}}, {"ExceptionCount", int32_t{1}}};
    EXPECT_EQ(collected[0], expected);
}

TEST_F(ApplicationInsights, TheThirtyFirstReportSwitchesTheClientOffAndIsSentBare) {
    StorePlayer();
    AddInsights();
    // Failures 1 to 30 go out with the player's attributes, failure 31 goes out bare and switches
    // the client off, and 32 to 40 produce no report.
    for (int i = 1; i <= 40; ++i) {
        Platform::EngineLog::Error("failure " + std::to_string(i));
    }
    const auto& sent = client->SentReports();
    ASSERT_EQ(sent.size(), 31U);
    const std::vector<std::pair<std::string, std::string>> attributes{
        {"PlayerId", "player-1"},        {"ThirdPartyServicePlayerId", "backend-1"},
        {"PlayerAnalyticsId", "analytics-1"}, {"InstallVersion", "1.2.3"},
        {"AcquisitionPlatform", "video_network"}, {"CampaignId", "spring"},
        {"AdSetId", "s1"},                {"AdId", "g1"}};
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(sent[i].Attributes, attributes) << i;
    }
    EXPECT_EQ(sent[30].Message, "failure 31");
    EXPECT_TRUE(sent[30].Attributes.empty());
    EXPECT_EQ(DisablingLines(), 1);
    EXPECT_FALSE(client->GetSceneObject().ActiveSelf());
    EXPECT_EQ(insights->BacktraceErrorsReportedThisSession, 31);
    // The folder holds one entry per sent report, so the bare last one is written to disk as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "reports"),
                            std::filesystem::directory_iterator()),
              31);
}

TEST_F(ApplicationInsights, AReportThatLogsAnErrorIsBoundedByTheLimit) {
    // The client cannot write its reports, and says so on the error log, which is another report.
    client->ReportsFolder = folder.Path() / "not-a-folder";
    std::ofstream(client->ReportsFolder) << "a file";
    // Each failed write logs an error that becomes the next report, so a single logged error sets
    // off a chain. The session limit stops it at 31 reports; without that limit it runs to 50.
    for (bool useLimit : {true, false}) {
        SCOPED_TRACE(useLimit);
        AddInsights(useLimit);
        Platform::EngineLog::Error("first");
        // With the limit off the client's own rate limit ends it.
        EXPECT_EQ(client->SentReports().size(), useLimit ? 31U : 50U);
        // The engine log spans both rounds. The first adds the line and the second, with the limit
        // off, must add none, so the count is 1 both times.
        EXPECT_EQ(DisablingLines(), 1);
        Platform::DestroyImmediate(insights->SceneObjectRef());
        // A second client for the second round.
        client = Platform::SceneObject::Create("Backtrace")->AddComponent<CrashReportClient>();
        client->ReportsFolder = folder.Path() / "not-a-folder";
    }
}

TEST_F(ApplicationInsights, ExceptionReportsAreNotCountedUnlessTreatedAsErrors) {
    StorePlayer();
    AddInsights();
    // Five exceptions pass a limit of 1 because they do not count towards it, and they still carry
    // the player's attributes.
    insights->SessionErrorLimit = 1;
    for (int i = 0; i < 5; ++i) {
        Platform::LogMessageEvent::LogException("InvalidOperationException: bad state");
    }
    EXPECT_EQ(client->SentReports().size(), 5U);
    EXPECT_EQ(insights->BacktraceErrorsReportedThisSession, 0);
    EXPECT_EQ(client->SentReports().back().FindAttribute("PlayerId") != nullptr, true);

    // From here exceptions count. The first brings the counter to 1, which is within the limit;
    // the second makes it 2 and switches the client off.
    insights->TreatExceptionsAsErrors = true;
    Platform::LogMessageEvent::LogException("InvalidOperationException: bad state");
    Platform::LogMessageEvent::LogException("InvalidOperationException: bad state");
    EXPECT_EQ(insights->BacktraceErrorsReportedThisSession, 2);
    EXPECT_FALSE(client->GetSceneObject().ActiveSelf());
}

TEST_F(ApplicationInsights, ThreeKnownErrorsAreNotReported) {
    AddInsights();
    struct Case {
        bool exception;
        std::string message;
        bool reported;
    };
    // The first three texts are dropped when logged as errors. The fourth repeats the first as an
    // exception and is reported, so the kind of log matters as well as the text; the fifth shows
    // that another missing key still gets through.
    const std::vector<Case> cases{
        {false, "KeyNotFoundException: The given key 'MOUSECLICK_COLOR' was not present in the dictionary.", false},
        {false, "[SynchronizeWithServers]: v5.0: mismatched af_sig in the answer", false},
        {false, "SecurityException: Settings key: <bluetooth_name> is protected", false},
        {true, "KeyNotFoundException: The given key 'MOUSECLICK_COLOR' was not present in the dictionary.", true},
        {false, "The given key 'OTHER' was not present", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Reports pile up over the cases, so each case looks at the difference.
        const std::size_t before = client->SentReports().size();
        if (c.exception) {
            Platform::LogMessageEvent::LogException(c.message);
        } else {
            Platform::EngineLog::Error(c.message);
        }
        EXPECT_EQ(client->SentReports().size() - before, c.reported ? 1U : 0U);
    }
}

TEST_F(ApplicationInsights, WithoutAClientNothingIsHookedButFramesAreStillSampled) {
    AddInsights(true, 1, false);
    Platform::EngineLog::Error("not counted");
    EXPECT_TRUE(client->SentReports().size() == 1U) << "the client reports on its own";
    EXPECT_FALSE(client->BeforeSend);
    frameTime = TimeSpan::FromSeconds(61);
    RunFrames(1);
    const auto collected = Analytics().EventsNamed("ErrorsCollected");
    ASSERT_EQ(collected.size(), 1U);
    // Without a client the log is not counted either, though the minute's events still go out.
    EXPECT_EQ(std::get<int32_t>(*collected[0].Find("ErrorLogCount")), 0);
    EXPECT_EQ(Flushed().size(), 1U);
}

TEST_F(ApplicationInsights, DestroyingTheComponentUnhooksIt) {
    AddInsights();
    Platform::DestroyImmediate(insights->SceneObjectRef());
    // The client outlives the component, so a hook left behind would call into a destroyed object.
    // The client goes on reporting by itself.
    EXPECT_FALSE(client->BeforeSend);
    Platform::EngineLog::Error("after");
    EXPECT_EQ(client->SentReports().size(), 1U);
}

}  // namespace
