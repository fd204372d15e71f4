/*
 * Exercises the deletion of player records that live partly on the backend and partly on the
 * device. SetUp logs a player in and writes one record to the read-only store, one to the user
 * data store, and local copies of both plus a resource kept just locally. Each test passes
 * references to DeletePlayFabModel, waits for the outcome, then compares it with what the emulator
 * and the local database still hold. The cases are full success, one failing store, and references
 * that need no backend call.
 */
#include <gtest/gtest.h>

#include "backend/backend_storage.h"
#include "data/account_models.h"
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "foundation/serialization_extension.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AcquisitionSourceModel;
using Korvel::Models::ResourceModel;
using Korvel::Shared::DeletedModel;
using Korvel::Shared::ModelTypeOf;
using Korvel::Shared::SerializationExtension;
using Store = BackendStorage::DeletionOutcome::Store;

class BackendStorageTest : public Testing::BackendFixture {
protected:
    // The logged-in player, reached through the host's server interface.
    BackendCaller Self() const { return BackendCaller{StaticPlayer().PlayFabId, sdk.Server}; }
    // The login comes first because the backend entries belong to the logged-in player. The local
    // copies are stored under the keys that References names, so one reference covers both the
    // backend entry and its copy.
    void SetUp() override {
        LoginDirectly("device-1");
        AccountModel account;
        account.PlayerId = "p";
        AcquisitionSourceModel source;
        source.CampaignId = "c";
        WriteEntry(BackendEmulator::ReadOnlyDataStore, "AccountModel",
                   SerializationExtension::ToJsonWithType(account));
        WriteEntry(BackendEmulator::UserDataStore, "AcquisitionSourceModel",
                   SerializationExtension::ToJsonWithType(source));
        Completed(local->UpsertUnsafe(account, ct, "test"));
        Completed(local->UpsertUnsafe(source, ct, "test"));
        Completed(local->UpsertUnsafe(ResourceModel("SC", 5, 0, Platform::DateTime()), ct, "test"));
    }

    // One reference for each route a deletion can take: the read-only store, the user data store,
    // and the device alone.
    std::vector<DeletedModel> References() const {
        return {DeletedModel(ModelTypeOf<AccountModel>(), "AccountModel"),
                DeletedModel(ModelTypeOf<AcquisitionSourceModel>(), "AcquisitionSourceModel"),
                DeletedModel(ModelTypeOf<ResourceModel>(), "SC")};
    }

    // Asks the emulator directly instead of going through a client or the server interface, so the
    // count does not depend on the code under test.
    std::size_t Entries(int store) {
        return emulator->GetUserData(StaticPlayer().PlayFabId, store, std::nullopt, false)
            .Payload.Data.size();
    }

    // GoogleTest builds a new fixture object for each test, so each test starts with its own empty
    // database before SetUp fills it.
    std::shared_ptr<InMemoryDatabase> local = std::make_shared<InMemoryDatabase>(logger);
};

TEST_F(BackendStorageTest, DeleteRemovesBothStoresTogetherThenEverythingLocally) {
    // Both answers are held back so that the test can look at the call log while the removals are
    // still pending.
    emulator->DelayNext("Server.UpdateUserReadOnlyData", Platform::TimeSpan::FromMilliseconds(100));
    emulator->DelayNext("Server.UpdateUserData", Platform::TimeSpan::FromMilliseconds(100));
    auto deletion = BackendStorage::DeletePlayFabModel(References(), Self(), *local, logger, ct, "test");
    // The deletion has not been awaited yet. If the second removal waited for the first to answer,
    // the log would still end with the read-only call here.
    EXPECT_EQ(emulator->CallLog().back(), "Server.UpdateUserData")
        << "both removals in flight before either answers";
    EXPECT_EQ(emulator->CallCount("Server.UpdateUserReadOnlyData"), 1);
    auto outcome = Completed(deletion);
    EXPECT_TRUE(outcome.AllRemoved());
    EXPECT_EQ(Entries(BackendEmulator::ReadOnlyDataStore), 0U);
    EXPECT_EQ(Entries(BackendEmulator::UserDataStore), 0U);
    EXPECT_FALSE(local->Contains<AccountModel>("AccountModel"));
    EXPECT_FALSE(local->Contains<AcquisitionSourceModel>("AcquisitionSourceModel"));
    EXPECT_FALSE(local->Contains<ResourceModel>("SC"));
}

TEST_F(BackendStorageTest, PartialDeleteReportsWhatFailedAndDeletesLocallyOnlyWhatWasRemoved) {
    // Just the user data removal fails; the read-only removal goes through, which gives the mixed
    // outcome checked below.
    emulator->FailNext("Server.UpdateUserData", ErrorCode::InvalidParams);
    logger->SilenceContaining("UpsertPlayerDataServerAPI");
    logger->SilenceContaining("DeletePlayFabModel");
    auto outcome = Completed(BackendStorage::DeletePlayFabModel(References(), Self(), *local, logger, ct, "test"));
    EXPECT_FALSE(outcome.AllRemoved());
    EXPECT_EQ(outcome.ReadOnlyData, Store::Removed);
    EXPECT_EQ(outcome.PlayerData, Store::Failed);
    EXPECT_EQ(Entries(BackendEmulator::ReadOnlyDataStore), 0U);
    EXPECT_EQ(Entries(BackendEmulator::UserDataStore), 1U);
    EXPECT_FALSE(local->Contains<AccountModel>("AccountModel"));
    // The local copy stays because its backend entry is still there, so device and backend keep
    // agreeing. The resource below has no backend entry, so the failure does not hold back its
    // deletion.
    EXPECT_TRUE(local->Contains<AcquisitionSourceModel>("AcquisitionSourceModel"));
    EXPECT_FALSE(local->Contains<ResourceModel>("SC"));
}

TEST_F(BackendStorageTest, ReferencesKeptOnlyOnTheDeviceMakeNoBackendCall) {
    // Calls logged during SetUp must not count towards the empty log expected below.
    emulator->ClearCallLog();
    auto outcome = Completed(BackendStorage::DeletePlayFabModel(
        {DeletedModel(ModelTypeOf<ResourceModel>(), "SC")}, Self(), *local, logger, ct, "test"));
    // A store that had nothing to remove does not count as failed, so the outcome is still a
    // complete removal.
    EXPECT_TRUE(outcome.AllRemoved());
    EXPECT_TRUE(emulator->CallLog().empty());
    EXPECT_FALSE(local->Contains<ResourceModel>("SC"));
}

}  // namespace
