/*
 * Checks the behaviour shared by the record types, the envelopes that carry them, and the
 * in-memory cache and database: versions, composite ids, listing order, migration, copying and
 * subscriptions. Records travel in boxes, so one collection can mix types, and envelopes flatten
 * their contents into a sequence of boxes. Many tests reduce that sequence to ids, so a single
 * comparison covers both content and order. Tests that need a cache, database or envelope build
 * their own, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "board/merge_models.h"
#include "data/data_envelopes.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "data/model_extensions.h"
#include "data/sample_models.h"
#include "data/subscription_extensions.h"
#include "support/capturing_logger.h"

namespace {

using namespace Korvel::Models;
using Korvel::Shared::Boxed;
using Korvel::Shared::DeletedModel;
using Korvel::Shared::IGameDataModel;
using Korvel::Shared::IModel;
using Korvel::Shared::IVersionedModel;
using Korvel::Shared::ModelBox;
using Korvel::Shared::ModelTypeOf;
using Platform::Array;

// Keeps the enumeration order and any duplicates, so comparing the result with a literal list
// checks order as well as membership.
std::vector<std::string> Ids(const Platform::Enumerable<ModelBox>& models) {
    std::vector<std::string> ids;
    for (const ModelBox& model : models) {
        ids.push_back(model->Id().Value());
    }
    return ids;
}

TEST(SemanticVersion, IsLowerThanIsAnOrdering) {
    using V = Korvel::Shared::SemanticVersion;
    struct Case {
        V a;
        V b;
        bool lower;
    };
    // The major number decides before the minor one: 2.0.0 is not lower than 1.5.0 although 0 is
    // less than 5. The pair of equal versions pins the ordering as strict, so a version is not
    // lower than itself.
    for (const Case& test : {Case{{2, 0, 0}, {1, 5, 0}, false}, Case{{1, 5, 0}, {2, 0, 0}, true},
                             Case{{1, 0, 0}, {1, 0, 0}, false}, Case{{0, 1, 0}, {0, 2, 0}, true},
                             Case{{0, 2, 1}, {0, 2, 0}, false}, Case{{0, 2, 0}, {0, 2, 1}, true}}) {
        SCOPED_TRACE(test.a.ToString() + " vs " + test.b.ToString());
        EXPECT_EQ(test.a.IsLowerThan(test.b), test.lower);
    }
    EXPECT_EQ(V::Zero.ToString(), "0.0.0");
}

TEST(IVersionedModel, CalculateModelVersionAndRequiresUpdate) {
    using V = Korvel::Shared::SemanticVersion;
    struct Case {
        int32_t modelVersion;
        int32_t changes;
        V expected;
    };
    // Without changes the minor number is the model version less one, held at zero: 0 and 1 both
    // give 0.0.0, 2 gives 0.1.0 and 3 gives 0.2.0. With changes the major number is their count
    // plus one, so one change gives 2.0.0 and two give 3.0.0; major 1 does not occur in this
    // table.
    for (const Case& test : {Case{0, 0, {0, 0, 0}}, Case{1, 0, {0, 0, 0}}, Case{2, 0, {0, 1, 0}},
                             Case{3, 0, {0, 2, 0}}, Case{0, 1, {2, 0, 0}}, Case{0, 2, {3, 0, 0}}}) {
        EXPECT_EQ(IVersionedModel::CalculateModelVersion(test.modelVersion, test.changes), test.expected);
    }
    // Model version 2 stands for 0.1.0 in the table above, so a record at 0.1.0 is already current
    // while one at 0.0.0 is behind.
    EXPECT_FALSE(ModelExtensions::RequiresUpdateToVersion({0, 1, 0}, 2));
    EXPECT_TRUE(ModelExtensions::RequiresUpdateToVersion({0, 0, 0}, 2));
    // A newer replaced type is never "updated" backwards.
    EXPECT_FALSE(ModelExtensions::RequiresUpdateToVersion({2, 0, 0}, 2));
}

TEST(IGameDataModel, CompositeKeys) {
    struct Case {
        Platform::String key;
        bool found;
        Platform::String configurationId;
    };
    // The key is split at the first plus sign, which is why "a+b+c" yields "a" and not "a+b". A
    // key without a plus sign, the empty key included, is reported as not found.
    for (const Case& test : {Case{"chain1+item7", true, "chain1"}, Case{"a+b+c", true, "a"},
                             Case{"plain", false, nullptr}, Case{"", false, nullptr}}) {
        SCOPED_TRACE(test.key.Value());
        // Starts with a recognisable value so the failing rows prove that the output is
        // overwritten with null, not merely left alone. A caller cannot keep a default in this
        // variable across a failed lookup.
        Platform::String configurationId = "unchanged";
        EXPECT_EQ(IGameDataModel::TryGetConfigurationId(test.key, configurationId), test.found);
        EXPECT_EQ(configurationId, test.configurationId);
    }
    EXPECT_EQ(IGameDataModel::CreateCompositeKey("A", "B"), "A+B");
    // "B" is passed first, yet the result starts with "A". CreateCompositeKey above puts "A" first
    // when it is passed first, so check the argument order before replacing one helper with the
    // other.
    EXPECT_EQ(ModelExtensions::CreateCompositeId("B", "A"), "A+B");
}

TEST(MigrationExtensions, HandleMigrationsMovesMigratedRecordsInReverseOrder) {
    MigrationTestModel first = MigrationTestModel::Create("first");
    MigrationTestModel second = MigrationTestModel::Create("second");
    // One record that needs no migration stands in front of two that do, so the test sees both
    // what stays and what leaves.
    std::vector<ModelBox> filtered{TestPlayerDataModel("A"), first, second};
    std::vector<Boxed<IVersionedModel>> migrated;

    // Both lists are changed in place: filtered shrinks from three records to one, and migrated
    // grows from none to two.
    Korvel::Shared::MigrationExtensions::HandleMigrations(filtered, migrated);

    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0]->Id(), "A");
    ASSERT_EQ(migrated.size(), 2u);
    // Unboxing as the replacement type checks that the record was converted and not just moved,
    // and the text shows that its content came along. The order is reversed: "second" went in last
    // and comes out first.
    EXPECT_EQ(migrated[0].Unbox<MigrationTestModel_v2>().SimplifiedText, "second");
    EXPECT_EQ(migrated[1].Unbox<MigrationTestModel_v2>().SimplifiedText, "first");
    // 2.0.0 is what CalculateModelVersion gives for one change, so the converted record carries
    // the version of its new type.
    EXPECT_EQ(migrated[1]->SemanticVersion(), (Korvel::Shared::SemanticVersion{2, 0, 0}));
}

TEST(ModelExtensions, ToDeletedModelNamesTheRecordsOwnType) {
    const TestPlayerDataModel record("x");
    // The record is passed through its interface on purpose: the reference must name the concrete
    // type behind it, because that type tells which table the deletion applies to.
    const IModel& asContract = record;
    const DeletedModel reference = ModelExtensions::ToDeletedModel(asContract);
    EXPECT_EQ(reference.Type, ModelTypeOf<TestPlayerDataModel>());
    EXPECT_EQ(reference.Id(), "x");
    EXPECT_TRUE(DeletedModel().IsEmptyReference());
}

TEST(InMemoryCache, KeepsCopiesInOneKeySpace) {
    Korvel::Services::InMemoryCache cache(std::make_shared<Testing::CapturingLogger>());
    // Nothing is stored under "none", so the caller's fallback comes back with its 9.
    EXPECT_EQ(cache.GetOrDefault<DataVersionModel>("none", {}, DataVersionModel(9, "d")).Result().DataVersion,
              9u);

    DataVersionModel value(1, "v");
    cache.Set("key", value, {});
    value.DataVersion = 5;  // the cache holds its own copy
    cache.Set("other", DataVersionModel(2, "w"), {});
    // A second Set under the same key replaces the first, so the read below finds 3 and not 2.
    cache.Set("other", DataVersionModel(3, "w"), {});
    // Would read 5 if the cache had kept a reference to the caller's object.
    EXPECT_EQ(cache.GetOrDefault<DataVersionModel>("key", {}).Result().DataVersion, 1u);
    EXPECT_EQ(cache.GetOrDefault<DataVersionModel>("other", {}).Result().DataVersion, 3u);

    // The key exists but holds a record, not an envelope. That mismatch throws and does not fall
    // back to a default, so a caller must read a key with the kind it was written with.
    EXPECT_THROW(cache.GetDTOOrDefault<CatalogDTO>("key", {}), Platform::InvalidCastException);
    cache.SetDTO("key", CatalogDTO(Array<ProductModel>::Empty()), {});  // an envelope replaces the record
    EXPECT_TRUE(cache.GetDTOOrDefault<CatalogDTO>("key", {}).Result().Products.empty());
    // A null key is refused with an exception.
    EXPECT_THROW(cache.Set(nullptr, value, {}), Platform::ArgumentNullException);
}

TEST(DataEnvelopes, ListTheirRecordsInTheirOwnOrder) {
    ModelCollectionDTO<Korvel::Shared::IPlayerDataModel> collection;
    collection.Models =
        Array<Boxed<Korvel::Shared::IPlayerDataModel>>{TestPlayerDataModel("a"), TestPlayerDataModel("b")};
    // The data version has not been set yet, so no version record is listed.
    EXPECT_EQ(Ids(collection.GetAllModels()), (std::vector<std::string>{"a", "b"}));
    collection.DataVersion = DataVersionModel(7, "IPlayerDataModel");
    // Once set, the version record comes last, after the models, under the id it was given.
    EXPECT_EQ(Ids(collection.GetAllModels()), (std::vector<std::string>{"a", "b", "IPlayerDataModel"}));

    const InventoryDTO inventory(Array<InventoryItemModel>{InventoryItemModel("A", "T", 1, false),
                                                           InventoryItemModel("B", "T", 1, false)},
                                 Array<ResourceModel>{ResourceModel("C", 1, 0, {})});
    // Resources come before items here although the constructor takes the items first. RewardDTO
    // further down lists its items first, so the order has to be checked for each envelope.
    EXPECT_EQ(Ids(inventory.GetAllModels()), (std::vector<std::string>{"C", "A", "B"}));
    // The resource "C" is not reported as stackable by this envelope, whereas RewardDTO does count
    // its resource as stackable.
    EXPECT_TRUE(inventory.GetStackableModels().ToList().empty());

    OtherGameDataDTO other;
    other.InventoryDto = InventoryDTO::Empty();
    MergeBoardModel board;
    board.ID = "MetaMergeBoard";
    ProductModel product;
    product.ID = "P";
    // Only the product is listed below: a chain with neither a TypeId nor merge items set adds
    // nothing.
    other.GameData.Models = Array<Boxed<IGameDataModel>>{product, MergeChainConfigurationModel()};
    EXPECT_EQ(Ids(other.GetAllModels()), std::vector<std::string>{"P"});

    DeletedModelsDTO deletions;
    deletions.DeletedModels = Array<DeletedModel>{DeletedModel(ModelTypeOf<ResourceModel>(), "SC")};
    // A deletion is a reference to a record, not a record to store, so it shows up in
    // GetDeletedModels and stays out of GetAllModels.
    EXPECT_TRUE(deletions.GetAllModels().ToList().empty());
    EXPECT_EQ(deletions.GetDeletedModels().ToList().size(), 1u);

    DataSynchronizationDTO synchronization;
    // The nested arrays are set to empty ones here and not left null; the next test covers null
    // arrays.
    synchronization.CatalogDto = CatalogDTO(Array<ProductModel>::Empty());
    synchronization.AllPlayerDataDto.PlayerData.Models =
        Array<Boxed<Korvel::Shared::IPlayerDataModel>>::Empty();
    synchronization.AllPlayerDataDto.PlayerReadOnlyData.Models =
        Array<Boxed<Korvel::Shared::IPlayerReadOnlyDataModel>>::Empty();
    synchronization.AllPlayerDataDto.MigratedData.Models = Array<Boxed<IVersionedModel>>::Empty();
    synchronization.OtherGameDataDto.InventoryDto = InventoryDTO::Empty();
    synchronization.OtherGameDataDto.GameData.Models = Array<Boxed<IGameDataModel>>::Empty();
    EXPECT_TRUE(synchronization.GetAllModels().ToList().empty());  // a default Time is left out

    const RewardDTO reward("R",
                           Array<InventoryItemModel>{InventoryItemModel("i1", "T", 1, true),
                                                     InventoryItemModel("i2", "T", 1, false)},
                           Array<ResourceModel>{ResourceModel("SC", 5, 0, {})});
    // Items keep their array order and come before the resources.
    EXPECT_EQ(Ids(reward.GetAllModels()), (std::vector<std::string>{"i1", "i2", "SC"}));
    // The two are "i1", created with its stack flag on, and the resource "SC". "i2" has the flag
    // off and is the one non-stackable record.
    EXPECT_EQ(reward.GetStackableModels().ToList().size(), 2u);
    EXPECT_EQ(Ids(reward.GetNonStackableModels()), std::vector<std::string>{"i2"});
    // The default price adds no record, so the count stays at the reward's own two.
    EXPECT_EQ(PurchaseRewardDTO("P", reward, ResourceModel()).GetStackableModels().ToList().size(), 2u);
}

// Envelopes built field by field or read from JSON may lack an array: each one holds no records,
// never a failure half-way through a synchronisation.
TEST(DataEnvelopes, ANullArrayHoldsNoRecordsInEveryEnvelope) {
    ModelCollectionDTO<Korvel::Shared::IPlayerDataModel> collection;
    // Makes sure that default construction really leaves the array null; with an empty array the
    // checks below would pass without testing the null case.
    ASSERT_TRUE(collection.Models.IsNull());
    EXPECT_TRUE(collection.GetAllModels().ToList().empty());
    collection.DataVersion = DataVersionModel(3, "IPlayerDataModel");
    EXPECT_EQ(Ids(collection.GetAllModels()), std::vector<std::string>{"IPlayerDataModel"});

    InventoryDTO inventory;
    // One array is filled and the other stays null, so the null one must be skipped without losing
    // the records of its neighbour.
    inventory.Items = Array<InventoryItemModel>{InventoryItemModel("A", "T", 1, false)};
    ASSERT_TRUE(inventory.Resources.IsNull());
    EXPECT_EQ(Ids(inventory.GetAllModels()), std::vector<std::string>{"A"});

    EXPECT_TRUE(CatalogDTO().GetAllModels().ToList().empty());
    EXPECT_TRUE(DeletedModelsDTO().GetDeletedModels().ToList().empty());
    EXPECT_TRUE(AllPlayerDataDTO().GetAllModels().ToList().empty());
    EXPECT_TRUE(DataSynchronizationDTO().GetAllModels().ToList().empty());
    EXPECT_TRUE(OtherGameDataDTO().GetStackableModels().ToList().empty());

    // Before the migration such an envelope lists nothing, as checked above. Afterwards each of
    // its three collections has been rebuilt with a version record, and those have the id
    // "IModel".
    AllPlayerDataDTO migrating;
    EXPECT_NO_THROW(migrating.PerformMigrations());
    EXPECT_EQ(Ids(migrating.GetAllModels()), (std::vector<std::string>{"IModel", "IModel", "IModel"}))
        << "only the rebuilt collections' version records";
}

TEST(AllPlayerDataDTO, PerformMigrationsMovesMigratedRecordsAndResetsVersions) {
    AllPlayerDataDTO data;
    data.PlayerData.Models = Array<Boxed<Korvel::Shared::IPlayerDataModel>>{TestPlayerDataModel("p")};
    // Version 4 and the id below are set so that the reset to 0 and "IModel" can be seen.
    data.PlayerData.DataVersion = DataVersionModel(4, "IPlayerDataModel");
    data.PlayerData.SetId("IPlayerDataModel");
    // The record to migrate sits in front of one that stays, in the read-only collection; the
    // player collection holds nothing to migrate.
    data.PlayerReadOnlyData.Models = Array<Boxed<Korvel::Shared::IPlayerReadOnlyDataModel>>{
        MigrationTestModel::Create("old"), TestPlayerReadOnlyDataModel("r")};
    data.MigratedData.Models = Array<Boxed<IVersionedModel>>::Empty();

    data.PerformMigrations();

    EXPECT_EQ(data.PlayerData.Id(), "IModel");
    // The version is reset even though no record left this collection.
    EXPECT_EQ(data.PlayerData.DataVersion, DataVersionModel(0, "IModel"));
    // The version record is listed although its number is 0, while a default-constructed one is
    // left out, so a zero version alone does not hide it.
    EXPECT_EQ(Ids(data.PlayerData.GetAllModels()), (std::vector<std::string>{"p", "IModel"}));
    EXPECT_EQ(Ids(data.PlayerReadOnlyData.GetAllModels()), (std::vector<std::string>{"r", "IModel"}));
    // "old" has left the read-only collection and is now the single migrated record, so it is not
    // held twice.
    ASSERT_EQ(data.MigratedData.Models.size(), 1u);
    EXPECT_EQ(data.MigratedData.Models[0].Unbox<MigrationTestModel_v2>().SimplifiedText, "old");
    // Applied with UpsertDTO only the migrated records (and their version record) are written.
    EXPECT_EQ(Ids(data.GetNonStackableModels()), (std::vector<std::string>{"MigrationTestModel", "IModel"}));
}

TEST(MergeChainConfigurationModel, FlattenYieldsTheChainFirst) {
    MergeChainConfigurationModel chain;
    chain.TypeId = "Chain";
    MergeItemConfigurationModel item;
    // One item object is reused for the three entries. The list stores copies, so changing TYPEID
    // on the next pass leaves the earlier entries alone.
    for (const char* id : {"Chain+1", "Chain+2", "Chain+3"}) {
        item.TYPEID = id;
        chain.MergeChain.push_back(item);
    }
    std::vector<std::string> ids;
    // The chain is itself a record and precedes its items, which follow in the order they were
    // added: one chain and three items give four records.
    for (const auto& record : chain.Flatten()) {
        ids.push_back(record->Id().Value());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"Chain", "Chain+1", "Chain+2", "Chain+3"}));
}

TEST(InMemoryDatabaseStateJson, IsOneLineWithTablesInCreationOrder) {
    auto database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<Testing::CapturingLogger>());
    database->Upsert(DataVersionModel(3, "IGameDataModel"), {}, "Test");
    // Reading an absent record is enough to create the table for its type, which is why the dump
    // below contains an empty second table.
    database->GetOrDefault<TestPlayerDataModel>("none", "Test");
    const std::string dump = database->GetStateJson();
    EXPECT_EQ(dump.find('\n'), std::string::npos);
    // The search text includes the colon and the opening brace, so it matches the type name as a
    // table's key and not where the same name appears as the value of a record's "$type".
    const std::size_t versions = dump.find("\"Korvel.Models.DataVersionModel, Korvel.Models\":{\"$type\":");
    const std::size_t empty = dump.find("\"Korvel.Models.TestPlayerDataModel, Korvel.Models\":{\"$type\":");
    ASSERT_NE(versions, std::string::npos) << dump;
    ASSERT_NE(empty, std::string::npos) << dump;
    EXPECT_LT(versions, empty);
    // Inside a table a record is keyed by its id, and its "$type" comes before its data.
    EXPECT_NE(dump.find("\"IGameDataModel\":{\"$type\":\"Korvel.Models.DataVersionModel, "
                        "Korvel.Models\",\"DataVersion\":3"),
              std::string::npos)
        << dump;
    // The nine characters are the opening brace, the seven of the quoted "$type" and the colon.
    EXPECT_EQ(dump.substr(0, 9), "{\"$type\":");
}

TEST(GlobalAnimationData, SpeedsThatAreNotUsableCountAsOne) {
    // The last two values are positive and finite but tiny. Dividing 1.5 seconds by 1e-30 gives
    // 1.5e30 seconds, far more than a time span can hold, so they must be treated as unusable too.
    const float unusable[] = {
        0.0F, -1.0F, NAN, INFINITY, -INFINITY, 1e-30F, std::numeric_limits<float>::denorm_min()};
    for (const float speed : unusable) {
        GlobalAnimationData data;
        data.animationSpeed = speed;
        // At speed one the 1.5 seconds passed in stay 1500 milliseconds.
        EXPECT_EQ(data.CalculateAnimationTime(1.5F), Platform::TimeSpan::FromMilliseconds(1500)) << speed;
        // Skips the two tiny positive speeds, for which only the resulting time is checked.
        // Writing the test as !(speed > 0) also catches NaN, since any comparison with NaN is
        // false.
        if (!(speed > 0) || !std::isfinite(speed)) {
            EXPECT_EQ(data.AnimationSpeed(), 1.0F) << speed;
            EXPECT_EQ(data.ChangeAnimationSpeed(speed).animationSpeed, 1.0F) << speed;
        }
    }
    GlobalAnimationData fast;
    fast.animationSpeed = 3;
    // One second at speed 3 is 333.33 milliseconds, and the result is a whole 333.
    EXPECT_EQ(fast.CalculateAnimationTime(1), Platform::TimeSpan::FromMilliseconds(333));
}

TEST(ScopedSubscriptionDisable, DisposeEnablesOnlyWhatItDisabledAndNothingDisposed) {
    auto database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<Testing::CapturingLogger>());
    std::vector<std::string> calls;
    // The name is captured by value because the handler runs long after this lambda has returned.
    // The list of calls is captured by reference, so all handlers write to the same one.
    auto subscribe = [&](std::string name) {
        return database->Subscribe<DataVersionModel>(
            [&calls, name](const DataVersionModel&, Platform::CancellationToken) { calls.push_back(name); },
            [](const auto&) { return true; }, {});
    };
    auto enabled = subscribe("enabled");
    auto offBefore = subscribe("offBefore");
    auto disposedInside = subscribe("disposedInside");
    auto nested = subscribe("nested");
    // Disabled before the scope begins, so the scope must not switch it on when it ends.
    offBefore->Disable();
    {
        Korvel::Services::ScopedSubscriptionDisable silence(
            std::vector{enabled, offBefore, disposedInside, nested});
        { Korvel::Services::ScopedSubscriptionDisable inner(std::vector{nested}); }
        EXPECT_FALSE(nested->IsEnabled()) << "the inner scope disabled nothing, so it enables nothing";
        // A view destroyed while silenced disposes its subscription.
        disposedInside->Dispose();
        database->Upsert(DataVersionModel(1, "a"), {}, "Test");
        // None of the four subscriptions reacts while the scope is open, whatever the reason each
        // one is off.
        EXPECT_TRUE(calls.empty());
    }
    database->Upsert(DataVersionModel(2, "a"), {}, "Test");
    // Sorted so that the check does not depend on the order in which the database calls its
    // handlers.
    std::sort(calls.begin(), calls.end());
    // "nested" is back because the outer scope had disabled it. "offBefore" was already off and
    // "disposedInside" is gone, so neither appears.
    EXPECT_EQ(calls, (std::vector<std::string>{"enabled", "nested"}));
    EXPECT_TRUE(disposedInside->IsDisposed());
}

TEST(SubscriptionExtensions, SingletonSubscriptionSkipsDeletionAndDisposeByKey) {
    auto database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<Testing::CapturingLogger>());
    int calls = 0;
    Korvel::Shared::SubscriptionExtensions::SubscriptionMap held;
    // The handler takes no argument, and the map keeps the subscription under a key so that it can
    // be disposed by name later.
    held["time"] =
        Korvel::Shared::SubscriptionExtensions::Subscribe<TimeModel>(*database, [&calls] { ++calls; }, {});
    database->Upsert(TimeModel(), {}, "Test");
    // The deletion does reach the table, but the handler is not run for it, so the count stays at
    // the one from the Upsert.
    database->Delete<TimeModel>("TimeModel", {}, "Test");
    EXPECT_EQ(calls, 1);

    // An unknown key is ignored and leaves the other entries in place, so "time" can still be
    // disposed next.
    Korvel::Shared::SubscriptionExtensions::DisposeSubscription(held, "missing");
    Korvel::Shared::SubscriptionExtensions::DisposeSubscription(held, "time");
    EXPECT_TRUE(held.empty());
    // An empty map alone would not prove that the subscription ended; a further write that goes
    // uncounted does.
    database->Upsert(TimeModel(), {}, "Test");
    EXPECT_EQ(calls, 1);
}

}  // namespace
