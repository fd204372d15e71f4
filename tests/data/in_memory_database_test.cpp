/*
 * Exercises a record store that keeps one table per record type and calls its subscribers inside
 * the write, before the write returns. The fixture holds a logger that captures entries, a
 * database built on it and a list of seen changes, which a recording subscription fills. A
 * subscription receives changes made after it was created, so several tests store their starting
 * records first to keep them out of that list. Some case-driven tests build a separate database
 * per case, so that listeners do not leak between cases. The later tests turn to lifetimes:
 * handles, owners and listeners that vanish while a change is delivered.
 */
#include "data/in_memory_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/model_extensions.h"
#include "support/capturing_logger.h"
#include "test_records.h"

namespace {

using Korvel::Models::TestOtherModel;
using Korvel::Models::TestSingletonModel;
using Korvel::Models::TestValueModel;
using Database = Korvel::Services::InMemoryDatabase;
using Korvel::Shared::DatabaseActionType;
using Korvel::Shared::DeletedModel;
using Korvel::Shared::IDatabaseAction;
using Korvel::Shared::ModelBox;
using Korvel::Shared::ModelTypeOf;
using Platform::CancellationToken;

// The id is stored apart from the record because a typed delete delivers a default record, whose
// own id does not tell what was removed.
struct Seen {
    DatabaseActionType Type;
    std::string Id;
    TestValueModel Model;
};

// Shares its name with the service class, so inside the tests the bare name means this fixture and
// the service is reached through the Database alias.
class InMemoryDatabase : public ::testing::Test {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<Database> database = std::make_shared<Database>(logger);
    std::vector<Seen> seen;

    // Records every change of TestValueModel with its type, id and payload.
    std::shared_ptr<Korvel::Shared::ISubscription> Record() {
        // The recording happens in the predicate, because it is handed the whole change with its
        // type and id, while the listener is handed the record alone. Returning true lets the
        // empty listener run. The predicate writes into the fixture, so the fixture must outlive
        // the database's last write.
        return database->Subscribe<TestValueModel>(
            [](const TestValueModel&, CancellationToken) {},
            [this](const IDatabaseAction<TestValueModel>& change) {
                seen.push_back({change.ActionType(), change.Id().Value(), change.Model()});
                return true;
            },
            {});
    }
    void Upsert(const TestValueModel& model) { database->Upsert(model, {}, "Test"); }
    // Returns ids in table order, not sorted, so tests can use it to check placement as well as
    // content.
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const TestValueModel& model : database->GetAll<TestValueModel>("Test")) {
            ids.push_back(model.ID.Value());
        }
        return ids;
    }
};

TEST_F(InMemoryDatabase, InsertThenUpdateAreDeliveredInsideTheWrite) {
    std::vector<int> valuesSeenDuringWrite;
    auto subscription = database->Subscribe<TestValueModel>(
        [&](const TestValueModel& model, CancellationToken) {
            valuesSeenDuringWrite.push_back(model.Value);
            // The table change is complete before any listener runs.
            EXPECT_EQ(database->Get<TestValueModel>("a", "Listener").Value, model.Value);
        },
        [](const auto&) { return true; }, {});
    auto recorder = Record();

    // The id is new to the table here, which makes the change an insert. The second write finds
    // the id present and becomes an update.
    Upsert({"a", 1});
    ASSERT_EQ(seen.size(), 1u);
    Upsert({"a", 2});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Type, DatabaseActionType::Insert);
    // The numbers are checked next to the names, so renumbering the enumeration fails here even
    // though the names still match.
    EXPECT_EQ(static_cast<int>(seen[0].Type), 100);
    EXPECT_EQ(seen[1].Type, DatabaseActionType::Update);
    EXPECT_EQ(static_cast<int>(seen[1].Type), 300);
    EXPECT_EQ(seen[1].Model, (TestValueModel{"a", 2}));
    EXPECT_EQ(valuesSeenDuringWrite, (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(), std::vector<std::string>{"a"});
}

