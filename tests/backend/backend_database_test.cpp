/*
 * Checks the database that writes records to the backend emulator and mirrors them into a local
 * in-memory database. The kind of a record picks its road: player data and read-only player data
 * each go to a backend store of their own, while title data and records without a kind are written
 * only locally. Reads of backend kinds ask the backend first and then update the local copy. The
 * tests compare the emulator's stores, its call log, the local database and the logged lines,
 * because a write can succeed on one side and fail on the other.
 */
#include <gtest/gtest.h>

#include "backend/backend_database.h"
#include "data/account_models.h"
#include "data/crew_models.h"
#include "data/data_envelopes.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "foundation/serialization_extension.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AcquisitionSourceModel;
using Korvel::Models::ProductModel;
using Korvel::Models::ResourceModel;
using Korvel::Shared::DeletedModel;
using Korvel::Shared::ModelBox;
using Korvel::Shared::ModelTypeOf;
using Korvel::Shared::SerializationExtension;

// The parameter type gives a braced list of different records something to convert to, so each
// element becomes a ModelBox.
std::vector<ModelBox> Boxes(std::vector<ModelBox> models) {
    return models;
}

class BackendDatabaseTest : public Testing::BackendFixture {
protected:
    void SetUp() override {
        // A player has to be logged in before any store is touched: Store looks entries up by the
        // static player's PlayFabId.
        LoginDirectly("device-1");
        // The retry wrapper's own report of each call; the database adds nothing to it.
        logger->SilenceContaining("WaitPlayFabWithRetry");
    }

    // Asks the emulator itself, past the database under test, so the answer is what the backend
    // holds and not a local or cached copy.
    OrderedMap<UserDataRecord> Store(int store) {
        return emulator->GetUserData(StaticPlayer().PlayFabId, store, std::nullopt, false).Payload.Data;
    }
    // Counts the change events of table T.
    template <typename T>
    std::shared_ptr<int> CountEvents() {
        // The counter is shared between the test and the callback, so it stays valid for as long
        // as either of them holds it. The filter accepts everything, so each change event of T
        // adds one.
        auto count = std::make_shared<int>(0);
        subscriptions.push_back(
            local->Subscribe<T>([count](const T&, Platform::CancellationToken) { ++*count; },
                                [](const auto&) { return true; }, ct));
        return count;
    }
    static AccountModel Account(const char* playerId) {
        AccountModel account;
        account.PlayerId = playerId;
        return account;
    }
    static AcquisitionSourceModel Source(const char* campaign) {
        AcquisitionSourceModel source;
        source.CampaignId = campaign;
        return source;
    }
    // The catalog id is the record's id in the local database, unlike the account and source
    // records, which are found under their type name.
    static ProductModel Product(const char* id) {
        return ProductModel(id, ResourceModel("SC", 100, true), Platform::Array<Platform::String>::Empty(),
                            Platform::Array<ResourceModel>::Empty(), -1, "", "");
    }

    // The database is built from the local database and the cache, so both must be declared before
    // it.
    std::shared_ptr<InMemoryDatabase> local = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<Korvel::Shared::ICache> cache = std::make_shared<Korvel::Services::InMemoryCache>(logger);
    std::shared_ptr<BackendDatabase> database = std::make_shared<BackendDatabase>(logger, local, cache);
    // Keeps the subscriptions for the length of the test. Declared last, they are released before
    // the database objects above.
    std::vector<std::shared_ptr<Korvel::Shared::ISubscription>> subscriptions;

    // The database as every service holds it.
    Korvel::Shared::IAsynchronousDatabase& Interface() { return *database; }
};

