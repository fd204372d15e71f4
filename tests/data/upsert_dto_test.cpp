#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/data_envelopes.h"
#include "data/database_extensions.h"
#include "data/default_transaction.h"
#include "data/in_memory_database.h"
#include "data/model_extensions.h"
#include "support/capturing_logger.h"

namespace {

using Korvel::Models::DeletedModelsDTO;
using Korvel::Models::InventoryDTO;
using Korvel::Models::InventoryItemModel;
using Korvel::Models::PurchaseRewardDTO;
using Korvel::Models::ResourceModel;
using Korvel::Models::RewardDTO;
using Korvel::Models::StoreModel;
using Korvel::Shared::DatabaseActionType;
using Korvel::Shared::DeletedModel;
using Korvel::Shared::IDatabaseAction;
using Korvel::Shared::ModelTypeOf;
using Platform::Array;
using Platform::CancellationToken;

struct Change {
    DatabaseActionType Type;
    std::string Id;
    int32_t Signed;
};

// A database with a recorder of every ResourceModel change (signed amounts).
class DatabaseFixture : public ::testing::Test {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    std::vector<Change> changes;
    std::shared_ptr<Korvel::Shared::ISubscription> recorder = database->Subscribe<ResourceModel>(
        [](const ResourceModel&, CancellationToken) {},
        [this](const IDatabaseAction<ResourceModel>& change) {
            changes.push_back({change.ActionType(), change.Id().Value(), change.Model().GetSignedStackCountImpl()});
            return true;
        },
        {});

    void Store(const ResourceModel& resource) {
        database->Upsert(resource, {}, "Test");
        changes.clear();
    }
    int32_t Balance(const char* id) {
        return database->Get<ResourceModel>(Platform::String(id), "Test").GetSignedStackCountImpl();
    }
};

using UpsertDTO = DatabaseFixture;
using ForceUpsertDTO = DatabaseFixture;
using DefaultTransaction = DatabaseFixture;
using StackableExtensions = DatabaseFixture;
using DatabaseExtensions = DatabaseFixture;

TEST_F(UpsertDTO, PurchaseAddsRewardsAndSubtractsCostWithOneEventPerChangedRecord) {
    Store(ResourceModel("SC", 100, 0, {}));
    Store(ResourceModel("HC", 5, 0, {}));
    const RewardDTO rewards("Bundle", Array<InventoryItemModel>{InventoryItemModel("sword-1", "Sword", 1, false)},
                            Array<ResourceModel>{ResourceModel("HC", 50, 0, {})});
    const PurchaseRewardDTO purchase("Bundle", rewards, ResourceModel("SC", 30, true));
    int itemEvents = 0;
    auto items = database->Subscribe<InventoryItemModel>([&](const InventoryItemModel&, CancellationToken) { ++itemEvents; },
                                                         [](const auto&) { return true; }, {});

    auto task = database->UpsertDTO(purchase, {}, "Purchase");

    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(Balance("SC"), 70);
    EXPECT_EQ(Balance("HC"), 55);
    EXPECT_TRUE(database->Contains<InventoryItemModel>("sword-1"));
    EXPECT_EQ(itemEvents, 1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].Id, "HC");
    EXPECT_EQ(changes[0].Signed, 55);
    EXPECT_EQ(changes[1].Id, "SC");
    EXPECT_EQ(changes[1].Signed, 70);
    EXPECT_EQ(changes[1].Type, DatabaseActionType::Update);
}

TEST_F(UpsertDTO, AmountsOfOneRecordInOneEnvelopeAddUp) {
    struct Case {
        const char* name;
        bool stored;
        std::vector<int32_t> added;
        int32_t expected;
    };
    for (const Case& test : {Case{"onto stored 10", true, {5, 5}, 20}, Case{"nothing stored", false, {5, 5}, 10},
                             Case{"reward then price", true, {50, -30}, 30}}) {
        SCOPED_TRACE(test.name);
        database->DeleteAll({}, "Test");
        if (test.stored) {
            Store(ResourceModel("SC", 10, 0, {}));
        }
        changes.clear();
        Array<ResourceModel> resources = Array<ResourceModel>::Empty();
        for (int32_t amount : test.added) {
            resources.push_back(ResourceModel("SC", amount, 0, {}));
        }
        database->UpsertDTO(RewardDTO("Grant", Array<InventoryItemModel>::Empty(), resources), {}, "Grant").Result();
        EXPECT_EQ(Balance("SC"), test.expected);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].Signed, test.expected);
    }
}