TEST_F(InMemoryDatabase, RefusesAbsentOrEmptyIdStoringAndSendingNothing) {
    auto recorder = Record();
    // The caller's name, given as the last argument of the write, becomes part of the message.
    // Just the beginning of the message is compared, so further text may follow.
    const std::string expected =
        "UpsertUnsafe called by Loader failed with an exception: System.ArgumentException: "
        "Korvel.Models.TestValueModel had null id";
    for (const Platform::String& id : {Platform::String(nullptr), Platform::String("")}) {
        SCOPED_TRACE(id.IsNull() ? "null id" : "empty id");
        try {
            // Each id goes through the untyped call, whose message is compared, and then through
            // the typed one, where the exception type is enough.
            database->UpsertUnsafe(TestValueModel(id, 5), {}, "Loader");
            FAIL() << "no error";
        } catch (const Platform::GeneralException& error) {
            EXPECT_EQ(std::string(error.Message()).substr(0, expected.size()), expected);
        }
        EXPECT_THROW(database->Upsert(TestValueModel(id, 5), {}, "Loader"), Platform::GeneralException);
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Ids().empty());
}

TEST_F(InMemoryDatabase, TypedDeleteByIdDeliversDefaultRecordAndUntypedDeleteTheRemovedOne) {
    Upsert({"a", 7});
    Upsert({"b", 8});
    auto recorder = Record();

    // The typed call delivers a default record, so subscribers learn which record went from the id
    // of the change. The untyped call below delivers the removed record itself, {"b", 8}.
    EXPECT_TRUE(database->Delete<TestValueModel>("a", {}, "Test").Result());
    EXPECT_TRUE(database->DeleteUnsafe(DeletedModel(ModelTypeOf<TestValueModel>(), "b"), {}, "Test").Result());

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Type, DatabaseActionType::Delete);
    EXPECT_EQ(seen[0].Id, "a");
    EXPECT_EQ(seen[0].Model, TestValueModel{});
    EXPECT_EQ(seen[1].Type, DatabaseActionType::Delete);
    EXPECT_EQ(seen[1].Id, "b");
    EXPECT_EQ(seen[1].Model, (TestValueModel{"b", 8}));
}

TEST_F(InMemoryDatabase, DeletingMissingRecordAnswersFalseAndDeliversNothing) {
    auto recorder = Record();
    EXPECT_FALSE(database->Delete<TestValueModel>("missing", {}, "Test").Result());
    std::vector<DeletedModel> references{DeletedModel(ModelTypeOf<TestValueModel>(), "missing")};
    // The bulk form answers true although its one reference names nothing. Its result therefore
    // tells that the call finished, not that a record was removed.
    EXPECT_TRUE(database->DeleteUnsafe(Platform::Enumerable<DeletedModel>::From(references), {}, "Test").Result());
    EXPECT_TRUE(seen.empty());
}

TEST_F(InMemoryDatabase, IdSubscriptionNeverReceivesDeletion) {
    std::vector<int> values;
    // Passing a string in place of a predicate selects the subscription to a single id.
    auto byId = database->Subscribe<TestValueModel>(
        Platform::String("a"), [&](const TestValueModel& model, CancellationToken) { values.push_back(model.Value); },
        {});
    auto recorder = Record();

    Upsert({"a", 1});
    Upsert({"b", 2});
    database->Delete<TestValueModel>("a", {}, "Test");
    database->DeleteUnsafe(DeletedModel(ModelTypeOf<TestValueModel>(), "b"), {}, "Test");

    // Two of the four changes concern "a", its insert and its deletion, and just the insert
    // arrives. Code that has to notice a removal needs a predicate subscription.
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_EQ(seen.size(), 4u);  // a predicate subscription does see both deletions
}

TEST_F(InMemoryDatabase, ListenerThatWritesCausesNestedDeliveryBeforeTheNextListener) {
    std::vector<std::string> order;
    auto writer = database->Subscribe<TestValueModel>(
        [&](const TestValueModel& model, CancellationToken) {
            order.push_back("first:" + model.ID.Value());
            // The write below calls this same listener again with "derived". Without the condition
            // each call would start another write and the recursion would not end.
            if (model.ID == "a") {
                Upsert({"derived", model.Value * 10});
            }
        },
        [](const auto&) { return true; }, {});
    auto second = database->Subscribe<TestValueModel>(
        [&](const TestValueModel& model, CancellationToken) { order.push_back("second:" + model.ID.Value()); },
        [](const auto&) { return true; }, {});

    Upsert({"a", 3});

    // The write of "derived" runs to its end, with both listeners, before the delivery of "a" goes
    // on. The second listener therefore sees the derived record before the one that caused it.
    EXPECT_EQ(order, (std::vector<std::string>{"first:a", "first:derived", "second:derived", "second:a"}));
    EXPECT_EQ(database->Get<TestValueModel>("derived", "Test").Value, 30);
}