TEST_F(BackendDatabaseTest, MixedBatchSendsOneRequestPerStoreBothInFlightBeforeEitherAnswers) {
    auto accountEvents = CountEvents<AccountModel>();
    auto sourceEvents = CountEvents<AcquisitionSourceModel>();
    auto productEvents = CountEvents<ProductModel>();
    auto resourceEvents = CountEvents<ResourceModel>();
    // Holding both answers back for 100 milliseconds makes the sending visible: the call log is
    // read while neither write can have been answered. If the second write waited for the first,
    // only one call would be listed.
    emulator->DelayNext("Server.UpdateUserReadOnlyData", Platform::TimeSpan::FromMilliseconds(100));
    emulator->DelayNext("Server.UpdateUserData", Platform::TimeSpan::FromMilliseconds(100));
    emulator->ClearCallLog();

    auto batch = database->UpsertUnsafe(
        Platform::Enumerable<ModelBox>::From(Boxes(
            {Account("p"), Source("c"), Product("SC100"), ResourceModel("SC", 5, 0, Platform::DateTime())})),
        ct, "test");
    EXPECT_EQ(emulator->CallLog(),
              (std::vector<std::string>{"Server.UpdateUserReadOnlyData", "Server.UpdateUserData"}))
        << "both writes are sent before the first is awaited";
    EXPECT_EQ(*accountEvents, 0) << "nothing local before the backend answered";
    Completed(batch);

    EXPECT_EQ(emulator->CallLog().size(), 2u);
    EXPECT_EQ(Store(BackendEmulator::ReadOnlyDataStore).size(), 1u);
    EXPECT_EQ(Store(BackendEmulator::ReadOnlyDataStore).count("AccountModel"), 1u);
    EXPECT_EQ(Store(BackendEmulator::UserDataStore).size(), 1u);
    EXPECT_EQ(Store(BackendEmulator::UserDataStore).count("AcquisitionSourceModel"), 1u);
    EXPECT_EQ(local->Get<AccountModel>("AccountModel", "test").PlayerId.Value(), "p");
    EXPECT_TRUE(local->Contains<ProductModel>("SC100"));
    EXPECT_TRUE(local->Contains<ResourceModel>("SC"));
    // A record that goes to the backend raises two change events for one batch, and a local-only
    // record raises one. Subscribers to the backend kinds must therefore cope with a repeated
    // event.
    EXPECT_EQ(*accountEvents, 2);
    EXPECT_EQ(*sourceEvents, 2);
    EXPECT_EQ(*productEvents, 1);
    EXPECT_EQ(*resourceEvents, 1);
    logger->ExpectNoWarningsOrErrors();
    EXPECT_TRUE(logger->Entries().empty());
}

TEST_F(BackendDatabaseTest, BatchWithoutBackendRecordsStaysLocal) {
    emulator->ClearCallLog();
    Completed(database->UpsertUnsafe(
        Platform::Enumerable<ModelBox>::From(
            Boxes({Product("SC100"), ResourceModel("SC", 5, 0, Platform::DateTime())})),
        ct, "test"));
    // With nothing for either store, not even an empty request is sent.
    EXPECT_TRUE(emulator->CallLog().empty());
    EXPECT_TRUE(local->Contains<ProductModel>("SC100"));
}

TEST_F(BackendDatabaseTest, TwoRecordsUnderOneIdFailBeforeAnythingIsSent) {
    emulator->ClearCallLog();
    // Both accounts have the id AccountModel, because the id comes from the type and not from the
    // player id a or b. The whole batch is refused, so neither of the two reaches the backend or
    // the local database.
    auto batch = database->UpsertUnsafe(
        Platform::Enumerable<ModelBox>::From(Boxes({Account("a"), Account("b")})), ct, "test");
    RunUntilComplete(batch);
    EXPECT_TRUE(batch.IsFaulted());
    EXPECT_TRUE(emulator->CallLog().empty());
    EXPECT_FALSE(local->ContainsSingleton<AccountModel>());
}

