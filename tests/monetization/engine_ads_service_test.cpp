/*
 * Drives EngineAdsService against a scripted SDK on a simulated clock and checks how it
 * initializes, loads, shows, retries and reports. Make builds a service, and Ready gives one whose
 * adverts are loaded. ScriptLoad and ScriptShow set an outcome in advance, so they come before the
 * call that uses it, and running frames lets pending loads, shows and timeouts move on. The
 * effects are read from the returned result, the SDK's call list, the log and the analytics
 * events. The life token covers work that lasts as long as the service, so a test that cancels it
 * must replace it.
 */
#include <gtest/gtest.h>

#include "monetization/disableable_ads_service.h"
#include "monetization/ads_fixture.h"

namespace {

using Korvel::Services::Engine::EngineAdsService;
using Korvel::Shared::LoggingLevel;
using Korvel::Shared::ResultType;
using Platform::TimeSpan;

class EngineAdsServiceTest : public Testing::AdsFixture {};

TEST_F(EngineAdsServiceTest, InitializeAppliesSettingsBeforeTheAppKeyAndLoadsBothTypes) {
    Make();
    EXPECT_TRUE(Await(ads->Initialize("player-7", life.Token())));
    // The list is compared whole and in order: the settings must reach the SDK before Init, the
    // loads must follow it, and an extra call fails the test.
    const std::vector<std::string> expected{"SetManualLoadRewardedVideo(true)", "ShouldTrackNetworkState(true)",
                                            "SetUserId(player-7)",              "SetConsent(true)",
                                            "SetPauseGameWhileShowing(true)",   "Init(app-key)",
                                            "Load(Rewarded)",                   "Load(Interstitial)"};
    EXPECT_EQ(sdk->Calls(), expected);
    EXPECT_EQ(LinesContaining("IronSource initialized with result \"True\""), 1);
    EXPECT_EQ(EventField<bool>("AdsInitialized", "WasSuccessful"), std::vector<bool>{true});
    EXPECT_FALSE(ads->IsDisabled());
}

TEST_F(EngineAdsServiceTest, InitializationTimeoutDisablesTheServiceForGood) {
    // The SDK stays silent, so the wait for initialization ends by its timeout and not by an error
    // from the SDK.
    sdk->Settings.AnswerInitialization = false;
    Make();
    EXPECT_FALSE(Await(ads->Initialize("player-7", life.Token())));
    EXPECT_EQ(LinesContaining("Timeout [Initialize] running a task"), 1);
    EXPECT_EQ(LinesContaining("IronSource failed to initialize"), 1);
    EXPECT_EQ(EventField<std::string>("AdsInitialized", "FailureReason"), std::vector<std::string>{"Timeout"});
    EXPECT_TRUE(ads->IsDisabled());
    // A late answer changes nothing.
    sdk->InitializationCompleted.Invoke();
    const auto result = ShowRewarded();
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_NE(result.DeveloperErrorMessage.Value().find("not correctly initialized"), std::string::npos);
    // No load was requested at any point, not even after the late answer or the refused show.
    EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), 0);
}

