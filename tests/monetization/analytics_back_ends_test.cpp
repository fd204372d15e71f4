/*
 * Drives the Firebase, AppsFlyer and JSON-lines analytics services against scripted SDK objects
 * and checks three things: the returned answer, what the SDK recorded and what was logged. The
 * fixture puts an application, an analytics SDK and an attribution SDK in place through scope
 * objects. The services are built from a logger alone, so they reach whichever SDK is in scope at
 * the time of the call. That lets a test lay a second SDK over the fixture's and have the same
 * service report to it. The logger is shared by the services, so tests that run several cases
 * clear it between them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "monetization/analytics_event.h"
#include "monetization/analytics_extensions.h"
#include "monetization/appsflyer_analytics_service.h"
#include "monetization/firebase_analytics_service.h"
#include "monetization/json_lines_analytics_service.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Korvel::Services;
using Engine::AppsflyerAnalyticsService;
using Engine::FirebaseAnalyticsService;
using Korvel::Shared::LoggingLevel;
namespace Analytics = Platform::Sdk::Analytics;
namespace Attribution = Platform::Sdk::Attribution;

// Takes a string rather than a char so that a multi-byte character can be repeated whole. A count
// of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A device with the analytics and attribution SDKs of its own.
class AnalyticsBackEnds : public Testing::FrameFixture {
protected:
    // Declaration order matters from here down: the preferences are built from this folder's path,
    // and each scope follows the object it refers to. Destruction runs in reverse, so a scope ends
    // while its SDK or application is still alive.
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    std::unique_ptr<Platform::Application> application;
    std::unique_ptr<Platform::Application::Scope> applicationScope;
    Analytics::AnalyticsSdk analyticsSdk;
    Analytics::AnalyticsSdk::Scope analyticsScope{analyticsSdk};
    Attribution::AttributionSdk attributionSdk;
    Attribution::AttributionSdk::Scope attributionScope{attributionSdk};
    // Declared before both services because their initialisers take it. Tests read it to see what
    // either service logged.
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    FirebaseAnalyticsService firebase{logger};
    AppsflyerAnalyticsService appsflyer{logger};

    // Tests start outside the editor, where the services do talk to their SDKs. The one editor
    // test calls StartApplication again.
    void SetUp() override { StartApplication(false); }

    void StartApplication(bool editor) {
        // The assignment to application below destroys the previous one, so the scope built on it
        // has to end first. On the first call both pointers are empty and this does nothing.
        applicationScope.reset();
        Platform::ApplicationSettings settings;
        settings.PersistentDataPath = folder.Path();
        settings.IsEditor = editor;
        application = std::make_unique<Platform::Application>(settings, preferences, scheduler);
        applicationScope = std::make_unique<Platform::Application::Scope>(*application);
    }

    // Runs frames until the connection task has finished and only then reads its result. A test
    // that has to look at the task while it is pending, or after it failed, calls the service's
    // Connect itself.
    bool Connect(IAnalyticsService& service) {
        const Platform::Task<bool> connected = service.Connect();
        RunUntilComplete(connected);
        return connected.Result();
    }
};

// The limits are 40 characters for an event name or parameter key and 100 for a text value. The
// event still goes out after a cut, so SendEvent answers true in every case. An overlong name or
// key logs one error, while an overlong text logs both an error and a warning, each quoting the
// text as it was before the cut.
TEST_F(AnalyticsBackEnds, LongNamesAndTextsAreCutOnCharacterBoundariesWithTheirLines) {
    struct Case {
        std::string label;
        std::string name;
        std::string key;
        std::string text;
        std::string sentName;
        std::string sentKey;
        std::string sentText;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    const std::string name45 = Repeat("n", 45);
    const std::string key41 = Repeat("k", 41);
    const std::string text120 = Repeat("t", 120);
    // Two-byte and four-byte characters count once each.
    const std::string umlauts41 = Repeat("\xC3\xA4", 41);
    // 101 characters take 404 bytes here. A limit counted in bytes would keep 25 of them, and one
    // counted in UTF-16 units would keep 50, so expecting 100 pins the count to whole characters.
    const std::string emoji101 = Repeat("\xF0\x9F\x98\x80", 101);
    const std::vector<Case> cases{
        {"fits", Repeat("n", 40), "key", Repeat("t", 100), Repeat("n", 40), "key", Repeat("t", 100), {}, {}},
        {"long name",
         name45,
         "key",
         "v",
         Repeat("n", 40),
         "key",
         "v",
         {"[SendEvent]: Event name " + name45 + " is over character limit 40. Truncating..."},
         {}},
        {"long key",
         "E",
         key41,
         "v",
         "E",
         Repeat("k", 40),
         "v",
         {"[SendEvent]: Event parameter with key " + key41 + " is over character limit 40. Truncating..."},
         {}},
        {"long text",
         "E",
         "key",
         text120,
         "E",
         "key",
         Repeat("t", 100),
         {"[SendEvent]: Event key parameter with string value " + text120 + " is over character limit 100. Truncating..."},
         {"[SendEvent]: Event parameter with string value " + text120 + " is over character limit 100. Truncating..."}},
        {"multi-byte name",
         umlauts41,
         "key",
         "v",
         Repeat("\xC3\xA4", 40),
         "key",
         "v",
         {"[SendEvent]: Event name " + umlauts41 + " is over character limit 40. Truncating..."},
         {}},
        {"four-byte text",
         "E",
         "key",
         emoji101,
         "E",
         "key",
         Repeat("\xF0\x9F\x98\x80", 100),
         {"[SendEvent]: Event key parameter with string value " + emoji101 + " is over character limit 100. Truncating..."},
         {"[SendEvent]: Event parameter with string value " + emoji101 + " is over character limit 100. Truncating..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        logger->Clear();
        // A fresh SDK per case keeps earlier events out of the way, so the event at index 0
        // belongs to this case. The scope is declared after the SDK and therefore ends before it.
        Analytics::AnalyticsSdk sdk;
        Analytics::AnalyticsSdk::Scope scope(sdk);
        EXPECT_TRUE(firebase.SendEvent(c.name, {{c.key, std::string(c.text)}}));
        ASSERT_EQ(sdk.Events().size(), 1U);
        EXPECT_EQ(sdk.Events()[0], (Analytics::LoggedEvent{c.sentName, {{c.sentKey, c.sentText}}}));
        EXPECT_EQ(logger->Lines(LoggingLevel::Error), c.errors);
        EXPECT_EQ(logger->Lines(LoggingLevel::Warning), c.warnings);
    }
}

// The SDK side holds text, double or 64-bit integer. A float widens to double, an int32 to int64,
// and a bool becomes 1 or 0. The values 1.5 and 0.25 are exact in binary, so comparing with
// equality is sound, and 1 << 40 does not fit in 32 bits, so a narrowing on the way would show.
TEST_F(AnalyticsBackEnds, ParameterValuesReachTheSdkAsItsThreeKinds) {
    const AnalyticsParameters parameters{{"text", std::string("a")}, {"double", 0.25},  {"float", 1.5F},
                                         {"long", int64_t{1} << 40}, {"int", int32_t{-7}}, {"yes", true},
                                         {"no", false}};
    EXPECT_TRUE(firebase.SendEvent("Kinds", parameters));
    ASSERT_EQ(analyticsSdk.Events().size(), 1U);
    const std::vector<Analytics::Parameter> expected{{"text", std::string("a")}, {"double", 0.25},
                                                     {"float", 1.5},            {"long", int64_t{1} << 40},
                                                     {"int", int64_t{-7}},      {"yes", int64_t{1}},
                                                     {"no", int64_t{0}}};
    EXPECT_EQ(analyticsSdk.Events()[0].Parameters, expected);
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(AnalyticsBackEnds, AnAbsentValueSendsNothing) {
    // The valid parameter comes first on purpose of the check: one value that cannot be converted
    // drops the whole event, not just that parameter.
    EXPECT_FALSE(firebase.SendEvent("Broken", {{"fine", int32_t{1}}, {"missing", AnalyticsValue()}}));
    EXPECT_TRUE(analyticsSdk.Events().empty());
    EXPECT_EQ(logger->Lines(LoggingLevel::Error),
              std::vector<std::string>{
                  "[SendEvent]: FirebaseAnalytics Failed to to convert parameter  to Firebase Parameter class."});
}

// Values are turned into text before they are sent: 59.5F becomes "59.5", true becomes "True" and
// 0 becomes "0", so a zero is not mistaken for an absent value. Keys are cut to 24 characters and
// values to 36, and the call still answers true. An empty key or an absent value is refused with
// an error and nothing is sent.
TEST_F(AnalyticsBackEnds, UserPropertiesAreTextCutToTheirLimits) {
    struct Case {
        std::string key;
        AnalyticsValue value;
        bool answer;
        std::vector<Analytics::UserProperty> sent;
        LoggingLevel level;
        std::string line;
    };
    const std::string id40 = Repeat("c", 40);
    const std::string key25 = Repeat("p", 25);
    // The same value cut is a warning for CampaignId but an error for PlayerAnalyticsId, which is
    // why the level is part of each case. Only lines of that level are compared.
    const std::vector<Case> cases{
        {"CampaignId", id40, true, {{"CampaignId", Repeat("c", 36)}}, LoggingLevel::Warning,
         "[SetUserProperty]: UserProperty CampaignId with value " + id40 + " is over character limit 36. Truncating..."},
        {"PlayerAnalyticsId", id40, true, {{"PlayerAnalyticsId", Repeat("c", 36)}}, LoggingLevel::Error,
         "[SetUserProperty]: UserProperty PlayerAnalyticsId with value " + id40 +
             " is over character limit 36. Truncating..."},
        {key25, std::string("v"), true, {{Repeat("p", 24), "v"}}, LoggingLevel::Error,
         "[SetUserProperty]: UserProperty key " + key25 + " is over character limit 24. Truncating..."},
        {"AverageFps", 59.5F, true, {{"AverageFps", "59.5"}}, LoggingLevel::Error, ""},
        {"Zero", int32_t{0}, true, {{"Zero", "0"}}, LoggingLevel::Error, ""},
        {"Flag", true, true, {{"Flag", "True"}}, LoggingLevel::Error, ""},
        {"", std::string("v"), false, {}, LoggingLevel::Error,
         "[SetUserProperty]: Trying to set player property with null key"},
        {"Absent", AnalyticsValue(), false, {}, LoggingLevel::Error,
         "[SetUserProperty]: Trying to set player property with null value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        logger->Clear();
        Analytics::AnalyticsSdk sdk;
        Analytics::AnalyticsSdk::Scope scope(sdk);
        EXPECT_EQ(firebase.SetUserProperty(c.key, c.value), c.answer);
        EXPECT_EQ(sdk.UserProperties(), c.sent);
        // An empty line in the table means that nothing is logged at that level, so it has to
        // become an empty list and not a list holding one empty string.
        const std::vector<std::string> expected = c.line.empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.line};
        EXPECT_EQ(logger->Lines(c.level), expected);
    }
}

// The first half connects with the SDK's default status and compares the log lines in order. The
// second half connects the same service again over an SDK that reports itself missing, so an
// earlier success must not be carried over.
TEST_F(AnalyticsBackEnds, ConnectSwitchesCollectionOnOnlyWhenTheSdkIsAvailable) {
    EXPECT_TRUE(Connect(firebase));
    EXPECT_TRUE(analyticsSdk.CollectionEnabled());
    logger->ExpectLines({"[Connect]: Connecting to Firebase",
                         "[Connect]: Checking and fixing Firebase dependencies complete",
                         "[Connect]: Done checking and fixing Firebase dependencies", "[Connect]: Connected to Firebase"});

    // Lies over the fixture's SDK for the rest of the test. Collection is checked on this object,
    // since the fixture's one was already switched on above.
    Analytics::AnalyticsSdk missing;
    missing.ScriptedStatus = Analytics::DependencyStatus::UnavailableMissing;
    Analytics::AnalyticsSdk::Scope missingScope(missing);
    logger->Clear();
    EXPECT_FALSE(Connect(firebase));
    EXPECT_FALSE(missing.CollectionEnabled());
    EXPECT_EQ(logger->Lines(LoggingLevel::Error),
              std::vector<std::string>{"[Connect]: Could not resolve all Firebase dependencies: UnavailableMissing"});
}

// An exception from the dependency check does not escape Connect. It is logged, turned into
// UnavailableOther, and then handled like any other unavailable status, which adds the second
// error.
TEST_F(AnalyticsBackEnds, AFailedDependencyCheckIsNotAvailable) {
    analyticsSdk.ScriptedFault = "no play services";
    EXPECT_FALSE(Connect(firebase));
    const auto errors = logger->Lines(LoggingLevel::Error);
    ASSERT_EQ(errors.size(), 2U);
    // The exception's own text follows this prefix, so the fault's message is searched for
    // separately instead of comparing the whole line.
    EXPECT_TRUE(errors[0].starts_with(
        "[Connect]: Could not resolve all Firebase dependencies, returning UnavailableOther. Exception: "));
    EXPECT_NE(errors[0].find("no play services"), std::string::npos);
    EXPECT_EQ(errors[1], "[Connect]: Could not resolve all Firebase dependencies: UnavailableOther");
    EXPECT_FALSE(analyticsSdk.CollectionEnabled());
}

// Unlike a check that throws, a cancelled one does not become a false answer: the connection task
// itself ends as faulted or cancelled, and either is accepted.
TEST_F(AnalyticsBackEnds, ACancelledDependencyCheckFaultsTheConnection) {
    analyticsSdk.HoldDependencyCheck = true;
    const Platform::Task<bool> connected = firebase.Connect();
    // A few frames pass with the check held, which shows that Connect waits for it rather than
    // finishing early.
    RunFrames(3);
    EXPECT_FALSE(connected.IsCompleted()) << "the check is still running";
    analyticsSdk.CancelDependencyCheck();
    RunUntilComplete(connected);
    EXPECT_TRUE(connected.IsFaulted() || connected.IsCanceled());
    EXPECT_EQ(logger->Lines(LoggingLevel::Error),
              std::vector<std::string>{"[Connect]: Fix task was not completed succesfully but no exception was thrown"});
}

// The services were constructed before this restart, so they have to read the editor flag when
// called, not when built. Firebase pretends to connect and AppsFlyer declines, yet both accept
// events with true so that game code runs on unchanged.
TEST_F(AnalyticsBackEnds, InsideTheEditorNothingReachesTheSdks) {
    StartApplication(true);
    EXPECT_TRUE(Connect(firebase));
    EXPECT_TRUE(firebase.SendEvent("E", {{"k", int32_t{1}}}));
    EXPECT_TRUE(firebase.SetUserProperty("P", AnalyticsValue(std::string("v"))));
    EXPECT_FALSE(Connect(appsflyer));
    // The attribution SDK has not been started here, and outside the editor that makes SendEvent
    // answer false. The true answer shows that the editor case is decided first.
    EXPECT_TRUE(appsflyer.SendEvent("TutorialCompleted", {{"TutorialName", std::string("FtueTutorial")}}));
    EXPECT_EQ(analyticsSdk.DependencyChecks(), 0);
    EXPECT_TRUE(analyticsSdk.Events().empty());
    EXPECT_TRUE(analyticsSdk.UserProperties().empty());
    EXPECT_TRUE(attributionSdk.SentEvents().empty());
    EXPECT_EQ(logger->Lines(LoggingLevel::Warning),
              std::vector<std::string>{"[Connect]: Cannot use firebase analytics in Engine editor, skipping"});
}

// Only a successful AdShowEnded and a TutorialCompleted are forwarded, with the revenue sent as
// text: 0.25 becomes "0.25". A failed advert, another event or parameters that cannot be read send
// nothing, but SendEvent still answers true. Only the unreadable ones log an error.
TEST_F(AnalyticsBackEnds, AttributionSendsTwoEventsUnderItsOwnNames) {
    attributionSdk.InitSDK("key", "app", nullptr);
    struct Case {
        std::string label;
        std::string name;
        AnalyticsParameters parameters;
        std::vector<Attribution::SentEvent> sent;
        bool parseError;
    };
    // Goes through the real event record, so the parameter names the service looks up are the ones
    // the record produces. The two hand-written maps below cover a missing flag and a flag of the
    // wrong kind.
    const auto adShowEnded = [](bool successful, double revenue) {
        return AnalyticsExtensions::GetParameters(
            AnalyticsEvent::AdShowEnded("Rewarded", "unit", "Store", successful, 1, revenue, "None"));
    };
    const std::vector<Case> cases{
        {"successful advert", "AdShowEnded", adShowEnded(true, 0.25), {{"af_ad_view", {{"af_revenue", "0.25"}}}}, false},
        {"failed advert", "AdShowEnded", adShowEnded(false, 0.25), {}, false},
        {"tutorial", "TutorialCompleted", AnalyticsExtensions::GetParameters(AnalyticsEvent::TutorialCompleted("FtueTutorial")),
         {{"af_tutorial_completion", {{"af_content", "FtueTutorial"}}}}, false},
        {"advert without its flag", "AdShowEnded", {{"Revenue", 0.5}}, {}, true},
        {"mistyped flag", "AdShowEnded", {{"WasSuccessful", std::string("yes")}, {"Revenue", 0.5}}, {}, true},
        {"other event", "LevelUp", {{"Level", int32_t{2}}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        logger->Clear();
        Attribution::AttributionSdk sdk;
        // Each case has its own SDK, and it must be started before the send, or the service would
        // refuse the event.
        sdk.InitSDK("key", "app", nullptr);
        Attribution::AttributionSdk::Scope scope(sdk);
        EXPECT_TRUE(appsflyer.SendEvent(c.name, c.parameters));
        EXPECT_EQ(sdk.SentEvents(), c.sent);
        const auto errors = logger->Lines(LoggingLevel::Error);
        if (c.parseError) {
            ASSERT_EQ(errors.size(), 1U);
            EXPECT_TRUE(errors[0].starts_with("[TryConvertToAppsFlyerEvent]: Unable to parse analytics event "
                                              "AdShowEnded to AppsFlyer event. Exception: "))
                << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
    // The loop's SDKs are gone by now, so this call meets the fixture's SDK, started at the top of
    // the test.
    EXPECT_TRUE(appsflyer.SetUserProperty("CampaignId", AnalyticsValue(std::string("c"))));
}

// Until InitSDK has run, Connect answers false without an error, and SendEvent answers false with
// one.
TEST_F(AnalyticsBackEnds, AttributionBeforeItsSdkStartedTakesNothing) {
    EXPECT_FALSE(Connect(appsflyer));
    EXPECT_FALSE(appsflyer.SendEvent("TutorialCompleted", {{"TutorialName", std::string("FtueTutorial")}}));
    EXPECT_EQ(logger->Lines(LoggingLevel::Error),
              std::vector<std::string>{"[SendEvent]: Unable to send event TutorialCompleted to AppsFlyer because "
                                       "appsflyer is not initialized"});
    attributionSdk.InitSDK("key", "app", nullptr);
    // The same service connects once the SDK is started, so the earlier refusal is not remembered.
    EXPECT_TRUE(Connect(appsflyer));
}

// An SDK given a folder also writes what it receives to a file, one JSON object per line and in
// the order of the calls.
TEST_F(AnalyticsBackEnds, TheSdkKeepsOneJsonLinePerEventAndProperty) {
    Analytics::AnalyticsSdk recording(folder.Path() / "data");
    Analytics::AnalyticsSdk::Scope scope(recording);
    EXPECT_TRUE(firebase.SendEvent("LevelUp", {{"Level", int32_t{3}}, {"Source", std::string("Merge")}}));
    EXPECT_TRUE(firebase.SetUserProperty("PlayerLevel", AnalyticsValue(int32_t{3})));
    // The file is read while the SDK that writes it is still alive, so each line has to be on disk
    // by the time the call returns.
    std::ifstream in(recording.File());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]["event"], "LevelUp");
    EXPECT_EQ(lines[0]["parameters"], (nlohmann::json{{"Level", 3}, {"Source", "Merge"}}));
    EXPECT_EQ(lines[1]["property"], "PlayerLevel");
    // A user property is stored as text, whereas the event parameter above stays a number.
    EXPECT_EQ(lines[1]["value"], "3");
}

// A megabyte of text is cut to what the SDK takes; the lines about it quote a bounded part and
// its size, never the whole text.
TEST_F(AnalyticsBackEnds, AHugeTextIsQuotedCutWithItsSizeInEveryLineAboutIt) {
    // The text is plain ASCII, so its byte count and its character count are the same and the
    // sizes below can be compared directly.
    const std::string huge(1'048'576, 'x');
    Analytics::AnalyticsSdk sdk;
    Analytics::AnalyticsSdk::Scope scope(sdk);
    EXPECT_TRUE(firebase.SendEvent("ReviewFeedbackSubmitted", {{"Feedback", huge}}));
    EXPECT_TRUE(firebase.SetUserProperty("Campaign", AnalyticsValue(huge)));
    ASSERT_EQ(sdk.Events().size(), 1U);
    EXPECT_EQ(std::get<std::string>(sdk.Events()[0].Parameters[0].Value).size(), 100U);
    // Cutting the event's text logs two lines, an error and a warning, and cutting the property's
    // value logs one.
    ASSERT_EQ(logger->Lines().size(), 3U);
    for (const std::string& line : logger->Lines()) {
        // The quoted part takes 256 characters and the size note 24, which leaves room for the
        // message around them. The failure output is shortened too, so a line that holds the whole
        // text does not flood the report.
        EXPECT_LT(line.size(), 512U) << line.substr(0, 200);
        EXPECT_NE(line.find(std::string(256, 'x') + "... (1048576 characters)"), std::string::npos)
            << line.substr(0, 200);
    }
}

// Text the game hands over need not be UTF-8 (a path, a player's typing): the line is written
// with its bad bytes replaced instead of the write throwing.
TEST_F(AnalyticsBackEnds, TextThatIsNotUtf8IsWrittenWithItsBadBytesReplaced) {
    Analytics::AnalyticsSdk recording(folder.Path() / "data");
    Analytics::AnalyticsSdk::Scope scope(recording);
    JsonLinesAnalyticsService lines(folder.Path() / "lines.jsonl");
    // The byte 0xFF cannot occur in valid UTF-8. The inner check is wrapped so that an exception
    // is reported as a failure and the remaining writes still run.
    EXPECT_NO_THROW(EXPECT_TRUE(firebase.SendEvent("Error", {{"Text", std::string("bad\xff")}})));
    EXPECT_NO_THROW(EXPECT_TRUE(firebase.SetUserProperty("Name", AnalyticsValue(std::string("bad\xff")))));
    EXPECT_NO_THROW(EXPECT_TRUE(lines.SendEvent("Error", {{"Text", std::string("bad\xff")}})));
    EXPECT_NO_THROW(EXPECT_TRUE(lines.SetUserProperty("Name", AnalyticsValue(std::string("bad\xff")))));
    // Both writers use the same line layout, so the same checks serve the SDK's own file and that
    // of the JSON-lines service.
    for (const auto& file : {recording.File(), folder.Path() / "lines.jsonl"}) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file);
        std::vector<nlohmann::json> written;
        for (std::string line; std::getline(in, line);) {
            // The parser rejects invalid UTF-8, so a raw bad byte left in the file would already
            // throw here.
            written.push_back(nlohmann::json::parse(line));
        }
        ASSERT_EQ(written.size(), 2U);
        // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: the single bad byte
        // turns into one of them and the text before it is kept.
        EXPECT_EQ(written[0]["parameters"]["Text"], "bad\xEF\xBF\xBD");
        EXPECT_EQ(written[1]["value"], "bad\xEF\xBF\xBD");
    }
}

}  // namespace
