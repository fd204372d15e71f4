/*
 * Presses adverts on three streaks at chosen seconds of a manual clock and checks what each press
 * pays, stores and publishes. A press goes through the fixture's streak service to the fake advert
 * service; its result is then read back from the database record, the resource balance and the
 * recorded step events. The tests share one time origin, so every second given to a press counts
 * from there. The records must be synchronised before the first press, and the listener subscribed
 * before it, or the step goes unrecorded.
 */
#include <gtest/gtest.h>

#include "progression/progression_fixture.h"

namespace {

using Korvel::Models::AdStreakEventData;
using Korvel::Models::AdStreakModel;
using Korvel::Shared::ResultType;
using Testing::Seconds;

class AdStreakServiceTest : public Testing::ProgressionFixture {
protected:
    Testing::EventRecorder<AdStreakEventData> steps;
    // Declared after the recorder, so it is destroyed first, while the recorder its listener came
    // from still exists.
    std::shared_ptr<Korvel::Views::ListenerSubscription<AdStreakEventData>> subscription;
    // Second zero for PressAt. A test that rebuilds the services has to take it again from the
    // clock.
    Platform::DateTime start;

    void SetUp() override {
        ProgressionFixture::SetUp();
        Synchronize();
        subscription = streaks->SubscribeToAdStreakEvents(steps.Listener());
        start = clock.UtcNow();
    }
    // Returns the record by value, so a result kept in a variable is a snapshot that later presses
    // leave alone.
    AdStreakModel Streak(const char* id) { return database->GetOrDefault<AdStreakModel>(id, "test"); }
    // Runs a press at start + `seconds` on the trusted clock.
    bool PressAt(const char* id, int64_t seconds) {
        // The clock is set one frame early because the frame that follows moves it on by that
        // much. The press then falls exactly on the second, which the 4199 and 4200 cases depend
        // on.
        clock.SetUtcNow(start + Seconds(seconds) - frameTime);
        RunFrames(1);
        return Await(streaks->TryStartOrContinueStreak(id, none));
    }
};

TEST_F(AdStreakServiceTest, SynchronisationCreatesTheThreeRecordsOnce) {
    std::vector<std::string> ids;
    for (const AdStreakModel& model : database->GetAll<AdStreakModel>("test")) {
        ids.push_back(model.ID.Value());
        // A new record equals one built from its id alone, so creation sets no progress and no
        // times.
        EXPECT_EQ(model, AdStreakModel(model.ID));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"QmEnergyAdStreak", "QmCashAdStreak", "QmGemAdStreak"}));
    EXPECT_TRUE(PressAt("QmGemAdStreak", 0));
    const AdStreakModel pressed = Streak("QmGemAdStreak");
    // The second synchronisation runs over a record that already has progress; it must leave it as
    // the press stored it rather than create it afresh.
    EXPECT_TRUE(Await(streaks->SynchronizeWithServers(none)));
    EXPECT_EQ(Streak("QmGemAdStreak"), pressed);
}