TEST_F(EngineAdsServiceTest, SafeAndPlainFormsBeforeInitialisation) {
    struct Case {
        bool safe;
        LoggingLevel level;
        std::vector<std::string> events;
    };
    // Both forms refuse with the same result. The safe one logs a warning and sends no events; the
    // plain one logs an error and sends a started and ended pair, so the refusal shows up in
    // analytics as a failed show.
    for (const Case& c : {Case{true, LoggingLevel::Warning, {}},
                          Case{false, LoggingLevel::Error, {"AdShowStarted", "AdShowEnded"}}}) {
        SCOPED_TRACE(c.safe ? "safe" : "plain");
        Make();
        // Cleared after Make, so that the counts below cover the show alone.
        logger->Clear();
        analytics->events.clear();
        const auto result = Await(c.safe ? ads->SafeShowRewardedVideoAd("StoreDailyRewardClaim", life.Token())
                                         : ads->ShowRewardedVideoAd("StoreDailyRewardClaim", life.Token()));
        EXPECT_EQ(result.ResultType, ResultType::GenericError);
        EXPECT_EQ(result.PlayerMessageLocalizationKey, "Generic.Errors.SomethingWentWrong");
        EXPECT_EQ(result.DeveloperErrorMessage,
                  "Cannot show ads because IronSource is not correctly initialized - AdType: \"Rewarded\" and "
                  "AdPosition \"StoreDailyRewardClaim\" and AdUnit: \"unit/rewarded\".");
        ASSERT_EQ(logger->Entries().size(), 1u);
        EXPECT_EQ(logger->Entries()[0].Level, c.level);
        EXPECT_EQ(analytics->EventNames(), c.events);
        if (!c.safe) {
            // AdShowEnded is the last of the two events. A refused show leaves the session count
            // and the revenue at zero.
            const auto& ended = analytics->events.back().second;
            EXPECT_EQ(std::get<bool>(*ended.Find("WasSuccessful")), false);
            EXPECT_EQ(std::get<int32_t>(*ended.Find("AdTypeShownThisSession")), 0);
            EXPECT_EQ(std::get<double>(*ended.Find("Revenue")), 0.0);
            EXPECT_EQ(std::get<std::string>(*ended.Find("FailureReason")), "Not correctly initialized");
        }
    }
}

TEST_F(EngineAdsServiceTest, ShowDuringTheFirstLoadFailsWithoutASecondLoad) {
    Make();
    // Initialize answers before the first loads have finished, so the show that follows meets a
    // load still under way.
    ASSERT_TRUE(Await(ads->Initialize("id", life.Token())));
    const auto early = ShowRewarded();
    // rfind with start 0 can match only at the beginning, so a result of 0 means the message
    // starts with this text.
    EXPECT_EQ(early.DeveloperErrorMessage.Value().rfind("Ad has not been loaded - ", 0), 0u);
    EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), 1);
    // Long enough for the pending load to finish. The later show uses that advert, and the second
    // load is the one requested to replace it.
    RunFor(TimeSpan::FromMilliseconds(300));
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    const auto shown = ShowRewarded("ItemCooldownSkip");
    EXPECT_EQ(shown.ResultType, ResultType::Succeeded);
    EXPECT_EQ(shown.Model, (Korvel::Services::VideoAdShowResult("ItemCooldownSkip", "Rewarded", true)));
    EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), 2);
}

TEST_F(EngineAdsServiceTest, SlotIsLoadingAgainAfterEveryShowThatReachedTheSdk) {
    Ready();
    // Whether the advert was watched, failed or was unavailable, it is used up once the SDK was
    // asked to show it. The service requests the next load by the time the show returns, and the
    // slot is not ready until that load answers.
    for (const ShowOutcome& outcome : {ShowOutcome::Watched(), ShowOutcome::Failed(520), ShowOutcome::Unavailable()}) {
        const int loads = sdk->CallCount("Load(Rewarded)");
        sdk->ScriptShow(Format::Rewarded, outcome);
        ShowRewarded();
        EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), loads + 1);
        EXPECT_FALSE(ads->IsRewardedVideoAdReadyToShow());
        RunFor(TimeSpan::FromMilliseconds(300));
        EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
    }
}

TEST_F(EngineAdsServiceTest, NoInternetKeepsTheLoadedAdvert) {
    Ready();
    // The connection is checked before the SDK is asked to show, so the advert is not used up.
    // That is why the total is 2 loads, the first one and the one after the successful show, with
    // none for the offline attempt.
    sdk->Settings.InternetReachable = false;
    const auto offline = ShowRewarded();
    EXPECT_EQ(offline.DeveloperErrorMessage.Value().rfind("No internet connection - ", 0), 0u);
    EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
    sdk->Settings.InternetReachable = true;
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    EXPECT_EQ(ShowRewarded().ResultType, ResultType::Succeeded);
    EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), 2);
}

