/*
 * Checks the store beneath the emulator through its own interface: stepwise schema migration,
 * placeholder binding and transactions. Each test opens a fresh handle from the test support,
 * prepares statements by SQL text, binds values, and then either runs them or steps through rows.
 */
#include <gtest/gtest.h>

#include "platform/sdk/backend/backend_store.h"
#include "support/test_backend_store.h"

namespace {

using namespace Platform::Sdk::Backend;

// The same checks on whichever store this run tests (SQLite, or PostgreSQL in the second run).
TEST(BackendEmulatorStore, EachSchemaStepRunsOnceAndInOrder) {
    auto store = Testing::OpenTestStore();
    const std::vector<std::string> first = {"CREATE TABLE first_table(a INTEGER NOT NULL)"};
    store->Migrate(first);
    EXPECT_EQ(store->SchemaVersion(), 1);
    // A step that ran already would fail here: the table exists.
    store->Migrate(first);
    // The list is cumulative: steps that already ran stay at the front and new ones are appended.
    // SchemaVersion() equals the number of steps applied, here 2.
    store->Migrate({first[0], "CREATE TABLE second_table(b INTEGER NOT NULL)"});
    EXPECT_EQ(store->SchemaVersion(), 2);
    store->Prepare("INSERT INTO second_table(b) VALUES(?)").Bind(1, 7).Run();
    auto& read = store->Prepare("SELECT b FROM second_table");
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Int(0), 7);
}

TEST(BackendEmulatorStore, PlaceholdersBindByPositionAndNeverInsideText) {
    auto store = Testing::OpenTestStore();
    struct Case {
        const char* sql;
        std::vector<std::string> values;
        std::vector<std::string> expected;
    };
    // Numbered placeholders may repeat and change the order, so two values can fill three columns.
    // A question mark inside quotes is plain text, also after a doubled quote, and a bound value
    // is never read as SQL.
    const Case cases[] = {
        {"SELECT ?, ?", {"a", "b"}, {"a", "b"}},
        {"SELECT ?2, ?1, ?2", {"a", "b"}, {"b", "a", "b"}},
        {"SELECT '?', ?", {"x"}, {"?", "x"}},
        {"SELECT 'it''s ?', ?", {"'); DROP TABLE x; --"}, {"it's ?", "'); DROP TABLE x; --"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto& query = store->Prepare(c.sql);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // Parameters count from 1, while the result columns read below count from 0.
            query.Bind(static_cast<int>(i + 1), c.values[i]);
        }
        ASSERT_TRUE(query.Step());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(query.Text(static_cast<int>(i)), c.expected[i]);
        }
        EXPECT_FALSE(query.Step());
    }
}

TEST(BackendEmulatorStore, AnUncommittedTransactionLeavesNothing) {
    auto store = Testing::OpenTestStore();
    store->Migrate({"CREATE TABLE rows_table(a INTEGER NOT NULL)"});
    {
        // Leaving the scope without Commit() rolls the insert back, so only the 2 from the
        // committed block remains.
        BackendStore::Transaction transaction(*store);
        store->Prepare("INSERT INTO rows_table(a) VALUES(?)").Bind(1, 1).Run();
    }
    {
        BackendStore::Transaction transaction(*store);
        store->Prepare("INSERT INTO rows_table(a) VALUES(?)").Bind(1, 2).Run();
        transaction.Commit();
    }
    auto& read = store->Prepare("SELECT a FROM rows_table");
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Int(0), 2);
    EXPECT_FALSE(read.Step());
}

}  // namespace
