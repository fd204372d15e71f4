// The shipped player configuration: it loads through the content system, and a new player can play
// the first ten minutes on it.
#include <gtest/gtest.h>

#include <set>

#include "content/engine_addressable_asset_service.h"
#include "platform/engine/addressables.h"
#include "progression/progression_fixture.h"

namespace {

using Korvel::Models::AdStreakModel;
using Korvel::Models::PlayerConfigurationModel;
using Korvel::Models::Engine::PlayerConfiguration;

// Runs the player service on the real asset files while saving, logging, analytics, database and
// ads stay those of the fixture, so a failure points at the shipped content or its loading.
class PlayerConfigurationAssetTest : public Testing::ProgressionFixture {
protected:
    // Declared before realAssets, whose initializer uses it; members are initialized in
    // declaration order.
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    std::shared_ptr<Korvel::Services::Engine::EngineAddressableAssetService> realAssets =
        std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);

    // The base set-up runs first, then its player service is replaced by one that reads the
    // shipped assets. Tests have to synchronize this new service themselves.
    void SetUp() override {
        ProgressionFixture::SetUp();
        player = std::make_shared<Korvel::Services::PlayerService>(realAssets, saving, logger, analytics,
                                                                   database, ads);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed load
    // is reported and yields a default configuration instead of dereferencing null.
    PlayerConfigurationModel Shipped() {
        const auto asset = Await(realAssets->LoadAsset<PlayerConfiguration>("PlayerConfiguration", none));
        EXPECT_TRUE(asset);
        return asset ? asset->Configuration : PlayerConfigurationModel{};
    }
};

TEST_F(PlayerConfigurationAssetTest, TheShippedConfigurationIsWhole) {
    const PlayerConfigurationModel configuration = Shipped();
    // Checked right after loading, so the asset must also load without a complaint in the log.
    logger->ExpectNoWarningsOrErrors();
    EXPECT_EQ(configuration.StartLevel, 1);
    // Strictly more gems than one refill costs, so a new player can pay for a refill and still
    // have some left.
    EXPECT_GT(configuration.StartGems, configuration.EnergyRefillHCCost);

    const auto energy = configuration.GetRechargeConfiguration("QmEnergy");
    ASSERT_TRUE(energy.HasValue());
    Platform::TimeSpan unit;
    EXPECT_TRUE(energy.Value().TryGetRechargeTimePerUnit(unit));

    // Stops the test here if rows are missing. Row 0 serves only as the base of the first
    // comparison; row 1 must be level 2, row 9 level 10, each needing more experience than the row
    // before.
    ASSERT_GE(configuration.Levels.size(), 10U);
    for (std::size_t row = 1; row < configuration.Levels.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(configuration.Levels[row].Level, static_cast<int32_t>(row) + 1);
        EXPECT_GT(configuration.Levels[row].RequiredExperience,
                  configuration.Levels[row - 1].RequiredExperience);
        for (const Platform::String& id : configuration.Levels[row].RewardMergeItemIds) {
            EXPECT_NE(id.Value().find("MergeChain+"), std::string::npos) << id.Value();
        }
    }
    EXPECT_EQ(configuration.DailyRewardConfiguration.DailyRewardChestMergeItemId.Value(),
              "DailyRewardChestMergeChain+DailyRewardChestMergeItem1");

    // The size is asserted first because the loop indexes both lists. Order matters too: each
    // entry must match the known streak id at the same position.
    ASSERT_EQ(configuration.AdStreakConfigurations.size(), 3U);
    const std::set<std::string> resources = {"QmEnergy", "QmCash", "QmGems"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& streak = configuration.AdStreakConfigurations[i];
        EXPECT_EQ(streak.ID.Value(), AdStreakModel::AllAdStreaks[i]);
        EXPECT_TRUE(resources.count(streak.ResourceID.Value()));
        EXPECT_FALSE(streak.Steps.empty());
        EXPECT_GT(streak.StreakResetTimeSeconds, 0);
    }
}

TEST_F(PlayerConfigurationAssetTest, TheBoardAndChainsComeFromTheBoardContent) {
    const auto asset = Await(realAssets->LoadAsset<PlayerConfiguration>("PlayerConfiguration", none));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->MergeBoardConfiguration.TYPEID.Value(), "MetaMergeBoard");
    EXPECT_EQ(asset->MergeBoardConfiguration.Width, 7);
    EXPECT_EQ(asset->MergeBoardConfiguration.Height, 9);
    // These exact counts pin the board content, so adding or removing a start item or a chain
    // means changing the numbers here.
    EXPECT_EQ(asset->MergeBoardConfiguration.InitialBoardItems.size(), 42U);
    EXPECT_EQ(asset->MergeChainConfigurations.size(), 27U);

    // Every item id the player configuration names exists in the chains.
    std::set<std::string> types;
    // Collects the item ids of all chains into one set, so a reward may come from any chain.
    for (const auto& chain : asset->MergeChainConfigurations) {
        for (const auto& type : chain.MergeChain) {
            types.insert(type.TYPEID.Value());
        }
    }
    const PlayerConfigurationModel& configuration = asset->Configuration;
    EXPECT_TRUE(types.count(configuration.DailyRewardConfiguration.DailyRewardChestMergeItemId.Value()));
    // Covers the first row as well and looks up the complete id, where the test above checks only
    // its form.
    for (const auto& level : configuration.Levels) {
        for (const Platform::String& id : level.RewardMergeItemIds) {
            EXPECT_TRUE(types.count(id.Value())) << id.Value();
        }
    }
}

TEST_F(PlayerConfigurationAssetTest, ANewPlayerPlaysTheFirstTenMinutesWithoutRunningDry) {
    EXPECT_TRUE(Await(player->SynchronizeWithServers(game->Token())));
    // One spawn every 10 s for ten minutes, three experience items on the way and one claimed
    // merge tier-3 experience stack: the energy never runs out and the player levels up once.
    int refused = 0;
    // Makes 60 spends, each after ten seconds of play, so the first falls at second 10. Refusals
    // are counted rather than checked one by one, which gives a single failure with the total.
    for (int second = 0; second < 600; second += 10) {
        RunFor(Testing::Seconds(10));
        refused += Await(player->GiveTakeResource("QmEnergy", -1, none, false)) ? 0 : 1;
        // Both values are multiples of ten, so the loop does reach them. With the later grant the
        // player receives 2 + 2 + 5 = 9 experience, which must be enough for level 2 but not for
        // level 3.
        if (second == 120 || second == 300) {
            EXPECT_TRUE(Await(player->GiveExperience(2, none)));
        }
        if (second == 480) {
            EXPECT_TRUE(Await(player->GiveExperience(5, none)));
        }
    }
    EXPECT_EQ(refused, 0);
    EXPECT_GT(Amount("QmEnergy"), 0);
    EXPECT_EQ(Player().Level, 2);
    // The first part of the result says whether a refill is possible, so the gems must still cover
    // one after ten minutes.
    EXPECT_TRUE(Await(player->CanRefillEnergyWithHC(none)).first);
}

}  // namespace
