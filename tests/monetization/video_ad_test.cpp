/*
 * Drives the rewarded and interstitial ad flow of the ads service against a scripted SDK and
 * checks the analytics events, session counters and saved records it leaves. A test queues load or
 * show outcomes first, makes the call that uses them, and then reads the recorded events back in
 * order. Session counters are static members of the adapters, not of one service object, so tests
 * compare them with a value read beforehand instead of a fixed number.
 */
#include <gtest/gtest.h>

#include "monetization/video_ad.h"
#include "monetization/ads_fixture.h"

namespace {

using Korvel::Services::Engine::EngineAdsService;
using Korvel::Shared::ResultType;
using Platform::TimeSpan;

class VideoAdTest : public Testing::AdsFixture {
protected:
    // Falls back to a default model when nothing is saved under the type, so a type that was never
    // shown can be compared with 0 and needs no special case.
    Korvel::Models::AdHistoryModel History(const std::string& type) {
        const auto saved = Await(saving->GetSavedData<Korvel::Models::AdHistoryModel>(type, life.Token()));
        return saved.HasValue() ? saved.Value() : Korvel::Models::AdHistoryModel();
    }
    Korvel::Models::AdRevenueModel Revenue() {
        const auto saved =
            Await(saving->GetSavedData<Korvel::Models::AdRevenueModel>("AdRevenueModel", life.Token()));
        return saved.HasValue() ? saved.Value() : Korvel::Models::AdRevenueModel();
    }
};

TEST_F(VideoAdTest, RetryOnceMeansTwoLoadAttemptsAndNoAdvert) {
    Make();
    sdk->ScriptLoad(Format::Rewarded, LoadOutcome::NoFill(509));
    sdk->ScriptLoad(Format::Rewarded, LoadOutcome::NoFill(510));
    ASSERT_TRUE(Await(ads->Initialize("id", life.Token())));
    // Read after initialisation, yet the first load is expected to report before + 1. The rewarded
    // load must therefore start within the time that RunFor advances, not inside Initialize.
    const int before = EngineAdsService::RewardedVideoAdAdapter::SessionAdLoads;
    RunFor(TimeSpan::FromMilliseconds(600));

    std::vector<std::string> rewarded;
    for (const auto& [name, parameters] : analytics->events) {
        const auto* type = parameters.Find("AdType");
        // This loop walks events of all names, and those without an AdType give a null pointer
        // here, so the null test has to come before the dereference.
        if (type != nullptr && std::get<std::string>(*type) == "Rewarded") {
            rewarded.push_back(name);
        }
    }
    // Comparing the whole list also proves that no third attempt started within the 600 ms.
    EXPECT_EQ(rewarded, (std::vector<std::string>{"AdLoadStarted", "AdLoadEnded", "AdLoadStarted", "AdLoadEnded"}));
    std::vector<int32_t> starts;
    std::vector<std::string> reasons;
    for (const auto& parameters : analytics->EventsNamed("AdLoadEnded")) {
        if (std::get<std::string>(*parameters.Find("AdType")) == "Rewarded") {
            starts.push_back(std::get<int32_t>(*parameters.Find("SessionTotalAdLoadStarts")));
            reasons.push_back(std::get<std::string>(*parameters.Find("FailureReason")));
        }
    }
    EXPECT_EQ(starts, (std::vector<int32_t>{before + 1, before + 2}));
    EXPECT_EQ(reasons, (std::vector<std::string>{"ErrorCode: 509", "ErrorCode: 510"}));
    EXPECT_TRUE(ads->IsRewardedVideoAdLoadingInInvalidState);
    EXPECT_FALSE(ads->IsRewardedVideoAdReadyToShow());
    EXPECT_EQ(LinesContaining("IronSource failed to load - AdType: \"Rewarded\" and AdUnit: \"unit/rewarded\". - Error: "),
              2);
}

TEST_F(VideoAdTest, SessionCountersCountSuccessfulShowsPerType) {
    Ready();
    const int before = EngineAdsService::RewardedVideoAdAdapter::SessionAdShows;
    for (int i = 0; i < 3; ++i) {
        sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched());
        EXPECT_EQ(ShowRewarded().ResultType, ResultType::Succeeded);
        RunFor(TimeSpan::FromMilliseconds(300));
    }
    // A failed show still sends AdShowEnded but must not raise the counter. With before = 0 the
    // four events carry 1, 2, 3 and 3.
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Failed(520));
    ShowRewarded();
    const int interstitialBefore = EngineAdsService::InterstitialVideoAdAdapter::SessionAdShows;
    sdk->ScriptShow(Format::Interstitial, ShowOutcome::Watched());
    EXPECT_EQ(Await(ads->ShowInterstitialVideoAd("Debug", life.Token())).ResultType, ResultType::Succeeded);

    std::vector<int32_t> rewardedCounts;
    std::vector<int32_t> interstitialCounts;
    for (const auto& parameters : analytics->EventsNamed("AdShowEnded")) {
        // Both branches are lvalues of the same type, so the reference binds to one of the two
        // vectors and push_back changes the original, not a copy.
        auto& into = std::get<std::string>(*parameters.Find("AdType")) == "Rewarded" ? rewardedCounts
                                                                                     : interstitialCounts;
        into.push_back(std::get<int32_t>(*parameters.Find("AdTypeShownThisSession")));
    }
    EXPECT_EQ(rewardedCounts, (std::vector<int32_t>{before + 1, before + 2, before + 3, before + 3}));
    EXPECT_EQ(interstitialCounts, std::vector<int32_t>{interstitialBefore + 1});
}