TEST_F(UpsertDTO, InventorySnapshotOverwritesAndDeletionsComeLast) {
    Store(ResourceModel("SC", 100, 0, {}));
    database->UpsertDTO(InventoryDTO(Array<InventoryItemModel>::Empty(), Array<ResourceModel>{ResourceModel("SC", 30, 0, {})}),
                        {}, "Sync")
        .Result();
    EXPECT_EQ(Balance("SC"), 30);

    DeletedModelsDTO deletions;
    deletions.DeletedModels = Array<DeletedModel>{DeletedModel(ModelTypeOf<ResourceModel>(), "SC")};
    database->UpsertDTO(deletions, {}, "Reset").Result();
    EXPECT_FALSE(database->Contains<ResourceModel>("SC"));
    ASSERT_EQ(changes.back().Type, DatabaseActionType::Delete);
}

TEST_F(UpsertDTO, CancelledTokenAppliesNothingAndEndsCancelled) {
    Platform::CancellationTokenSource source;
    source.Cancel();
    auto task = database->UpsertDTO(RewardDTO("Grant", Array<InventoryItemModel>::Empty(),
                                              Array<ResourceModel>{ResourceModel("EN", 3, 0, {})}),
                                    source.Token(), "Grant");
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(database->Contains<ResourceModel>("EN"));
    EXPECT_TRUE(changes.empty());
}

