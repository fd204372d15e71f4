/*
 * Checks the life of the stored player: creation or repair at start-up, saving to the device,
 * spending and gaining resources, and energy that recharges over time. A test usually writes a
 * stored player, synchronises, which also starts the recharge loop, then changes resources or
 * moves the clock and reads the result back. What is written before the synchronisation is what
 * start-up finds, so that order matters. RunFor lets the loop work as time passes, while advancing
 * the clock and then restarting stands for time away from the game.
 */
#include <gtest/gtest.h>

#include <regex>

#include "progression/progression_fixture.h"

namespace {

using Korvel::Models::LevelUpData;
using Korvel::Models::PlayerModel;
using Korvel::Models::QmResourceModel;
using Korvel::Models::ResourceChangedData;
using Testing::Minutes;
using Testing::Seconds;

class PlayerServiceTest : public Testing::ProgressionFixture {
protected:
    // The order is worth checking because a changed resource moves to the end of the player's
    // list.
    std::vector<std::string> ResourceOrder() {
        std::vector<std::string> ids;
        for (const QmResourceModel& resource : Player().Resources) {
            ids.push_back(resource.ID.Value());
        }
        return ids;
    }
    // A player as a saved game would hold one.
    PlayerModel StoredPlayer(int32_t energy, Platform::DateTime lastRecharge, int32_t gems = 10) {
        // Only energy gets a recharge maximum, 30; cash and gems have 0. The level is 1 with no
        // experience.
        PlayerModel model("Player 12345", 1, 0);
        model.Resources = Platform::Array<QmResourceModel>({
            QmResourceModel("QmCash", 100, 0, Platform::DateTime()),
            QmResourceModel("QmGems", gems, 0, Platform::DateTime()),
            QmResourceModel("QmEnergy", energy, 30, lastRecharge),
        });
        return model;
    }
};

TEST_F(PlayerServiceTest, FreshStartCreatesThePlayerWithTheStartingResourcesAndTheChest) {
    Synchronize();
    const PlayerModel model = Player();
    // regex_match must cover the whole name: five digits without a leading zero, so 10000 to
    // 99999.
    EXPECT_TRUE(std::regex_match(model.Name.Value(), std::regex("Player [1-9][0-9]{4}")))
        << model.Name.Value();
    EXPECT_EQ(model.Level, 1);
    EXPECT_EQ(model.Experience, 0);
    EXPECT_EQ(model.QuestsCompleted, 0);
    EXPECT_EQ(model.ExperienceToNextLevel.Value(), 100);
    EXPECT_EQ(ResourceOrder(), (std::vector<std::string>{"QmCash", "QmGems", "QmEnergy"}));
    EXPECT_EQ(Amount("QmCash"), 100);
    EXPECT_EQ(Amount("QmGems"), 10);
    const QmResourceModel energy = model.GetResource("QmEnergy").Value();
    EXPECT_EQ(energy.Amount, 30);
    EXPECT_EQ(energy.RechargeMax, 30);
    // A new player starts full, with the recharge time set to the moment of creation.
    EXPECT_EQ(energy.LastRechargeTime(), clock.UtcNow());
    EXPECT_EQ(LastProperty("CashResource"), 100);
    EXPECT_EQ(LastProperty("GemResource"), 10);
    EXPECT_EQ(LastProperty("EnergyResource"), 30);
    const auto chest =
        database->GetOrDefault<Korvel::Models::StoreDailyRewardModel>("QmDailyRewardChest", "test");
    EXPECT_EQ(chest.Id().Value(), "QmDailyRewardChest");
    EXPECT_EQ(chest.LastFreeClaimedTicks, 0);
    EXPECT_EQ(chest.LastAdClaimedTicks, 0);
}

TEST_F(PlayerServiceTest, ASecondSynchronisationChangesNothingAndStartsNoSecondLoop) {
    Synchronize();
    const PlayerModel first = Player();
    // A copy of the task is kept, so that the comparison below can tell the first loop from one
    // started by the second call.
    const Platform::Task<bool> loop = *player->ReplenishEnergyTask;
    EXPECT_TRUE(Await(player->SynchronizeWithServers(game->Token())));
    EXPECT_EQ(Player(), first);
    EXPECT_TRUE(*player->ReplenishEnergyTask == loop);
}

TEST_F(PlayerServiceTest, EmptyResourcesAreRefilledKeepingNameLevelAndExperience) {
    PlayerModel stored("Player 55555", 3, 42);
    stored.Resources = Platform::Array<QmResourceModel>::Empty();
    // Written before Synchronize, so start-up finds a player that exists but has no resources.
    WritePlayer(stored);
    Synchronize();
    const PlayerModel model = Player();
    EXPECT_EQ(model.Name.Value(), "Player 55555");
    EXPECT_EQ(model.Level, 3);
    EXPECT_EQ(model.Experience, 42);
    EXPECT_EQ(ResourceOrder(), (std::vector<std::string>{"QmCash", "QmGems", "QmEnergy"}));
}

TEST_F(PlayerServiceTest, MissingConfigurationAnswersFalseAndStartsNothing) {
    assets->Assets.clear();
    // Called directly, because the answer itself is checked here.
    EXPECT_FALSE(Await(player->SynchronizeWithServers(game->Token())));
    EXPECT_FALSE(player->ReplenishEnergyTask.has_value());
    // Still equal to a default model: no half-made player was stored.
    EXPECT_EQ(Player(), PlayerModel{});
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1U);
}