TEST_F(AdStreakServiceTest, TheStreakTimelines) {
    struct Press {
        // Seconds after the case's start. Presses run in list order, so these have to rise.
        int64_t at;
        bool paid;
        // Progress in the database after the press. The third step of a streak stores 0, not 3,
        // since a finished streak starts over.
        int32_t storedProgress;
    };
    struct Case {
        const char* id;
        const char* resource;
        std::vector<Press> presses;
    };
    // Energy: no skip, cooldown from the window's end. Cash: skip, cooldown from the last step.
    const std::vector<Case> cases = {
        {"QmEnergyAdStreak",
         "QmEnergy",
         {{0, true, 1}, {100, true, 2}, {200, true, 0}, {4199, false, 0}, {4200, true, 1}}},
        {"QmCashAdStreak",
         "QmCash",
         {{0, true, 1}, {100, true, 2}, {200, true, 0}, {3799, false, 0}, {3800, true, 1}}},
        // The window closes with two adverts counted: the stored progress stays 2 but counts as 0.
        {"QmGemAdStreak",
         "QmGems",
         {{0, true, 1}, {100, true, 2}, {601, false, 2}, {4199, false, 2}, {4200, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Build();
        Synchronize();
        subscription = streaks->SubscribeToAdStreakEvents(steps.Listener());
        // Recorder and placement list are emptied for each case, so that front() and the counts
        // below see this streak alone.
        steps.Events.clear();
        ads->Placements.clear();
        start = clock.UtcNow();
        int shown = 0;
        int32_t paidTotal = 0;
        const int32_t before = Amount(c.resource);
        for (const Press& press : c.presses) {
            SCOPED_TRACE(press.at);
            EXPECT_EQ(PressAt(c.id, press.at), press.paid);
            EXPECT_EQ(Streak(c.id).Progress, press.storedProgress);
            shown += press.paid ? 1 : 0;
            if (press.paid) {
                // The newest event belongs to this press just when it paid; after a refused press
                // back() would still be the step before. Energy adds up to 10 + 20 + 30 + 10 = 70.
                paidTotal += steps.Events.back().Amount;
            }
        }
        EXPECT_EQ(static_cast<int>(ads->Placements.size()), shown);
        EXPECT_EQ(ads->Placements.front(), std::string("StoreAdStreak_") + c.id);
        EXPECT_EQ(Amount(c.resource), before + paidTotal);
        // The lifetime count goes on when the streak wraps or lapses: 4 for energy and cash, 3 for
        // gems.
        EXPECT_EQ(Streak(c.id).LifetimeTotalProgress, shown);
        EXPECT_EQ(steps.Events.front(), AdStreakEventData(c.id, c.resource, 10, 0, 1, 3));
        // The last press of each case comes after the cooldown, so it is paid as a first step
        // again.
        EXPECT_EQ(steps.Events.back().Amount, 10);
        start = clock.UtcNow() + Seconds(5000);
    }
}

// The third event reports progress 3 of 3, although the record is back at 0 by then: events carry
// the step reached, not the stored value.
TEST_F(AdStreakServiceTest, StepEventsReportTheProgressBeforeAndAfter) {
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 0));
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 10));
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 20));
    EXPECT_EQ(steps.Events, (std::vector<AdStreakEventData>{{"QmEnergyAdStreak", "QmEnergy", 10, 0, 1, 3},
                                                            {"QmEnergyAdStreak", "QmEnergy", 20, 1, 2, 3},
                                                            {"QmEnergyAdStreak", "QmEnergy", 30, 2, 3, 3}}));
}

TEST_F(AdStreakServiceTest, AFailedAdvertChangesNothing) {
    EXPECT_TRUE(PressAt("QmCashAdStreak", 0));
    const AdStreakModel before = Streak("QmCashAdStreak");
    const int32_t cash = Amount("QmCash");
    ads->Script = {ResultType::UserCancelled};
    EXPECT_FALSE(PressAt("QmCashAdStreak", 50));
    // The whole record is compared, so a cancelled advert may not move the window or the cooldown
    // either.
    EXPECT_EQ(Streak("QmCashAdStreak"), before);
    EXPECT_EQ(Amount("QmCash"), cash);
    EXPECT_EQ(steps.Events.size(), 1U);
}

TEST_F(AdStreakServiceTest, AnAdvertEndingAfterTheWindowClosedPaysTheStepItWasOfferedFor) {
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 0));
    const int32_t energy = Amount("QmEnergy");
    clock.SetUtcNow(start + Seconds(590) - frameTime);
    RunFrames(1);
    ads->Pending.emplace();
    // Copied before the press, so the test keeps a handle with which to finish the advert later.
    auto pending = *ads->Pending;
    // PressAt would wait for the press to end, and this one cannot end before the advert is
    // answered below.
    const Platform::Task<bool> press = streaks->TryStartOrContinueStreak("QmEnergyAdStreak", none);
    clock.SetUtcNow(start + Seconds(620) - frameTime);
    RunFrames(1);
    pending.TrySetResult(Testing::FakeAdService::Answer(ResultType::Succeeded));

    EXPECT_TRUE(Await(press));
    // The window opened at 0 and closes at 600. The advert starts at 590 and ends at 620, yet it
    // pays the second step, 20, and not a new first step of 10.
    EXPECT_EQ(Amount("QmEnergy"), energy + 20);
    EXPECT_EQ(Streak("QmEnergyAdStreak").LifetimeTotalProgress, 2);
    EXPECT_EQ(steps.Events.back(), (AdStreakEventData{"QmEnergyAdStreak", "QmEnergy", 20, 1, 2, 3}));
}