TEST_F(UpsertDTO, AnEnvelopeWithOneChangeThatWouldFailAppliesNothing) {
    struct Case {
        const char* name;
        std::function<Platform::Task<>()> write;
    };
    const InventoryItemModel sword("sword-1", "Sword", 1, false);
    const Case cases[] = {
        {"stacking beyond the int32 range",
         [&] {
             return database->UpsertDTO(
                 RewardDTO(
                     "Grant", Array<InventoryItemModel>{sword},
                     Array<ResourceModel>{ResourceModel("SC", 5, 0, {}),
                                          ResourceModel("HC", std::numeric_limits<int32_t>::max(), 0, {})}),
                 {}, "Grant");
         }},
        {"a record without id",
         [&] {
             return database->UpsertDTO(
                 RewardDTO("Grant",
                           Array<InventoryItemModel>{sword, InventoryItemModel(nullptr, "Shield", 1, false)},
                           Array<ResourceModel>{ResourceModel("SC", 5, 0, {})}),
                 {}, "Grant");
         }},
        {"a deletion naming no table",
         [&] {
             DeletedModelsDTO deletions;
             deletions.DeletedModels = Array<DeletedModel>{DeletedModel(ModelTypeOf<ResourceModel>(), "HC"),
                                                           DeletedModel(nullptr, "SC")};
             return database->UpsertDTO(deletions, {}, "Reset");
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        database->DeleteAll({}, "Test");
        Store(ResourceModel("SC", 10, 0, {}));
        Store(ResourceModel("HC", 5, 0, {}));
        auto task = test.write();
        EXPECT_TRUE(task.IsFaulted());
        EXPECT_EQ(Balance("SC"), 10);
        EXPECT_EQ(Balance("HC"), 5);
        EXPECT_FALSE(database->Contains<InventoryItemModel>("sword-1"));
        EXPECT_TRUE(changes.empty()) << "no event of a change that was not applied";
    }
}

TEST_F(UpsertDTO, SumsBeyondTheInt32RangeFailInsteadOfWrapping) {
    Store(ResourceModel("SC", std::numeric_limits<int32_t>::max(), 0, {}));
    auto task = database->UpsertDTO(
        RewardDTO("Grant", Array<InventoryItemModel>::Empty(), Array<ResourceModel>{ResourceModel("SC", 1, 0, {})}), {},
        "Grant");
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(Balance("SC"), std::numeric_limits<int32_t>::max());
}

TEST_F(ForceUpsertDTO, ReplacesStoredCountsInsteadOfStacking) {
    Store(ResourceModel("SC", 100, 0, {}));
    const RewardDTO reward("Grant", Array<InventoryItemModel>::Empty(), Array<ResourceModel>{ResourceModel("SC", 30, 0, {})});

    Korvel::Shared::DatabaseExtensions::ForceUpsertDTO(*database, reward, {}, "Force").Result();
    EXPECT_EQ(Balance("SC"), 30);

    database->UpsertDTO(reward, {}, "Stack").Result();
    EXPECT_EQ(Balance("SC"), 60);
}

TEST_F(DefaultTransaction, AppliesChangesInQueueOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> queue;  // "+" write, "-" delete
        bool present;
        std::vector<DatabaseActionType> events;
    };
    using enum DatabaseActionType;
    for (const Case& test : {Case{"write then delete", {"+", "-"}, false, {Insert, Delete}},
                             Case{"delete then write", {"-", "+"}, true, {Insert}},
                             Case{"delete, write, write", {"-", "+", "+"}, true, {Insert, Update}}}) {
        SCOPED_TRACE(test.name);
        database->DeleteAll({}, "Test");
        changes.clear();
        auto transaction = database->BeginTransaction();
        for (const std::string& step : test.queue) {
            if (step == "+") {
                transaction->Upsert(ResourceModel("SC", 1, 0, {}), "Test");
            } else {
                transaction->DeleteUnsafe(DeletedModel(ModelTypeOf<ResourceModel>(), "SC"), "Test");
            }
        }
        EXPECT_FALSE(database->Contains<ResourceModel>("SC"));  // nothing visible before the commit
        transaction->Commit({}, "Test").Result();
        EXPECT_EQ(database->Contains<ResourceModel>("SC"), test.present);
        std::vector<DatabaseActionType> seen;
        for (const Change& change : changes) {
            seen.push_back(change.Type);
        }
        EXPECT_EQ(seen, test.events);
    }
}

TEST_F(DefaultTransaction, QueuesACopyAndEmptiesOnlyOnSuccess) {
    auto transaction = database->BeginTransaction();
    ResourceModel resource("SC", 1, 0, {});
    transaction->Upsert(resource, "Test");
    resource.Amount = 99;
    transaction->UpsertUnsafe(ResourceModel(nullptr, 1, 0, {}), "Test");  // fails: no id

    auto failed = transaction->Commit({}, "Test");
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_EQ(failed.Exception()->InnerExceptions()[0]->Message().rfind(
                  "UpsertUnsafe called by Test failed with an exception: System.Exception: UpsertUnsafe called by "
                  "UpsertUnsafe failed with an exception: System.ArgumentException: Korvel.Models.ResourceModel had "
                  "null id",
                  0),
              0u);
    EXPECT_FALSE(database->Contains<ResourceModel>("SC")) << "nothing is applied when one change would fail";
    auto& concrete = static_cast<Korvel::Services::DefaultTransaction&>(*transaction);
    EXPECT_EQ(concrete.Changes().size(), 2u);

    transaction->DeleteChanges();
    changes.clear();
    EXPECT_TRUE(transaction->Commit({}, "Test").IsCompletedSuccessfully());
    EXPECT_TRUE(changes.empty());
}

TEST_F(DefaultTransaction, ACommitThatWouldFailAnywhereAppliesNothing) {
    struct Case {
        const char* name;
        std::function<void(Korvel::Shared::ITransaction&)> queueTheFault;
        bool cancelled;
    };
    const Case cases[] = {
        {"a write without id last",
         [](auto& transaction) { transaction.UpsertUnsafe(ResourceModel(nullptr, 1, 0, {}), "Test"); },
         false},
        {"a write with an empty id",
         [](auto& transaction) { transaction.Upsert(ResourceModel("", 1, 0, {}), "Test"); }, false},
        {"a deletion naming no table",
         [](auto& transaction) { transaction.DeleteUnsafe(DeletedModel(nullptr, "SC"), "Test"); }, false},
        {"a deletion without id",
         [](auto& transaction) {
             transaction.DeleteUnsafe(DeletedModel(ModelTypeOf<ResourceModel>(), nullptr), "Test");
         },
         false},
        {"a cancelled token", [](auto&) {}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        database->DeleteAll({}, "Test");
        Store(ResourceModel("SC", 10, 0, {}));
        auto transaction = database->BeginTransaction();
        transaction->Upsert(ResourceModel("SC", 50, 0, {}), "Test");
        transaction->DeleteUnsafe(DeletedModel(ModelTypeOf<ResourceModel>(), "SC"), "Test");
        transaction->Upsert(ResourceModel("HC", 3, 0, {}), "Test");
        test.queueTheFault(*transaction);
        Platform::CancellationTokenSource source;
        if (test.cancelled) {
            source.Cancel();
        }

        auto commit = transaction->Commit(source.Token(), "Test");
        EXPECT_TRUE(test.cancelled ? commit.IsCanceled() : commit.IsFaulted());
        EXPECT_EQ(Balance("SC"), 10);
        EXPECT_FALSE(database->Contains<ResourceModel>("HC"));
        EXPECT_TRUE(changes.empty()) << "no event of a change that was not applied";

        // A retry of the same queue applies nothing either; once the fault is gone it applies all, once.
        auto& concrete = static_cast<Korvel::Services::DefaultTransaction&>(*transaction);
        EXPECT_EQ(concrete.Changes().size(), test.cancelled ? 3u : 4u);
        if (!test.cancelled) {
            EXPECT_TRUE(transaction->Commit({}, "Test").IsFaulted());
            EXPECT_TRUE(changes.empty());
            transaction->DeleteChanges();
            transaction->Upsert(ResourceModel("SC", 50, 0, {}), "Test");
            transaction->DeleteUnsafe(DeletedModel(ModelTypeOf<ResourceModel>(), "SC"), "Test");
            transaction->Upsert(ResourceModel("HC", 3, 0, {}), "Test");
        }
        EXPECT_TRUE(transaction->Commit({}, "Test").IsCompletedSuccessfully());
        EXPECT_FALSE(database->Contains<ResourceModel>("SC"));
        EXPECT_EQ(Balance("HC"), 3);
        EXPECT_EQ(changes.size(), 3u) << "each change applied once";
        EXPECT_TRUE(transaction->Commit({}, "Test").IsCompletedSuccessfully());
        EXPECT_EQ(changes.size(), 3u) << "a committed queue is empty";
    }
}

TEST_F(DefaultTransaction, ListenerQueueingDuringTheCommitNeverGetsAChangeAppliedTwice) {
    auto transaction = database->BeginTransaction();
    bool queued = false;
    auto subscription = database->Subscribe<ResourceModel>(
        [&](const ResourceModel&, CancellationToken) {
            if (!queued) {
                queued = true;
                transaction->Upsert(ResourceModel("EN", 1, 0, {}), "Listener");
            }
        },
        [](const auto&) { return true; }, {});
    transaction->Upsert(ResourceModel("SC", 1, 0, {}), "Test");
    transaction->Upsert(ResourceModel("HC", 1, 0, {}), "Test");
    EXPECT_TRUE(transaction->Commit({}, "Test").IsFaulted());
    changes.clear();
    EXPECT_TRUE(transaction->Commit({}, "Test").IsCompletedSuccessfully());
    ASSERT_EQ(changes.size(), 1u) << "only the change queued by the listener is left";
    EXPECT_EQ(changes[0].Id, "EN");
    subscription->Dispose();
}

TEST_F(DefaultTransaction, SequenceDeletionsCarryTheDeleteUnsafeChangeMaker) {
    auto transaction = database->BeginTransaction();
    std::vector<DeletedModel> references{DeletedModel(ModelTypeOf<ResourceModel>(), "A")};
    transaction->DeleteUnsafe(references, "Caller");
    transaction->DeleteUnsafe(DeletedModel(ModelTypeOf<ResourceModel>(), "B"), "Caller");
    const auto& queued = static_cast<Korvel::Services::DefaultTransaction&>(*transaction).Changes();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->ChangeMaker, "DeleteUnsafe");
    EXPECT_EQ(queued[1]->ChangeMaker, "Caller");
}

TEST_F(DefaultTransaction, ListenerQueueingIntoTheCommittingTransactionFailsTheCommit) {
    auto transaction = database->BeginTransaction();
    auto subscription = database->Subscribe<ResourceModel>(
        [&](const ResourceModel&, CancellationToken) { transaction->Upsert(ResourceModel("EN", 1, 0, {}), "Listener"); },
        [](const auto&) { return true; }, {});
    transaction->Upsert(ResourceModel("SC", 1, 0, {}), "Test");
    transaction->Upsert(ResourceModel("HC", 1, 0, {}), "Test");
    auto commit = transaction->Commit({}, "Test");
    EXPECT_TRUE(commit.IsFaulted());
    subscription->Dispose();
}

TEST_F(StackableExtensions, StackOrAddAddsSignedCountsToAStoredCopy) {
    struct Case {
        const char* name;
        int32_t stored;
        int32_t added;
        int32_t amount;
        bool negative;
    };
    for (const Case& test : {Case{"price", 100, -30, 70, false}, Case{"below zero", 10, -25, 15, true},
                             Case{"back above zero", -15, 20, 5, false}}) {
        SCOPED_TRACE(test.name);
        Store(ResourceModel("SC", test.stored, 0, {}));
        const ResourceModel added("SC", test.added, 0, {});
        const Korvel::Shared::IStackableModel& untyped = added;
        auto result = Korvel::Shared::StackableExtensions::StackOrAdd(*database, untyped).Unbox<ResourceModel>();
        EXPECT_EQ(result.Amount, test.amount);
        EXPECT_EQ(result.Negative, test.negative);
        EXPECT_EQ(Balance("SC"), test.stored);  // nothing written yet
        EXPECT_EQ(Korvel::Shared::StackableExtensions::StackOrAdd(*database, added), result);  // typed form alike
    }
    const ResourceModel unknown("XX", 3, 0, {});
    EXPECT_EQ(Korvel::Shared::StackableExtensions::StackOrAdd(
                  *database, static_cast<const Korvel::Shared::IStackableModel&>(unknown))
                  .Unbox<ResourceModel>(),
              unknown);
}

TEST_F(StackableExtensions, UpsertStackablesWritesEachResultBeforeTheNext) {
    Store(ResourceModel("SC", 10, 0, {}));
    std::vector<Korvel::Shared::Boxed<Korvel::Shared::IStackableModel>> added{ResourceModel("SC", 5, 0, {}),
                                                                             ResourceModel("SC", 5, 0, {})};
    Korvel::Shared::StackableExtensions::UpsertStackables(
        *database, Platform::Enumerable<Korvel::Shared::Boxed<Korvel::Shared::IStackableModel>>::From(added), {})
        .Result();
    EXPECT_EQ(Balance("SC"), 20);
}

TEST_F(StackableExtensions, StackingRefusesOtherTypesAndNonStackableTargets) {
    ResourceModel coins("SC", 1, 0, {});
    const ResourceModel gems("HC", 1, 0, {});
    try {
        Korvel::Shared::StackableExtensions::Stack(static_cast<Korvel::Shared::IStackableModel&>(coins), gems);
        FAIL();
    } catch (const Platform::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Cannot stack resources HC and SC");
    }
    InventoryItemModel item("i1", "Potion", 2, false);
    EXPECT_FALSE(item.CanBeStackedImpl(InventoryItemModel("i2", "Potion", 1, true)));
    item.StackIntImpl(3);  // a plain number needs no CanStack
    EXPECT_EQ(item.StackCount(), 5);
    // The typed form returns a copy and leaves its receiver alone.
    const ResourceModel sum = std::as_const(coins).StackImpl(ResourceModel("SC", 2, 0, {}));
    EXPECT_EQ(sum.Amount, 3);
    EXPECT_EQ(coins.Amount, 1);
}

TEST_F(DatabaseExtensions, ToggleFeatureFlagByTypeWritesOneUpdate) {
    StoreModel store;
    store.featureFlag = true;
    database->Upsert(store, {}, "Test");
    std::vector<DatabaseActionType> events;
    auto subscription = database->Subscribe<StoreModel>(
        [](const StoreModel&, CancellationToken) {},
        [&](const IDatabaseAction<StoreModel>& change) {
            events.push_back(change.ActionType());
            return true;
        },
        {});

    EXPECT_TRUE(Korvel::Shared::DatabaseExtensions::ToggleFeatureFlag(*database, ModelTypeOf<StoreModel>(), false, {})
                    .Result());
    EXPECT_FALSE(database->GetSingleton<StoreModel>("Test").featureFlag);
    EXPECT_EQ(events, std::vector<DatabaseActionType>{DatabaseActionType::Update});

    EXPECT_TRUE(Korvel::Shared::DatabaseExtensions::ToggleFeatureFlag<StoreModel>(*database, true, {}).Result());
    EXPECT_TRUE(database->GetSingleton<StoreModel>("Test").FeatureFlag());

    database->DeleteAll({}, "Test");
    EXPECT_TRUE(
        Korvel::Shared::DatabaseExtensions::ToggleFeatureFlag(*database, ModelTypeOf<StoreModel>(), true, {}).IsFaulted());
}

TEST_F(DatabaseExtensions, AsCombinedIsLazyAndRepeatable) {
    std::vector<ResourceModel> first{ResourceModel("A", 1, 0, {}), ResourceModel("B", 1, 0, {})};
    std::vector<ResourceModel> empty;
    std::vector<InventoryItemModel> last{InventoryItemModel("i", "T", 1, true)};
    auto combined = Korvel::Shared::DatabaseExtensions::AsCombined(first, empty, last);
    for (int walk = 0; walk < 2; ++walk) {
        std::vector<std::string> ids;
        for (const auto& model : combined) {
            ids.push_back(model->Id().Value());
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"A", "B", "i"}));
    }
}

}  // namespace