TEST_F(BackendDatabaseTest, SingleRecordsRouteByKind) {
    struct Case {
        const char* name;
        ModelBox record;
        const char* expectedCall;  // null: local only
        const char* expectedLine;
    };
    // One record for each road. The last two have no backend call and must say so in a log line;
    // the first two must log nothing.
    const std::vector<Case> cases = {
        {"read-only", Account("p"), "Server.UpdateUserReadOnlyData", nullptr},
        {"player data", Source("c"), "Server.UpdateUserData", nullptr},
        {"title data", Product("SC100"), nullptr,
         "Unable to upsert to backend database with type ProductModel. Upserting game data models to backend "
         "is "
         "not supported, upserting only to local database"},
        {"no kind", ResourceModel("SC", 5, 0, Platform::DateTime()), nullptr,
         "Korvel.Models.ResourceModel is not assignable from any known model type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emulator->ClearCallLog();
        logger->Clear();
        // The record is taken out of its box, so the database has to find the kind from the record
        // itself and not from a type named at the call.
        Completed(database->Upsert(c.record.Model(), ct, "test"));
        if (c.expectedCall != nullptr) {
            EXPECT_EQ(emulator->CallLog(), std::vector<std::string>{c.expectedCall});
        } else {
            EXPECT_TRUE(emulator->CallLog().empty());
        }
        // Holds for all four cases: whatever happens with the backend, the record is stored
        // locally.
        EXPECT_TRUE(local->Contains(c.record.Model()));
        if (c.expectedLine != nullptr) {
            ASSERT_EQ(logger->Entries().size(), 1u);
            EXPECT_NE(logger->Entries()[0].Line.find(c.expectedLine), std::string::npos)
                << logger->Entries()[0].Line;
        } else {
            EXPECT_TRUE(logger->Entries().empty());
        }
    }
}

TEST_F(BackendDatabaseTest, RefusedBackendWriteStillWritesLocallyAndSaysSo) {
    // After a refused write the two sides differ: the record is in the local database and missing
    // on the backend. The call still completes normally, so the error line is the only sign of it.
    emulator->FailNext("Server.UpdateUserData", ErrorCode::InternalServerError);
    Completed(database->Upsert(Source("c"), ct, "test"));
    EXPECT_EQ(local->Get<AcquisitionSourceModel>("AcquisitionSourceModel", "test").CampaignId.Value(), "c");
    EXPECT_TRUE(Store(BackendEmulator::UserDataStore).empty());
    ASSERT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1u);
}

TEST_F(BackendDatabaseTest, TypedBatchOfTitleDataLogsOnceAndWritesEachOnce) {
    auto productEvents = CountEvents<ProductModel>();
    // The typed batch raises one event per product, two here, but the notice about title data
    // comes once for the batch and not once per record.
    Completed(Interface().Upsert(std::vector<ProductModel>{Product("A"), Product("B")}, ct, "test"));
    EXPECT_EQ(*productEvents, 2);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_NE(
        logger->Entries()[0].Line.find("Unable to upsert models of type ProductModel to backend database."),
        std::string::npos);
}

TEST_F(BackendDatabaseTest, DeletionsByKind) {
    // Written straight to the local database, because an upsert through the database under test
    // would add its own log line and the count of 1 below would be wrong.
    Completed(local->UpsertUnsafe(Product("SC100"), ct, "test"));
    emulator->ClearCallLog();

    EXPECT_FALSE(Completed(Interface().Delete<ProductModel>("SC100", ct, "test")));
    EXPECT_TRUE(local->Contains<ProductModel>("SC100")) << "a typed delete of title data deletes nothing";
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_NE(
        logger->Entries()[0].Line.find("Unable to delete model of type ProductModel with id SC100 because it "
                                       "is not player data or player data read only model"),
        std::string::npos);

    // The same deletion with the type given as a value does remove the local record and returns
    // true. The typed and the untyped call therefore differ for title data, and one cannot replace
    // the other.
    EXPECT_TRUE(
        Completed(database->DeleteUnsafe(DeletedModel(ModelTypeOf<ProductModel>(), "SC100"), ct, "test")));
    EXPECT_FALSE(local->Contains<ProductModel>("SC100"));
    EXPECT_TRUE(emulator->CallLog().empty()) << "title data removes no backend key";
}