TEST_F(AdStreakServiceTest, OverlappingPressesBothCount) {
    ads->Pending.emplace();
    auto pending = *ads->Pending;
    const Platform::Task<bool> first = streaks->TryStartOrContinueStreak("QmGemAdStreak", none);
    // The second press runs to its end while the first still waits for its advert, so the held
    // answer applies to one advert.
    EXPECT_TRUE(Await(streaks->TryStartOrContinueStreak("QmGemAdStreak", none)));
    pending.TrySetResult(Testing::FakeAdService::Answer(ResultType::Succeeded));
    EXPECT_TRUE(Await(first));
    EXPECT_EQ(Streak("QmGemAdStreak").Progress, 2);
    EXPECT_EQ(Streak("QmGemAdStreak").LifetimeTotalProgress, 2);
    // A balance of 10, then steps of 10 and 20. Had both presses been paid as the first step, this
    // would be 30.
    EXPECT_EQ(Amount("QmGems"), 10 + 10 + 20);
}

TEST_F(AdStreakServiceTest, ResetKeepsTheLifetimeCountAndTimesMoveOnlyWhilePositive) {
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 0));
    AdStreakModel model = Streak("QmEnergyAdStreak");
    EXPECT_TRUE(Await(streaks->ReduceAdStreakCooldown("QmEnergyAdStreak", Seconds(60), none)));
    EXPECT_EQ(Streak("QmEnergyAdStreak").CooldownEndTime(), model.CooldownEndTime() - Seconds(60));
    EXPECT_EQ(Streak("QmEnergyAdStreak").StreakStartedTime(), model.StreakStartedTime() - Seconds(60));
    // The end already lies 60 seconds earlier, so taking off its full original value would give a
    // negative time. The call still succeeds and the end stays where it was.
    EXPECT_TRUE(Await(streaks->ReduceAdStreakCooldown(
        "QmEnergyAdStreak", Platform::TimeSpan::FromTicks(model.CooldownEndTimeTicks), none)));
    EXPECT_EQ(Streak("QmEnergyAdStreak").CooldownEndTime(), model.CooldownEndTime() - Seconds(60));

    EXPECT_TRUE(Await(streaks->ResetAdStreak("QmEnergyAdStreak", none)));
    model = Streak("QmEnergyAdStreak");
    EXPECT_EQ(model.Progress, 0);
    EXPECT_EQ(model.StreakStartedTimeTicks, 0);
    EXPECT_EQ(model.CooldownEndTimeTicks, 0);
    EXPECT_EQ(model.LifetimeTotalProgress, 1);
    EXPECT_FALSE(Await(streaks->ResetAdStreak("NoSuchStreak", none)));
}

TEST_F(AdStreakServiceTest, UnknownStreaksAndShortenedConfigurationsAreRefused) {
    logger->Clear();
    EXPECT_FALSE(Await(streaks->TryStartOrContinueStreak("NoSuchStreak", none)));
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 0));
    EXPECT_TRUE(PressAt("QmEnergyAdStreak", 1));
    // The streak stands at 2 and the list now has one step, so there is no step to pay. The press
    // sees the change without a new synchronisation.
    configurationAsset->Configuration.AdStreakConfigurations[0].Steps =
        Platform::Array<Korvel::Models::AdStreakConfigurationStep>({{10}});
    EXPECT_FALSE(PressAt("QmEnergyAdStreak", 2));
    logger->ExpectLines(
        {"[TryStartOrContinueStreak]: Could not find ad streak configuration with id NoSuchStreak",
         "[TryStartOrContinueStreak]: AdStreakModel QmEnergyAdStreak has invalid progress 2, 2"});
}

}  // namespace
