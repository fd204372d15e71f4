/*
 * Exercises the calls made with host rights: player data, resets, combined reads, account
 * deletion, title data and time. Each test starts with a logged-in player and sends its requests
 * through the emulator's server side, then checks the mapped model or the result type. Data
 * versions are a recurring subject, since each player data store counts its own writes. The last
 * tests cover a raw answer mapped separately and a server client without its credential.
 */
#include <gtest/gtest.h>

#include "backend/server_backend_calls.h"
#include "data/account_models.h"
#include "foundation/serialization_extension.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AcquisitionSourceModel;
using Korvel::Shared::ResultType;
using Korvel::Shared::SerializationExtension;

class ServerCallsTest : public Testing::BackendFixture {
protected:
    void SetUp() override { LoginDirectly("device-1"); }
    // Read anew at each call, so after a second login it gives the new player's id rather than the
    // deleted one's.
    std::string Self() const { return StaticPlayer().PlayFabId; }
};

TEST_F(ServerCallsTest, UpsertsAnswerTheNewVersionOfTheirOwnStore) {
    AcquisitionSourceModel source;
    source.CampaignId = "c";
    // The same request is sent to both stores. Two writes to player data give versions 1 and 2,
    // while the first write to the read-only store starts at 1 again.
    UpdateUserDataRequest write{
        Self(),
        OrderedMap<std::string>{{"AcquisitionSourceModel", SerializationExtension::ToJsonWithType(source)}},
        std::nullopt, std::nullopt};
    auto first = Completed(PlayerDataServerAPI::UpsertPlayerDataServerAPI(write, ct, logger));
    auto second = Completed(PlayerDataServerAPI::UpsertPlayerDataServerAPI(write, ct, logger));
    auto readOnly = Completed(PlayerDataServerAPI::UpsertPlayerReadOnlyDataServerAPI(write, ct, logger));
    EXPECT_EQ(first.Model, Korvel::Models::DataVersionModel(1, "IPlayerDataModel"));
    EXPECT_EQ(second.Model, Korvel::Models::DataVersionModel(2, "IPlayerDataModel"));
    EXPECT_EQ(readOnly.Model, Korvel::Models::DataVersionModel(1, "IPlayerReadOnlyDataModel"));

    auto read =
        Completed(PlayerDataServerAPI::GetPlayerDataWithServerAPI({Self(), std::nullopt}, ct, logger));
    // Both writes used the same key, so the second replaced the first: one record, at version 2.
    ASSERT_EQ(read.Model.Models.size(), 1U);
    EXPECT_EQ(read.Model.DataVersion.DataVersion, 2U);
}

TEST_F(ServerCallsTest, ResetNamesConcreteRecordTypesSoTheyCanBeDeletedLocally) {
    // Nothing was stored under either key, yet both are reported as deleted and the reset counts
    // as a write, giving version 1.
    UpdateUserDataRequest reset{Self(), std::nullopt,
                                std::vector<std::string>{"AccountModel", "NoSuchRecord"}, std::nullopt};
    auto result =
        Completed(PlayerDataServerAPI::ResetCurrentPlayerReadOnlyDataWithServerAPI(reset, ct, logger));
    ASSERT_FALSE(result.IsError());
    ASSERT_EQ(result.Model.DeletedModels.size(), 2U);
    // A known record name is turned into its concrete type, which a local delete needs to find the
    // record. An unknown name falls back to the interface type of the store.
    EXPECT_EQ(result.Model.DeletedModels[0].Type, Korvel::Shared::ModelTypeOf<AccountModel>());
    EXPECT_EQ(result.Model.DeletedModels[0].Id().Value(), "AccountModel");
    EXPECT_EQ(result.Model.DeletedModels[1].Type,
              Korvel::Shared::ModelTypeOf<Korvel::Shared::IPlayerReadOnlyDataModel>());
    EXPECT_EQ(result.Model.DataVersion, Korvel::Models::DataVersionModel(1, "IPlayerReadOnlyDataModel"));
}