TEST_F(InMemoryDatabase, ListenersReadTheChangeAsWrittenWhateverAListenerWritesMeanwhile) {
    // The first listener changes the record it was handed in the middle of the delivery; both it
    // and the second listener still read the record as written, and the table holds what the
    // nested write left. Under the address sanitizer a record freed too early is a failure too.
    struct Case {
        const char* name;
        std::function<void(Database&)> change;
        // What the table holds for "a" once the outer write has returned, as id:value, or nothing
        // if the record is gone.
        std::vector<std::string> storedAfter;
    };
    const std::vector<Case> cases{
        {"rewrites it", [](Database& db) { db.Upsert(TestValueModel{"a", 99}, {}, "Test"); }, {"a:99"}},
        {"rewrites it twice",
         [](Database& db) {
             db.Upsert(TestValueModel{"a", 98}, {}, "Test");
             db.Upsert(TestValueModel{"a", 99}, {}, "Test");
         },
         {"a:99"}},
        {"deletes it by id", [](Database& db) { db.Delete<TestValueModel>("a", {}, "Test"); }, {}},
        {"deletes it by reference",
         [](Database& db) { db.DeleteUnsafe(DeletedModel(ModelTypeOf<TestValueModel>(), "a"), {}, "Test"); },
         {}},
        {"empties the database", [](Database& db) { db.DeleteAll({}, "Test"); }, {}},
        {"fills the table",
         [](Database& db) {
             // A hundred new records arrive while "a" is still being delivered. A reference into
             // storage that moves as the table grows would not survive this.
             for (int i = 0; i < 100; ++i) {
                 db.Upsert(TestValueModel{"other" + std::to_string(i), i}, {}, "Test");
             }
         },
         {"a:2"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new database per case keeps the listeners of earlier cases, which would outlive their
        // handles, out of this one.
        auto local = std::make_shared<Database>(logger);
        std::vector<std::string> read;
        // Set while the first listener makes its change. The nested writes call that listener
        // again, and without this flag the cases that rewrite the record would recurse without
        // end.
        bool changing = false;
        auto first = local->Subscribe<TestValueModel>(
            [&](const TestValueModel& model, CancellationToken) {
                if (model.ID != "a" || changing) {
                    return;
                }
                changing = true;
                test.change(*local);
                read.push_back("first:" + model.ID.Value() + ":" + std::to_string(model.Value));
            },
            [](const auto&) { return true; }, {});
        auto second = local->Subscribe<TestValueModel>(
            [&](const TestValueModel& model, CancellationToken) {
                if (model.ID == "a") {
                    read.push_back("second:" + model.ID.Value() + ":" + std::to_string(model.Value));
                }
            },
            [](const auto&) { return true; }, {});
        // This write runs the case's change once already. The flag and the list are then reset, so
        // that the checks judge the delivery of value 2 alone.
        local->Upsert(TestValueModel{"a", 1}, {}, "Test");
        changing = false;
        read.clear();

        local->Upsert(TestValueModel{"a", 2}, {}, "Test");

        // Nested deliveries may add entries of their own, so the list is searched and not compared
        // whole. When the record is rewritten, it reads second:a:99, first:a:2, second:a:2: the
        // nested write reaches the second listener first, and the outer delivery still ends with
        // the value 2.
        EXPECT_NE(std::find(read.begin(), read.end(), "first:a:2"), read.end());
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read.back(), "second:a:2");
        std::vector<std::string> stored;
        // Asked first because reading a missing record throws, and some cases leave no record
        // behind.
        if (local->Contains<TestValueModel>("a")) {
            const TestValueModel kept = local->Get<TestValueModel>("a", "Test");
            stored.push_back(kept.ID.Value() + ":" + std::to_string(kept.Value));
        }
        EXPECT_EQ(stored, test.storedAfter);
    }
}

TEST_F(InMemoryDatabase, FailingListenerOrPredicateIsLoggedAndTheOthersStillRun) {
    struct Case {
        const char* name;
        bool failInPredicate;
        const char* expectedPrefix;
        const char* expectedCaller;
    };
    for (const Case& failing : {Case{"listener", false, "Subscription invoke failed with exception: ", "OnEvent"},
                                Case{"predicate", true, "Event wrapper invoke failed with exception: ", "Invoke"}}) {
        SCOPED_TRACE(failing.name);
        // Each case has its own logger, so the count of exactly one entry is not disturbed by the
        // case before.
        auto localLogger = std::make_shared<Testing::CapturingLogger>();
        auto local = std::make_shared<Database>(localLogger);
        int secondCalls = 0;
        // The listener throws in both cases. When the predicate fails first, there is still just
        // one log entry, because a failing predicate keeps its listener from being called.
        auto first = local->Subscribe<TestValueModel>(
            [](const TestValueModel&, CancellationToken) { throw Platform::InvalidOperationException("boom"); },
            [&](const auto&) {
                if (failing.failInPredicate) {
                    throw Platform::InvalidOperationException("boom");
                }
                return true;
            },
            {});
        auto second = local->Subscribe<TestValueModel>([&](const TestValueModel&, CancellationToken) { ++secondCalls; },
                                                       [](const auto&) { return true; }, {});

        // The writer does not see a subscriber's error: the write returns normally and the log
        // entry is the one trace of it.
        EXPECT_NO_THROW(local->Upsert(TestValueModel("a", 1), {}, "Test"));

        EXPECT_EQ(secondCalls, 1);
        ASSERT_EQ(localLogger->Entries().size(), 1u);
        const auto& entry = localLogger->Entries()[0];
        EXPECT_EQ(entry.Level, Korvel::Shared::LoggingLevel::Error);
        EXPECT_EQ(entry.Caller, failing.expectedCaller);
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // a prefix. The text after it may vary.
        EXPECT_EQ(entry.Message.Value().rfind(std::string(failing.expectedPrefix) +
                                                  "System.InvalidOperationException: boom",
                                              0),
                  0u)
            << entry.Message;
    }
}

TEST_F(InMemoryDatabase, CancellationErrorFromListenerIsSwallowedSilently) {
    Platform::CancellationTokenSource source;
    // Cancelled before the subscription exists. The listener is called all the same, so a
    // cancelled token does not hold back delivery, and the listener has to look at the token
    // itself.
    source.Cancel();
    int calls = 0;
    auto subscription = database->Subscribe<TestValueModel>(
        [&](const TestValueModel&, CancellationToken ct) {
            ++calls;
            // Throws because the token is already cancelled. Other exceptions from a listener are
            // logged as errors, while this kind leaves no entry.
            ct.ThrowIfCancellationRequested();
        },
        [](const auto&) { return true; }, source.Token());
    Upsert({"a", 1});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logger->Entries().empty());
}

