/*
 * Tests the service that passes analytics events and user properties on to a set of back ends.
 * Make builds it over recording back ends, and Synchronize then opens the way, since events sent
 * before that wait in a queue; a service made with `force` sends without synchronising. The
 * outcome is read from the back ends, the service's queue and recent events, the log and the saved
 * minutes record. Time comes from the fixture's clock, so minutes pass by running frames. The last
 * test covers a back end that writes lines of JSON to a file.
 */
#include "monetization/analytics_aggregation_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "monetization/analytics_checks.h"
#include "monetization/json_lines_analytics_service.h"
#include "platform/engine/preference_store.h"
#include "support/capturing_logger.h"
#include "support/fake_analytics.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Korvel::Services;
using Korvel::Models::AnalyticsModel;
using Korvel::Models::DeviceModel;
using Platform::TimeSpan;
using Testing::FakeAnalyticsBackend;
using MinutesPlayedModel = AnalyticsAggregationService::MinutesPlayedModel;

class AnalyticsAggregationServiceTest : public Testing::FrameFixture {
protected:
    Testing::TempFolder folder;
    // Writes into the temporary folder, so a second store opened on the same path can read what
    // this one saved.
    Platform::PreferenceStore store{folder.Path()};
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<InMemoryDatabase> database = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<Engine::SavingService> saving =
        std::make_shared<Engine::SavingService>(database, logger, "com.korvel.quellmark", store);
    Platform::CancellationTokenSource source;
    // Shared with the service, so a test can change a back end's answers after Make and read what
    // it received, even once the service is gone. Make appends to this list, and index 0 is the
    // first back end of the first call.
    std::vector<std::shared_ptr<FakeAnalyticsBackend>> backends;

    // With a count of 0 the service gets no back ends. `force` spares tests of sending from
    // synchronising first, which would also add a MinutesPlayed event of its own to the counts.
    std::unique_ptr<AnalyticsAggregationService> Make(int backendCount = 1, bool force = false) {
        std::vector<std::shared_ptr<IAnalyticsService>> services;
        for (int i = 0; i < backendCount; ++i) {
            backends.push_back(std::make_shared<FakeAnalyticsBackend>());
            services.push_back(backends.back());
        }
        DeviceModel device;
        device.DeviceId = "device-1";
        return std::make_unique<AnalyticsAggregationService>(services, device, logger, database, saving,
                                                             force);
    }
    // The smallest record that synchronisation accepts: one with a player id.
    static AnalyticsModel Model() {
        AnalyticsModel model;
        model.PlayerAnalyticsId = "player-analytics-id";
        return model;
    }
    // Returns the service's own answer. False does not always mean that synchronisation was
    // refused: with no back ends, or one that fails to connect, the answer is false too, and in
    // the first of these cases the service still counts as synchronised. Tests that care about the
    // difference ask HasSynchronizedWithServer.
    bool Synchronize(AnalyticsAggregationService& service, bool isNewAccount = true,
                     AnalyticsModel model = Model(), bool setAcquisition = false) {
        auto task = service.SynchronizeWithServers(model, "com.korvel.quellmark", isNewAccount,
                                                   setAcquisition, source.Token());
        RunUntilComplete(task, 10);
        return task.Result();
    }
    // Cancels the token that Synchronize handed out, so work still running under it is told to
    // stop before the members are destroyed.
    ~AnalyticsAggregationServiceTest() override { source.Cancel(); }
};