TEST_F(ServerCallsTest, CombinedInfoTurnsOnItsFormsFlagsAndKeepsTheCallers) {
    // One write to the user data and two to the read-only store give versions 1 and 2, so swapped
    // stores in the mapping would show.
    WriteEntry(BackendEmulator::UserDataStore, "A", "null");
    WriteEntry(BackendEmulator::ReadOnlyDataStore, "B", "null");
    WriteEntry(BackendEmulator::ReadOnlyDataStore, "C", "null");
    GetPlayerCombinedInfoRequest request;
    request.PlayFabId = Self();
    auto all =
        Completed(SynchronizeDataServerAPI::SynchronizeAllPlayerDataWithServerAPI(request, ct, logger));
    ASSERT_FALSE(all.IsError());
    EXPECT_EQ(all.Model.PlayerData.DataVersion, Korvel::Models::DataVersionModel(1, "IPlayerDataModel"));
    EXPECT_EQ(all.Model.PlayerReadOnlyData.DataVersion,
              Korvel::Models::DataVersionModel(2, "IPlayerReadOnlyDataModel"));
    EXPECT_EQ(all.Model.MigratedData.Id().Value(), "IVersionedModel");
    // No migrated data was written, so its version stays at the default value.
    EXPECT_EQ(all.Model.MigratedData.DataVersion, Korvel::Models::DataVersionModel{});

    // The same request object is used for a second form that asks for other parts. The caller sets
    // only the player id, and each form turns on the flags it needs; here that brings the three
    // balances.
    auto other = Completed(SynchronizeDataServerAPI::GetAllOtherDataWithServerAPI(request, ct, logger));
    ASSERT_FALSE(other.IsError());
    EXPECT_EQ(other.Model.InventoryDto.Resources.size(), 3U);
}

TEST_F(ServerCallsTest, DeletePlayerAnswersAPlainResult) {
    auto deleted =
        Completed(DeleteCurrentAccountServerAPI::DeleteCurrentAccountWithServerAPI({Self()}, ct, logger));
    EXPECT_EQ(deleted.ResultType, ResultType::Succeeded);
    logger->SilenceContaining("DeleteCurrentAccountWithServerAPI");
    // The account is gone by now, so deleting it again is reported as an error result, not thrown.
    auto again =
        Completed(DeleteCurrentAccountServerAPI::DeleteCurrentAccountWithServerAPI({Self()}, ct, logger));
    EXPECT_EQ(again.ResultType, ResultType::GenericError);

    // Only a cancelled token ends it with an exception, not with a result.
    LoginDirectly("device-2");
    Platform::CancellationTokenSource source;
    // The delay holds the answer back for a second, so the cancel below surely comes first.
    emulator->DelayNext("Server.DeletePlayer", Platform::TimeSpan::FromSeconds(1));
    auto cancelled =
        DeleteCurrentAccountServerAPI::DeleteCurrentAccountWithServerAPI({Self()}, source.Token(), logger);
    source.Cancel();
    RunUntilComplete(cancelled);
    EXPECT_TRUE(cancelled.IsCanceled());
    // Two seconds outlast the delay, so the backend's side can finish. The count of 3 is made up
    // of the two deletions for the first player and this one.
    RunFor(Platform::TimeSpan::FromSeconds(2));
    EXPECT_EQ(emulator->CallCount("Server.DeletePlayer"), 3) << "the call itself runs on";
}

// The raw call answers the SDK's own record; its mapping flattens the configuration (the crew's
// nested level record comes before it) under the title data's collection id.
TEST_F(ServerCallsTest, TitleDataReadRawThenMapped) {
    emulator->Seed(ReadSeedData(std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend"));
    auto raw = Completed(GameDataServerAPI::GetTitleData({std::vector<std::string>{"Player"}}, ct));
    ASSERT_FALSE(raw.Error);
    ASSERT_EQ(raw.Payload.Data.size(), 1U);
    const auto mapped = GameDataServerAPI::MapTitleDataResultToGameData(raw.Payload, logger);
    EXPECT_EQ(mapped.Id().Value(), "IGameDataModel");
    EXPECT_EQ(mapped.DataVersion.DataVersion, 0U);
    // Title data has no version of its own, so the version keeps number 0 and an empty id; only
    // the collection has an id.
    EXPECT_TRUE(mapped.DataVersion.Id().IsNullOrEmpty());
    std::vector<std::string> ids;
    for (const auto& record : mapped.Models) {
        ids.push_back(record->Id().Value());
    }
    // One requested key yields two records, because the nested record becomes an entry of its own,
    // placed before the one that contains it.
    EXPECT_EQ(ids, (std::vector<std::string>{"Level", "Player"}));
}

TEST_F(ServerCallsTest, ServerCallsWithoutTheHostCredentialFail) {
    // The server client is replaced by one with an empty credential. The backend's refusal is
    // final, so it becomes an error result after a single call.
    sdk.Server = emulator->CreateServer("");
    logger->SilenceContaining("WithServerAPI");
    auto result = Completed(SynchronizeDataServerAPI::GetTimeWithServerAPI({}, ct, logger));
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_EQ(emulator->CallCount("Server.GetTime"), 1);
}

}  // namespace
