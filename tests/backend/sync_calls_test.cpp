/*
 * Checks the client calls that log in, read the two player stores, fetch the remaining data and
 * ask for the time, and how their answers become models and results. The tests share one pattern:
 * LoginDirectly creates the player on the emulator, WriteEntry puts raw text into a store, and the
 * call under test then reads it back. Stored text is therefore under full control, including null,
 * default, wrongly typed and broken records. Each write raises its store's version by one, which
 * is where the expected version numbers come from. Time comes from the fixture's clock, so
 * timestamps and retry waits can be compared exactly or within narrow bounds.
 */
#include <gtest/gtest.h>

#include <regex>

#include "backend/login_client_api.h"
#include "backend/player_record_format.h"
#include "backend/synchronize_data_client_api.h"
#include "data/account_models.h"
#include "foundation/serialization_extension.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AcquisitionSourceModel;
using Korvel::Models::AnalyticsModel;
using Korvel::Shared::ResultType;
using Korvel::Shared::SerializationExtension;
using Platform::TimeSpan;

constexpr int UserStore = BackendEmulator::UserDataStore;
constexpr int ReadOnlyStore = BackendEmulator::ReadOnlyDataStore;

class SyncCallsTest : public Testing::BackendFixture {
protected:
    // The true flag asks for the account to be created when the custom id is unknown, so the same
    // helper serves both first logins and returning players.
    Korvel::Services::Result<AccountModel> Login(const std::string& customId) {
        return Completed(LoginClientAPI::LoginWithCustomIdWithClientAPI(
            {TitleId, customId, true, std::nullopt}, ct, logger));
    }
};

