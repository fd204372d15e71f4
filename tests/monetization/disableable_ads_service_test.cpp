/*
 * Checks the ads service used when ads are off: shows, initialization and load waits complete at
 * once with a failure instead of waiting for an SDK. One table runs the plain and safe show forms
 * through the same checks, and a subclass then proves that the safe form goes through the plain
 * one. The remaining tests cover the developer ad configuration and the helper that reads the
 * state of a load slot. The service tests share nothing but a capturing logger, which the fixture
 * makes anew for each test.
 */
#include "monetization/disableable_ads_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/korvel_logger_extensions.h"
#include "monetization/ad_configuration.h"
#include "monetization/ad_extensions.h"
#include "support/capturing_logger.h"

namespace {

using namespace Korvel::Services;
using Korvel::Shared::LoggingLevel;
using Korvel::Shared::ResultType;
using ShowCall = std::function<Platform::Task<Result<VideoAdShowResult>>(IAdService&, Platform::CancellationToken)>;

// One way of asking for an advert and the log line it must leave. Caller is the method name the
// logger records, which need not be the method that Show calls.
struct ShowCase {
    const char* Name;
    ShowCall Show;
    const char* Caller;
    const char* Line;
};

class DisableableAdsServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
};

TEST_F(DisableableAdsServiceTest, EveryShowFailsAtOnceWithOneYellowLine) {
    // The safe rows expect the plain method as caller, because the safe form hands over to it and
    // logs nothing itself. A line of its own would break the count of one.
    const ShowCase cases[] = {
        {"rewarded", [](IAdService& s, Platform::CancellationToken ct) { return s.ShowRewardedVideoAd("StoreDailyRewardClaim", ct); },
         "ShowRewardedVideoAd", "Tried to show rewarded ad, but ads are disabled"},
        {"safe rewarded", [](IAdService& s, Platform::CancellationToken ct) { return s.SafeShowRewardedVideoAd("StoreAdStreak_1", ct); },
         "ShowRewardedVideoAd", "Tried to show rewarded ad, but ads are disabled"},
        {"interstitial", [](IAdService& s, Platform::CancellationToken ct) { return s.ShowInterstitialVideoAd("Debug", ct); },
         "ShowInterstitialVideoAd", "Tried to show interstitial ad, but ads are disabled"},
        {"safe interstitial", [](IAdService& s, Platform::CancellationToken ct) { return s.SafeShowInterstitialVideoAd("Debug", ct); },
         "ShowInterstitialVideoAd", "Tried to show interstitial ad, but ads are disabled"},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The logger is shared by the rows, so it is emptied to let the count cover one show.
        logger->Clear();
        DisableableAdsService service(logger);
        // The token is never looked at: even a cancelled one gets the answer.
        Platform::CancellationTokenSource cancelled;
        cancelled.Cancel();

        const auto task = c.Show(service, cancelled.Token());

        // An ASSERT, so that Result is not read from a task that is still running.
        ASSERT_TRUE(task.IsCompleted()) << "answers without waiting for a frame";
        const Result<VideoAdShowResult> result = task.Result();
        EXPECT_EQ(result.ResultType, ResultType::GenericError);
        EXPECT_TRUE(result.IsError());
        EXPECT_EQ(result.DeveloperErrorMessage, "Ads are disabled");
        EXPECT_EQ(result.PlayerMessageLocalizationKey, "Generic.Errors.SomethingWentWrong");
        ASSERT_EQ(logger->Entries().size(), 1u);
        const auto& line = logger->Entries().front();
        // The refusal is logged as an ordinary message, although the caller receives an error
        // result.
        EXPECT_EQ(line.Level, LoggingLevel::Message);
        EXPECT_EQ(line.Color, KorvelLoggerExtensions::Yellow);
        EXPECT_EQ(line.Caller, c.Caller);
        EXPECT_EQ(line.Message, c.Line);
    }
}

TEST_F(DisableableAdsServiceTest, NeverInitializesLoadsOrReportsReady) {
    DisableableAdsService service(logger);

    const auto initialized = service.Initialize("player-analytics-id", {});
    ASSERT_TRUE(initialized.IsCompleted());
    // Initialization completes normally and answers false, so a caller has to look at the result
    // rather than wait for an exception.
    EXPECT_FALSE(initialized.Result());
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries().front().Message, "Tried to initialize ads, but ads are disabled");
    EXPECT_EQ(logger->Entries().front().Caller, "Initialize");

    // This source is not cancelled, so a completed task shows that the service ended the poll by
    // itself.
    Platform::CancellationTokenSource never;
    EXPECT_TRUE(service.KeepAdsLoaded(never.Token()).IsCompleted()) << "the poll never runs";
    // Up to ten seconds are allowed, yet the answer is an immediate false, as no load can ever
    // finish here.
    const auto waited = service.WaitForRewardedAdLoad(Platform::TimeSpan::FromSeconds(10), {});
    ASSERT_TRUE(waited.IsCompleted());
    EXPECT_FALSE(waited.Result());
    // Pausing must be harmless without an SDK and must leave the service disabled with nothing
    // ready.
    service.TogglePause(true);
    EXPECT_TRUE(service.IsDisabled());
    EXPECT_FALSE(service.IsRewardedVideoAdReadyToShow());
    EXPECT_FALSE(service.IsInterstitialVideoAdReadyToShow());
}

