/*
 * Exercises scheduling through the notification service and the state file in which the
 * notification center keeps its pending entries and channels. Calls go to the service, which
 * reaches the center put in place by the current scope; the center saves to the temporary folder,
 * and a new center over that folder plays the next run. Time comes from the fixture's clock, so a
 * test advances it and then calls Update to make an entry due. Several tests rewrite or damage the
 * file between two runs to see what the next start keeps, refuses or sets aside.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "monetization/notification_service.h"
#include "platform/sdk/notifications/notification_center.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using Korvel::Services::Engine::NotificationService;
using Platform::DateTime;
using Platform::String;
using Platform::TimeSpan;
namespace Sdk = Platform::Sdk::Notifications;

// The members are declared in the order they depend on each other: Open() runs in the initializer
// of center and uses folder and desktop, and scope is built from *center.
class Notifications : public Testing::FrameFixture {
protected:
    Testing::TempFolder folder;
    Testing::CapturingEngineLog engineLog;
    // The title and text of each notification handed to the desktop callback, in the order shown.
    std::vector<std::pair<std::string, std::string>> desktop;
    std::unique_ptr<Sdk::NotificationCenter> center = Open();
    std::unique_ptr<Sdk::NotificationCenter::Scope> scope = std::make_unique<Sdk::NotificationCenter::Scope>(*center);
    // Holds no center of its own, so the same service goes on working after Reopen() has replaced
    // the center.
    NotificationService service{nullptr, std::make_shared<Testing::CapturingLogger>()};

    std::unique_ptr<Sdk::NotificationCenter> Open() {
        return std::make_unique<Sdk::NotificationCenter>(folder.Path(), [this](const std::string& title,
                                                                               const std::string& text) {
            desktop.emplace_back(title, text);
            return true;
        });
    }
    // The next run of the program over the same data folder.
    void Reopen() {
        // The scope ends before its center is replaced. Open() then reads the folder while the old
        // center is still alive, so a test that finds its entries again shows that they were saved
        // when they were made, not when the center was destroyed.
        scope.reset();
        center = Open();
        scope = std::make_unique<Sdk::NotificationCenter::Scope>(*center);
    }
    // A time relative to the test clock, so advancing the clock by the same span lands exactly on
    // it.
    DateTime In(TimeSpan span) const { return clock.UtcNow() + span; }
    std::vector<std::string> PendingTitles() const {
        std::vector<std::string> titles;
        for (const auto& pending : center->Scheduled()) {
            titles.push_back(pending.Content.Title);
        }
        return titles;
    }
};

// The second call under id 7 replaces the first, while id 0 asks for a new id on each call, so
// both entries stay.
TEST_F(Notifications, AnIdReplacesItsPendingNotificationAndIdZeroAlwaysAddsOne) {
    struct Case {
        std::string label;
        int32_t firstId;
        int32_t secondId;
        std::vector<std::string> pending;
    };
    const std::vector<Case> cases{
        {"same id", 7, 7, {"second"}},
        {"id 0 twice", 0, 0, {"first", "second"}},
        {"different ids", 7, 8, {"first", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one center, so what the previous case left pending has to go first.
        center->CancelAllScheduledNotifications();
        service.ScheduleNotification("first", "a", In(TimeSpan::FromHours(1)), c.firstId, String(), String());
        service.ScheduleNotification("second", "b", In(TimeSpan::FromHours(2)), c.secondId, String(), String());
        EXPECT_EQ(PendingTitles(), c.pending);
    }
}

TEST_F(Notifications, TheMainChannelAndDefaultIconsAreUsed) {
    // This overload takes a number of hours instead of a point in time: 3 is expected back as a
    // fire time three hours from now. The empty small icon becomes "icon_0", and the large icon is
    // passed through.
    service.ScheduleNotification("Test Notification", "This is a test notification.", 3, 0, String(), "big");
    ASSERT_EQ(center->Scheduled().size(), 1U);
    const Sdk::ScheduledNotification& pending = center->Scheduled()[0];
    EXPECT_EQ(pending.ChannelId, "main_channel");
    EXPECT_EQ(pending.Content,
              (Sdk::Notification{"Test Notification", "This is a test notification.", "icon_0",
                                 In(TimeSpan::FromHours(3)), "big"}));
    EXPECT_NE(pending.Id, 0) << "the package chose an id";
}

TEST_F(Notifications, SynchronisingAsksForThePermissionOnlyWhenItIsMissing) {
    const auto first = service.SynchronizeWithServers(Platform::CancellationToken());
    // The task is complete on return, without a frame having run, so the result can be read
    // directly.
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_TRUE(first.Result());
    EXPECT_EQ(center->PermissionRequests(), std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
    EXPECT_EQ(center->Channels(), (std::vector<Sdk::NotificationChannel>{
                                      {"main_channel", "Main Channel", Sdk::Importance::High, "Generic notifications"}}));

    Reopen();
    EXPECT_TRUE(service.SynchronizeWithServers(Platform::CancellationToken()).Result());
    EXPECT_TRUE(center->PermissionRequests().empty()) << "granted in the earlier run";
    // Registering the channel again in the second run does not add a second one.
    EXPECT_EQ(center->Channels().size(), 1U);

    // Refused: the answer is not waited for and the channel is registered all the same.
    Sdk::NotificationCenter refusing;
    refusing.GrantOnRequest = false;
    Sdk::NotificationCenter::Scope refusingScope(refusing);
    EXPECT_TRUE(service.SynchronizeWithServers(Platform::CancellationToken()).Result());
    EXPECT_FALSE(refusing.HasUserAuthorizedPermission("android.permission.POST_NOTIFICATIONS"));
    EXPECT_EQ(refusing.Channels().size(), 1U);
}

TEST_F(Notifications, PendingNotificationsSurviveARestartAndShowWhenDue) {
    service.ScheduleNotification("later", "b", In(TimeSpan::FromMinutes(5)), 3, String(), String());
    service.ScheduleNotification("soon", "a", In(TimeSpan::FromMinutes(1)), 0, String(), String());
    Reopen();
    // The pending list keeps the order of scheduling, not of fire time: "soon" is due first and
    // still comes second.
    EXPECT_EQ(PendingTitles(), (std::vector<std::string>{"later", "soon"}));
    engineLog.Clear();

    clock.Advance(TimeSpan::FromMinutes(1));
    // The clock stands exactly on the fire time of "soon", so an entry is due at its time and not
    // only after it.
    center->Update(clock.UtcNow());
    EXPECT_EQ(desktop, (std::vector<std::pair<std::string, std::string>>{{"soon", "a"}}));
    EXPECT_EQ(PendingTitles(), std::vector<std::string>{"later"});
    EXPECT_EQ(center->CheckScheduledNotificationStatus(center->Shown()[0].Id), Sdk::NotificationStatus::Delivered);

    // Without a desktop the notification goes to the log.
    Sdk::NotificationCenter headless(folder.Path());
    // 1 + 4 = 5 minutes, the fire time of "later".
    clock.Advance(TimeSpan::FromMinutes(4));
    headless.Update(clock.UtcNow());
    EXPECT_EQ(engineLog.Lines().back(), (Testing::EngineLogLine{Platform::LogChannel::Info, "Notification 3: later - b"}));
    EXPECT_TRUE(headless.Scheduled().empty());
}

// The state file is outside input: each entry out of range is left out with its reason, the
// valid ones and the rest of the file are kept, and the next id never goes negative.
TEST_F(Notifications, AStateFileWithOutOfRangeEntriesKeepsEveryValidOne) {
    service.ScheduleNotification("kept", "a", In(TimeSpan::FromMinutes(5)), 3, String(), String());
    std::ifstream in(folder.Path() / Sdk::NotificationCenter::FileName);
    auto state = nlohmann::ordered_json::parse(in);
    // Closed before the same file is written again below.
    in.close();
    // Every bad entry is a copy of this valid one with a single member changed, so that member is
    // the only ground for refusing it.
    const auto valid = state["Scheduled"][0];
    struct Bad {
        const char* member;
        nlohmann::ordered_json value;
    };
    // A negative time, one tick past the largest, a time of the wrong type, and an id of 2^32. Cut
    // down to 32 bits, that id would become 0, which has a meaning of its own.
    for (const Bad& bad : {Bad{"FireTimeTicks", -1}, Bad{"FireTimeTicks", Platform::DateTime::MaxTicks + 1},
                           Bad{"FireTimeTicks", "soon"}, Bad{"Id", 4294967296LL}}) {
        auto entry = valid;
        entry[bad.member] = bad.value;
        entry["Title"] = "dropped";
        state["Scheduled"].push_back(entry);
    }
    state["LastId"] = -5;
    std::ofstream(folder.Path() / Sdk::NotificationCenter::FileName) << state.dump(2);
    engineLog.Clear();

    Reopen();
    EXPECT_EQ(PendingTitles(), std::vector<std::string>{"kept"});
    int refusals = 0;
    for (const auto& line : engineLog.Lines()) {
        refusals +=
            line.Channel == Platform::LogChannel::Warning && line.Line.ends_with("; it is left out") ? 1 : 0;
    }
    EXPECT_EQ(refusals, 5) << "four notifications and the last id";
    // Counting on from the stored -5 would give a negative id; with the value refused, the new id
    // is positive.
    EXPECT_GT(center->SendNotification({"next", "b", "", In(TimeSpan::FromMinutes(1)), ""}, "main"), 0);
}

TEST_F(Notifications, CancellingRemovesThePendingOnes) {
    service.ScheduleNotification("a", "a", In(TimeSpan::FromHours(1)), 4, String(), String());
    service.ScheduleNotification("b", "b", In(TimeSpan::FromHours(1)), 5, String(), String());
    service.CancelScheduledNotification(4);
    EXPECT_EQ(PendingTitles(), std::vector<std::string>{"b"});
    service.CancelAllScheduledNotifications();
    // A new center reads the folder, so this shows that the cancellations reached the file too.
    Reopen();
    EXPECT_TRUE(center->Scheduled().empty());
}

// What a crash, a full disk or anyone with the folder may leave: the start goes on without it,
// logs it once and moves the file aside, so the next start does not meet it again.
TEST_F(Notifications, AStateFileThatCannotBeReadIsSetAsideAndTheNextStartIsClean) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        const char* name;
        std::string text;
    };
    // The nested texts are balanced, so only their depth is wrong. An empty file counts as
    // unreadable as well, not as a state without notifications.
    const Case cases[] = {
        {"nested 200,000 deep", nested(200'000)},
        {"nested 200,000 deep in its list", "{\"Scheduled\": " + nested(200'000) + "}"},
        {"not an object", R"([{"Id": 1}])"},
        {"cut off halfway", R"({"LastId": 3, "Scheduled": [{"Id": )"},
        {"empty", ""},
    };
    const auto file = folder.Path() / Sdk::NotificationCenter::FileName;
    const auto aside = folder.Path() / (std::string(Sdk::NotificationCenter::FileName) + ".unreadable-1");
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        engineLog.Clear();
        Reopen();
        EXPECT_TRUE(center->Scheduled().empty()) << c.name;
        std::vector<std::string> errors;
        for (const auto& line : engineLog.Lines()) {
            if (line.Channel == Platform::LogChannel::Error) {
                errors.push_back(line.Line);
            }
        }
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_TRUE(errors[0].starts_with("Notification state " + file.string() + " could not be read (")) << errors[0];
        EXPECT_TRUE(errors[0].ends_with("; moved it to " + aside.string() + ". Starting without it.")) << errors[0];
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        ASSERT_TRUE(std::filesystem::exists(aside)) << c.name;
        // The size matches the text written, so the file was moved and not cut or rewritten.
        EXPECT_EQ(std::filesystem::file_size(aside), c.text.size()) << "kept as it was: " << c.name;

        // Writes a new state file under the old name, which the next start must load without an
        // error.
        service.ScheduleNotification("after", "a", In(TimeSpan::FromMinutes(5)), 3, String(), String());
        engineLog.Clear();
        Reopen();
        EXPECT_EQ(PendingTitles(), std::vector<std::string>{"after"}) << c.name;
        for (const auto& line : engineLog.Lines()) {
            EXPECT_NE(line.Channel, Platform::LogChannel::Error) << c.name << ": " << line.Line;
        }
        // Leaves the folder empty of both files, so the next case finds the ".unreadable-1" name
        // free.
        std::filesystem::remove(file);
        std::filesystem::remove(aside);
    }
}

TEST_F(Notifications, AStateFileBeyondItsBoundIsNotRead) {
    const auto file = folder.Path() / Sdk::NotificationCenter::FileName;
    service.ScheduleNotification("kept", "a", In(TimeSpan::FromMinutes(5)), 3, String(), String());
    // Pads a valid file to one byte past the bound, 16777217 bytes, so its "kept" entry must not
    // be loaded either.
    std::filesystem::resize_file(file, Sdk::NotificationCenter::MaxFileBytes + 1);
    engineLog.Clear();
    Reopen();
    EXPECT_TRUE(center->Scheduled().empty());
    ASSERT_FALSE(engineLog.Lines().empty());
    EXPECT_EQ(engineLog.Lines()[0].Channel, Platform::LogChannel::Error);
    EXPECT_NE(engineLog.Lines()[0].Line.find("it is longer than 16777216 bytes"), std::string::npos)
        << engineLog.Lines()[0].Line;
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable-1"));
}

// Scheduling under an id replaces what is pending under it; a file holding one id twice reads the
// same way, so a due notification is shown once.
TEST_F(Notifications, EntriesOfAStateFileWithOneIdAreOneNotificationTheLaterOne) {
    service.ScheduleNotification("first", "a", In(TimeSpan::FromMinutes(1)), 7, String(), String());
    service.ScheduleNotification("other", "b", In(TimeSpan::FromMinutes(1)), 8, String(), String());
    // Registers the main channel, so that the file has a channel entry to copy below.
    service.SynchronizeWithServers(Platform::CancellationToken());
    std::ifstream in(folder.Path() / Sdk::NotificationCenter::FileName);
    auto state = nlohmann::ordered_json::parse(in);
    in.close();
    // Entry 0 is "first" with id 7; the copy keeps the id, gets a new title and goes to the end of
    // the list.
    auto later = state["Scheduled"][0];
    later["Title"] = "second";
    state["Scheduled"].push_back(later);
    auto channel = state["Channels"][0];
    channel["Name"] = "Renamed";
    state["Channels"].push_back(channel);
    std::ofstream(folder.Path() / Sdk::NotificationCenter::FileName) << state.dump(2);

    Reopen();
    // The earlier entry is dropped and the later one keeps its own place at the end, so "other"
    // now comes first.
    EXPECT_EQ(PendingTitles(), (std::vector<std::string>{"other", "second"}));
    ASSERT_EQ(center->Channels().size(), 1u);
    EXPECT_EQ(center->Channels()[0].Name, "Renamed");
    clock.Advance(TimeSpan::FromMinutes(1));
    center->Update(clock.UtcNow());
    // Both are due at the same minute and are shown in list order, id 7 once.
    EXPECT_EQ(desktop, (std::vector<std::pair<std::string, std::string>>{{"other", "b"}, {"second", "a"}}));
}

TEST_F(Notifications, LogLinesQuoteABoundedPartOfLongTexts) {
    const std::string title(2'000'000, 't');
    service.ScheduleNotification(title, std::string(2'000'000, 'x'), In(TimeSpan::FromMinutes(1)), 3, String(),
                                 String());
    Reopen();
    // A second start over the same folder, without a desktop callback, so it logs the pending
    // entry again and later shows it in the log.
    Sdk::NotificationCenter headless(folder.Path());
    clock.Advance(TimeSpan::FromMinutes(1));
    headless.Update(clock.UtcNow());
    center->Update(clock.UtcNow());
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0].first, title) << "the notification itself is whole";
    int quoted = 0;
    for (const auto& line : engineLog.Lines()) {
        EXPECT_LT(line.Line.size(), 1024u) << line.Line.substr(0, 100);
        quoted += line.Line.find(std::string(256, 't') + "... (2000000 characters)") != std::string::npos ? 1 : 0;
    }
    // 1 when scheduled, 2 when the reopened and the headless center load it, and 1 when the
    // headless center shows it. Each quotes the first 256 characters followed by the full length.
    EXPECT_EQ(quoted, 4) << "scheduled, pending at each of two starts, and shown in the log";
}

TEST_F(Notifications, ManyRefusedEntriesAreCountedNotEachLogged) {
    nlohmann::ordered_json state = {{"Scheduled", nlohmann::ordered_json::array()}};
    for (int i = 0; i < 5000; ++i) {
        // Each entry has an id and nothing else, so all 5000 are refused.
        state["Scheduled"].push_back({{"Id", i}});
    }
    std::ofstream(folder.Path() / Sdk::NotificationCenter::FileName) << state.dump();
    engineLog.Clear();
    Reopen();
    EXPECT_TRUE(center->Scheduled().empty());
    // At most 20 refusals get a line of their own and one more line gives the rest: 5000 - 20 =
    // 4980.
    EXPECT_LE(engineLog.Lines().size(), 21u);
    ASSERT_FALSE(engineLog.Lines().empty());
    EXPECT_TRUE(engineLog.Lines().back().Line.ends_with(": 4980 more entries are left out"))
        << engineLog.Lines().back().Line;
}

}  // namespace