TEST_F(AnalyticsAggregationServiceTest, EventsWaitForSynchronisationThenGoOutOnceInOrder) {
    auto service = Make();
    AnalyticsParameters parameters{{"Level", int32_t{2}}};
    // False means here that the event did not go out yet, not that it was lost: it turns up first
    // in the list after synchronisation.
    EXPECT_FALSE(service->SendEvent("LevelUp", parameters));
    parameters.Set("Level", int32_t{99});  // the queue holds its own copy
    EXPECT_FALSE(service->SendEvent(AnalyticsEvent::QuestCompleted("Q1")));
    EXPECT_TRUE(backends[0]->events.empty());

    EXPECT_TRUE(Synchronize(*service));
    EXPECT_TRUE(service->SendEvent(AnalyticsEvent::LevelUp(3)));
    // The two queued events come first in their order, then the MinutesPlayed that synchronisation
    // sends for a new account, then the one sent directly.
    ASSERT_EQ(backends[0]->EventNames(),
              (std::vector<std::string>{"LevelUp", "QuestCompleted", "MinutesPlayed", "LevelUp"}));
    EXPECT_EQ(backends[0]->events[0].second, (AnalyticsParameters{{"Level", int32_t{2}}}));
    EXPECT_EQ(service->GetRecentlySentEvents().size(), 4u);
    EXPECT_TRUE(service->QueuedEvents().empty());
}

TEST_F(AnalyticsAggregationServiceTest, InvalidEventsAreRefusedWithoutALine) {
    auto service = Make();
    Synchronize(*service);
    // Synchronisation sends an event of its own, so events and log are emptied to leave just what
    // the refused events cause.
    backends[0]->events.clear();
    logger->Clear();
    // Each entry is refused for its own reason, either its name or one of its parameters. One bad
    // parameter is enough to refuse the whole event.
    const std::vector<std::pair<Platform::String, AnalyticsParameters>> refused = {
        {Platform::String(), {}},         {"", {}},
        {"E", {{"Text", std::string()}}}, {"E", {{"Absent", AnalyticsValue()}}},
        {"E", {{"", int32_t{1}}}},
    };
    for (const auto& [name, parameters] : refused) {
        EXPECT_FALSE(service->SendEvent(name, parameters)) << name;
    }
    EXPECT_TRUE(backends[0]->events.empty());
    EXPECT_TRUE(logger->Lines().empty());
}

TEST_F(AnalyticsAggregationServiceTest, NothingIsCollectedWithoutAnAnalyticsRecord) {
    auto service = Make();
    // A default-constructed record has no player id, unlike the one from Model().
    EXPECT_FALSE(Synchronize(*service, true, AnalyticsModel()));
    EXPECT_FALSE(service->HasSynchronizedWithServer());
    EXPECT_FALSE(service->SendEvent(AnalyticsEvent::LevelUp(1)));
    EXPECT_TRUE(service->GetRecentlySentEvents().empty());
    EXPECT_EQ(service->QueuedEvents().size(), 1u) << "events keep queueing";
}

// A player who never gives consent keeps playing: the queue stops at its bound, says so once,
// and keeps the first events of the start-up.
TEST_F(AnalyticsAggregationServiceTest, TheQueueBeforeSynchronisationIsBounded) {
    auto service = Make();
    // Goes 500 events past the bound. The index records the order of sending, so index 0 at the
    // front of the full queue shows that the later events were dropped and not the oldest.
    for (int i = 0; i < AnalyticsAggregationService::MaxQueuedEvents + 500; ++i) {
        service->SendEvent("Tick" + std::to_string(i % 7), AnalyticsParameters{{"Index", int32_t{i}}});
    }
    ASSERT_EQ(service->QueuedEvents().size(), static_cast<std::size_t>(AnalyticsAggregationService::MaxQueuedEvents));
    EXPECT_EQ(service->QueuedEvents().front().second, (AnalyticsParameters{{"Index", int32_t{0}}}));
    const auto warnings = logger->Lines(Korvel::Shared::LoggingLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U) << "said once, not per dropped event";
    EXPECT_NE(warnings.front().find("dropping later events"), std::string::npos) << warnings.front();
}

TEST_F(AnalyticsAggregationServiceTest, RecentEventsKeepTheLastFifty) {
    auto service = Make(1, true);
    // Sends levels 0 to 50, which is 51 events and one more than is kept. Level 0 falls out, so
    // the oldest one left has level 1.
    for (int i = 0; i < 51; ++i) {
        service->SendEvent(AnalyticsEvent::LevelUp(i));
    }
    ASSERT_EQ(service->GetRecentlySentEvents().size(), 50u);
    EXPECT_EQ(service->GetRecentlySentEvents().front().second, (AnalyticsParameters{{"Level", int32_t{1}}}));
}