TEST_F(VideoAdTest, RevenueRecordsAfterTwoShows) {
    Ready();
    // The first number ends up in the revenue of the type and in the overall revenue, the second
    // in the level play total.
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched(0.02, 0.5));
    ASSERT_EQ(ShowRewarded().ResultType, ResultType::Succeeded);
    EXPECT_EQ(History("Rewarded").TotalTimesSuccessfullyShown, 1);
    EXPECT_DOUBLE_EQ(History("Rewarded").TotalRevenue, 0.02);
    EXPECT_DOUBLE_EQ(Revenue().TotalRevenue, 0.02);
    EXPECT_DOUBLE_EQ(Revenue().TotalEngineLevelPlayRevenue, 0.5);
    EXPECT_EQ(Property<int32_t>("TotalRewardedAdsShown"), 1);
    // The properties are floats while the saved models hold doubles, hence the float comparison
    // here and the double one above.
    EXPECT_FLOAT_EQ(Property<float>("TotalRewardedAdRevenue"), 0.02f);
    EXPECT_FLOAT_EQ(Property<float>("TotalAdRevenue"), 0.02f);
    EXPECT_FLOAT_EQ(Property<float>("TotalLevelPlayAdRevenue"), 0.5f);

    RunFor(TimeSpan::FromMilliseconds(300));
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::Watched(0.03, 0.4));
    ASSERT_EQ(ShowRewarded().ResultType, ResultType::Succeeded);
    EXPECT_EQ(History("Rewarded").TotalTimesSuccessfullyShown, 2);
    // Revenue adds up over shows, 0.02 + 0.03 = 0.05, whereas the level play figure is replaced by
    // the latest one: 0.4, not 0.9.
    EXPECT_DOUBLE_EQ(Revenue().TotalRevenue, 0.05);
    EXPECT_DOUBLE_EQ(Revenue().TotalEngineLevelPlayRevenue, 0.4);
    EXPECT_EQ(History("Interstitial").TotalTimesSuccessfullyShown, 0);
    // Properties after the show event: the type's record, then the overall one.
    const auto& names = analytics->properties;
    // The size is unsigned, so with fewer than four entries the subtractions below would wrap
    // round and index far outside the list.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[names.size() - 4].first, "TotalRewardedAdsShown");
    EXPECT_EQ(names[names.size() - 1].first, "TotalLevelPlayAdRevenue");
}

TEST_F(VideoAdTest, ClosedWithoutRevenueStillCountsTheShow) {
    Ready();
    sdk->ScriptShow(Format::Rewarded, ShowOutcome::WatchedWithoutRevenue());
    ASSERT_EQ(ShowRewarded().ResultType, ResultType::Succeeded);
    EXPECT_EQ(History("Rewarded").TotalTimesSuccessfullyShown, 1);
    EXPECT_DOUBLE_EQ(History("Rewarded").TotalRevenue, 0.0);
    // The event carries an explicit 0.0 when the SDK reported no revenue; back() picks the latest
    // show.
    EXPECT_EQ(EventField<double>("AdShowEnded", "Revenue").back(), 0.0);
}

}  // namespace