// A service built on the disabled one changes the safe show along with the plain one.
class RewardingAdsService final : public DisableableAdsService {
public:
    using DisableableAdsService::DisableableAdsService;
    // Returns success without calling the base class, so no line about disabled ads is logged. The
    // position is passed through, which lets the test see that the safe form forwards its
    // argument.
    Platform::Task<Result<VideoAdShowResult>> ShowRewardedVideoAd(Platform::String adPosition,
                                                                  Platform::CancellationToken ct) override {
        (void)ct;
        return Platform::FromResult(
            Result<VideoAdShowResult>(VideoAdShowResult(adPosition, AdConfiguration::Constants::Rewarded::AdType, true)));
    }
};

TEST_F(DisableableAdsServiceTest, SafeShowFollowsAnOverriddenPlainShow) {
    RewardingAdsService service(logger);

    // Only the plain show is overridden. If the safe form had its own refusal, this would give
    // GenericError and a yellow line instead of success and an empty log.
    const auto result = service.SafeShowRewardedVideoAd("ItemCooldownSkip", {}).Result();

    EXPECT_EQ(result.ResultType, ResultType::Succeeded);
    EXPECT_EQ(result.Model, VideoAdShowResult("ItemCooldownSkip", "Rewarded", true));
    EXPECT_EQ(result.Model.Id(), "Rewarded");
    EXPECT_TRUE(logger->Entries().empty());
}

TEST(AdConfiguration, DeveloperPresetIsSwitchedOffWithTestUnits) {
    const AdConfiguration& preset = AdConfiguration::Developer();
    EXPECT_FALSE(preset.Enabled());
    EXPECT_TRUE(preset.AppId.IsNull());
    EXPECT_EQ(preset.AdInitializationTimeoutMs, 5000);
    EXPECT_EQ(preset.AdLoadRetryCount, 1);
    // EngineAdsService treats an interval of 0 as not set and polls at its default of 60000 ms, so
    // 0 does not stop polling.
    EXPECT_EQ(preset.KeepAdsLoadedIntervalSec, 0);
    for (const Platform::String& unit : {preset.InterstitialAdUnitId, preset.RewardedAdUnitId}) {
        const std::string& text = unit.Value();
        const auto slash = text.find('/');
        // An ASSERT, because with npos the subtraction below wraps round to the whole text length.
        // With a slash at index 3 of 14 characters it gives 14 - 3 - 1 = 10.
        ASSERT_NE(slash, std::string::npos) << text;
        EXPECT_EQ(text.size() - slash - 1, 10u) << text;
    }
    EXPECT_NE(preset.InterstitialAdUnitId, preset.RewardedAdUnitId);
}

TEST(AdExtensions, ASlotAnswersWhetherItHoldsALoadAndTheAdvertOnceLoaded) {
    using Advert = std::shared_ptr<std::string>;
    using Slot = std::optional<Platform::TaskCompletionSource<Korvel::Shared::Option<Advert>>>;
    // Starts with a value, so the checks below show that the helper clears what an earlier call
    // left behind.
    Korvel::Shared::Option<Advert> found(std::make_shared<std::string>("stale"));

    // An empty slot means no load was started, and this is the one state that answers false.
    EXPECT_FALSE(Engine::AdExtensions::TryGetSourceResult(Slot(), found));
    EXPECT_FALSE(found.HasValue());

    // in_place builds a completion source inside the slot, so a load is under way but has no
    // result yet.
    Slot loading(std::in_place);
    EXPECT_TRUE(Engine::AdExtensions::TryGetSourceResult(loading, found));
    EXPECT_FALSE(found.HasValue()) << "still loading";

    const Advert advert = std::make_shared<std::string>("rewarded");
    loading->TrySetResult(Korvel::Shared::Option<Advert>(advert));
    EXPECT_TRUE(Engine::AdExtensions::TryGetSourceResult(loading, found));
    ASSERT_TRUE(found.HasValue());
    // Compares the pointers, so the slot must hand out the same advert object and not an equal
    // copy.
    EXPECT_EQ(found.Value(), advert);

    // A load that ended without an advert answers just like one still running: true with no value.
    // A caller cannot tell the two apart from this helper alone.
    Slot failed(std::in_place);
    failed->TrySetResult(Korvel::Shared::Option<Advert>());
    EXPECT_TRUE(Engine::AdExtensions::TryGetSourceResult(failed, found));
    EXPECT_FALSE(found.HasValue()) << "a load that gave no advert";
}

}  // namespace