TEST_F(AnalyticsAggregationServiceTest, TheHundredAndFirstSendOfANameIsSpamAndStillSent) {
    auto service = Make(1, true);
    // The first hundred sends of the name must pass without a log entry. The next one is logged
    // but still delivered, which is why the back end ends up with 101 events.
    for (int i = 0; i < 100; ++i) {
        service->SendEvent(AnalyticsEvent::LevelUp(1));
    }
    EXPECT_TRUE(logger->Lines().empty());
    EXPECT_TRUE(service->SendEvent(AnalyticsEvent::LevelUp(1)));
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(
        logger->Entries()[0].Message,
        "Analytics event with name \"LevelUp\" is suspectedly spamming - please review and test the event");
    EXPECT_EQ(backends[0]->events.size(), 101u);

    // Moves time on by two minutes and sends the name once more. It is logged again, so a name
    // that has passed the threshold does not become quiet through waiting.
    clock.Advance(TimeSpan::FromMinutes(2));
    logger->Clear();
    service->SendEvent(AnalyticsEvent::LevelUp(1));
    EXPECT_EQ(logger->Entries().size(), 1u) << "past the threshold the window is not looked at";
}

TEST_F(AnalyticsAggregationServiceTest, ABackEndThatRefusesIsNamedAndTheOthersStillGetTheEvent) {
    // Lets the first back end refuse and then the second. With the first refusing, the event must
    // still reach the one after it.
    for (int refusing = 0; refusing < 2; ++refusing) {
        // Make appends to the list, so without clearing it the second round would set the answer
        // on a back end of the first round's service.
        backends.clear();
        logger->Clear();
        auto service = Make(2, true);
        backends[refusing]->sendAnswer = false;
        // One refusal makes the answer false for the whole send, although the other back end took
        // the event.
        EXPECT_FALSE(service->SendEvent(AnalyticsEvent::LevelUp(1)));
        EXPECT_EQ(backends[0]->events.size(), 1u);
        EXPECT_EQ(backends[1]->events.size(), 1u);
        ASSERT_EQ(logger->Entries().size(), 1u);
        EXPECT_EQ(logger->Entries()[0].Message,
                  "Testing.FakeAnalyticsBackend Failed to send an event LevelUp");
    }
}

TEST_F(AnalyticsAggregationServiceTest, WithoutBackEndsSynchronisationStillStoresAndFlushes) {
    // With nobody to connect to, the answer is false, yet the work is done: the record is stored,
    // the service counts as synchronised, and later sends answer true.
    auto service = Make(0);
    service->SendEvent(AnalyticsEvent::LevelUp(1));
    EXPECT_FALSE(Synchronize(*service));
    EXPECT_EQ(logger->Entries()[0].Message,
              "Did not initialize any IAnalyticsService because none were defined");
    EXPECT_TRUE(service->HasSynchronizedWithServer());
    EXPECT_EQ(database->GetSingletonOrDefault<AnalyticsModel>("test").PlayerAnalyticsId,
              "player-analytics-id");
    EXPECT_TRUE(service->SendEvent(AnalyticsEvent::LevelUp(2)));
}

TEST_F(AnalyticsAggregationServiceTest, AFailedConnectionIsLoggedAndCounted) {
    auto service = Make(2);
    // One of two back ends fails to connect, which is enough to make the whole answer false.
    backends[1]->connectAnswer = false;
    EXPECT_FALSE(Synchronize(*service));
    bool warned = false;
    // Searches the whole log, because other lines may stand before or after this one.
    for (const auto& entry : logger->Entries()) {
        warned = warned ||
                 entry.Message == "FakeAnalyticsBackend failed to initialize - this can be intended behavior";
    }
    EXPECT_TRUE(warned);
}

