/*
 * Plays one player through a session that ends on the backend mid-game, then starts again on a
 * second device to see what was kept. The first device claims a reward and writes a record, loses
 * its session, writes again, and depends on its heartbeat to log in and send the held write. The
 * final checks read the balance and the record through the restarted device, so they show what
 * reached the emulator and not what the first device remembered.
 */
#include <gtest/gtest.h>

#include "backend/game_cloud_functions.h"
#include "data/account_models.h"
#include "data/store_models.h"
#include "support/backend_fixture.h"
#include "support/player_device.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AcquisitionSourceModel;

// The backend session ends while the player keeps playing.
class SessionLossTest : public Testing::BackendFixture {
protected:
    SessionLossTest() {
        SeedData seed = DefaultSeed();
        CatalogItem free;
        free.ItemId = "FreeGems";
        // The bundle grants currency and no items, so a claim shows up purely as 10 more HC.
        free.Bundle = CatalogItemBundleInfo{std::vector<std::string>{}, OrderedMap<uint32_t>{{"HC", 10}}};
        seed.Catalog.push_back(free);
        emulator->Seed(seed);
        GameCloudFunctions::Serve(*emulator, logger);
        logger->SilenceContaining("WaitPlayFabWithRetry");
        logger->SilenceContaining("Sending");
        logger->SilenceContaining("AcquisitionSourceModel");
        logger->SilenceContaining("NotAuthenticated");
        logger->SilenceContaining("Session ticket expired");
        logger->SilenceContaining("session");
        logger->SilenceContaining("Unable to write");
        logger->SilenceContaining("Forgot credentials");
        logger->SilenceContaining("HeartBeat");
    }

    template <typename T>
    T Done(Platform::Task<T> task) {
        EXPECT_TRUE(RunUntilComplete(task));
        return task.Result();
    }
    static AcquisitionSourceModel Source(const char* campaign) {
        AcquisitionSourceModel source;
        source.CampaignId = campaign;
        return source;
    }
};

TEST_F(SessionLossTest, AfterTheSessionEndsMidGameTheGameLogsInAgainAndEveryChangeIsThereAtTheNextStart) {
    std::string playFabId;
    {
        Testing::PlayerDevice phone(emulator, logger, "1.0.0", &StaticPlayer());
        auto scope = phone.Use();
        ASSERT_FALSE(Done(phone.accounts->LoginWithCustomId("player-a", {}, ct)).IsError());
        playFabId = phone.PlayFabId();
        Platform::CancellationTokenSource instance;
        auto heartbeat = phone.accounts->StartHeartBeat(instance.Token());

        ASSERT_FALSE(Done(phone.inventory->ClaimReward("FreeGems", ct)).IsError());
        // Both writes use the same model type, so the later "meanwhile" replaces this value
        // instead of standing beside it.
        ASSERT_TRUE(RunUntilComplete(phone.backendDatabase->Upsert(Source("before"), ct, "test")));

        emulator->ExpireSessions(playFabId);
        // Played on while the session is gone: the write is kept for the backend.
        ASSERT_TRUE(RunUntilComplete(phone.backendDatabase->Upsert(Source("meanwhile"), ct, "test")));
        EXPECT_EQ(phone.backendDatabase->PendingWriteCount(), 1u);

        // The next beat finds the session gone and logs in again.
        RunFor(Platform::TimeSpan::FromSeconds(61));
        EXPECT_TRUE(phone.Login().IsLoggedIn());
        EXPECT_EQ(phone.backendDatabase->PendingWriteCount(), 0u);
        ASSERT_FALSE(Done(phone.inventory->ClaimReward("FreeGems", ct)).IsError()) << "playing on after it";
        // The heartbeat runs until its token is cancelled. The two frames let it notice and finish
        // while the phone it works on still exists.
        instance.Cancel();
        RunFrames(2);
        EXPECT_TRUE(heartbeat.IsCompleted());
    }

    // A later start on a fresh device reads everything back.
    StaticPlayer() = AuthenticationContext{};
    Testing::PlayerDevice restarted(emulator, logger, "1.0.0", &StaticPlayer());
    auto scope = restarted.Use();
    ASSERT_FALSE(Done(restarted.accounts->LoginWithCustomId("player-a", {}, ct)).IsError());
    EXPECT_EQ(restarted.PlayFabId(), playFabId);
    // The player starts with 20 HC, and the claims before and after the lost session add 10 each:
    // 20 + 10 + 10 = 40. A lost or doubled claim would give 30 or 50.
    EXPECT_EQ(restarted.local->Get<Korvel::Models::ResourceModel>("HC", "test").Amount, 40);
    auto source = Done(restarted.backendDatabase->GetPlayerData<AcquisitionSourceModel>("AcquisitionSourceModel", ct, "test"));
    EXPECT_EQ(source.CampaignId, "meanwhile");
}

}  // namespace