TEST_F(PlayerServiceTest, TheTutorialGateDecidesWhatReachesTheDevice) {
    struct Case {
        int ftue;
        bool saveCurrentState;
        bool onDevice;
    };
    // Before the tutorial is completed a change stays in memory unless SaveCurrentState is called.
    // Once it is completed, the change itself reaches the device.
    for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "ftue " << c.ftue << " save " << c.saveCurrentState);
        // Data saved by one case would otherwise be found by the next.
        Await(saving->DeleteAllData(none));
        SetTutorialCompleted(c.ftue != 0);
        Synchronize();
        EXPECT_TRUE(Await(player->GiveTakeResource("QmCash", 5, none, false)));
        if (c.saveCurrentState) {
            EXPECT_TRUE(Await(player->SaveCurrentState(none)));
        }
        const Platform::String json = Await(saving->GetSavedJson("PlayerModel", none));
        EXPECT_EQ(!json.IsNullOrEmpty(), c.onDevice);
        if (c.onDevice) {
            // The saved text must carry this exact type name, so renaming the type changes the
            // save format.
            EXPECT_NE(json.Value().find("\"$type\": \"Korvel.Models.PlayerModel, Korvel.Views.Engine\""),
                      std::string::npos)
                << json.Value();
            const auto saved = Await(saving->GetSavedData<PlayerModel>("PlayerModel", none));
            EXPECT_EQ(saved.Value(), Player());
        }
        // The gain counts in memory in all three cases, saved or not.
        EXPECT_EQ(Amount("QmCash") > 100, true);
        // New services for the next case; the first one uses those the fixture already built.
        Build();
    }
}

TEST_F(PlayerServiceTest, SpendsAndGainsWithTheirEvents) {
    Synchronize();
    Testing::EventRecorder<ResourceChangedData> events;
    auto subscription = player->SubscribeToResourceChangedEvent(events.Listener());
    // Replaces the player made by the synchronisation, so the spend starts from 5 gems.
    WritePlayer(StoredPlayer(30, clock.UtcNow(), 5));

    EXPECT_TRUE(Await(player->GiveTakeResource("QmGems", -3, none, false)));
    EXPECT_EQ(Amount("QmGems"), 2);
    // The event carries the new amount and then the signed change: 5 - 3 = 2, so 2 and -3.
    EXPECT_EQ(events.Events, (std::vector<ResourceChangedData>{{"QmGems", 2, -3}}));
    EXPECT_EQ(LastProperty("GemResource"), 2);
    EXPECT_EQ(ResourceOrder(), (std::vector<std::string>{"QmCash", "QmEnergy", "QmGems"}));

    // A change of zero succeeds but raises no event and leaves the order alone.
    EXPECT_TRUE(Await(player->GiveTakeResource("QmCash", 0, none, false)));
    EXPECT_EQ(events.Events.size(), 1U);
    EXPECT_EQ(ResourceOrder(), (std::vector<std::string>{"QmCash", "QmEnergy", "QmGems"}));

    EXPECT_TRUE(Await(player->GiveTakeResource("QmCash", 25, none, false)));
    EXPECT_EQ(Amount("QmCash"), 125);
    EXPECT_EQ(events.Events.back(), ResourceChangedData("QmCash", 125, 25));
    EXPECT_EQ(ResourceOrder(), (std::vector<std::string>{"QmEnergy", "QmGems", "QmCash"}));
}