TEST_F(BackendDatabaseTest, PartialRemovalDeletesLocallyOnlyWhatTheBackendLost) {
    Completed(database->UpsertUnsafe(Platform::Enumerable<ModelBox>::From(Boxes({Account("p"), Source("c")})),
                                     ct, "test"));
    // The account lives in the read-only store and the source in the player's own data, so this
    // fault hits just one of the two removals.
    emulator->FailNext("Server.UpdateUserData", ErrorCode::InternalServerError);
    logger->SilenceContaining("DeletePlayFabModel");
    const bool deleted = Completed(database->DeleteUnsafe(
        Platform::Enumerable<DeletedModel>::From(std::vector<DeletedModel>{
            DeletedModel(ModelTypeOf<AccountModel>(), "AccountModel"),
            DeletedModel(ModelTypeOf<AcquisitionSourceModel>(), "AcquisitionSourceModel")}),
        ct, "test"));
    // False does not mean that nothing was deleted: the account is gone on both sides. Only the
    // record whose removal failed is kept locally, so the local copy goes on matching the backend.
    EXPECT_FALSE(deleted) << "the partial result is reported";
    EXPECT_TRUE(Store(BackendEmulator::ReadOnlyDataStore).empty());
    EXPECT_FALSE(local->ContainsSingleton<AccountModel>()) << "removed on the backend, so removed here";
    EXPECT_TRUE(local->Contains<AcquisitionSourceModel>("AcquisitionSourceModel"))
        << "the backend still holds it";
}

TEST_F(BackendDatabaseTest, DeleteAllLeavesTheBackendAlone) {
    Completed(database->Upsert(Account("p"), ct, "test"));
    emulator->ClearCallLog();
    Completed(database->DeleteAll(ct, "test"));
    EXPECT_FALSE(local->ContainsSingleton<AccountModel>());
    EXPECT_TRUE(emulator->CallLog().empty());
    // The backend copy outlives the local wipe, so a later read of the account asks the backend
    // and can bring the record back.
    EXPECT_EQ(Store(BackendEmulator::ReadOnlyDataStore).size(), 1u);
}

TEST_F(BackendDatabaseTest, EnvelopesByKind) {
    emulator->ClearCallLog();
    // Every other collection filled in here is an empty array, so the account named synced is the
    // single record the envelope carries.
    Korvel::Models::DataSynchronizationDTO synchronization;
    synchronization.CatalogDto.Products = Platform::Array<ProductModel>::Empty();
    synchronization.AllPlayerDataDto.PlayerData.Models =
        Platform::Array<Korvel::Shared::Boxed<Korvel::Shared::IPlayerDataModel>>::Empty();
    synchronization.AllPlayerDataDto.MigratedData.Models =
        Platform::Array<Korvel::Shared::Boxed<Korvel::Shared::IVersionedModel>>::Empty();
    synchronization.OtherGameDataDto.InventoryDto = Korvel::Models::InventoryDTO::Empty();
    synchronization.OtherGameDataDto.GameData.Models =
        Platform::Array<Korvel::Shared::Boxed<Korvel::Shared::IGameDataModel>>::Empty();
    synchronization.AllPlayerDataDto.PlayerReadOnlyData.Models =
        Platform::Array<Korvel::Shared::Boxed<Korvel::Shared::IPlayerReadOnlyDataModel>>(
            std::vector<Korvel::Shared::Boxed<Korvel::Shared::IPlayerReadOnlyDataModel>>{Account("synced")});
    Completed(database->UpsertDTO(synchronization, ct, "test"));
    EXPECT_TRUE(emulator->CallLog().empty()) << "what the backend answered is not written back";
    EXPECT_EQ(local->Get<AccountModel>("AccountModel", "test").PlayerId.Value(), "synced");

    // Carries the same account in another type of envelope. It counts as read from the backend as
    // well, and as its migrated records are empty, nothing is sent.
    Korvel::Models::AllPlayerDataDTO fullRead;
    fullRead.PlayerReadOnlyData.Models = synchronization.AllPlayerDataDto.PlayerReadOnlyData.Models;
    fullRead.PlayerData.Models =
        Platform::Array<Korvel::Shared::Boxed<Korvel::Shared::IPlayerDataModel>>::Empty();
    fullRead.MigratedData.Models =
        Platform::Array<Korvel::Shared::Boxed<Korvel::Shared::IVersionedModel>>::Empty();
    Completed(database->UpsertDTO(fullRead, ct, "test"));
    EXPECT_TRUE(emulator->CallLog().empty()) << "a full read writes back only migrated records";

    // A plain collection of records is new data and not an answer from the backend, so it is
    // written out by kind: the account goes to the read-only store, the product stays local.
    Korvel::Models::ModelCollectionDTO<Korvel::Shared::IModel> initial;
    initial.Models = Platform::Array<ModelBox>(std::vector<ModelBox>{Account("new"), Product("SC100")});
    Completed(database->UpsertDTO(initial, ct, "test"));
    // The log has not been cleared since the start of the test, so this single entry also confirms
    // that the two envelopes before it sent nothing.
    EXPECT_EQ(emulator->CallLog(), std::vector<std::string>{"Server.UpdateUserReadOnlyData"});
    auto stored = SerializationExtension::FromJsonWithTypeCastTo<AccountModel>(
        Store(BackendEmulator::ReadOnlyDataStore).at("AccountModel").Value);
    EXPECT_EQ(stored.PlayerId.Value(), "new");
    EXPECT_TRUE(local->Contains<ProductModel>("SC100"));
}