TEST_F(InMemoryDatabase, DeleteAllSendsNothingAndKeepsSubscribers) {
    Upsert({"a", 1});
    database->Upsert(TestOtherModel("x"), {}, "Test");
    auto recorder = Record();

    EXPECT_TRUE(database->DeleteAll({}, "Reset").Result());

    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(database->Contains<TestValueModel>("a"));
    EXPECT_FALSE(database->Contains<TestOtherModel>("x"));
    EXPECT_TRUE(database->GetAll("Test").ToList().empty());
    // The recorder is still subscribed and sees this write. It arrives as an insert, not an
    // update, because the earlier "a" went with the emptied table.
    Upsert({"a", 2});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Type, DatabaseActionType::Insert);
}

TEST_F(InMemoryDatabase, CloneIsIndependentOfItsSource) {
    Upsert({"a", 1});
    database->Upsert(TestOtherModel("x"), {}, "Test");
    auto recorder = Record();

    // The clone takes over the records of every table but not the subscribers: the recorder stays
    // silent while the clone is written to.
    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> clone = database->Clone();
    EXPECT_EQ(clone->Get<TestValueModel>("a", "Test"), (TestValueModel{"a", 1}));
    EXPECT_TRUE(clone->Contains<TestOtherModel>("x"));

    clone->Upsert(TestValueModel("a", 99), {}, "Test");
    clone->Upsert(TestValueModel("b", 5), {}, "Test");

    EXPECT_EQ(database->Get<TestValueModel>("a", "Test").Value, 1);
    EXPECT_FALSE(database->Contains<TestValueModel>("b"));
    EXPECT_TRUE(seen.empty());

    // The other direction: a write to the source after cloning must not show in the clone, which
    // keeps its own 99.
    Upsert({"a", 2});
    EXPECT_EQ(clone->Get<TestValueModel>("a", "Test").Value, 99);
}