TEST_F(PlayerServiceTest, ATakeBeyondTheBalanceIsRefused) {
    Synchronize();
    Testing::EventRecorder<ResourceChangedData> events;
    auto subscription = player->SubscribeToResourceChangedEvent(events.Listener());
    const PlayerModel before = Player();
    // The balance is 10, so 11 is refused while the 10 taken below is allowed and leaves 0. A
    // refusal changes nothing and raises no event.
    EXPECT_FALSE(Await(player->GiveTakeResource("QmGems", -11, none, false)));
    // A resource the player lacks cannot be taken from, whereas giving one adds it.
    EXPECT_FALSE(Await(player->GiveTakeResource("Unknown", -1, none, false)));
    EXPECT_EQ(Player(), before);
    EXPECT_TRUE(events.Events.empty());
    EXPECT_TRUE(Await(player->GiveTakeResource("QmGems", -10, none, false)));
    EXPECT_EQ(Amount("QmGems"), 0);
}

TEST_F(PlayerServiceTest, GivingAResourceThePlayerLacksAddsItWithAWarning) {
    Synchronize();
    logger->Clear();
    EXPECT_TRUE(Await(player->GiveTakeResource("QmStars", 4, none, false)));
    EXPECT_EQ(Amount("QmStars"), 4);
    logger->ExpectLines(
        {"[GiveTakeResource]: Giving resource QmStars to player that they didn't have yet - is this "
         "intended?"});
}

TEST_F(PlayerServiceTest, CanRefillEnergyWithHC) {
    struct Case {
        int32_t gems;
        bool can;
    };
    Synchronize();
    for (const Case& c : {Case{5, true}, Case{4, false}, Case{6, true}}) {
        WritePlayer(StoredPlayer(0, clock.UtcNow(), c.gems));
        // The answer pairs whether the player can pay with the price. The price is 5 and exactly 5
        // gems are enough; with 4 the price is still reported.
        EXPECT_EQ(Await(player->CanRefillEnergyWithHC(none)), std::make_pair(c.can, 5)) << c.gems;
    }
    assets->Assets.clear();
    // Without the configuration there is no price to report, hence false and 0.
    EXPECT_EQ(Await(player->CanRefillEnergyWithHC(none)), std::make_pair(false, 0));
}

TEST_F(PlayerServiceTest, CatchUpAtStartThenOneUnitPerInterval) {
    // 30 units over an hour: one every 2 minutes. 7 minutes after the last step with 20 energy:
    // 3 units at once, the next one minute later.
    WritePlayer(StoredPlayer(20, clock.UtcNow() - Minutes(7)));
    Synchronize();
    // Three steps use 6 of the 7 minutes. The odd minute is kept, so the later steps fall 1 and 3
    // minutes after the start.
    EXPECT_EQ(Amount("QmEnergy"), 23);
    RunFor(Seconds(59));
    EXPECT_EQ(Amount("QmEnergy"), 23);
    // 61 seconds have now passed, just beyond the step at 60.
    RunFor(Seconds(2));
    EXPECT_EQ(Amount("QmEnergy"), 24);
    RunFor(Minutes(2));
    EXPECT_EQ(Amount("QmEnergy"), 25);
}

TEST_F(PlayerServiceTest, CatchUpIsCappedAndLeavesEnergyAboveTheMaximum) {
    struct Case {
        int32_t energy;
        int32_t expected;
    };
    for (const Case& c : {Case{2, 30}, Case{30, 30}, Case{45, 45}}) {
        SCOPED_TRACE(c.energy);
        Build();
        // A day is worth 720 units at one per 2 minutes, far more than the 28 that fit on top of
        // 2. Amounts of 30 and 45 are neither raised nor cut.
        const Platform::DateTime lastRecharge = clock.UtcNow() - Minutes(24 * 60);
        WritePlayer(StoredPlayer(c.energy, lastRecharge));
        Synchronize();
        EXPECT_EQ(Amount("QmEnergy"), c.expected);
        RunFor(Minutes(5));
        EXPECT_EQ(Amount("QmEnergy"), c.expected);
        if (c.energy >= 30) {
            // Nothing was given, so the time of the last step stays where it was.
            EXPECT_EQ(Player().GetResource("QmEnergy").Value().LastRechargeTime(), lastRecharge);
        }
    }
}