TEST_F(BackendDatabaseTest, EnvelopeStacksOntoTheStoredCount) {
    // A reward is added to what is stored and does not replace it: 5 plus 3 gives 8 for SC. HC has
    // no stored record, so its 2 is taken as it is.
    Completed(local->UpsertUnsafe(ResourceModel("SC", 5, 0, Platform::DateTime()), ct, "test"));
    Korvel::Models::RewardDTO reward("reward", Platform::Array<Korvel::Models::InventoryItemModel>::Empty(),
                                     Platform::Array<ResourceModel>(std::vector<ResourceModel>{
                                         ResourceModel("SC", 3, 0, Platform::DateTime()),
                                         ResourceModel("HC", 2, 0, Platform::DateTime())}));
    Completed(database->UpsertDTO(reward, ct, "test"));
    EXPECT_EQ(local->Get<ResourceModel>("SC", "test").Amount, 8);
    EXPECT_EQ(local->Get<ResourceModel>("HC", "test").Amount, 2) << "nothing stored: kept as it came";
}

TEST_F(BackendDatabaseTest, ReadsOfBackendKindsAskTheBackendAndMirrorLocally) {
    // The record exists only in the emulator, so finding it locally after the read proves that the
    // read itself copied it.
    WriteEntry(BackendEmulator::ReadOnlyDataStore, "AccountModel",
               SerializationExtension::ToJsonWithType(Account("remote")));
    auto account = Completed(Interface().GetOrDefault<AccountModel>("AccountModel", ct, "test"));
    EXPECT_EQ(account.PlayerId.Value(), "remote");
    EXPECT_EQ(local->Get<AccountModel>("AccountModel", "test").PlayerId.Value(), "remote");

    auto missing =
        Completed(Interface().GetOrDefault<AcquisitionSourceModel>("AcquisitionSourceModel", ct, "test"));
    // A record missing on the backend gives a default one, not a fault, so the caller cannot tell
    // it from a stored record with default values.
    EXPECT_EQ(missing, AcquisitionSourceModel{});

    // Reads answer from the local database, dumps and clones too.
    EXPECT_EQ(database->GetStateJson(), local->GetStateJson());
    EXPECT_EQ(database->Clone()->GetStateJson(), local->GetStateJson());
}

}  // namespace

// The typed operations of the database interface, as any service calls them.
class BackendDatabaseTypedTest : public BackendDatabaseTest {};

TEST_F(BackendDatabaseTypedTest, ATypedBatchIsOneAwaitedRequestPerStore) {
    // Without the delay the answer might already be there and the task complete at once; with it,
    // a task that did not wait for the backend would be caught.
    emulator->DelayNext("Server.UpdateUserReadOnlyData", Platform::TimeSpan::FromMilliseconds(100));
    std::vector<Korvel::Models::AnalyticsModel> analytics(1);
    analytics[0].PlayerAnalyticsId = "a-1";
    auto written = Interface().Upsert(analytics, ct, "test");
    EXPECT_FALSE(written.IsCompleted()) << "the task waits for the backend's answer";
    EXPECT_TRUE(RunUntilComplete(written));
    // The caller sees a finished task only after the backend has answered, and the batch went out
    // in a single request.
    EXPECT_EQ(emulator->CallCount("Server.UpdateUserReadOnlyData"), 1);
    EXPECT_EQ(Store(BackendEmulator::ReadOnlyDataStore).count("AnalyticsModel"), 1u);
    EXPECT_TRUE(local->ContainsSingleton<Korvel::Models::AnalyticsModel>());
}

