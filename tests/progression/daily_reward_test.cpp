/*
 * Drives claims on one daily chest through a settable clock and a fake advert service, then
 * compares the stored record, the claim events, the advert placements and the log. A reward day of
 * this chest starts at 06:00 and offers a free claim first and an advert claim after it. The
 * fixture synchronizes the player before it subscribes the event recorder, and the tests then move
 * the clock and claim in turn. Tests that need an advert still running keep its completion source
 * and answer it themselves.
 */
#include <gtest/gtest.h>

#include "progression/progression_fixture.h"

namespace {

using Korvel::Models::DailyRewardConfiguration;
using Korvel::Models::DailyRewardData;
using Korvel::Models::StoreDailyRewardModel;
using Korvel::Shared::ResultType;
using Testing::Minutes;
using Testing::Utc;

class DailyRewardTest : public Testing::ProgressionFixture {
protected:
    Testing::EventRecorder<DailyRewardData> claims;
    // Keeps the subscription for the whole test. Members are destroyed in reverse order, so it
    // goes before the recorder it feeds.
    std::shared_ptr<Korvel::Views::ListenerSubscription<DailyRewardData>> subscription;

    void SetUp() override {
        ProgressionFixture::SetUp();
        Synchronize();
        subscription = player->SubscribeToDailyRewardClaimedEvent(claims.Listener());
    }
    // Reads the record again on each call, so an expectation sees what the last claim stored.
    StoreDailyRewardModel Chest() {
        return database->GetOrDefault<StoreDailyRewardModel>("QmDailyRewardChest", "test");
    }
    void At(Platform::DateTime time) {
        // The frame's own step lands the clock exactly on `time`.
        clock.SetUtcNow(time - frameTime);
        RunFrames(1);
    }
    // Waits for the whole claim, advert included. Tests with an open advert call
    // TryClaimDailyReward directly and keep the task instead.
    bool Claim() { return Await(player->TryClaimDailyReward("QmDailyRewardChest", none)); }
};

TEST_F(DailyRewardTest, TheRewardDayTimeline) {
    const Platform::DateTime dayStart = Utc(2024, 3, 9, 6);
    // 04:00: free, booked to the reward day that began yesterday at 06:00.
    EXPECT_TRUE(Chest().IsFreeClaimAvailable(clock.UtcNow()));
    EXPECT_TRUE(Claim());
    EXPECT_EQ(Chest().LastFreeClaimed(), dayStart);
    EXPECT_TRUE(ads->Placements.empty());

    // 05:00: only the advert claim.
    At(Utc(2024, 3, 10, 5));
    EXPECT_FALSE(Chest().IsFreeClaimAvailable(clock.UtcNow()));
    EXPECT_TRUE(Chest().IsRewardedClaimAvailable(clock.UtcNow()));
    EXPECT_TRUE(Claim());
    EXPECT_EQ(Chest().LastAdClaimed(), dayStart);
    EXPECT_EQ(ads->Placements, (std::vector<std::string>{"StoreDailyRewardClaim"}));

    // 05:30: nothing until 06:00.
    At(Utc(2024, 3, 10, 5, 30));
    EXPECT_EQ(Chest().GetTimeLeftUntilReset(clock.UtcNow()).Value(), Minutes(30));
    logger->Clear();
    EXPECT_FALSE(Claim());
    logger->ExpectLines(
        {"[TryClaimDailyReward]: Tried to claim daily reward when it was not available: time left 00:30:00"});

    // 06:00: free again; the advert only after it.
    At(Utc(2024, 3, 10, 6));
    EXPECT_TRUE(Chest().IsFreeClaimAvailable(clock.UtcNow()));
    EXPECT_FALSE(Chest().IsRewardedClaimAvailable(clock.UtcNow()));
    EXPECT_TRUE(Claim());
    EXPECT_EQ(Chest().LastFreeClaimed(), Utc(2024, 3, 10, 6));
    EXPECT_TRUE(Chest().IsRewardedClaimAvailable(clock.UtcNow()));

    // Three of the four attempts succeeded: free, advert, free. The refusal at 05:30 must not
    // publish an event.
    ASSERT_EQ(claims.Events.size(), 3U);
    EXPECT_EQ(claims.Events[0].RewardMergeItemIds,
              Platform::List<Platform::String>({"DailyRewardChestMergeChain+DailyRewardChestMergeItem1"}));
    EXPECT_EQ(claims.Events[2].DailyRewardModel, Chest());
}

TEST_F(DailyRewardTest, AFractionalResetHour) {
    // Hour 7.5 is 07:30. 08:00 lies in the day begun that morning, while 07:29 is a minute early
    // and still belongs to March 9.
    const DailyRewardConfiguration configuration{"X+X1", 7.5F};
    EXPECT_EQ(StoreDailyRewardModel::RewardDayStart(configuration, Utc(2024, 3, 10, 8)),
              Utc(2024, 3, 10, 7, 30));
    EXPECT_EQ(StoreDailyRewardModel::RewardDayStart(configuration, Utc(2024, 3, 10, 7, 29)),
              Utc(2024, 3, 9, 7, 30));
}

TEST_F(DailyRewardTest, AFailedAdvertChangesNothing) {
    EXPECT_TRUE(Claim());
    At(Utc(2024, 3, 10, 5));
    const StoreDailyRewardModel before = Chest();
    // One scripted failure. The last claim of the test succeeds without a new script.
    ads->Script = {ResultType::GenericError};
    logger->Clear();
    EXPECT_FALSE(Claim());
    EXPECT_EQ(Chest(), before);
    EXPECT_EQ(claims.Events.size(), 1U);
    logger->ExpectLines({"[TryClaimDailyReward]: Unable to claim daily reward with ad: GenericError",
                         "[TryClaimDailyReward]: Unable to claim daily reward"});
    // The player may try again at once.
    EXPECT_TRUE(Claim());
}

TEST_F(DailyRewardTest, TheRecordIsWrittenBeforeTheListenersStart) {
    Platform::DateTime seen;
    // The listener reads the database while the claim is still running, so it would see the old
    // value if the record were stored after the event.
    auto early = player->SubscribeToDailyRewardClaimedEvent(
        Korvel::Views::Listener<DailyRewardData>([&](DailyRewardData, Platform::CancellationToken) {
            seen = Chest().LastFreeClaimed();
            return Platform::FromResult(true);
        }));
    EXPECT_TRUE(Claim());
    EXPECT_EQ(seen, Utc(2024, 3, 9, 6));
}

TEST_F(DailyRewardTest, TwoAdvertClaimsThatOverlapBookOnlyOnce) {
    EXPECT_TRUE(Claim());
    At(Utc(2024, 3, 10, 5));
    ads->Pending.emplace();
    // This copy outlives the fake's own use of the source and ends the first advert later, after
    // the second claim has finished.
    auto pending = *ads->Pending;
    const Platform::Task<bool> first = player->TryClaimDailyReward("QmDailyRewardChest", none);
    logger->SilenceContaining("Unable to claim daily reward");
    EXPECT_TRUE(Claim());
    pending.TrySetResult(Testing::FakeAdService::Answer(ResultType::Succeeded));
    // The late advert finds the day's advert claim already booked, so the two events are the free
    // claim and the second call's.
    EXPECT_FALSE(Await(first));
    EXPECT_EQ(claims.Events.size(), 2U);
}

TEST_F(DailyRewardTest, AnAdvertEndingAfterTheResetHourPaysTheClaimItWasOfferedFor) {
    EXPECT_TRUE(Claim());
    At(Utc(2024, 3, 10, 5, 58));
    ads->Pending.emplace();
    auto pending = *ads->Pending;
    const Platform::Task<bool> claim = player->TryClaimDailyReward("QmDailyRewardChest", none);
    // The press was at 05:58 and the advert ends at 06:01, so the reset hour passes while the
    // claim is open.
    At(Utc(2024, 3, 10, 6, 1));
    pending.TrySetResult(Testing::FakeAdService::Answer(ResultType::Succeeded));

    EXPECT_TRUE(Await(claim));
    EXPECT_EQ(Chest().LastAdClaimed(), Utc(2024, 3, 9, 6)) << "booked to the day of the press";
    EXPECT_EQ(claims.Events.size(), 2U);
    EXPECT_TRUE(Claim()) << "the new day's free claim is still there";
    EXPECT_EQ(Chest().LastFreeClaimed(), Utc(2024, 3, 10, 6));
}

TEST_F(DailyRewardTest, AnUnknownChestIsRefused) {
    logger->Clear();
    EXPECT_FALSE(Await(player->TryClaimDailyReward("NoSuchChest", none)));
    EXPECT_TRUE(claims.Events.empty());
}

}  // namespace