TEST_F(AnalyticsAggregationServiceTest, MinutesPlayedTicksOnTheFrameClock) {
    auto service = Make();
    EXPECT_TRUE(Synchronize(*service));
    // Without acquisition properties, the total of minutes is the first property set. A new
    // account also sends its starting value of 0 as an event.
    EXPECT_EQ(backends[0]->properties.front().first, "TotalMinutesPlayed");
    EXPECT_EQ(backends[0]->EventNames(), (std::vector<std::string>{"MinutesPlayed"}));
    EXPECT_EQ(backends[0]->events[0].second, (AnalyticsParameters{{"Minutes", int32_t{0}}}));
    EXPECT_EQ(store.SaveCount(), 1) << "a new account's record is written at once";

    // Goes half a second past the minute, so that the sixtieth tick has surely fallen into a
    // frame. That gives one more event with Minutes 1 and the same number in the property.
    RunFor(TimeSpan::FromSeconds(60.5));
    ASSERT_EQ(backends[0]->events.size(), 2u);
    EXPECT_EQ(backends[0]->events[1].second, (AnalyticsParameters{{"Minutes", int32_t{1}}}));
    EXPECT_EQ(backends[0]->properties.back().second, AnalyticsValue(int32_t{1}));
}

TEST_F(AnalyticsAggregationServiceTest, ASavedRecordResumesAtItsSecond) {
    MinutesPlayedModel saved;
    saved.MinutesPlayed = 5;
    // One second short of the next minute. Resumed here, 1.01 seconds are enough to reach minute
    // 6; a count that began again at 0 would send nothing in that time.
    saved.SecondsPlayedThisMinute = 59;
    auto save = saving->SaveData(saved, Platform::CancellationToken::None(), true);
    RunUntilComplete(save);
    auto service = Make();
    // An existing account with saved minutes sends no MinutesPlayed on synchronising, so the event
    // checked below comes from the tick alone.
    Synchronize(*service, false);
    EXPECT_TRUE(backends[0]->events.empty());
    RunFor(TimeSpan::FromSeconds(1.01));
    ASSERT_EQ(backends[0]->events.size(), 1u);
    EXPECT_EQ(backends[0]->events[0].second, (AnalyticsParameters{{"Minutes", int32_t{6}}}));
}

TEST_F(AnalyticsAggregationServiceTest, TheSavedRecordIsReadBackAfterARestart) {
    MinutesPlayedModel saved;
    saved.MinutesPlayed = 5;
    saved.SecondsPlayedThisMinute = 30;
    RunUntilComplete(saving->SaveData(saved, Platform::CancellationToken::None(), true));

    // A new process: a fresh database and saving service over the same preference file.
    Platform::PreferenceStore reopened{folder.Path()};
    auto freshDatabase = std::make_shared<InMemoryDatabase>(logger);
    Engine::SavingService freshSaving(freshDatabase, logger, "com.korvel.quellmark", reopened);
    auto read = freshSaving.ForceReadDataFromDisk(Platform::CancellationToken::None());
    RunUntilComplete(read);
    // Exactly one record is expected, found again by its id in a database that has never seen it.
    ASSERT_EQ(read.Result().size(), 1u);
    EXPECT_EQ(read.Result()[0].Model().Id(), "MinutesPlayedModel");
    // Reading back must not log an error; lines of other levels are allowed.
    for (const auto& entry : logger->Entries()) {
        EXPECT_NE(entry.Level, Korvel::Shared::LoggingLevel::Error) << entry.Message.Value();
    }
}

TEST_F(AnalyticsAggregationServiceTest, AnExistingAccountWithoutMinutesIsWarnedAbout) {
    // Saved with its default values, to stand for an account that exists but has no minutes.
    // Synchronising it sends one event, as for a new account, and adds a warning.
    MinutesPlayedModel zero;
    auto save = saving->SaveData(zero, Platform::CancellationToken::None(), true);
    RunUntilComplete(save);
    auto service = Make();
    Synchronize(*service, false);
    EXPECT_EQ(backends[0]->events.size(), 1u);
    bool warned = false;
    for (const auto& entry : logger->Entries()) {
        warned = warned || entry.Message.Value().starts_with("Existing account did not have minutes played");
    }
    EXPECT_TRUE(warned);
}