TEST_F(PlayerServiceTest, EnergyRechargesAcrossARestartFromTheSavedTime) {
    // With the tutorial completed, changes reach the device, and the restart reads them from
    // there.
    SetTutorialCompleted(true);
    Synchronize();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Await(player->GiveTakeResource("QmEnergy", -1, none, false)));
    }
    EXPECT_EQ(Amount("QmEnergy"), 20);
    // The first spend below the maximum started the recharge clock, here at once after creation, so
    // the whole absence counts.
    clock.Advance(Minutes(9));
    Restart();
    // 9 minutes give four units of 2 minutes, with one minute left over. The 61 seconds below
    // complete the fifth.
    EXPECT_EQ(Amount("QmEnergy"), 24);
    RunFor(Minutes(1) + Seconds(1));
    EXPECT_EQ(Amount("QmEnergy"), 25);
}

TEST_F(PlayerServiceTest, ARestartRightAfterASpendFromFullGivesNothingBack) {
    // Hours at full energy earn nothing: the recharge clock starts with the spend.
    SetTutorialCompleted(true);
    // Five hours would be worth 150 units, so if the clock still ran from this time, the restart
    // would refill everything just spent.
    WritePlayer(StoredPlayer(30, clock.UtcNow() - Minutes(5 * 60)));
    Synchronize();
    EXPECT_TRUE(Await(player->GiveTakeResource("QmEnergy", -30, none, false)));
    clock.Advance(Seconds(10));
    Restart();
    EXPECT_EQ(Amount("QmEnergy"), 0);
    clock.Advance(Minutes(5));
    Restart();
    // 310 seconds since the spend hold two full steps of 120 seconds, with 70 left over.
    EXPECT_EQ(Amount("QmEnergy"), 2) << "five minutes after the spend earn two units of two minutes";
}

TEST_F(PlayerServiceTest, ATickAndASpendInTheSameFramesBothCount) {
    // Every configuration load takes a few frames, so the tick and the spend overlap.
    WritePlayer(StoredPlayer(20, clock.UtcNow()));
    Synchronize();
    // Set after the synchronisation, so start-up does not run with the slow loads.
    assets->LoadFrames = 5;
    // Stops two frames before the step is due. The spend begins now and needs longer than that for
    // its load, so the step falls inside it.
    RunFor(Minutes(2) - frameTime - frameTime);
    const Platform::Task<bool> spend = player->GiveTakeResource("QmEnergy", -4, none, false);
    EXPECT_TRUE(Await(spend));
    RunFrames(10);
    // 17. Had either side written back an amount read before the other's change, the result would
    // be 16 or 21.
    EXPECT_EQ(Amount("QmEnergy"), 20 + 1 - 4);
}

TEST_F(PlayerServiceTest, ARechargeMaximumOfZeroIsLoggedAndSkipped) {
    // With a maximum of 30 the hour gives 120 seconds per unit; a maximum of 0 leaves nothing to
    // divide by.
    configurationAsset->Configuration.ResourceRechargeConfigurations =
        Platform::Array<Korvel::Models::ResourceRechargeConfiguration>({{"QmEnergy", 0, 3600}});
    Synchronize();
    RunFrames(2);
    // An ASSERT, so that Result is not read from an unfinished task.
    ASSERT_TRUE(player->ReplenishEnergyTask->IsCompleted());
    EXPECT_FALSE(player->ReplenishEnergyTask->Result());
    EXPECT_EQ(
        logger->Lines(Korvel::Shared::LoggingLevel::Error),
        (std::vector<std::string>{"[ReplenishResource]: Recharge of QmEnergy skipped: RechargeMax 0 and "
                                  "RechargeTimeSeconds 3600 give no time per unit"}));
    // A new player's energy starts at the configured maximum, which is 0 here.
    EXPECT_EQ(Amount("QmEnergy"), 0);
}

TEST_F(PlayerServiceTest, TheRechargeLoopEndsWithTheGame) {
    Synchronize();
    const Platform::Task<bool> loop = *player->ReplenishEnergyTask;
    game->Cancel();
    RunFrames(2);
    // The loop runs on the game's token, so it ends as cancelled and not with a result.
    EXPECT_TRUE(loop.IsCanceled());
}

}  // namespace