TEST_F(EngineAdsServiceTest, KeepAdsLoadedPollsAtTheConfiguredInterval) {
    struct Case {
        int seconds;
        int expectedMs;
        int errorLines;
    };
    // Zero and negative intervals fall back to 60000 ms with one error line; 5 seconds is used as
    // it stands.
    for (const Case& c : {Case{0, 60000, 1}, Case{-3, 60000, 1}, Case{5, 5000, 0}}) {
        SCOPED_TRACE(c.seconds);
        ResetSdk();
        auto configuration = Enabled();
        configuration.KeepAdsLoadedIntervalSec = c.seconds;
        Ready(configuration);
        // Drops the lines from getting ready, so that the counts below belong to this poll.
        logger->Clear();
        Platform::CancellationTokenSource poll;
        const auto running = ads->KeepAdsLoaded(poll.Token());
        EXPECT_EQ(LinesContaining("KeepAdsLoaded polling interval is 0 or less, setting to default 60000 ms"),
                  c.errorLines);
        // The two runs bracket the first check: for 5 seconds it must be absent at 4900 ms and
        // present at 5100 ms. This also shows that the poll waits before its first check.
        RunFor(TimeSpan::FromMilliseconds(c.expectedMs - 100));
        EXPECT_EQ(LinesContaining("Checking if ads require loading"), 0);
        RunFor(TimeSpan::FromMilliseconds(200));
        EXPECT_EQ(LinesContaining("Checking if ads require loading"), 1);
        // The poll has no end of its own, so it is cancelled here and given two frames to notice.
        poll.Cancel();
        RunFrames(2);
        EXPECT_TRUE(running.IsCanceled() || running.IsFaulted());
    }
}

TEST_F(EngineAdsServiceTest, FailedLoadIsRetriedByThePollOnly) {
    Make();
    // Two failures are needed because one request tries the SDK twice. The slot counts as invalid
    // when the second attempt has failed too.
    sdk->ScriptLoad(Format::Rewarded, LoadOutcome::NoFill());
    sdk->ScriptLoad(Format::Rewarded, LoadOutcome::NoFill());
    ASSERT_TRUE(Await(ads->Initialize("id", life.Token())));
    RunFor(TimeSpan::FromMilliseconds(600));
    EXPECT_TRUE(ads->IsRewardedVideoAdLoadingInInvalidState);
    EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), 2);
    // Nothing more is loaded until the poll runs. Its first check finds the invalid slot and makes
    // the third SDK load, which has no scripted failure and succeeds.
    const auto poll = ads->KeepAdsLoaded(life.Token());
    RunFor(TimeSpan::FromMilliseconds(5100));
    EXPECT_EQ(LinesContaining("Rewarded ad loading is in invalid state, trying to load again"), 1);
    RunFor(TimeSpan::FromMilliseconds(300));
    EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
    EXPECT_EQ(sdk->CallCount("Load(Rewarded)"), 3);
}

TEST_F(EngineAdsServiceTest, LoadThatNeverAnswersEndsAsFailedAfterItsTimeout) {
    Make();
    // Both attempts stay silent, so each has to run into its own timeout, which is why the run
    // below covers AdLoadTimeout twice with 10 s to spare.
    sdk->ScriptLoad(Format::Rewarded, LoadOutcome::Never());
    sdk->ScriptLoad(Format::Rewarded, LoadOutcome::Never());
    ASSERT_TRUE(Await(ads->Initialize("id", life.Token())));
    // Longer frames get through the timeouts in fewer steps.
    frameTime = TimeSpan::FromMilliseconds(500);
    // Each wait notices the end of the one inside it a frame later.
    RunFor(EngineAdsService::AdLoadTimeout + EngineAdsService::AdLoadTimeout + TimeSpan::FromSeconds(10));
    EXPECT_TRUE(ads->IsRewardedVideoAdLoadingInInvalidState);
    EXPECT_EQ(EventField<std::string>("AdLoadEnded", "FailureReason").back(), "Timeout");
    // The next request loads again instead of waiting on the silent load.
    ShowRewarded();
    RunFor(TimeSpan::FromSeconds(5));
    EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
}

