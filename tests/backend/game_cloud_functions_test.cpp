/*
 * Runs the game's account and inventory services against an emulator that serves their operations
 * as cloud functions. A service on the device sends an operation with its game version, the
 * emulator runs the body on the backend, and the answer is stored in the device's database, local.
 * Tests look at both ends: the emulator's call log and data stores for what the backend did, and
 * local for what reached the device. The current player is shared state in StaticPlayer, so a
 * login changes whose data the helpers read. Tests that add catalog items seed them before logging
 * in.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/account_service.h"
#include "backend/game_cloud_functions.h"
#include "backend/inventory_service.h"
#include "data/account_models.h"
#include "data/store_models.h"
#include "services/request_error_model.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AnalyticsModel;
using Korvel::Shared::ResultType;

// The client sends every backend operation as a cloud function; the emulator runs the game's own
// service bodies for it.
class GameCloudFunctionsTest : public Testing::BackendServicesFixture {
protected:
    GameCloudFunctionsTest() {
        GameCloudFunctions::Serve(*emulator, logger);
        logger->SilenceContaining("WaitPlayFabWithRetry");
        logger->SilenceContaining("Sending");
    }

    // The flag sends operations to the cloud instead of running them in place, and the header
    // carries the version by which the backend picks or refuses an operation.
    NetworkConfig Cloud(const std::string& gameVersion) const {
        auto headers = std::make_shared<HeaderMap>();
        headers->emplace(NetworkConfig::GameVersionHeaderName, gameVersion);
        NetworkConfig config = NetworkConfig::CreateDefaultWithHost("", "", headers);
        config.UseBackendForServiceRequests = true;
        return config;
    }
    std::shared_ptr<AccountService> Accounts(const std::string& gameVersion = "1.0.0") {
        return std::make_shared<AccountService>(dependencies, Cloud(gameVersion), backendDatabase, "device-1",
                                                60, sdk.CloudScript);
    }
    // Waits for the login to end before it returns, so a temporary service, as in
    // Login(*Accounts(), "player-a"), lives long enough.
    Result<AccountModel> Login(AccountService& service, const std::string& id) {
        Korvel::Models::AcquisitionSourceModel source;
        source.CampaignId = "campaign";
        return Completed(service.LoginWithCustomId(id, source, ct));
    }
    // The data version rises with each write to a store, so a test can tell one write from two
    // even when the content ends up the same.
    uint32_t Version(int store) {
        return emulator->GetUserData(StaticPlayer().PlayFabId, store, std::nullopt, false)
            .Payload.DataVersion;
    }
};

TEST_F(GameCloudFunctionsTest, NewPlayerIsCreatedAndSynchronisedByTheBackendAndStoredOnTheDevice) {
    auto service = Accounts();
    auto login = Login(*service, "player-a");
    ASSERT_FALSE(login.IsError()) << login.DeveloperErrorMessage.Value();
    EXPECT_EQ(emulator->CallCount("ExecuteFunction"), 2) << "player creation, then the synchronisation";
    EXPECT_EQ(analytics->EventNames(), (std::vector<std::string>{"PlayerAccountCreated", "PlayerLoggedIn"}));

    const auto readOnly = Store(BackendEmulator::ReadOnlyDataStore);
    ASSERT_EQ(readOnly.size(), 2u);
    EXPECT_EQ(readOnly.begin()->first, "AccountModel");
    EXPECT_EQ(std::next(readOnly.begin())->first, "AnalyticsModel");
    // The synchronisation's answer lands in the device's database.
    EXPECT_EQ(local->GetSingleton<AnalyticsModel>("test").PlayerAnalyticsId.Value(), "analytics-id");
    EXPECT_TRUE(local->Contains<Korvel::Models::ProductModel>("SC100"));
    EXPECT_TRUE(service->IsLoggedIn());

    // The backend's own service instances left the app's login alone.
    emulator->ClearCallLog();
    // The empty log shows that a second login with the same service and id makes no call to the
    // emulator.
    ASSERT_FALSE(Login(*service, "player-a").IsError());
    EXPECT_TRUE(emulator->CallLog().empty());
}

// The account records are read-only to the player: made once by the backend at creation, never
// sent again by the game.
TEST_F(GameCloudFunctionsTest, APlayerCannotRewriteTheirReadOnlyAccountRecords) {
    auto service = Accounts();
    ASSERT_FALSE(Login(*service, "player-a").IsError());
    const auto before = Store(BackendEmulator::ReadOnlyDataStore);
    ASSERT_EQ(before.count("AccountModel"), 1u);
    logger->SilenceContaining("exist already");
    logger->SilenceContaining("CreateNewPlayerData");

    // The forged record is the player's real one with just PlayerId changed. It is refused because
    // the records exist already, so the stored value stays equal and the store stays at version 1,
    // which also means that creation made both records in a single write.
    AccountModel forged = local->GetSingleton<AccountModel>("test");
    forged.PlayerId = "someone-else";
    auto rewritten = Completed(service->CreateNewPlayerData(forged, local->GetSingleton<AnalyticsModel>("test"), ct));
    EXPECT_TRUE(rewritten.IsError());
    const auto after = Store(BackendEmulator::ReadOnlyDataStore);
    EXPECT_EQ(after.at("AccountModel").Value, before.at("AccountModel").Value);
    EXPECT_EQ(Version(BackendEmulator::ReadOnlyDataStore), 1u) << "written once, at creation";
}

// The reset takes two function calls and makes one write in each of the two stores, so a half that
// ran twice would raise its version by 2. The starting versions are read after the login, because
// creating the player writes too.
TEST_F(GameCloudFunctionsTest, ResetRunsEachHalfOnceOnTheBackendAndDeletesOnTheDevice) {
    auto service = Accounts();
    ASSERT_FALSE(Login(*service, "player-a").IsError());
    const uint32_t playerData = Version(BackendEmulator::UserDataStore);
    const uint32_t readOnlyData = Version(BackendEmulator::ReadOnlyDataStore);
    emulator->ClearCallLog();

    auto reset = Completed(service->ResetCurrentPlayer(ct));
    ASSERT_FALSE(reset.IsError()) << reset.DeveloperErrorMessage.Value();
    EXPECT_EQ(emulator->CallCount("ExecuteFunction"), 2);
    EXPECT_EQ(Version(BackendEmulator::UserDataStore), playerData + 1);
    EXPECT_EQ(Version(BackendEmulator::ReadOnlyDataStore), readOnlyData + 1);
    EXPECT_TRUE(Store(BackendEmulator::ReadOnlyDataStore).empty());
    EXPECT_FALSE(local->ContainsSingleton<AccountModel>());
    EXPECT_FALSE(local->ContainsSingleton<AnalyticsModel>());
}

// 0.0.9 is older than the operations, so player creation is refused and the login ends with that
// same error. The refusal is also kept on the device, where the game can read it later.
TEST_F(GameCloudFunctionsTest, AGameVersionBeforeTheOperationsLandsAsARequestError) {
    auto service = Accounts("0.0.9");
    logger->SilenceContaining("AccountService");
    logger->SilenceContaining("CreateNewPlayerData");
    logger->SilenceContaining("Login");
    auto login = Login(*service, "player-a");
    EXPECT_EQ(login.ResultType, ResultType::VersionMismatch);
    auto stored = local->GetOrDefault<Korvel::Models::RequestErrorModel>("RequestErrorModel", "test");
    EXPECT_EQ(stored.ResultType, ResultType::VersionMismatch);
    EXPECT_TRUE(Store(BackendEmulator::ReadOnlyDataStore).empty()) << "no player created";
}

TEST_F(GameCloudFunctionsTest, InventoryOperationsRunOnTheBackend) {
    SeedData seed = DefaultSeed();
    CatalogItem free;
    free.ItemId = "FreeGems";
    // A bundle with no items and 10 HC. The player starts with 20, so the claim has to lead to 30
    // both in the answer and on the device.
    free.Bundle = CatalogItemBundleInfo{std::vector<std::string>{}, OrderedMap<uint32_t>{{"HC", 10}}};
    seed.Catalog.push_back(free);
    emulator->Seed(seed);
    ASSERT_FALSE(Login(*Accounts(), "player-a").IsError());
    InventoryService inventory(dependencies, Cloud("1.0.0"), backendDatabase, sdk.CloudScript);
    emulator->ClearCallLog();

    auto claimed = Completed(inventory.ClaimReward("FreeGems", ct));
    ASSERT_FALSE(claimed.IsError()) << claimed.DeveloperErrorMessage.Value();
    EXPECT_EQ(emulator->CallCount("ExecuteFunction"), 1);
    EXPECT_EQ(emulator->CallCount("Server.GrantItemsToUser"), 1);
    auto held = Completed(inventory.GetInventory(ct));
    ASSERT_FALSE(held.IsError());
    const auto& resources = held.Model.Resources;
    auto gems =
        std::find_if(resources.begin(), resources.end(), [](const auto& r) { return r.ID.Value() == "HC"; });
    ASSERT_NE(gems, resources.end());
    EXPECT_EQ(gems->Amount, 30);
    EXPECT_EQ(local->Get<Korvel::Models::ResourceModel>("HC", "test").Amount, 30);
}

// A free reward is the player's once per the period the backend's catalog gives it, however often
// the game asks: on the backend's clock, not the device's.
TEST_F(GameCloudFunctionsTest, AFreeRewardIsGrantedOncePerItsPeriod) {
    SeedData seed = DefaultSeed();
    CatalogItem free;
    free.ItemId = "FreeGems";
    free.Bundle = CatalogItemBundleInfo{std::vector<std::string>{}, OrderedMap<uint32_t>{{"HC", 10}}};
    free.ClaimPeriodSeconds = 3600;
    seed.Catalog.push_back(free);
    emulator->Seed(seed);
    ASSERT_FALSE(Login(*Accounts(), "player-a").IsError());
    InventoryService inventory(dependencies, Cloud("1.0.0"), backendDatabase, sdk.CloudScript);
    logger->SilenceContaining("FreeGems");
    logger->SilenceContaining("ClaimReward");
    // Reads the balance from the emulator, so a claim that was refused but still paid out would
    // show.
    auto gems = [&] { return emulator->GetUserInventory(StaticPlayer().PlayFabId).Payload.VirtualCurrency.at("HC"); };
    const int before = gems();

    // The wait is added to the clock before the claim, so the claims fall at 0, 0, 59, 60 and 60
    // minutes. The one at exactly 60 minutes, or 3600 seconds, is granted: the end of the period
    // is inclusive, and refused tries do not restart it. The last step shows that the second grant
    // begins a new period.
    struct Step {
        const char* name;
        Platform::TimeSpan wait;
        bool granted;
    };
    const Step steps[] = {{"first claim", {}, true},
                          {"again at once", {}, false},
                          {"again within the period", Platform::TimeSpan::FromMinutes(59), false},
                          {"once the period is over", Platform::TimeSpan::FromMinutes(1), true},
                          {"again at once after that", {}, false}};
    int grants = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        clock.Advance(step.wait);
        auto claimed = Completed(inventory.ClaimReward("FreeGems", ct));
        EXPECT_EQ(!claimed.IsError(), step.granted);
        grants += step.granted ? 1 : 0;
        EXPECT_EQ(gems(), before + 10 * grants);
    }
}

// Operations that act beyond the caller's own player stay developer tools of the server interface.
TEST_F(GameCloudFunctionsTest, NoPlayerCanMintCurrencyOrDeleteOtherPlayersThroughTheCloud) {
    // Creates a second player first, so that there is a real account to delete. The later login
    // makes player-a the caller.
    LoginDirectly("someone-else");
    // Copied now because the next login changes StaticPlayer.
    const std::string other = StaticPlayer().PlayFabId;
    ASSERT_FALSE(Login(*Accounts(), "player-a").IsError());
    const std::string self = StaticPlayer().PlayFabId;
    InventoryService inventory(dependencies, Cloud("1.0.0"), backendDatabase, sdk.CloudScript);
    logger->SilenceContaining("does not run on the backend");
    logger->SilenceContaining("AddResources");
    logger->SilenceContaining("DeleteAccounts");

    auto minted = Completed(
        inventory.AddResources(Korvel::Models::ResourceModel("HC", 1000, 0, Platform::DateTime()), ct));
    EXPECT_TRUE(minted.IsError());
    auto deleted = Completed(Accounts()->DeleteAccounts(
        Platform::Array<Platform::String>(std::vector<Platform::String>{Platform::String(other)}),
        Platform::TimeSpan(), ct));
    EXPECT_TRUE(deleted.IsError());

    // The call log has not been cleared in this test, so zero covers the logins as well. The error
    // results alone would not show that the server interface was left untouched.
    EXPECT_EQ(emulator->CallCount("Server.AddUserVirtualCurrency"), 0);
    EXPECT_EQ(emulator->CallCount("Server.DeletePlayer"), 0);
    EXPECT_EQ(emulator->GetUserInventory(self).Payload.VirtualCurrency.at("HC"), 20);
    EXPECT_TRUE(emulator->GetUserInventory(other).IsSuccess()) << "the other player is still there";
}

TEST_F(GameCloudFunctionsTest, AVersionedOperationRunsTheNewestVersionTheCallerSupports) {
    LoginDirectly("device-1");
    WriteEntry(BackendEmulator::UserDataStore, "A", "null");
    WriteEntry(BackendEmulator::UserDataStore, "B", "null");
    struct Case {
        const char* version;
        std::vector<std::string> parameters;
        std::optional<int> answer;
    };
    const std::vector<Case> cases = {
        {"0.1.9", {}, 1},
        {"0.2.5", {"42"}, 42},
        {"0.3.0", {}, 2},
        {"0.0.0", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The request is built by hand and not through InventoryService, so the header, method
        // name and parameters are exactly those of the case.
        ExecuteFunctionRequest request;
        request.FunctionName = "Inventory";
        request.FunctionParameter = {{"Headers", {{NetworkConfig::GameVersionHeaderName, c.version}}},
                                     {"MethodName", "GetTestValue"},
                                     {"Parameters", c.parameters}};
        auto answer = Completed(sdk.CloudScript->ExecuteFunction(request, ct));
        // Two kinds of failure are kept apart. A version that is not served fails the call itself,
        // with the ResultType inside the error message; an error from the operation's body leaves
        // the call successful and fills Payload.Error.
        if (c.answer) {
            ASSERT_TRUE(answer.IsSuccess()) << answer.Error->ErrorMessage;
            ASSERT_FALSE(answer.Payload.Error.has_value()) << answer.Payload.Error->Message;
            ASSERT_TRUE(answer.Payload.FunctionResult.has_value());
            EXPECT_EQ(answer.Payload.FunctionResult->get<int>(), *c.answer);
        } else {
            ASSERT_FALSE(answer.IsSuccess());
            EXPECT_NE(answer.Error->ErrorMessage.find("\"ResultType\":2001"), std::string::npos)
                << answer.Error->ErrorMessage;
        }
    }

    // The newest version reports a refused read as the function's own error.
    emulator->FailNext("Server.GetUserData", ErrorCode::InternalServerError);
    ExecuteFunctionRequest refused;
    refused.FunctionName = "Inventory";
    refused.FunctionParameter = {{"Headers", {{NetworkConfig::GameVersionHeaderName, "0.3.0"}}},
                                 {"MethodName", "GetTestValue"},
                                 {"Parameters", std::vector<std::string>{}}};
    auto answer = Completed(sdk.CloudScript->ExecuteFunction(refused, ct));
    ASSERT_TRUE(answer.IsSuccess());
    ASSERT_TRUE(answer.Payload.Error.has_value());
    EXPECT_NE(answer.Payload.Error->Message.find("Could not fetch user data: "), std::string::npos)
        << answer.Payload.Error->Message;
    EXPECT_EQ(answer.Payload.Error->Message.find('$'), std::string::npos) << answer.Payload.Error->Message;
}

}  // namespace