TEST_F(AnalyticsAggregationServiceTest, AcquisitionPropertiesFallBackToTheUndefinedValue) {
    auto service = Make();
    AnalyticsModel model = Model();
    model.AcquisitionSourceModel.CampaignId = "";
    model.AcquisitionSourceModel.AdId = "ad-7";
    // The last argument asks for the acquisition properties, which the other tests mostly leave
    // out.
    Synchronize(*service, true, model, true);
    // These six are set before any other property, so the range from the start holds just them.
    // The comparison includes their order.
    std::vector<std::pair<std::string, AnalyticsValue>> acquisition(backends[0]->properties.begin(),
                                                                    backends[0]->properties.begin() + 6);
    // The app identifier that Synchronize passes, with _ud added. It takes the place of a field
    // that was not filled in, while AdId below keeps its own value.
    const std::string undefined = "com.korvel.quellmark_ud";
    EXPECT_EQ(acquisition, (std::vector<std::pair<std::string, AnalyticsValue>>{
                               {"PlayerAnalyticsId", std::string("player-analytics-id")},
                               {"AcquisitionPlatform", undefined},
                               {"CampaignId", undefined},
                               {"AdSetId", undefined},
                               {"AdId", std::string("ad-7")},
                               {"InstallVersion", undefined},
                           }));
}

TEST_F(AnalyticsAggregationServiceTest, TheStartUpLineShowsTheDeviceIdMasked) {
    auto service = Make();
    AnalyticsModel model = Model();
    DeviceModel device;
    device.DeviceId = "0f3c9a7e-device-secret";
    model.DeviceInfo = Platform::Array<DeviceModel>{device};
    Synchronize(*service, true, model, true);
    bool logged = false;
    // Two rules are checked over the whole log: no line may hold the full device id, and at least
    // one must show its first three characters followed by a star.
    for (const auto& entry : logger->Entries()) {
        const std::string& line = entry.Message.Value();
        EXPECT_EQ(line.find("0f3c9a7e-device-secret"), std::string::npos) << line;
        logged = logged || line.find("0f3*") != std::string::npos;
    }
    EXPECT_TRUE(logged) << "the line still names the device by its first characters";
    // Masking is for the log line alone, so the caller's record must still hold the full id
    // afterwards.
    EXPECT_EQ(model.DeviceInfo[0].DeviceId, "0f3c9a7e-device-secret");
}

TEST_F(AnalyticsAggregationServiceTest, ANewModelCarriesTheDeviceAndAFreshId) {
    auto service = Make();
    Korvel::Models::AcquisitionSourceModel source;
    source.CampaignId = "c";
    auto task = service->CreateAnalyticsModel(source);
    // Read without running a frame, so the task has to be complete by the time the call returns.
    const AnalyticsModel model = task.Result();
    // A new id is made for the model, so its length is checked and not its value.
    EXPECT_EQ(model.PlayerAnalyticsId.size(), 36u);
    EXPECT_EQ(model.AcquisitionSourceModel.CampaignId, "c");
    // The device is the one Make gave to the service, not something passed with this call.
    ASSERT_EQ(model.DeviceInfo.size(), 1u);
    EXPECT_EQ(model.DeviceInfo[0].DeviceId, "device-1");
}

TEST_F(AnalyticsAggregationServiceTest, ATickerOutlivingItsServiceDoesNothing) {
    auto service = Make();
    Synchronize(*service);
    // Synchronising started the ticker for the minutes. Running the clock for two seconds after
    // the service is destroyed gives that ticker the chance to fire; the test passes if nothing
    // touches the dead service.
    service.reset();
    RunFor(TimeSpan::FromSeconds(2));
    SUCCEED();
}