TEST_F(BackendDatabaseTypedTest, ATypedDeleteOfTitleDataDeletesNothing) {
    // Stored directly in the local database, so the product is there without any backend road
    // having been used.
    ASSERT_TRUE(RunUntilComplete(local->Upsert(Product("SC100"), ct, "test")));
    logger->SilenceContaining("Unable to delete model of type ProductModel");
    auto deleted = Completed(Interface().Delete<ProductModel>("SC100", ct, "test"));
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(local->Contains<ProductModel>("SC100")) << "title data stays on the device";
}

TEST_F(BackendDatabaseTypedTest, TheSeededCrewAndPlayerConfigurationsReadByTheirIdsAndAreCachedUnderThem) {
    // Reads the seed data from the source assets, so the ids and values checked below are those of
    // the files and change with them.
    SeedData seed = ReadSeedData(std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend");
    emulator->Seed(seed);
    // The id is not the type's name: PCrewConfiguration is read as PCrew and PPlayerConfiguration
    // as Player. Asking by type name would look for a different record.
    auto crew = Completed(Interface().GetOrDefault<Korvel::Models::PCrewConfiguration>("PCrew", ct, "test"));
    EXPECT_FALSE(crew.MissionConfigs.IsNull() || crew.MissionConfigs.empty());
    auto player = Completed(Interface().GetOrDefault<Korvel::Models::PPlayerConfiguration>("Player", ct, "test"));
    EXPECT_EQ(player.LevelConfig.MaxLevel, 5);
    EXPECT_EQ(Completed(database->GetGameData<Korvel::Models::PPlayerConfiguration>("Player", ct, "test")), player);
    // The cache holds the record boxed under the general game data type, with the plain id as key.
    // A reader must ask for that boxed type and can then learn the concrete one from GetModelType.
    auto cached = Completed(cache->GetOrDefault<Korvel::Shared::Boxed<Korvel::Shared::IGameDataModel>>("Player", ct));
    ASSERT_FALSE(cached.IsNull());
    EXPECT_EQ(cached->GetModelType(), ModelTypeOf<Korvel::Models::PPlayerConfiguration>());
}

TEST_F(BackendDatabaseTypedTest, TypedDeletesOfSeveralRecordsFollowTheDeclaredKind) {
    ASSERT_TRUE(RunUntilComplete(local->Upsert(Product("SC100"), ct, "test")));
    ASSERT_TRUE(RunUntilComplete(database->Upsert(Source("c-1"), ct, "test")));
    emulator->ClearCallLog();
    logger->Clear();

    const Platform::List<Platform::String> productIds(std::vector<Platform::String>{"SC100"});
    // Deleting title data by a list of ids or a list of records returns false and leaves it in
    // place. Unlike the single typed delete, these two write no log line.
    EXPECT_FALSE(Completed(Interface().DeleteIds<ProductModel>(productIds, ct, "test")));
    EXPECT_FALSE(Completed(Interface().Delete(std::vector<ProductModel>{Product("SC100")}, ct, "test")));
    EXPECT_TRUE(local->Contains<ProductModel>("SC100")) << "title data stays on the device";
    EXPECT_TRUE(logger->Entries().empty());
    EXPECT_TRUE(emulator->CallLog().empty());

    const Platform::List<Platform::String> sourceIds(std::vector<Platform::String>{"AcquisitionSourceModel"});
    // Player data takes the other road: true means that the record is gone from the backend and
    // from the local database.
    EXPECT_TRUE(Completed(Interface().DeleteIds<AcquisitionSourceModel>(sourceIds, ct, "test")));
    EXPECT_EQ(Store(BackendEmulator::UserDataStore).count("AcquisitionSourceModel"), 0u);
    EXPECT_FALSE(local->ContainsSingleton<AcquisitionSourceModel>());
}

TEST_F(BackendDatabaseTypedTest, ATypedReadOfAllRecordsAsksTheBackend) {
    // Only the emulator knows this record. A list read that looked at the local database alone
    // would come back empty.
    WriteEntry(BackendEmulator::UserDataStore, "AcquisitionSourceModel",
               SerializationExtension::ToJsonWithType(Source("remote")));
    const auto all = Completed(Interface().GetAll<AcquisitionSourceModel>(ct, "test")).ToList();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].CampaignId.Value(), "remote");
    EXPECT_EQ(local->Get<AcquisitionSourceModel>("AcquisitionSourceModel", "test").CampaignId.Value(), "remote");
}

