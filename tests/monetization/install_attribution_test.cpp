/*
 * Follows an install's conversion data from the SDK through the scene component into the
 * acquisition record that the service returns. A test sets the SDK's answer or writes a conversion
 * file, adds the component, then runs the synchronization step, which waits for the outcome and
 * fills the record. SDKs, preferences and application share one temporary folder, so a second SDK
 * over it plays the next launch. An old component is destroyed before its successor is created,
 * because a second live one removes itself. The last two tests call the SDK's parsing and log
 * helpers directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/in_memory_database.h"
#include "monetization/acquisition_data_service.h"
#include "monetization/apps_flyer_scene_object.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/json_token.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"

namespace {

using Korvel::Models::AcquisitionSourceModel;
using Korvel::Services::NetworkConfig;
using Korvel::Services::Engine::AcquisitionDataService;
using Korvel::Services::Engine::AppsFlyerSceneObject;
using Korvel::Shared::LoggingLevel;
using Platform::ObjectValue;
using Platform::String;
namespace Attribution = Platform::Sdk::Attribution;

// A device whose scene may hold the attribution component, with an attribution SDK of its own.
class InstallAttribution : public Testing::SceneFixture {
protected:
    // Declared first, so it is destroyed last: the preferences, the application settings and the
    // SDK below are all built from its path.
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    std::unique_ptr<Platform::Application> application;
    // Built from *application, so it is declared after it and goes away before it.
    std::unique_ptr<Platform::Application::Scope> applicationScope;
    Testing::CapturingEngineLog engineLog;
    Testing::ScopedLoggerInstance loggerInstance;
    Attribution::AttributionSdk sdk{folder.Path()};
    // The component is never handed an SDK; a live scope is what puts one in place. Tests that
    // play a later launch nest another scope inside this one.
    Attribution::AttributionSdk::Scope sdkScope{sdk};
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    AcquisitionDataService service{logger, std::make_shared<Korvel::Services::InMemoryDatabase>(logger),
                                   NetworkConfig::Local()};

    void SetUp() override { StartApplication(false); }

    // Can be called again in the middle of a test to swap the running application, as the editor
    // test does after SetUp has started a player.
    void StartApplication(bool editor) {
        // The old scope has to end first, because the assignment to application below destroys the
        // object it was built from.
        applicationScope.reset();
        Platform::ApplicationSettings settings;
        settings.PersistentDataPath = folder.Path();
        // The same version that Installed() puts into every expected record.
        settings.Version = "1.4.0";
        settings.IsEditor = editor;
        application = std::make_unique<Platform::Application>(settings, preferences, scheduler);
        applicationScope = std::make_unique<Platform::Application::Scope>(*application);
    }

    // Each call creates a scene object of its own, so two calls give two components that compete
    // to be the instance.
    Platform::Ref<AppsFlyerSceneObject> AddComponent() {
        return Platform::SceneObject::Create("AppsFlyer")->AddComponent<AppsFlyerSceneObject>();
    }

    // Runs the step with a token that nobody cancels and drives the scene until it ends. Tests
    // that look at the task while it is still waiting, or that cancel it, start the step
    // themselves.
    AcquisitionSourceModel Synchronize() {
        const auto task = service.SynchronizeWithServers(Platform::CancellationToken());
        RunUntilComplete(task, 2000);
        return task.Result();
    }

    // Builds an expected record. With four empty strings it is the record of an install without
    // attribution, which still carries the install version.
    static AcquisitionSourceModel Installed(String platform, String campaign, String adSet, String ad) {
        AcquisitionSourceModel model;
        model.AcquisitionPlatform = std::move(platform);
        model.CampaignId = std::move(campaign);
        model.AdSetId = std::move(adSet);
        model.AdId = std::move(ad);
        model.InstallVersion = "1.4.0";
        return model;
    }
};

// Calls the fill method directly, without component or SDK. It maps media_source to the platform,
// campaign to the campaign id, adset to the ad set id and adgroup to the ad id; af_status becomes
// the platform when media_source is absent.
TEST_F(InstallAttribution, ConversionKeysFillTheRecord) {
    using Data = Platform::Dictionary<String, ObjectValue>;
    const auto text = [](const char* value) { return ObjectValue(String(value)); };
    struct Case {
        std::string label;
        Data data;
        bool filled;
        AcquisitionSourceModel expected;
        std::vector<std::string> errors;
    };
    // The return value tells whether the data was accepted as a first launch, not whether anything
    // was copied: a null campaign leaves the record empty and still answers true. A boolean false
    // is turned down silently, a missing flag is turned down with an error, and the text "true" is
    // accepted although it is not a boolean.
    const std::vector<Case> cases{
        {"paid install",
         Data{{"is_first_launch", ObjectValue(true)}, {"campaign", text("c")}, {"adset", text("s")},
              {"adgroup", text("g")}, {"media_source", text("m")}, {"af_status", text("Non-organic")}},
         true, Installed("m", "c", "s", "g"), {}},
        {"status without a media source",
         Data{{"is_first_launch", ObjectValue(true)}, {"af_status", text("Organic")}},
         true, Installed("Organic", String(), String(), String()), {}},
        {"later launch", Data{{"is_first_launch", ObjectValue(false)}, {"media_source", text("m")}},
         false, Installed(String(), String(), String(), String()), {}},
        {"first launch not a boolean", Data{{"is_first_launch", text("true")}, {"media_source", text("m")}},
         true, Installed("m", String(), String(), String()), {}},
        {"a key the service sent empty", Data{{"is_first_launch", ObjectValue(true)}, {"campaign", ObjectValue()}},
         true, Installed(String(), String(), String(), String()), {}},
        {"no first-launch flag", Data{{"media_source", text("m")}}, false,
         Installed(String(), String(), String(), String()),
         {"[TryFillAcquisitionSourceModel]: First launch not detected in conversion data. This should not happen."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        logger->Clear();
        // A new record for each case, with the version already set, so nothing carries over and a
        // refused case must leave it exactly like this.
        AcquisitionSourceModel record = Installed(String(), String(), String(), String());
        EXPECT_EQ(service.TryFillAcquisitionSourceModel(c.data, record), c.filled);
        EXPECT_EQ(record, c.expected);
        // Compares the whole list, so an error line in a case that expects none fails as well.
        EXPECT_EQ(logger->Lines(LoggingLevel::Error), c.errors);
    }
}

// The payload has no is_first_launch member, and the fill method refuses data without one. That
// the record is filled shows that the flag is added on the way, true in a folder without an
// install file and false once the first run has left one.
TEST_F(InstallAttribution, AFreshInstallIsAttributedAndTheNextLaunchIsNot) {
    sdk.ConversionData = R"({"media_source":"video_network","campaign":"spring","af_status":"Non-organic"})";
    auto component = AddComponent();
    EXPECT_EQ(Synchronize(), Installed("video_network", "spring", String(), String()));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / Attribution::AttributionSdk::InstallFile));
    logger->ExpectNoWarningsOrErrors();

    // The next process: a new SDK and component over the same data folder.
    Platform::DestroyImmediate(component);
    Attribution::AttributionSdk next(folder.Path());
    // The payload is the same as in the first run, so the different outcome comes from what that
    // run left in the folder.
    next.ConversionData = sdk.ConversionData;
    Attribution::AttributionSdk::Scope nextScope(next);
    AddComponent();
    // Drops the lines of the first run, so the message looked for below can only come from the
    // second.
    logger->Clear();
    EXPECT_EQ(Synchronize(), Installed(String(), String(), String(), String()));
    EXPECT_TRUE(logger->Lines(LoggingLevel::Message).end() !=
                std::find(logger->Lines(LoggingLevel::Message).begin(), logger->Lines(LoggingLevel::Message).end(),
                          "<color=#d9cd2b>[SynchronizeWithServers]: Could not fill acquisition source model from "
                          "AppsFlyer conversion data dictionary</color>"));
}

// With the SDK silent, the step ends through the component's own timeout. It still returns a
// usable record holding the version, and reports the timeout as an error instead of faulting.
TEST_F(InstallAttribution, WithoutConversionDataTheTimeOutAnswersTheInstallVersion) {
    sdk.AnswerConversion = false;
    AddComponent();
    const auto task = service.SynchronizeWithServers(Platform::CancellationToken());
    // Just short of the 10 second timeout: the step must still be waiting here and must end within
    // the short run that follows, which brackets the limit from both sides.
    RunFor(Platform::TimeSpan::FromSeconds(9.9));
    EXPECT_FALSE(task.IsCompleted());
    RunUntilComplete(task, 100);
    EXPECT_EQ(task.Result(), Installed(String(), String(), String(), String()));
    EXPECT_EQ(logger->Lines(LoggingLevel::Error),
              std::vector<std::string>{"[SynchronizeWithServers]: Timeout while waiting for AppsFlyer conversion data."});
    // The engine log and the service's logger are separate sinks. The timeout shows up in both,
    // with the method name in front only in the service's line.
    const std::vector<Testing::EngineLogLine> expected{
        {Platform::LogChannel::Info, "Start AppsFlyer conversion data timeout: 10 seconds"},
        {Platform::LogChannel::Info, "AppsFlyer conversion data has been found: \"False\""},
        {Platform::LogChannel::Error, "Timeout while waiting for AppsFlyer conversion data."}};
    engineLog.ExpectLines(expected);
}

// The first outcome, here a failure, settles what every synchronization gets. A later callback
// replaces ConversionDataResult but not that settled outcome, so the second call repeats the
// failure.
TEST_F(InstallAttribution, TheFirstOutcomeWinsAndASecondStartGetsItAtOnce) {
    sdk.ConversionFailure = "network down";
    auto component = AddComponent();
    EXPECT_EQ(Synchronize(), Installed(String(), String(), String(), String()));
    EXPECT_EQ(logger->Lines(LoggingLevel::Error), std::vector<std::string>{"[SynchronizeWithServers]: network down"});

    // A late success changes the latest result only.
    component->OnConversionDataSuccess(R"({"is_first_launch":true,"media_source":"m"})");
    EXPECT_FALSE(component->ConversionDataResult.IsError());
    logger->Clear();
    EXPECT_EQ(Synchronize(), Installed(String(), String(), String(), String()));
    EXPECT_EQ(logger->Lines(LoggingLevel::Error), std::vector<std::string>{"[SynchronizeWithServers]: network down"});
    // Runs past the 10 seconds of the timeout. A timer still running after the outcome arrived
    // would write its line in this time.
    RunFor(Platform::TimeSpan::FromSeconds(11));
    for (const auto& line : engineLog.Lines()) {
        EXPECT_NE(line.Line, "Timeout while waiting for AppsFlyer conversion data.");
    }
}

// Conversion data is outside input: a value past its bound is left out with a warning and the
// rest of the install's data kept; the lines about it stay short and show no player's identity.
TEST_F(InstallAttribution, AnOversizedOrOutOfRangeConversionValueIsLeftOutAndTheRestKept) {
    // 3 << 20 is 3 * 1048576 = 3145728 bytes, the size quoted in the warning expected below and
    // far above the 1024 allowed for one value.
    const std::string huge(3 << 20, 'c');
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the component is added. The member "big" is 2^64 - 1, which does not fit a signed
    // 64-bit integer.
    std::ofstream(folder.Path() / Attribution::AttributionSdk::ConversionDataFile)
        << R"({"media_source":"video_network","campaign":")" << huge
        << R"(","advertising_id":"38400000-8cf0-11bd-b23e-10b96e40000d","customer_user_id":"player-secret",)"
        << R"("big":18446744073709551615,"af_status":"Non-organic"})";
    AddComponent();
    // The platform follows the oversized campaign's refusal unharmed: one bad value empties its
    // own field and no other.
    EXPECT_EQ(Synchronize(), Installed("video_network", String(), String(), String()));
    bool warned = false;
    for (const auto& line : engineLog.Lines()) {
        // A line that quoted the payload or the campaign whole would run to megabytes.
        EXPECT_LT(line.Line.size(), 2048u) << line.Line.substr(0, 200);
        EXPECT_EQ(line.Line.find("38400000-8cf0"), std::string::npos) << line.Line;
        EXPECT_EQ(line.Line.find("player-secret"), std::string::npos) << line.Line;
        // Collected with |= because one matching line among many is enough.
        warned |= line.Channel == Platform::LogChannel::Warning &&
                  line.Line ==
                      "Attribution data member \"campaign\" is 3145728 bytes long, more than 1024; it is "
                      "left out";
    }
    EXPECT_TRUE(warned);
    // The service writes to its own logger, so the same limits are checked there again.
    for (const auto& line : logger->Lines()) {
        EXPECT_LT(line.size(), 2048u) << line.substr(0, 200);
        EXPECT_EQ(line.find("38400000-8cf0"), std::string::npos) << line;
        EXPECT_EQ(line.find("player-secret"), std::string::npos) << line;
    }

    // Integers that fit stay int64_t, up to 9223372036854775807. A larger one is kept as its
    // decimal text; forced into a signed 64-bit value, 18446744073709551615 would read as -1.
    const auto map = Attribution::AttributionSdk::CallbackStringToDictionary(
        R"({"big":18446744073709551615,"small":-3,"top":9223372036854775807})");
    // Stops the test if the key is missing, because the next line dereferences the pointer.
    ASSERT_NE(map.Find(String("big")), nullptr);
    EXPECT_EQ(*map.Find(String("big"))->TryAs<String>(), String("18446744073709551615"))
        << "never wrapped negative";
    EXPECT_EQ(*map.Find(String("small"))->TryAs<int64_t>(), -3);
    EXPECT_EQ(*map.Find(String("top"))->TryAs<int64_t>(), INT64_MAX);
}

// A conversion file that cannot be used costs the install its attribution, never the start: it is
// logged once and moved aside, and the next start is an organic install.
TEST_F(InstallAttribution, AConversionFileThatCannotBeReadIsSetAsideAndTheNextStartIsOrganic) {
    // nested(3) gives "[[[]]]". The brackets balance, so the text is well formed and depth is the
    // only ground for refusing it.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The reason is a fragment that the single error line must contain. In the second case it is
    // the start of the path at which the nesting was found; an empty text marks the case whose
    // file is made too long below.
    const Case cases[] = {
        {"nested 50,000 arrays deep", nested(50'000), "nests deeper than 256 levels"},
        {"nested 50,000 deep in a member", "{\"campaign\": " + nested(50'000) + "}", "Path 'campaign[0]"},
        {"not an object", R"(["media_source", "video_network"])", "it does not hold a JSON object"},
        {"cut off halfway", R"({"media_source": "vid)", "Invalid JSON text"},
        {"beyond its bound", "", "it is longer than 16777216 bytes"},
    };
    const auto file = folder.Path() / Attribution::AttributionSdk::ConversionDataFile;
    const auto aside = file.string() + ".unreadable-1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << c.text;
        // Stretches the empty file to one byte past the bound, 16777217 bytes, without building
        // such a text in memory.
        if (c.text.empty()) {
            std::filesystem::resize_file(file, Attribution::AttributionSdk::MaxConversionDataBytes + 1);
        }
        engineLog.Clear();
        logger->Clear();
        Attribution::AttributionSdk start(folder.Path());
        Attribution::AttributionSdk::Scope startScope(start);
        auto component = AddComponent();
        EXPECT_EQ(Synchronize(), Installed(String(), String(), String(), String()));
        std::vector<std::string> errors;
        for (const auto& line : engineLog.Lines()) {
            if (line.Channel == Platform::LogChannel::Error) {
                errors.push_back(line.Line);
            }
        }
        // One start gives one engine error line; the index into errors below depends on this
        // check.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("Conversion data " + file.string() + " could not be read (")) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_TRUE(errors[0].ends_with("; moved it to " + aside + ". Starting without it.")) << errors[0];
        // The service reports the refusal once in its own words, while the engine line above
        // carries the reason and the new file name.
        EXPECT_EQ(logger->Lines(LoggingLevel::Error),
                  std::vector<std::string>{"[SynchronizeWithServers]: The conversion data in " + file.string() +
                                           " was refused and set aside"});
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(std::filesystem::exists(aside));
        // Had the refused start written the install file, the next one would count as a later
        // launch and return an empty record.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / Attribution::AttributionSdk::InstallFile))
            << "the install is still to be attributed";
        // The component has to go before the next start adds its own, or the new one would find an
        // instance and destroy itself.
        Platform::DestroyImmediate(component);

        Attribution::AttributionSdk next(folder.Path());
        Attribution::AttributionSdk::Scope nextScope(next);
        component = AddComponent();
        engineLog.Clear();
        // With the bad file gone, the next start finds no conversion data and is organic.
        // "Organic" lands in the platform field, as in the case of a status without a media
        // source.
        EXPECT_EQ(Synchronize(), Installed("Organic", String(), String(), String()));
        for (const auto& line : engineLog.Lines()) {
            EXPECT_NE(line.Channel, Platform::LogChannel::Error) << line.Line;
        }
        Platform::DestroyImmediate(component);
        // Both files are removed so that the next case finds the ".unreadable-1" name free and
        // starts as a first launch again.
        std::filesystem::remove(aside);
        std::filesystem::remove(folder.Path() / Attribution::AttributionSdk::InstallFile);
    }
}

// Only members known to identify no one show their values in a log line; every other member shows
// its name alone, whatever it is called.
TEST_F(InstallAttribution, LogLinesShowOnlyTheValuesOfMembersThatIdentifyNoOne) {
    // The names mix cases, separators and meanings, and some say nothing about identity. A filter
    // that looked for suspicious names would let some of them through, so the rule has to be a
    // list of names whose values may be shown.
    const std::pair<const char*, const char*> identifying[] = {
        {"AdvertisingId", "38400000-8cf0-11bd-b23e-10b96e40000d"},
        {"android-id", "9774d56d682e549c"},
        {"gps_adid", "cdda802e-fb9c-47ad-9866-0794d394c912"},
        {"ip_address", "203.0.113.7"},
        {"device_ip", "198.51.100.23"},
        {"customer_id", "player-7781"},
        {"af_id", "1690000000000-1234567"},
        {"af_dp", "https://store.example/open?email=jane.doe%40example.com"},
        {"af_sub1", "jane.doe@example.com"},
        {"campaign_details", "{\"owner\":\"jane.doe@example.com\"}"},
    };
    Platform::JsonToken data = {{"media_source", "video_network"}, {"campaign", "spring"}};
    for (const auto& [name, value] : identifying) {
        data[name] = value;
    }
    sdk.ConversionData = data.dump();
    AddComponent();
    // The record does not matter here; the call is made for the lines it causes to be logged.
    Synchronize();

    // Joins both sinks, so the checks below hold for the engine log and the service's logger
    // alike.
    std::vector<std::string> lines;
    for (const auto& line : engineLog.Lines()) {
        lines.push_back(line.Line);
    }
    for (const auto& line : logger->Lines()) {
        lines.push_back(line);
    }
    bool named = false;
    bool shown = false;
    for (const std::string& line : lines) {
        for (const auto& [name, value] : identifying) {
            EXPECT_EQ(line.find(value), std::string::npos) << name << " in: " << line;
        }
        // Fragments are searched too, because a value can be logged in another form. The quotes
        // inside campaign_details would be escaped in JSON text, and the search for the whole
        // value would then miss it.
        EXPECT_EQ(line.find("jane.doe"), std::string::npos) << line;
        EXPECT_EQ(line.find("player-7781"), std::string::npos) << line;
        // Names and permitted values must really appear. Without these two flags the test would
        // also pass if nothing were logged.
        named |= line.find("AdvertisingId") != std::string::npos && line.find("customer_id") != std::string::npos;
        shown |= line.find("video_network") != std::string::npos && line.find("spring") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the members' names are logged";
    EXPECT_TRUE(shown) << "the campaign's members are logged with their values";
}

TEST_F(InstallAttribution, ASecondComponentDestroysItself) {
    auto first = AddComponent();
    auto second = AddComponent();
    // The second component is checked after a frame has run; its reference then tests false.
    RunFrames(1);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(AppsFlyerSceneObject::Instance(), first.Get());
    // The second component gave way without starting the SDK again.
    EXPECT_EQ(sdk.StartCalls(), 1);
    EXPECT_TRUE(std::find(engineLog.Lines().begin(), engineLog.Lines().end(),
                          Testing::EngineLogLine{Platform::LogChannel::Warning,
                                                 "AppsFlyer instance already exists, destroying this"}) !=
                engineLog.Lines().end());
    // Destroying the instance clears the static pointer, which is what lets a later component take
    // its place.
    Platform::DestroyImmediate(first);
    EXPECT_EQ(AppsFlyerSceneObject::Instance(), nullptr);
}

// Two ways to end without conversion data: a missing component is an error and gives the empty
// record, while the editor gives the developer record with a warning.
TEST_F(InstallAttribution, WithoutTheComponentOrInTheEditor) {
    EXPECT_EQ(Synchronize(), Installed(String(), String(), String(), String()));
    EXPECT_EQ(logger->Lines(LoggingLevel::Error),
              std::vector<std::string>{
                  "[SynchronizeWithServers]: Appsflyer sceneobject didn't exist, unable to get conversion data"});

    StartApplication(true);
    logger->Clear();
    // No component has been added in this half either, so the editor's answer does not depend on
    // one.
    EXPECT_EQ(Synchronize(), AcquisitionSourceModel::Developer());
    EXPECT_EQ(logger->Lines(LoggingLevel::Warning),
              std::vector<std::string>{"[SynchronizeWithServers]: AppsFlyer not supported in Editor."});
}

TEST_F(InstallAttribution, CancellingTheWaitFaultsTheStep) {
    // Keeps the step waiting; with an answer it could finish before the cancellation arrives.
    sdk.AnswerConversion = false;
    AddComponent();
    Platform::CancellationTokenSource source;
    const auto task = service.SynchronizeWithServers(source.Token());
    RunFrames(2);
    source.Cancel();
    RunUntilComplete(task, 10);
    // Either end state is accepted. Result() is not read, since the step has no record to give.
    EXPECT_TRUE(task.IsCanceled() || task.IsFaulted());
}

TEST(AttributionSdk, APayloadAsALogLineIsBoundedAndMasked) {
    struct Case {
        std::string payload;
        std::string line;
    };
    // Builds {"m0":1,"m1":1, ... "m99999":1}, with a comma before each member but the first. The
    // text is more than a million bytes long.
    std::string manyMembers = "{";
    for (int i = 0; i < 100'000; ++i) {
        manyMembers += (i > 0 ? ",\"m" : "\"m") + std::to_string(i) + "\":1";
    }
    manyMembers += "}";
    // Numbers, booleans and null of the listed members are shown as they are, and an unlisted
    // member is masked with "***". A nested object is masked even under campaign, whose plain text
    // may be shown. Input that is not an object is described by its size alone: 300 + 300 brackets
    // give 600 bytes.
    const Case cases[] = {
        {R"({"media_source":"m","is_first_launch":true,"af_cost_value":0.5,"gps_adid":"x","adset":null})",
         R"({"media_source":"m","is_first_launch":true,"af_cost_value":0.5,"gps_adid":"***","adset":null})"},
        {R"({"campaign":{"owner":"x"}})", R"({"campaign":"***"})"},
        {"[1]", "(3 bytes that are not a JSON object)"},
        {std::string(300, '[') + std::string(300, ']'), "(600 bytes that are not a JSON object)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Attribution::AttributionSdk::ForLog(c.payload), c.line);
    }
    // The line is cut to a bounded length but ends with the full count, so a reader can tell how
    // much was left out.
    const std::string many = Attribution::AttributionSdk::ForLog(manyMembers);
    EXPECT_LT(many.size(), 1200u);
    EXPECT_TRUE(many.ends_with(" (100000 members)")) << many.substr(many.size() - 40);
}

// Each JSON value keeps its own type: boolean, text, 64-bit integer or double. A null stays in the
// map as an entry without a value, which is why the count is 6, and a nested object becomes its
// JSON text.
TEST(AttributionSdk, PayloadBecomesAMapOfItsValues) {
    const auto map = Attribution::AttributionSdk::CallbackStringToDictionary(
        R"({"is_first_launch":true,"campaign":"c","clicks":3,"cost":0.5,"adset":null,"extra":{"a":1}})");
    ASSERT_EQ(map.Count(), 6U);
    EXPECT_EQ(map.at(String("is_first_launch")), ObjectValue(true));
    EXPECT_EQ(map.at(String("campaign")), ObjectValue(String("c")));
    EXPECT_EQ(map.at(String("clicks")), ObjectValue(int64_t{3}));
    EXPECT_EQ(map.at(String("cost")), ObjectValue(0.5));
    EXPECT_TRUE(map.at(String("adset")).IsNull());
    EXPECT_EQ(map.at(String("extra")), ObjectValue(String(R"({"a":1})")));
    // Text that is not JSON, JSON that is not an object, and 100,000 unclosed brackets all give an
    // empty map instead of an exception.
    EXPECT_EQ(Attribution::AttributionSdk::CallbackStringToDictionary("not json").Count(), 0U);
    EXPECT_EQ(Attribution::AttributionSdk::CallbackStringToDictionary("[1]").Count(), 0U);
    EXPECT_EQ(Attribution::AttributionSdk::CallbackStringToDictionary(std::string(100'000, '[')).Count(), 0U);
}

}  // namespace