// What a test of the game asks of the service after playing: was it sent, once, with these values?
TEST_F(AnalyticsAggregationServiceTest, TheChecksReadTheRecentEvents) {
    namespace Checks = Korvel::Services::Engine::AnalyticsExtensions;
    auto service = Make(1, true);
    service->SendEvent("LevelUp", AnalyticsParameters{{"Level", int32_t{2}}, {"Source", std::string("Quest")}});
    service->SendEvent("QuestCompleted", AnalyticsParameters{{"QuestId", std::string("Q1")}});
    service->SendEvent("QuestCompleted", AnalyticsParameters{{"QuestId", std::string("Q2")}});
    // The answers are worked out while the table is built and compared in the loop, so a wrong one
    // names its case and does not keep the rest from being checked.
    struct Case {
        const char* what;
        bool answer;
        bool expected;
    };
    // The same two entries as the event sent above, in the opposite order, because parameters are
    // matched by name and not by position.
    const AnalyticsParameters level{{"Source", std::string("Quest")}, {"Level", int32_t{2}}};
    // A match needs the full set with the same kinds: Level alone does not match an event that
    // also has Source, and an int64_t 2 is not an int32_t 2. The last case shows that being sent
    // once is judged by the name: Q2 went out once, but QuestCompleted went out twice, so the
    // answer is false.
    const Case cases[] = {
        {"sent", Checks::HasSentAnEvent(*service, "LevelUp"), true},
        {"never sent", Checks::HasSentAnEvent(*service, "levelup"), false},
        {"once", Checks::HasSentAnEventExactlyOnce(*service, "LevelUp"), true},
        {"twice is not once", Checks::HasSentAnEventExactlyOnce(*service, "QuestCompleted"), false},
        {"same values in another order", Checks::HasSentAnEvent(*service, "LevelUp", level), true},
        {"a value of another kind", Checks::HasSentAnEvent(*service, "LevelUp",
                                        {{"Level", int64_t{2}}, {"Source", std::string("Quest")}}), false},
        {"one entry fewer", Checks::HasSentAnEvent(*service, "LevelUp", {{"Level", int32_t{2}}}), false},
        {"one of two", Checks::HasSentAnEvent(*service, "QuestCompleted", {{"QuestId", std::string("Q2")}}), true},
        {"once with values", Checks::HasSentAnEventExactlyOnce(*service, "LevelUp", level), true},
        {"twice with values", Checks::HasSentAnEventExactlyOnce(*service, "QuestCompleted",
                                                                 {{"QuestId", std::string("Q2")}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }
}

TEST(JsonLinesAnalyticsService, WritesOneLinePerEventAndProperty) {
    Testing::TempFolder folder;
    Platform::ManualClock clock;
    // Makes the manual clock current before the back end writes, so the time in each line does not
    // come from the real one.
    Platform::Clock::Scope scope{clock};
    // Nothing in the test creates the data folder, so the back end has to make it before it can
    // write.
    JsonLinesAnalyticsService backend(folder.Path() / "data" / JsonLinesAnalyticsService::FileName);
    // Set before Connect, and still expected as the first line of the file.
    EXPECT_TRUE(backend.SetUserProperty("CashResource", AnalyticsValue(int32_t{5})));
    EXPECT_TRUE(backend.Connect().Result());
    EXPECT_TRUE(backend.SendEvent(
        "ResourceGained",
        AnalyticsParameters{{"ResourceId", std::string("QmCash")}, {"Amount", int32_t{3}}, {"Price", 0.35f}}));
    // The back end is still alive while the file is read, so each line must have reached the file
    // by the time its call returned.
    std::ifstream in(backend.File());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Cuts through the first quote and comma, which end the time, so the expected lines hold
        // just what follows it and start with "property" or "event".
        lines.push_back(line.substr(line.find("\",") + 2));  // past the time
    }
    // The price is a float and must be written as 0.35, without the extra digits that appear when
    // 0.35f is widened to a double.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  R"("property":"CashResource","value":5})",
                  R"("event":"ResourceGained","parameters":{"ResourceId":"QmCash","Amount":3,"Price":0.35}})",
              }));
}

}  // namespace