TEST_F(InMemoryDatabase, TableOrderReusesTheMostRecentlyFreedPlace) {
    // One operation on the table: an upsert of the id when the flag is true, a delete of it when
    // false.
    struct Step {
        bool insert;
        const char* id;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> order;
    };
    // In the last case a, b and c take places 0, 1 and 2. Deleting a and then c frees place 0 and
    // then place 2. The next insert, d, takes the place freed last, 2, and e takes place 0, which
    // gives e, b, d.
    const std::vector<Case> cases{
        {"appends new ids", {{true, "a"}, {true, "b"}, {true, "c"}}, {"a", "b", "c"}},
        {"update keeps place", {{true, "a"}, {true, "b"}, {true, "a"}}, {"a", "b"}},
        {"insert after delete takes the freed place",
         {{true, "a"}, {true, "b"}, {true, "c"}, {false, "a"}, {true, "d"}},
         {"d", "b", "c"}},
        {"most recently freed first",
         {{true, "a"}, {true, "b"}, {true, "c"}, {false, "a"}, {false, "c"}, {true, "d"}, {true, "e"}},
         {"e", "b", "d"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share the fixture's database, so it is emptied first and the order comes from
        // the steps of the case alone.
        database->DeleteAll({}, "Test");
        for (const Step& step : test.steps) {
            if (step.insert) {
                Upsert({step.id, 0});
            } else {
                database->Delete<TestValueModel>(step.id, {}, "Test");
            }
        }
        EXPECT_EQ(Ids(), test.order);
    }
}

TEST_F(InMemoryDatabase, GetAllListsTablesInCreationOrder) {
    database->Upsert(TestOtherModel("x"), {}, "Test");
    Upsert({"a", 1});
    database->GetOrDefault<TestSingletonModel>("none", "Test");  // a read creates the (empty) table
    database->Upsert(TestSingletonModel{}, {}, "Test");

    std::vector<std::string> ids;
    for (const ModelBox& model : database->GetAll("Test")) {
        ids.push_back(model->Id().Value());
    }
    // Tables are listed in the order they came into being, not by name. The singleton record is
    // stored under its type name, since no id was given for it.
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "a", "TestSingletonModel"}));
    // This counts tables, not records. The two numbers agree here because each of the three tables
    // holds one record.
    EXPECT_EQ(database->GetState().StateDictionary.Count(), 3u);
}

TEST_F(InMemoryDatabase, GetReportsEmptyKeyAndMissingRecordInsideTheWrappedError) {
    struct Case {
        Platform::String id;
        std::string expected;
    };
    // Both errors arrive wrapped in the same outer exception, so the caller's name and the inner
    // error have to be read from the message.
    for (const Case& test :
         {Case{"", "Get called by LoadMenu failed with an exception: System.ArgumentException: Cannot get from "
                   "database with an empty key"},
          Case{"nope", "Get called by LoadMenu failed with an exception: System.Exception: Unable to find "
                       "Korvel.Models.TestValueModel with id nope"}}) {
        try {
            database->Get<TestValueModel>(test.id, "LoadMenu");
            FAIL() << "no error for " << test.id;
        } catch (const Platform::GeneralException& error) {
            EXPECT_EQ(error.Message().substr(0, test.expected.size()), test.expected);
        }
    }
    // The same missing id that makes the strict read throw gives a default record here, so a
    // caller cannot tell absence from a stored default by this call alone.
    EXPECT_EQ(database->GetOrDefault<TestValueModel>("nope", "LoadMenu"), TestValueModel{});
    EXPECT_TRUE(logger->Entries().empty());
}