TEST_F(EngineAdsServiceTest, SecondShowWhileAnAdvertIsOnScreenFailsAtOnce) {
    Ready();
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    // Deliberately not awaited, so this advert is still on screen when the second show is asked
    // for.
    const auto first = ads->SafeShowRewardedVideoAd("StoreAdStreak_QmGemAdStreak", life.Token());
    RunFrames(2);
    // Without an unfinished first show, the check below would test nothing.
    ASSERT_FALSE(first.IsCompleted());
    // A different type is asked for, so the screen is shared between rewarded and interstitial
    // adverts. The refusal comes before the SDK is called and leaves the interstitial loaded, and
    // the first show still ends well.
    const auto second = Await(ads->SafeShowInterstitialVideoAd("Debug", life.Token()));
    EXPECT_EQ(second.ResultType, ResultType::GenericError);
    EXPECT_EQ(second.DeveloperErrorMessage.Value().rfind("An advert is already on screen - ", 0), 0u);
    EXPECT_EQ(sdk->CallCount("Show(Interstitial)"), 0);
    EXPECT_TRUE(ads->IsInterstitialVideoAdReadyToShow());
    EXPECT_EQ(Await(first).ResultType, ResultType::Succeeded);
}

TEST_F(EngineAdsServiceTest, ShowsThatPayNothing) {
    struct Case {
        const char* name;
        ShowOutcome outcome;
        std::string reason;
    };
    const std::vector<Case> cases{{"closed early", ShowOutcome::ClosedEarly(), "ClosedEarly"},
                                  {"show failed", ShowOutcome::Failed(520), "ErrorCode: 520"},
                                  {"unavailable", ShowOutcome::Unavailable(), "Unavailable"},
                                  {"never ends", ShowOutcome::Never(), "Timeout"}};
    // Each outcome must give an error result, the same reason in message and event, and no saved
    // history. The reason is added to a fixed text: error 520 reads "Unable to show rewarded ad
    // ErrorCode: 520".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSdk();
        Ready();
        sdk->ScriptShow(Format::Rewarded, c.outcome);
        // Set after Ready and put back after the show, so the outcome that never ends reaches its
        // timeout in few frames while loading keeps the normal frame time.
        frameTime = TimeSpan::FromMilliseconds(500);
        const auto result = ShowRewarded();
        frameTime = DefaultFrameTime;
        EXPECT_EQ(result.ResultType, ResultType::GenericError);
        EXPECT_EQ(result.DeveloperErrorMessage, "Unable to show rewarded ad " + c.reason);
        EXPECT_EQ(EventField<std::string>("AdShowEnded", "FailureReason").back(), c.reason);
        // A completed show is what writes history under the ad type, so an empty entry means
        // nothing was credited.
        const auto history = Await(saving->GetSavedJson("Rewarded", life.Token()));
        EXPECT_TRUE(history.IsNullOrEmpty());
    }
}

TEST_F(EngineAdsServiceTest, ShowEndingWithAnErrorIsAFailureNotAnEmptyResult) {
    Ready();
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    // The advert itself is watched to the end and the failure comes from the analytics call
    // afterwards. The exception must come back as an error result, not escape and not pass as a
    // success without content.
    analytics->throwOnSetPlayerProperty = true;
    logger->SilenceContaining("failed a task");
    const auto result = ShowRewarded();
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_TRUE(result.IsError());
    // The screen is free again and the next advert loads.
    RunFor(TimeSpan::FromMilliseconds(300));
    EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
}