TEST_F(SyncCallsTest, LoginOfANewPlayerBuildsAFreshAccount) {
    auto result = Login("device-1");
    ASSERT_FALSE(result.IsError()) << result.DeveloperErrorMessage.Value();
    const AccountModel& account = result.Model;
    EXPECT_TRUE(std::regex_match(account.PlayerId.Value(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_EQ(account.ThirdPartyServicePlayerId.Value(), StaticPlayer().PlayFabId);
    EXPECT_EQ(account.CreationTime, clock.UtcNow());
    EXPECT_EQ(account.LastLoginUtc, clock.UtcNow());
    EXPECT_EQ(account.CurrentAuthenticationMethod.Value(), "CustomId");
    EXPECT_TRUE(account.IsNewAccount);
    EXPECT_FALSE(account.IsLoggedIn);
    // With no stored account record, login makes up a fresh account and flags that the player
    // still has to be created. IsLoggedIn stays false at this point, because the login call itself
    // does not set it.
    EXPECT_TRUE(account.RequiresPlayerCreation);
    EXPECT_EQ(account.PlayerDataVersionOnLogin, Korvel::Models::DataVersionModel(0, "IPlayerDataModel"));
    EXPECT_EQ(account.PlayerReadOnlyDataVersionOnLogin,
              Korvel::Models::DataVersionModel(0, "IPlayerReadOnlyDataModel"));
}

TEST_F(SyncCallsTest, LoginKeepsTheStoredAccountAndRecomputesTheRest) {
    // This login makes the player exist first, so that the account record can be written before
    // the login under test.
    LoginDirectly("device-1");
    AccountModel stored;
    stored.PlayerId = "stored-player";
    stored.ThirdPartyServicePlayerId = "stored-third-party";
    stored.CreationTime = Platform::DateTime(2020, 1, 2, 0, 0, 0, Platform::DateTimeKind::Utc);
    // The flags and the method below are deliberately stale. Login has to replace IsNewAccount,
    // RequiresPlayerCreation and the method with fresh values, while the ids, the creation time
    // and IsLoggedIn must survive from the record.
    stored.IsLoggedIn = true;
    stored.IsNewAccount = true;
    stored.RequiresPlayerCreation = true;
    stored.CurrentAuthenticationMethod = "Stale";
    WriteEntry(ReadOnlyStore, "AccountModel", SerializationExtension::ToJsonWithType(stored));
    WriteEntry(UserStore, "Anything", "null");
    // Moving the clock separates this login from the first one, so a LastLoginUtc left over from
    // the earlier login would not match.
    clock.Advance(TimeSpan::FromMinutes(3));

    auto account = Login("device-1").Model;
    EXPECT_EQ(account.PlayerId.Value(), "stored-player");
    EXPECT_EQ(account.ThirdPartyServicePlayerId.Value(), "stored-third-party");
    EXPECT_EQ(account.CreationTime, stored.CreationTime);
    EXPECT_TRUE(account.IsLoggedIn);
    EXPECT_FALSE(account.IsNewAccount);
    EXPECT_FALSE(account.RequiresPlayerCreation);
    EXPECT_EQ(account.CurrentAuthenticationMethod.Value(), "CustomId");
    EXPECT_EQ(account.LastLoginUtc, clock.UtcNow());
    // One entry was written to each store, so both versions are 1. The null entry counts as a
    // write even though it holds no model.
    EXPECT_EQ(account.PlayerDataVersionOnLogin.DataVersion, 1U);
    EXPECT_EQ(account.PlayerReadOnlyDataVersionOnLogin.DataVersion, 1U);
}

TEST_F(SyncCallsTest, LoginTreatsAStoredAccountThatIsAllDefaultAsAbsent) {
    LoginDirectly("device-1");
    WriteEntry(ReadOnlyStore, "AccountModel", SerializationExtension::ToJsonWithType(AccountModel{}));
    auto account = Login("device-1").Model;
    // A default record carries no identity worth keeping, so login takes the same path as for a
    // missing one: it generates a PlayerId and asks for player creation.
    EXPECT_TRUE(account.RequiresPlayerCreation);
    EXPECT_FALSE(account.PlayerId.IsNull());
}

TEST_F(SyncCallsTest, LoginFailsOnAStoredAccountOfAnotherType) {
    LoginDirectly("device-1");
    // The key says AccountModel but the typed JSON inside names another model. The mismatch
    // surfaces as an error result with the exception key; login does not fall back to a fresh
    // account, which would hide the stored data.
    WriteEntry(ReadOnlyStore, "AccountModel", SerializationExtension::ToJsonWithType(AnalyticsModel{}));
    logger->SilenceContaining("caught an exception");
    auto result = Login("device-1");
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_EQ(result.PlayerMessageLocalizationKey.Value(), ResultKeys::Exception);
}

TEST_F(SyncCallsTest, LoginMappingOfTitleInfoWithoutLastLoginOrOrigination) {
    LoginResult answer;
    answer.PlayFabId = "ABC";
    answer.InfoResultPayload.emplace();
    answer.InfoResultPayload->AccountInfo.emplace();
    answer.InfoResultPayload->AccountInfo->Created = Platform::DateTime(2021, 5, 5);
    answer.InfoResultPayload->AccountInfo->TitleInfo.Created = Platform::DateTime(2021, 5, 5);
    // The clock moves away from its starting time, so the fallback for the absent last login must
    // be read at mapping time to match.
    clock.Advance(TimeSpan::FromSeconds(7));
    AccountModel account = LoginClientAPI::MapLoginResultToAccount(answer);
    EXPECT_FALSE(account.IsNewAccount);
    EXPECT_EQ(account.LastLoginUtc, clock.UtcNow());
    EXPECT_EQ(account.CurrentAuthenticationMethod.Value(), "CustomId");

    // A given origination is passed on as the authentication method; "CustomId" is merely the
    // fallback when there is none.
    answer.InfoResultPayload->AccountInfo->TitleInfo.Origination = "Android";
    EXPECT_EQ(LoginClientAPI::MapLoginResultToAccount(answer).CurrentAuthenticationMethod.Value(), "Android");
}

TEST_F(SyncCallsTest, LoginAsksForTheAccountRecordsWhateverKeysTheCallerSet) {
    LoginDirectly("device-1");
    WriteEntry(ReadOnlyStore, "Other", "null");
    WriteEntry(ReadOnlyStore, "AnalyticsModel", SerializationExtension::ToJsonWithType(AnalyticsModel{}));
    GetPlayerCombinedInfoRequestParams info;
    // Login replaces this key list with its own. "Other" exists in the store yet must be missing
    // from the answer, and AnalyticsModel arrives without having been asked for. AccountModel was
    // never written here, which leaves a single entry.
    info.UserReadOnlyDataKeys = std::vector<std::string>{"Other"};
    info.GetTitleData = true;
    auto answer = Completed(LoginClientAPI::LoginWithCustomId({TitleId, "device-1", true, info}, ct));
    ASSERT_TRUE(answer.IsSuccess());
    const auto& payload = *answer.Payload.InfoResultPayload;
    ASSERT_TRUE(payload.UserReadOnlyData.has_value());
    EXPECT_EQ(payload.UserReadOnlyData->size(), 1U);
    EXPECT_EQ(payload.UserReadOnlyData->begin()->first, "AnalyticsModel");
    EXPECT_TRUE(payload.TitleData.has_value()) << "other flags stay as the caller set them";
    EXPECT_TRUE(payload.AccountInfo.has_value());
}

TEST_F(SyncCallsTest, StoreReadsSkipWhatIsNotARecordOfTheStoresKind) {
    LoginDirectly("device-1");
    AcquisitionSourceModel source;
    source.CampaignId = "c1";
    struct Entry {
        const char* key;
        std::string value;
    };
    // One entry per way of being skipped, plus one good record. The analytics record is well
    // formed but belongs to a different kind of store, so it is dropped as well.
    const std::vector<Entry> entries = {
        {"AcquisitionSourceModel", SerializationExtension::ToJsonWithType(source)},
        {"Analytics", SerializationExtension::ToJsonWithType(AnalyticsModel::Developer())},
        {"Null", "null"},
        {"Default", SerializationExtension::ToJsonWithType(AcquisitionSourceModel{})},
        {"Broken", "{not json"},
    };
    for (const auto& entry : entries) {
        WriteEntry(UserStore, entry.key, entry.value);
    }
    auto result = Completed(PlayerDataClientAPI::GetPlayerDataWithClientAPI({}, ct, logger));
    ASSERT_FALSE(result.IsError());
    const auto& collection = result.Model;
    ASSERT_EQ(collection.Models.size(), 1U);
    EXPECT_EQ(collection.Models[0]->Id().Value(), "AcquisitionSourceModel");
    // The version counts writes and not surviving models: five entries were written, so it is 5
    // although one model came through.
    EXPECT_EQ(collection.DataVersion, Korvel::Models::DataVersionModel(5, "IPlayerDataModel"));
    EXPECT_EQ(collection.Id().Value(), "IPlayerDataModel");

    const auto errors = logger->Lines(Korvel::Shared::LoggingLevel::Error);
    ASSERT_EQ(errors.size(), 2U) << "the analytics record and the broken text, nothing for null or default";
    EXPECT_NE(errors[0].find("Failed to select element"), std::string::npos);
}

TEST_F(SyncCallsTest, AnEmptyStoreStillCarriesItsVersionRecord) {
    LoginDirectly("device-1");
    auto result = Completed(PlayerDataClientAPI::GetPlayerReadOnlyDataWithClientAPI({}, ct, logger));
    ASSERT_FALSE(result.IsError());
    EXPECT_EQ(result.Model.Models.size(), 0U);
    // An empty list, not a null one, so callers can iterate without a check.
    EXPECT_FALSE(result.Model.Models.IsNull());
    EXPECT_EQ(result.Model.DataVersion, Korvel::Models::DataVersionModel(0, "IPlayerReadOnlyDataModel"));
}

TEST_F(SyncCallsTest, CombinedPlayerDataCarriesTheVersionOfEachStore) {
    LoginDirectly("device-1");
    // Different write counts, 7 and 3, make it visible if the two store versions were swapped or
    // shared. The null values keep models out of the picture.
    for (int i = 0; i < 7; ++i) {
        WriteEntry(UserStore, "Key" + std::to_string(i), "null");
    }
    for (int i = 0; i < 3; ++i) {
        WriteEntry(ReadOnlyStore, "Key" + std::to_string(i), "null");
    }
    auto result = Completed(SynchronizeDataClientAPI::SynchronizeAllPlayerDataWithClientAPI({}, ct, logger));
    ASSERT_FALSE(result.IsError());
    EXPECT_EQ(result.Model.PlayerData.DataVersion.DataVersion, 7U);
    EXPECT_EQ(result.Model.PlayerReadOnlyData.DataVersion.DataVersion, 3U);
    EXPECT_EQ(result.Model.MigratedData.Id().Value(), "IVersionedModel");
    EXPECT_EQ(result.Model.MigratedData.Models.size(), 0U);
}

TEST_F(SyncCallsTest, OtherDataHoldsInventoryBalancesAndTitleData) {
    LoginDirectly("device-1");
    auto result = Completed(SynchronizeDataClientAPI::GetAllOtherDataWithClientAPI({}, ct, logger));
    ASSERT_FALSE(result.IsError());
    const auto& resources = result.Model.InventoryDto.Resources;
    // The checks below go by index, so they also fix the order in which the balances are listed.
    ASSERT_EQ(resources.size(), 3U);
    EXPECT_EQ(resources[0].ID.Value(), "SC");
    EXPECT_EQ(resources[0].Amount, 250);
    EXPECT_EQ(resources[2].ID.Value(), "EN");
    EXPECT_EQ(resources[2].RechargeMax, 100);
    EXPECT_EQ(result.Model.GameData.Id().Value(), "IGameDataModel");
}

TEST_F(SyncCallsTest, TimeMapsTheServerTimeAndTheDeviceTime) {
    LoginDirectly("device-1");
    auto result = Completed(SynchronizeDataClientAPI::GetTimeWithClientAPI({}, ct, logger));
    ASSERT_FALSE(result.IsError());
    EXPECT_EQ(result.Model.LatestTrueTime, clock.UtcNow());
    // The clock does not move during the call, so server time and device time coincide. In play
    // the pair lets the two be told apart.
    EXPECT_EQ(result.Model.LatestUtcTimeWhenTrueTimeWasUpdated, clock.UtcNow());
}

TEST_F(SyncCallsTest, RetriesOnlyTheConnectionErrorEvery2000Ms) {
    struct Case {
        const char* name;
        std::vector<ErrorCode> faults;
        int calls;
        ResultType type;
        const char* key;
        int minimumWaitMs;
    };
    // A call is tried at most three times, and 2000 ms pass after each connection error, the last
    // one included: two errors cost 4000 ms and three cost 6000 ms. Other errors return after one
    // call without a wait, because repeating them would not change the answer.
    const std::vector<Case> cases = {
        {"two connection errors then success",
         {ErrorCode::ConnectionError, ErrorCode::ConnectionError},
         3,
         ResultType::Succeeded,
         nullptr,
         4000},
        {"three connection errors",
         {ErrorCode::ConnectionError, ErrorCode::ConnectionError, ErrorCode::ConnectionError},
         3,
         ResultType::GenericError,
         ResultKeys::ConnectionFailed,
         6000},
        {"not authenticated",
         {ErrorCode::NotAuthenticated},
         1,
         ResultType::NotAuthenticated,
         ResultKeys::NotAuthenticated,
         0},
        {"insufficient funds",
         {ErrorCode::InsufficientFunds},
         1,
         ResultType::GenericError,
         ResultKeys::NotEnoughResource,
         0},
    };
    LoginDirectly("device-1");
    logger->SilenceContaining("GetTimeWithClientAPI");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The emulator is shared by all cases, so the log is emptied to make the call count belong
        // to this case alone.
        emulator->ClearCallLog();
        // Faults queue up, and each one is used by one call. A case with two faults therefore
        // succeeds on its third call.
        for (ErrorCode code : c.faults) {
            emulator->FailNext("GetTime", code);
        }
        const auto start = clock.Monotonic();
        auto result = Completed(SynchronizeDataClientAPI::GetTimeWithClientAPI({}, ct, logger));
        EXPECT_EQ(emulator->CallCount("GetTime"), c.calls);
        EXPECT_EQ(result.ResultType, c.type);
        // A successful result has no message key to compare.
        if (c.key != nullptr) {
            EXPECT_EQ(result.PlayerMessageLocalizationKey.Value(), c.key);
        }
        EXPECT_GE((clock.Monotonic() - start).TotalMilliseconds(), c.minimumWaitMs);
        // The upper bound catches an extra wait, since one more would add 2000 ms; the 500 ms
        // leave room for the frames that drive the call.
        EXPECT_LT((clock.Monotonic() - start).TotalMilliseconds(), c.minimumWaitMs + 500);
    }
}

}  // namespace