TEST_F(BackendDatabaseTypedTest, TheNotUsableErrorNamesBothMethods) {
    // The first argument is the calling method and the second the database method, and the message
    // puts them in that order. Swapping them would still compile, as both are names.
    EXPECT_EQ(std::string(BackendDatabase::CreateBackendNotUsableException("GetCrew", "GetGameDataUnsafe").Message()),
              "Method GetCrew tried to use BackendDatabase from database method GetGameDataUnsafe while it is not "
              "usable in production builds");
}

TEST_F(BackendDatabaseTypedTest, TheTypedTwinsReadAndWriteTheirOwnStore) {
    // The typed methods go to their own store without looking up the kind, so the record must turn
    // up in the player's data under its type name.
    ASSERT_TRUE(RunUntilComplete(database->UpsertPlayerDataModels<AcquisitionSourceModel>({Source("c-1")}, ct, "test")));
    EXPECT_EQ(Store(BackendEmulator::UserDataStore).count("AcquisitionSourceModel"), 1u);
    auto read = Completed(database->GetPlayerData<AcquisitionSourceModel>("AcquisitionSourceModel", ct, "test"));
    EXPECT_EQ(read.CampaignId, "c-1");
    auto all = Completed(database->GetAllPlayerData<AcquisitionSourceModel>(ct, "test"));
    ASSERT_EQ(all.size(), 1u);
    logger->SilenceContaining("was not found");
    // No account was written in this test. The read logs that it was not found, hence the silenced
    // line, and returns a default record.
    auto missing = Completed(database->GetPlayerReadOnlyData<AccountModel>("AccountModel", ct, "test"));
    EXPECT_EQ(missing, AccountModel{});
}

// A game's backend database holds no server interface: it writes its own player data through its
// session, keeps read-only data on the device, and cannot read title data.
TEST_F(BackendDatabaseTypedTest, WithoutAServerInterfaceOnlyThePlayersOwnDataIsReached) {
    // Only the client and the cloud script interfaces are copied, so the server interface stays
    // unset. The emulator behind them is the same, and Store can therefore still look into both
    // stores.
    BackendSdk game;
    game.Client = sdk.Client;
    game.CloudScript = sdk.CloudScript;
    // Puts the reduced SDK in place until the end of the test, where the scope restores the order
    // by going out of scope before game does.
    BackendSdk::Scope scope(game);
    ASSERT_TRUE(RunUntilComplete(database->Upsert(Source("c-2"), ct, "test")));
    EXPECT_EQ(Store(BackendEmulator::UserDataStore).count("AcquisitionSourceModel"), 1u);
    // The call has no Server prefix: the write went through the player's own session.
    EXPECT_EQ(emulator->CallCount("UpdateUserData"), 1);

    logger->SilenceContaining("not usable in production builds");
    // The task succeeds although the backend never gets the account. Without the server interface
    // the record lives on this device only, and the log line is the one hint of it.
    ASSERT_TRUE(RunUntilComplete(database->Upsert(Account("p-2"), ct, "test")));
    EXPECT_EQ(Store(BackendEmulator::ReadOnlyDataStore).count("AccountModel"), 0u);
    EXPECT_TRUE(local->ContainsSingleton<AccountModel>());

    auto read = Interface().GetOrDefault<ProductModel>("SC100", ct, "test");
    // Completed is not used here, since the read is expected to fail and the test wants to look at
    // the faulted task.
    RunUntilComplete(read);
    ASSERT_TRUE(read.IsFaulted());
    auto error = read.Exception();
    EXPECT_NE(error->GetBaseException(error)->Message().find(
                  "tried to use BackendDatabase from database method GetGameDataUnsafe while it is not usable in "
                  "production builds"),
              std::string::npos);
    // The read is refused before a request is made, so the emulator must not have seen one.
    EXPECT_EQ(emulator->CallCount("Server.GetTitleData"), 0);
}