TEST_F(InMemoryDatabase, LiveViewFailsWhenTheTableChangesUnderIt) {
    Upsert({"a", 1});
    Upsert({"b", 2});
    auto view = database->GetAll<TestValueModel>("Test");
    // The loop reads "a" and inserts "ax", and stepping on to the next record then throws. One
    // insert gets through, so the table holds a, b and ax afterwards, which is the count of 3
    // checked at the end.
    EXPECT_THROW(
        {
            for (const TestValueModel& model : view) {
                Upsert({model.ID.Value() + "x", 0});
            }
        },
        Platform::InvalidOperationException);
    // Updates are no structural change.
    std::vector<int> values;
    for (const TestValueModel& model : database->GetAll<TestValueModel>("Test")) {
        // Writing an existing id leaves the walk valid. Just the number of records read is
        // checked, not whether each value is the one before or after its update.
        Upsert({model.ID, model.Value + 1});
        values.push_back(model.Value);
    }
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(InMemoryDatabase, GetAllUnsafeWithContractSelectsRecordsOfEveryMatchingTable) {
    Upsert({"a", 1});
    database->Upsert(TestOtherModel("x"), {}, "Test");
    database->Upsert(TestSingletonModel{}, {}, "Test");

    // The selection goes by interface, not by table. Of the three stored records "a" alone is
    // player data, while all three are models.
    auto playerData = database->GetAllUnsafe(ModelTypeOf<Korvel::Shared::IPlayerDataModel>(), {}, "Test").Result().ToList();
    ASSERT_EQ(playerData.size(), 1u);
    EXPECT_EQ(playerData[0]->Id(), "a");
    EXPECT_EQ(database->GetAllUnsafe(ModelTypeOf<Korvel::Shared::IModel>(), "Test").ToList().size(), 3u);
    // The caller names an interface and an id but no record type, so the lookup has to find the
    // table that holds "x".
    EXPECT_EQ(database->GetInterfaceInstanceUnsafe<Korvel::Shared::IGameDataModel>("x", "Test")->Id(), "x");
}

TEST_F(InMemoryDatabase, BulkTypedUpsertStopsAfterFirstRecordOnCancelledTokenAndUntypedWritesAll) {
    Platform::CancellationTokenSource source;
    source.Cancel();
    std::vector<TestValueModel> models{{"a", 1}, {"b", 2}};
    // The first record is stored before the cancelled token takes effect, so "a" stays and "b" is
    // never written. A cancelled result therefore does not mean that nothing changed.
    auto typed = database->Upsert(models, source.Token(), "Test");
    EXPECT_TRUE(typed.IsCanceled());
    EXPECT_EQ(Ids(), std::vector<std::string>{"a"});

    std::vector<ModelBox> boxes{TestValueModel{"c", 3}, TestValueModel{"d", 4}};
    // The untyped bulk write completes in full with the same cancelled token and stores both "c"
    // and "d".
    auto untyped = database->UpsertUnsafe(Platform::Enumerable<ModelBox>::From(boxes), source.Token(), "Test");
    EXPECT_TRUE(untyped.IsCompletedSuccessfully());
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(InMemoryDatabase, SubscriptionsOutliveTheirHandlesButNotTheDatabase) {
    int calls = 0;
    // The returned handle is dropped at once, yet the next write still calls the listener. The
    // database owns the subscription, so letting go of a handle does not unsubscribe.
    database->Subscribe<TestValueModel>([&](const TestValueModel&, CancellationToken) { ++calls; },
                                        [](const auto&) { return true; }, {});
    Upsert({"a", 1});
    EXPECT_EQ(calls, 1);

    auto kept = database->Subscribe<TestValueModel>([&](const TestValueModel&, CancellationToken) { ++calls; },
                                                    [](const auto&) { return true; }, {});
    // Has to come before the three calls below, which exercise a handle whose database has been
    // destroyed. The test passes when none of them crashes or throws.
    database.reset();
    // The database and its listener maps are gone: the handle is inert, not dangling.
    kept->Disable();
    kept->Enable();
    kept->Dispose();
}

TEST_F(InMemoryDatabase, DisabledDuringDeliveryStillCalledThenNoMore) {
    std::vector<std::string> calls;
    std::shared_ptr<Korvel::Shared::ISubscription> second;
    auto first = database->Subscribe<TestValueModel>(
        [&](const TestValueModel&, CancellationToken) {
            calls.push_back("first");
            // Uses a handle that is assigned further down, captured by reference. No write may
            // happen before that assignment, or this would follow a null pointer.
            second->Disable();
        },
        [](const auto&) { return true; }, {});
    second = database->Subscribe<TestValueModel>([&](const TestValueModel&, CancellationToken) { calls.push_back("second"); },
                                                 [](const auto&) { return true; }, {});
    Upsert({"a", 1});
    Upsert({"a", 2});
    // The first write still reaches the second listener although it was disabled halfway through,
    // because the delivery works on the listeners present when it began. The second write calls
    // the first listener alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));

    calls.clear();
    // Enabling a subscription that is already enabled must not register it twice: the next write
    // calls this listener once.
    first->Toggle(true);
    first->Toggle(true);
    second->Dispose();
    // Enabling brings the disposed subscription back. The write below calls it even though the
    // first listener disables it again during that same delivery.
    second->Enable();
    Upsert({"a", 3});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

// Listeners that change the listener list while a write delivers, their handles already dropped,
// so that only the database keeps the subscriptions they end alive.
TEST_F(InMemoryDatabase, ListenerListChangedDuringDeliveryKeepsTheSnapshotAndItsListenersAlive) {
    struct Case {
        const char* name;
        // Run by the first listener, with the handles still held by the case.
        std::function<void(Database&, std::shared_ptr<Korvel::Shared::ISubscription>&,
                           std::shared_ptr<Korvel::Shared::ISubscription>&)>
            change;
        // The calls expected during the write of value 1, in which the change happens, and below
        // it those during the write of value 2.
        std::vector<std::string> firstWrite;
        std::vector<std::string> secondWrite;
    };
    const auto dropAndDispose = [](std::shared_ptr<Korvel::Shared::ISubscription>& handle) {
        // Moving the handle out empties the case's pointer, and the local one is released on
        // return. From then on nothing in the test keeps the subscription alive while the delivery
        // is still running.
        std::shared_ptr<Korvel::Shared::ISubscription> last = std::move(handle);
        last->Dispose();
    };
    const std::vector<Case> cases{
        {"first disposes the second",
         [&](Database&, auto&, auto& second) { dropAndDispose(second); },
         {"first", "second:1"},
         {"first"}},
        {"first disposes itself",
         [&](Database&, auto& first, auto&) { dropAndDispose(first); },
         {"first", "second:1"},
         {"second:2"}},
        {"every listener removed",
         [](Database& db, auto& first, auto& second) {
             first.reset();
             second.reset();
             db.Wrapper<TestValueModel>().RemoveAllListeners();
         },
         {"first", "second:1"},
         {}},
        {"second disabled and enabled again",
         [](Database&, auto&, auto& second) {
             // Switched off and on again within one delivery. The listener is still called once in
             // this write, and it comes after the first one in the next.
             second->Disable();
             second->Enable();
             second.reset();
         },
         {"first", "second:1"},
         {"first", "second:2"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto local = std::make_shared<Database>(logger);
        std::vector<std::string> calls;
        std::shared_ptr<Korvel::Shared::ISubscription> first;
        std::shared_ptr<Korvel::Shared::ISubscription> second;
        std::shared_ptr<Korvel::Shared::ISubscription> late;
        bool changed = false;
        first = local->Subscribe<TestValueModel>(
            [&](const TestValueModel&, CancellationToken) {
                calls.push_back("first");
                // The change runs in the first write alone. By the second write the handles may
                // have been given away, and using them again would follow a null pointer.
                if (!changed) {
                    changed = true;
                    test.change(*local, first, second);
                    // Created during the delivery: not called in it.
                    late = local->Subscribe<TestValueModel>(
                        [&](const TestValueModel& model, CancellationToken) {
                            calls.push_back("late:" + std::to_string(model.Value));
                        },
                        [](const auto&) { return true; }, {});
                }
            },
            [](const auto&) { return true; }, {});
        // The listener owns a record, so a freed subscription shows as a use after free.
        second = local->Subscribe<TestValueModel>(
            [&calls, kept = std::make_shared<std::string>("second:")](const TestValueModel& model, CancellationToken) {
                calls.push_back(*kept + std::to_string(model.Value));
            },
            [](const auto&) { return true; }, {});

        local->Upsert(TestValueModel("a", 1), {}, "Test");
        EXPECT_EQ(calls, test.firstWrite);
        // Ended before the second write, so the expected lists need no "late" entry. That none
        // appears in the first write either shows that a new listener waits for the next change.
        late->Dispose();
        calls.clear();
        local->Upsert(TestValueModel("a", 2), {}, "Test");
        EXPECT_EQ(calls, test.secondWrite);
    }
    // None of the changes to the listener list may surface as a logged listener error either.
    EXPECT_TRUE(logger->Entries().empty());
}

// A view-like owner whose listener writes into its own memory.
struct Owner {
    std::vector<int> values;
    // Stays empty except in the test for the ownership cycle, where the owner holds the very
    // database that holds its listener.
    std::shared_ptr<Database> keptDatabase;
};

TEST_F(InMemoryDatabase, OwnedListenerNeverRunsAfterItsOwnerIsGone) {
    auto owner = std::make_shared<Owner>();
    // The listeners capture a plain pointer and do not check it. They depend on the weak owner
    // given to the subscription, which the database has to test before each call.
    Owner* raw = owner.get();
    auto all = database->Subscribe<TestValueModel>(
        std::weak_ptr<Owner>(owner),
        [raw](const TestValueModel& model, CancellationToken) { raw->values.push_back(model.Value); },
        [](const auto&) { return true; }, {});
    auto byId = database->Subscribe<TestValueModel>(
        std::weak_ptr<Owner>(owner), Platform::String("a"),
        [raw](const TestValueModel& model, CancellationToken) { raw->values.push_back(-model.Value); }, {});
    Upsert({"a", 1});
    EXPECT_EQ(owner->values, (std::vector<int>{1, -1}));

    // Dropped without Dispose: the next change must not reach the freed owner.
    owner.reset();
    // With the owner gone, this write must skip both listeners. Their handles then report disposed
    // although nobody called Dispose on them.
    Upsert({"a", 2});
    EXPECT_FALSE(all->IsEnabled());
    EXPECT_TRUE(all->IsDisposed());
    EXPECT_TRUE(byId->IsDisposed());
    all->Enable();
    Upsert({"a", 3});
    EXPECT_FALSE(all->IsEnabled()) << "nothing revives a listener whose owner is gone";
}

TEST_F(InMemoryDatabase, OwnedListenerDoesNotKeepTheDatabaseAliveThroughItsOwner) {
    auto owner = std::make_shared<Owner>();
    owner->keptDatabase = database;
    std::weak_ptr<Owner> weakOwner = owner;
    database->Subscribe<TestValueModel>(
        weakOwner,
        [weakOwner](const TestValueModel& model, CancellationToken) {
            if (auto alive = weakOwner.lock()) {
                alive->values.push_back(model.Value);
            }
        },
        [](const auto&) { return true; }, {});
    Upsert({"a", 1});
    EXPECT_EQ(owner->values, std::vector<int>{1});

    std::weak_ptr<Database> weakDatabase = database;
    // The owner still holds the database after this line. Releasing the owner next drops the last
    // reference, provided that the listener holds none to the owner.
    database.reset();
    owner.reset();
    EXPECT_TRUE(weakDatabase.expired()) << "owner -> database -> listener -> owner would be a cycle";
}

TEST_F(InMemoryDatabase, EnabledAndDisposedStatesFollowTheHandle) {
    auto subscription = Record();
    EXPECT_TRUE(subscription->IsEnabled());
    EXPECT_FALSE(subscription->IsDisposed());
    // Disabling and disposing are told apart: both stop the subscription, but the disposed state
    // appears after Dispose alone.
    subscription->Disable();
    EXPECT_FALSE(subscription->IsEnabled());
    EXPECT_FALSE(subscription->IsDisposed());
    subscription->Dispose();
    EXPECT_TRUE(subscription->IsDisposed());
    subscription->Enable();
    EXPECT_TRUE(subscription->IsEnabled()) << "an explicit Enable still revives a disposed subscription";
    EXPECT_FALSE(subscription->IsDisposed());
    database->Wrapper<TestValueModel>().RemoveAllListeners();
    EXPECT_FALSE(subscription->IsEnabled()) << "a cleared listener map is seen";
    // Enabled again first, so that the last check can put the false answer down to the destroyed
    // database and not to the cleared listener map.
    subscription->Enable();
    database.reset();
    EXPECT_FALSE(subscription->IsEnabled());
}

}  // namespace