// A reset of the game instance builds a new service over the SDK the process already initialised.
TEST_F(EngineAdsServiceTest, AServiceMadeAfterAResetInitialisesOverTheSameSdkAndShows) {
    Ready();
    // Kept to check that Make really replaced the service.
    const auto before = ads;
    // Ends what the old service runs under this token. A cancelled source stays cancelled, so a
    // new one is needed before the new service can use it.
    life.Cancel();
    life = Platform::CancellationTokenSource();
    // ResetSdk is left out on purpose: the SDK keeps its state from the first service, and
    // initialization has to succeed all the same.
    Make();
    ASSERT_NE(ads, before);
    EXPECT_TRUE(Await(ads->Initialize("analytics-id", life.Token())));
    EXPECT_FALSE(ads->IsDisabled());
    RunFor(TimeSpan::FromMilliseconds(300));
    EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    EXPECT_EQ(ShowRewarded().ResultType, ResultType::Succeeded);
}

TEST_F(EngineAdsServiceTest, ACancelledShowLeavesTheNextShowAbleToLoadAndShow) {
    Ready();
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    // A token apart from life, so cancelling gives up this one show and leaves the service's own
    // loading alone.
    Platform::CancellationTokenSource player;
    const auto cancelled = ads->SafeShowRewardedVideoAd("Store", player.Token());
    // Two frames let the show begin before it is cancelled, and two more let the task notice.
    RunFrames(2);
    player.Cancel();
    RunFrames(2);
    ASSERT_TRUE(cancelled.IsCompleted());
    EXPECT_TRUE(cancelled.IsCanceled());
    // The abandoned advert plays to its end and the next one loads behind it.
    RunFor(TimeSpan::FromSeconds(2));
    EXPECT_TRUE(ads->IsRewardedVideoAdReadyToShow());
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
    const auto next = ShowRewarded();
    EXPECT_EQ(next.ResultType, ResultType::Succeeded) << next.DeveloperErrorMessage.Value();
}

TEST_F(EngineAdsServiceTest, CreateOrDisabledPicksTheDisabledServiceWhenSwitchedOffOrInTheEditor) {
    struct Case {
        bool enabled;
        bool editor;
        bool disabled;
    };
    // Being switched off or running in the editor is enough to get the disabled service; of these
    // rows, only an enabled configuration outside the editor gets the real one.
    for (const Case& c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.editor));
        Platform::ApplicationSettings settings;
        settings.IsEditor = c.editor;
        Platform::Application editor(settings, preferences, scheduler);
        // The scope makes this application the current one for the iteration, which is how
        // CreateOrDisabled sees the editor flag without taking it as an argument. It must be in
        // place before the service is created.
        Platform::Application::Scope scope(editor);
        auto configuration = Enabled();
        configuration.ENABLED = c.enabled;
        const auto service = EngineAdsService::CreateOrDisabled(configuration, logger, analytics, saving);
        // The cast succeeds for the disabled service and gives null for EngineAdsService, so it
        // tells which one was chosen.
        EXPECT_EQ(std::dynamic_pointer_cast<Korvel::Services::DisableableAdsService>(service) != nullptr, c.disabled);
        if (c.disabled) {
            logger->Clear();
            for (const bool safe : {true, false}) {
                const auto shown = Await(safe ? service->SafeShowRewardedVideoAd("Store", life.Token())
                                              : service->ShowRewardedVideoAd("Store", life.Token()));
                EXPECT_EQ(shown.ResultType, ResultType::GenericError);
                EXPECT_EQ(shown.DeveloperErrorMessage, "Ads are disabled");
                EXPECT_EQ(shown.PlayerMessageLocalizationKey, "Generic.Errors.SomethingWentWrong");
            }
            // One line for the safe show and one for the plain show. The ASSERT guards the access
            // to the first entry.
            ASSERT_EQ(logger->Entries().size(), 2u);
            EXPECT_FALSE(logger->Entries()[0].Color.IsNull());
        }
    }
}

}  // namespace
