/*
 * Checks what the event and property records turn into before a service sees them: their names,
 * their parameters in order with their kinds, and the values computed while a record is built,
 * such as durations and text parts. Events are flattened into strings, so a whole record can be
 * compared with one line of a table. Load times are measured from start moments kept outside the
 * records, so those tests run on a manual clock and set the moments before building an event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/analytics_event.h"
#include "monetization/analytics_extensions.h"
#include "monetization/analytics_property.h"
#include "monetization/i_analytics_service.h"
#include "platform/runtime/clock.h"

namespace {

using namespace Korvel::Services;
using Platform::DateTime;
using Platform::TimeSpan;

// The wire form of a parameter map: "Name=Kind:value" in order.
std::vector<std::string> Wire(const AnalyticsParameters& parameters) {
    // An int32 of 4 named Level becomes "Level=Int32:4". The entries keep the map's order, so a
    // reordered field fails a comparison as surely as a wrong value.
    std::vector<std::string> out;
    parameters.ForEach([&](const std::string& key, const AnalyticsValue& value) {
        std::string text = std::visit(
            [](const auto& held) -> std::string {
                using V = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    return "null";
                } else if constexpr (std::is_same_v<V, std::string>) {
                    return held;
                } else if constexpr (std::is_same_v<V, bool>) {
                    // Needs its own branch: std::to_string would take a bool as an int and print 1
                    // or 0.
                    return held ? "true" : "false";
                } else {
                    // std::to_string prints floating-point values with six decimals, hence
                    // "60.000000" in the tables below.
                    return std::to_string(held);
                }
            },
            value);
        // The kind is part of the text because the value alone would not tell an Int32 of 5 from
        // an Int64 of 5.
        out.push_back(key + "=" + AnalyticsValueKindName(value) + ":" + text);
    });
    return out;
}

// Works for any record type that AnalyticsExtensions can name and convert, and returns the pair in
// the same shape as Expected.
template <typename T>
std::pair<std::string, std::vector<std::string>> Sent(const T& record) {
    return {AnalyticsExtensions::GetEventName(record), Wire(AnalyticsExtensions::GetParameters(record))};
}

using Expected = std::pair<std::string, std::vector<std::string>>;

// The order sent is not the order of the constructor's arguments. ErrorsCollected(2, 3, 1) sends
// the last argument first, and PerformanceDataCollected puts the 20 of Low1FPS ahead of the 30 of
// Low5FPS. The arguments differ from one another so that swapped fields show up.
TEST(AnalyticsEvent, RecordsGiveTheirShortNameAndFieldsInDeclarationOrder) {
    // TimeCreated counts milliseconds from this moment, so a time 1234 ms later is sent as
    // Int64:1234.
    const DateTime epoch(621'355'968'000'000'000, Platform::DateTimeKind::Utc);
    // An FtueStep sends both its number and its name, for example 111 and GuidedMerge2. A number
    // without an enumerator, such as 7, sends its digits as the name. A tutorial without a name
    // still sends the parameter, with a null value.
    const std::vector<std::pair<Expected, Expected>> cases = {
        {Sent(AnalyticsEvent::PlayerLoggedIn()), {"PlayerLoggedIn", {}}},
        {Sent(AnalyticsEvent::PrivacyPolicyAccepted()), {"PrivacyPolicyAccepted", {}}},
        {Sent(AnalyticsEvent::ErrorsCollected(2, 3, 1)),
         {"ErrorsCollected",
          {"ErrorMonitoringEventsSent=Int32:1", "ErrorLogCount=Int32:2", "ExceptionCount=Int32:3"}}},
        {Sent(AnalyticsEvent::LevelUp(4)), {"LevelUp", {"Level=Int32:4"}}},
        {Sent(AnalyticsEvent::TutorialCompleted()), {"TutorialCompleted", {"TutorialName=Null:null"}}},
        {Sent(AnalyticsEvent::ResourceSpent("QmGems", 5,
                                            AnalyticsEvent::ResourceSpent::SpendTargets::Purchase)),
         {"ResourceSpent", {"ResourceId=String:QmGems", "Amount=Int32:5", "SpendTarget=String:Purchase"}}},
        {Sent(AnalyticsEvent::PlayerAccountCreated(epoch + TimeSpan::FromMilliseconds(1234))),
         {"PlayerAccountCreated", {"TimeCreated=Int64:1234"}}},
        {Sent(AnalyticsEvent::AdsInitialized(false, AnalyticsEvent::AdsInitialized::DefaultValue::Timeout)),
         {"AdsInitialized", {"WasSuccessful=Boolean:false", "FailureReason=String:Timeout"}}},
        {Sent(AnalyticsEvent::FtueStepComplete(AnalyticsEvent::FtueStepComplete::FtueStep::GuidedMerge2,
                                               1500)),
         {"FtueStepComplete",
          {"StepIndex=Int32:111", "DurationMs=Int32:1500", "StepName=String:GuidedMerge2"}}},
        {Sent(AnalyticsEvent::FtueStepComplete(AnalyticsEvent::FtueStepComplete::FtueStep::None, 0)),
         {"FtueStepComplete", {"StepIndex=Int32:-999", "DurationMs=Int32:0", "StepName=String:None"}}},
        {Sent(
             AnalyticsEvent::FtueStepComplete(static_cast<AnalyticsEvent::FtueStepComplete::FtueStep>(7), 3)),
         {"FtueStepComplete", {"StepIndex=Int32:7", "DurationMs=Int32:3", "StepName=String:7"}}},
        {Sent(AnalyticsEvent::PerformanceDataCollected(60.0f, 30.0f, 20.0f, "Periodical")),
         {"PerformanceDataCollected",
          {"SourceId=String:Periodical", "AverageFPS=Single:60.000000", "Low1FPS=Single:20.000000",
           "Low5FPS=Single:30.000000"}}},
        {Sent(AnalyticsEvent::AdShowEnded("Rewarded", "unit", "Store", true, 2, 0.5, "None")),
         {"AdShowEnded",
          {"AdType=String:Rewarded", "AdUnitId=String:unit", "AdPosition=String:Store",
           "WasSuccessful=Boolean:true", "AdTypeShownThisSession=Int32:2", "Revenue=Double:0.500000",
           "FailureReason=String:None"}}},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected) << expected.first;
    }
}

TEST(AnalyticsEvent, DurationsRoundToWholeMillisecondsHalvesToEven) {
    const DateTime show(638'000'000'000'000'000, Platform::DateTimeKind::Utc);
    // 2.5 has to give 2 and 3.5 has to give 4. Rounding halves up would turn 2.5 into 3, and
    // cutting off the fraction would turn 3.5 into 3, so the two together leave only rounding to
    // even.
    const std::vector<std::pair<double, int>> cases = {{2.5, 2}, {3.5, 4}, {2.4, 2}, {0, 0}};
    for (const auto& [spentMs, expected] : cases) {
        // A tick is 100 nanoseconds, so a millisecond is 10,000 of them: 2.5 ms becomes 25,000
        // ticks, which keeps the half exact.
        const AnalyticsEvent::ViewChanged changed("MetaMergeWindow", "GarageWindow", show,
                                                  show + TimeSpan(static_cast<int64_t>(spentMs * 10'000)));
        EXPECT_EQ(changed.TimeSpent, expected) << spentMs;
    }
}

// The text is cut into parts of 100 characters, five at the most. 250 characters give 100, 100 and
// 50, while of 600 only the first 500 are kept. An empty text gives no part at all rather than an
// empty one.
TEST(AnalyticsEvent, ReviewFeedbackSplitsInHundredsAndLeavesMissingPartsOut) {
    struct Case {
        int length;
        std::vector<int> partLengths;
    };
    const std::vector<Case> cases = {
        {0, {}}, {250, {100, 100, 50}}, {500, {100, 100, 100, 100, 100}}, {600, {100, 100, 100, 100, 100}}};
    for (const Case& c : cases) {
        const AnalyticsEvent::ReviewFeedbackSubmitted event("Settings",
                                                            Platform::String(std::string(c.length, 'x')));
        const AnalyticsParameters parameters = AnalyticsExtensions::GetParameters(event);
        // The extra one is the parameter that is sent besides the parts. Comparing the count also
        // shows that no further part exists.
        ASSERT_EQ(parameters.Count(), 1 + static_cast<int>(c.partLengths.size())) << c.length;
        for (std::size_t i = 0; i < c.partLengths.size(); ++i) {
            const AnalyticsValue* part = parameters.Find("FeedbackPart" + std::to_string(i));
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(std::get<std::string>(*part).size(), static_cast<std::size_t>(c.partLengths[i]));
        }
    }
    // A Platform::String without a value is refused, unlike one that holds an empty text, which
    // the zero-length case accepts.
    EXPECT_THROW(AnalyticsEvent::ReviewFeedbackSubmitted("Settings", Platform::String()),
                 Platform::ArgumentException);
}

class GameLoadedTimes : public ::testing::Test {
protected:
    // Time stands still until a test advances it, so the expected durations are exact. The scope
    // comes second because it refers to the clock.
    Platform::ManualClock clock;
    Platform::Clock::Scope scope{clock};
};

// The game starts at 0 ms, loading at 300 ms, and the events are built at 500 ms. GameLoaded and
// QuitGameLoading measure from the loading start and give 200, while GameLoadedBeforePrivacyPolicy
// measures from the game start and gives 500.
TEST_F(GameLoadedTimes, LoadingStartMovesOnlyWhatMeasuresFromIt) {
    AnalyticsEvent::GameLoaded::AssignGameStartingTime();
    clock.Advance(TimeSpan::FromMilliseconds(300));
    AnalyticsEvent::GameLoaded::AssignGameLoadingStartingTime();
    clock.Advance(TimeSpan::FromMilliseconds(200));
    const DateTime now = clock.UtcNow();
    EXPECT_EQ(AnalyticsEvent::GameLoaded(now).LoadTime, 200);
    EXPECT_EQ(AnalyticsEvent::QuitGameLoading(now).LoadTime, 200);
    EXPECT_EQ(AnalyticsEvent::GameLoadedBeforePrivacyPolicy(now).LoadTime, 500);
}

// Each step names its successor in advance. CreateNextStep takes that name, keeps the category,
// raises the index by one and sets the load time to what has passed since the previous step, here
// 40 ms.
TEST_F(GameLoadedTimes, LoadingStepsChainTheirNamesIndicesAndTimes) {
    using Step = AnalyticsEvent::GameLoadingStep;
    const Step::GameLoadingStepInfo booted = Step::DefaultStep::GameInstance::GameBooted(
        0.1f, 12, true, Step::DefaultStep::GameInstance::CreateEnvironment);
    EXPECT_EQ(booted.Step.StepName, "GameBooted");
    EXPECT_EQ(booted.Step.CurrentIndex, 0);
    // Without this advance the next step's load time would be 0 and would not show that it is
    // measured.
    clock.Advance(TimeSpan::FromMilliseconds(40));
    const Step::GameLoadingStepInfo next =
        booted.CreateNextStep(0.2f, true, Step::DefaultStep::GameInstance::InitializeLocalContent);
    EXPECT_EQ(next.Step.CurrentIndex, 1);
    EXPECT_EQ(next.Step.StepCategory, "GameInstance");
    EXPECT_EQ(next.Step.StepName, "CreateEnvironment");
    EXPECT_EQ(next.Step.LoadTime, 40);
    EXPECT_FLOAT_EQ(next.Step.LoadingProgress, 0.2f);
    EXPECT_EQ(next.NextStepName, "InitializeLocalContent");
    EXPECT_EQ(next.TimeCreated, clock.UtcNow());

    // A step can also be made directly from another category's factory, which supplies the
    // category name itself.
    const Step::GameLoadingStepInfo environment =
        Step::DefaultStep::KorvelGameEnvironment::SynchronizeAcquisitionSource(0.4f, 0, true, "Login");
    EXPECT_EQ(environment.Step.StepCategory, "KorvelGameEnvironment");
    EXPECT_EQ(environment.Step.StepName, "SynchronizeAcquisitionSource");
}

TEST(AnalyticsProperty, RecordsGiveTheirNameAndBoxedValue) {
    const AnalyticsProperty::CashResource cash(120);
    EXPECT_EQ(AnalyticsExtensions::GetPropertyName(cash), "CashResource");
    // The comparison covers the kind as well as the number, so a 120 held as int64 would not be
    // equal.
    EXPECT_EQ(cash.Value, AnalyticsValue(int32_t{120}));
    const AnalyticsProperty::AverageFps fps(59.5f);
    EXPECT_EQ(fps.Value, AnalyticsValue(59.5f));
    const AnalyticsProperty::CampaignId campaign(Platform::String("c-1"));
    EXPECT_EQ(campaign.Value, AnalyticsValue(std::string("c-1")));
    // This name is 24 characters long, exactly the limit for property names. Lengthening it, or
    // lowering the limit, would make it subject to cutting when it is sent.
    EXPECT_EQ(
        std::string(AnalyticsExtensions::GetPropertyName(AnalyticsProperty::TotalInterstitialRevenue(0)))
            .size(),
        static_cast<std::size_t>(IAnalyticsService::Limits::UserPropertyNameLength));
}

}  // namespace
