/*
 * Runs two player devices against one emulated backend and checks whose records a cloud call
 * touches. The fixture seeds a free bundle and installs the game's cloud functions, then tests log
 * devices in, take text snapshots of a player's backend state, act through one device and compare
 * the snapshots afterwards. The device acting has to be made current while its call runs, which On
 * takes care of. Besides normal play, the tests cover bad sessions, an operation run inside the
 * app, and a deletion that arrives from outside a device.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "backend/game_cloud_functions.h"
#include "data/account_models.h"
#include "support/backend_fixture.h"
#include "support/player_device.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AnalyticsModel;

// Two phones on one backend: every cloud call acts on the player whose session made it.
class CallerIdentityTest : public Testing::BackendFixture {
protected:
    // Extends the default seed with a "FreeGems" bundle holding one "Booster" and 10 HC. The
    // booster needs a catalog entry of its own because the bundle refers to it by id. Both are in
    // place before the cloud functions are installed and before a test logs in.
    CallerIdentityTest() {
        SeedData seed = DefaultSeed();
        CatalogItem free;
        free.ItemId = "FreeGems";
        free.Bundle = CatalogItemBundleInfo{std::vector<std::string>{"Booster"}, OrderedMap<uint32_t>{{"HC", 10}}};
        CatalogItem booster;
        booster.ItemId = "Booster";
        booster.Consumable = CatalogItemConsumableInfo{3};
        seed.Catalog.push_back(free);
        seed.Catalog.push_back(booster);
        emulator->Seed(seed);
        GameCloudFunctions::Serve(*emulator, logger);
        logger->SilenceContaining("WaitPlayFabWithRetry");
        logger->SilenceContaining("Sending");
        logger->SilenceContaining("AcquisitionSourceModel");
    }

    template <typename Action>
    auto On(Testing::PlayerDevice& device, Action action) {
        // The scope object must live until Completed returns, so that the asynchronous parts of
        // the action also run with this device current. The result is computed before the scope is
        // destroyed.
        auto scope = device.Use();
        return Completed(action());
    }

    void LogIn(Testing::PlayerDevice& device, const std::string& id) {
        auto login = On(device, [&] { return device.accounts->LoginWithCustomId(id, {}, ct); });
        // A failed assertion leaves just this helper, not the calling test, which carries on with
        // its next statement.
        ASSERT_FALSE(login.IsError()) << login.DeveloperErrorMessage.Value();
    }

    // Everything the backend keeps for a player, as text.
    std::string Snapshot(const std::string& playFabId) {
        // Reads straight from the emulator, so the result does not depend on which device is
        // current or whether its session is still valid. Tests compare the text exactly or search
        // it for "key=value" and "code:amount" pairs, so a change in format breaks those searches.
        std::ostringstream text;
        for (int store : {BackendEmulator::UserDataStore, BackendEmulator::ReadOnlyDataStore}) {
            auto read = emulator->GetUserData(playFabId, store, std::nullopt, false);
            // The data version is part of the text, so a write that raises it shows up even when
            // the values end the same. A failed read is marked instead of looking like an empty
            // store.
            text << "store " << store << " v" << read.Payload.DataVersion << (read.IsSuccess() ? "" : " refused")
                 << "\n";
            for (const auto& [key, record] : read.Payload.Data) {
                text << key << "=" << record.Value << "\n";
            }
        }
        auto inventory = emulator->GetUserInventory(playFabId);
        for (const auto& [code, amount] : inventory.Payload.VirtualCurrency) {
            text << code << ":" << amount << "\n";
        }
        for (const auto& item : inventory.Payload.Inventory) {
            // An item without a use count is written as -1, which keeps it apart from one that has
            // 0 uses left.
            text << item.ItemInstanceId << " " << item.ItemId << " " << item.RemainingUses.value_or(-1) << "\n";
        }
        return text.str();
    }
};

TEST_F(CallerIdentityTest, EveryCloudCallOfTheSecondPlayerLeavesTheFirstPlayersRecordsAlone) {
    // The first player keeps the SDK's process-wide login, as the game does; the second its own.
    Testing::PlayerDevice first(emulator, logger, "1.0.0", &StaticPlayer());
    Testing::PlayerDevice second(emulator, logger);
    LogIn(first, "player-a");
    LogIn(second, "player-b");
    // If both logins led to the same player, comparing their snapshots would prove nothing.
    ASSERT_NE(first.PlayFabId(), second.PlayFabId());
    const std::string before = Snapshot(first.PlayFabId());
    const std::string secondBefore = Snapshot(second.PlayFabId());

    Korvel::Models::AnalyticsModel analytics;
    analytics.PlayerAnalyticsId = "second-analytics";
    // Copied before the reset below, so that the same account can then be created again from it.
    AccountModel account = second.local->GetSingleton<AccountModel>("test");
    // The account records are made only where there are none.
    auto cleared = On(second, [&] { return second.accounts->ResetCurrentPlayer(ct); });
    EXPECT_FALSE(cleared.IsError()) << cleared.DeveloperErrorMessage.Value();
    auto created = On(second, [&] { return second.accounts->CreateNewPlayerData(account, analytics, ct); });
    EXPECT_FALSE(created.IsError()) << created.DeveloperErrorMessage.Value();
    auto synchronized = On(second, [&] { return second.accounts->SynchronizeAllData(ct); });
    EXPECT_FALSE(synchronized.IsError()) << synchronized.DeveloperErrorMessage.Value();
    auto claimed = On(second, [&] { return second.inventory->ClaimReward("FreeGems", ct); });
    ASSERT_FALSE(claimed.IsError()) << claimed.DeveloperErrorMessage.Value();
    std::vector<Platform::String> boosters;
    // DeleteItems takes instance ids, not catalog ids, so the booster granted by the claim has to
    // be looked up first. The bundle lists it once, hence exactly one match.
    for (const auto& item : emulator->GetUserInventory(second.PlayFabId()).Payload.Inventory) {
        if (item.ItemId == "Booster") {
            boosters.emplace_back(item.ItemInstanceId);
        }
    }
    ASSERT_EQ(boosters.size(), 1u);
    auto revoked = On(second, [&] {
        return second.inventory->DeleteItems(Platform::Array<Platform::String>(boosters), ct);
    });
    EXPECT_FALSE(revoked.IsError()) << revoked.DeveloperErrorMessage.Value();
    const std::string secondPlayed = Snapshot(second.PlayFabId());
    // Shows that the calls really wrote something; otherwise the unchanged first player would say
    // nothing about where writes go.
    EXPECT_NE(secondPlayed, secondBefore);
    // The bundle adds 10 HC, so a balance of 30 means the player held 20 before the claim.
    EXPECT_NE(secondPlayed.find("HC:30"), std::string::npos) << secondPlayed;
    EXPECT_NE(secondPlayed.find("second-analytics"), std::string::npos) << secondPlayed;

    auto reset = On(second, [&] { return second.accounts->ResetCurrentPlayer(ct); });
    EXPECT_FALSE(reset.IsError()) << reset.DeveloperErrorMessage.Value();
    EXPECT_EQ(Snapshot(second.PlayFabId()).find("AccountModel"), std::string::npos);
    // Kept in a local before the deletion, so that the lookup afterwards does not depend on what
    // the device's login still holds.
    const std::string secondId = second.PlayFabId();
    auto deleted = On(second, [&] { return second.accounts->DeleteCurrentAccount(ct); });
    EXPECT_FALSE(deleted.IsError()) << deleted.DeveloperErrorMessage.Value();
    EXPECT_FALSE(emulator->GetUserInventory(secondId).IsSuccess()) << "the second player is gone";

    // Compared after the whole sequence, including the reset and the deletion, so a stray write by
    // one of those steps would show here.
    EXPECT_EQ(Snapshot(first.PlayFabId()), before);
    EXPECT_TRUE(first.Login().IsLoggedIn());
}

TEST_F(CallerIdentityTest, AForgedExpiredOrOtherPlayersIdWritesNothing) {
    Testing::PlayerDevice first(emulator, logger, "1.0.0", &StaticPlayer());
    Testing::PlayerDevice second(emulator, logger);
    LogIn(first, "player-a");
    LogIn(second, "player-b");
    const std::string firstBefore = Snapshot(first.PlayFabId());
    const std::string secondBefore = Snapshot(second.PlayFabId());
    logger->SilenceContaining("1074");
    logger->SilenceContaining("NotAuthenticated");
    logger->SilenceContaining("ClaimReward");

    // The second player's own ticket, naming the first player: the write lands on the second.
    UpdateUserDataRequest naming;
    naming.PlayFabId = first.PlayFabId();
    naming.Data = OrderedMap<std::string>{{"Planted", "x"}};
    // Goes through the SDK client directly, because the request has to carry a player id that
    // differs from the session's own.
    auto planted = Completed(second.sdk.Client->UpdateUserData(naming, ct));
    ASSERT_TRUE(planted.IsSuccess());
    EXPECT_EQ(Snapshot(first.PlayFabId()), firstBefore);
    EXPECT_NE(Snapshot(second.PlayFabId()).find("Planted=x"), std::string::npos);
    // The planted entry changed the second player's data, so the rejected claims below need this
    // later snapshot as their baseline.
    const std::string secondPlanted = Snapshot(second.PlayFabId());

    const std::string realTicket = second.Login().SessionTicket;
    // Swaps the first seven characters for "forged-", which is also seven long, so length and tail
    // stay the same: "abcdefgh-1" becomes "forged-h-1". A ticket shorter than seven characters
    // would make substr throw.
    second.Login().SessionTicket = "forged-" + realTicket.substr(7);
    EXPECT_TRUE(On(second, [&] { return second.inventory->ClaimReward("FreeGems", ct); }).IsError());
    // The genuine ticket goes back first, so that the next refusal can come from the expired
    // session and not from the forged text.
    second.Login().SessionTicket = realTicket;
    emulator->ExpireSessions(second.PlayFabId());
    EXPECT_TRUE(On(second, [&] { return second.inventory->ClaimReward("FreeGems", ct); }).IsError());

    // The claims must be refused before the grant is attempted, not granted and then undone.
    EXPECT_EQ(emulator->CallCount("Server.GrantItemsToUser"), 0);
    EXPECT_EQ(Snapshot(first.PlayFabId()), firstBefore);
    EXPECT_EQ(Snapshot(second.PlayFabId()), secondPlanted);
    (void)secondBefore;
}

// The game holds no server interface: an operation kept in the app cannot reach one.
TEST_F(CallerIdentityTest, AnOperationRunInTheGameNeverReachesTheServerInterface) {
    Testing::PlayerDevice phone(emulator, logger, "1.0.0", &StaticPlayer());
    LogIn(phone, "player-a");
    const std::string before = Snapshot(phone.PlayFabId());
    NetworkConfig inApp = Testing::CloudNetworkConfig("1.0.0");
    // With this off, the service runs the operation inside the app instead of sending it to the
    // backend. The service below otherwise borrows the phone's own dependencies, database and
    // cloud script client.
    inApp.UseBackendForServiceRequests = false;
    InventoryService inventory(phone.dependencies, inApp, phone.backendDatabase, phone.sdk.CloudScript);
    logger->SilenceContaining("No game-backend server interface is installed");
    logger->SilenceContaining("ClaimReward");
    // Logging in also makes backend calls, and those must not be mistaken for calls made by the
    // claim.
    emulator->ClearCallLog();
    auto claimed = On(phone, [&] { return inventory.ClaimReward("FreeGems", ct); });
    EXPECT_TRUE(claimed.IsError());
    for (const auto& call : emulator->CallLog()) {
        // Searching backwards from position 0 can match just at the start, so the result is 0
        // exactly when the name begins with "Server."; a name with that text further in passes.
        EXPECT_NE(call.rfind("Server.", 0), 0u) << call;
    }
    EXPECT_EQ(Snapshot(phone.PlayFabId()), before);
}

// Another player's deletion reaches the backend from elsewhere (another phone, over a host): the
// function runs as that player and leaves the login of the device that shares the process alone.
TEST_F(CallerIdentityTest, AnotherPlayersDeletionLeavesThisDevicesLoginAlone) {
    Testing::PlayerDevice first(emulator, logger, "1.0.0", &StaticPlayer());
    Testing::PlayerDevice second(emulator, logger);
    LogIn(first, "player-a");
    LogIn(second, "player-b");
    // The SDK current here is the fixture's, over the process-wide login the first device uses.
    const std::string secondId = second.PlayFabId();
    // Built by hand and sent without On, so neither device is current while the function runs. The
    // parameter names the method to run, its empty argument list and the game version header.
    ExecuteFunctionRequest request;
    request.FunctionName = "AccountService";
    request.FunctionParameter = {{"Headers", {{NetworkConfig::GameVersionHeaderName, "1.0.0"}}},
                                 {"MethodName", "DeleteCurrentAccount"},
                                 {"Parameters", std::vector<std::string>{}}};
    // The cloud script client is created over the second player's login, which makes that player
    // the caller whatever SDK is current.
    auto answer = Completed(emulator->CreateCloudScript(&second.Login())->ExecuteFunction(request, ct));
    // Success here means that the call itself was answered; an error raised inside the function
    // comes back in the payload, so the next line checks that separately.
    ASSERT_TRUE(answer.IsSuccess()) << answer.Error->ErrorMessage;
    EXPECT_FALSE(answer.Payload.Error.has_value()) << answer.Payload.Error->Message;
    EXPECT_FALSE(emulator->GetUserInventory(secondId).IsSuccess()) << "the caller is gone";
    EXPECT_TRUE(first.Login().IsLoggedIn()) << "the device's player is still logged in";
    EXPECT_TRUE(second.Login().IsLoggedIn()) << "only the calling client forgets its own login";
}

}  // namespace
