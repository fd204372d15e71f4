/*
 * Checks the document store's values, paths, listing order and scripted failures. Its calls return
 * tasks, so the fixture's Completed helpers run frames until a task is done and then take its
 * result. Most tests use a store opened without a file; the persistence test opens two stores in
 * turn over the embedded backend's database file. Malformed paths are the exception to the task
 * pattern, as they throw from the call itself.
 */
#include <gtest/gtest.h>

#include "platform/runtime/exception.h"
#include "platform/sdk/backend/embedded_backend.h"
#include "platform/sdk/docstore/document_store.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform::Sdk::DocStore;

class DocumentStoreTest : public Testing::FrameFixture {
protected:
    template <typename T>
    T Completed(Platform::Task<T> task) {
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value
        // and so cannot be used in a function that returns one.
        EXPECT_TRUE(RunUntilComplete(task, 100));
        return task.Result();
    }
    void Completed(Platform::Task<> task) {
        EXPECT_TRUE(RunUntilComplete(task, 100));
        task.Result();
    }

    // The numbers are picked to show a lossy round trip. Negative is -(2^53 + 1), which a double
    // cannot hold: passing through one would give -9007199254740992 and break the comparison. Big
    // does not fit 32 bits. List and Map nest further values, including an empty list.
    static DocumentMap EveryKind() {
        return DocumentMap{
            {"Text", "a \"quoted\" text"},
            {"Flag", true},
            {"Big", int64_t{696969696969}},
            {"Negative", int64_t{-9007199254740993}},
            {"Double", 69.69},
            {"Time", Timestamp{1767225600, 123456700}},
            {"Nothing", nullptr},
            {"List", DocumentList{"a", int64_t{1}, DocumentMap{{"Inner", 2.5}}}},
            {"Map", DocumentMap{{"Nested", DocumentMap{{"Deep", false}}}, {"Empty", DocumentList{}}}},
        };
    }

    Testing::TempFolder folder;
};

// What the backend's own file holds survives the store being opened again, beside the emulator.
TEST_F(DocumentStoreTest, EveryKindOfValueComesBackFromTheBackendFile) {
    auto backend = Platform::Sdk::Backend::StartEmbeddedBackend(
        {.DataFolder = folder.Path(), .SeedFolder = std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend",
         .FrameClock = &clock});
    // The backend stays alive to the end of the test, so both stores open the file while the
    // emulator is still there.
    const auto file = backend->Settings().DatabaseFile;
    {
        // The block destroys this store before the second one opens, so the values read later must
        // come from the file and not from this object.
        DocumentStore store(file);
        Completed(store.SetDocument("DevPlayerData/TestUser", EveryKind()));
    }
    DocumentStore reopened(file);
    const DocumentSnapshot snapshot = Completed(reopened.GetDocument("DevPlayerData/TestUser"));
    EXPECT_TRUE(snapshot.Exists);
    EXPECT_EQ(snapshot.Id, "TestUser");
    EXPECT_EQ(snapshot.ToDictionary(), EveryKind());
    // The kinds are checked as well as the values, so that a whole number stored as an integer
    // does not come back as a double.
    EXPECT_EQ(snapshot.Data.Find("Big")->GetKind(), DocumentValue::Kind::Integer);
    EXPECT_EQ(snapshot.Data.Find("Double")->GetKind(), DocumentValue::Kind::Double);
}

TEST_F(DocumentStoreTest, CollectionsListTheirOwnDocumentsInFirstWrittenOrder) {
    DocumentStore store;
    Completed(store.SetDocument("DevPlayerData/TestUser/MetaMergeBoard/b", {{"Level", int64_t{1}}}));
    const std::string added = Completed(store.AddDocument("DevPlayerData/TestUser/MetaMergeBoard", {}));
    // Writing b again replaces its data but keeps its place: it is still listed before the added
    // document, now with Level 2.
    Completed(store.SetDocument("DevPlayerData/TestUser/MetaMergeBoard/b", {{"Level", int64_t{2}}}));
    // Neither this document nor the next may be listed. This one lies in a collection below b, and
    // the next is in a collection of the same name under another parent.
    Completed(store.SetDocument("DevPlayerData/TestUser/MetaMergeBoard/b/Deeper/c", {}));
    Completed(store.SetDocument("DevPlayerData/Other/MetaMergeBoard/d", {}));

    const QuerySnapshot query = Completed(store.GetCollection("DevPlayerData/TestUser/MetaMergeBoard"));
    ASSERT_EQ(query.Documents.size(), 2u);
    EXPECT_EQ(query.Documents[0].Id, "b");
    EXPECT_EQ(query.Documents[0].Data, (DocumentMap{{"Level", int64_t{2}}}));
    EXPECT_EQ(query.Documents[1].Id, added);
    EXPECT_EQ(added.size(), 20u);
    EXPECT_NE(added, DocumentStore::NewDocumentId());

    // Reading an absent document is an ordinary answer with Exists false and no data, not a failed
    // task.
    const DocumentSnapshot missing = Completed(store.GetDocument("DevPlayerData/Nobody"));
    EXPECT_FALSE(missing.Exists);
    EXPECT_TRUE(missing.Data.empty());
}

TEST_F(DocumentStoreTest, MalformedPathsAreRefusedAtOnce) {
    DocumentStore store;
    // A document path alternates collection and id, so it needs an even number of non-empty
    // segments: "DevPlayerData" has one and "a/b/c" has three. Leading, trailing and doubled
    // slashes make empty segments, and ".." is refused as an id although the count is right.
    for (const char* path : {"", "DevPlayerData", "a/b/c", "a//b", "/a/b", "a/b/", "a/.."}) {
        SCOPED_TRACE(path);
        EXPECT_THROW((void)store.GetDocument(path), Platform::ArgumentException);
        EXPECT_THROW((void)store.SetDocument(path, {}), Platform::ArgumentException);
    }
    // A collection path needs an odd number of segments, so "a/b", valid for a document, is
    // refused here.
    for (const char* path : {"", "a/b", "a//c"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW((void)store.GetCollection(path), Platform::ArgumentException);
    }
}

TEST_F(DocumentStoreTest, ScriptedCallsFailWaitOrNeverAnswer) {
    DocumentStore store;
    // A scripted outcome is set up by operation name before the call and is used up by it. The
    // read that follows the failed write is therefore answered normally.
    store.FailNext("SetDocument", "quota exceeded");
    Platform::Task<> failed = store.SetDocument("a/b", {{"x", true}});
    ASSERT_TRUE(RunUntilComplete(failed, 10));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_FALSE(Completed(store.GetDocument("a/b")).Exists) << "a failed write stores nothing";

    store.DelayNext("GetDocument", Platform::TimeSpan::FromSeconds(2));
    Platform::Task<DocumentSnapshot> late = store.GetDocument("a/b");
    // One second into the two-second delay the task is still open; two more seconds make three in
    // all, past the delay.
    RunFor(Platform::TimeSpan::FromSeconds(1));
    EXPECT_FALSE(late.IsCompleted());
    RunFor(Platform::TimeSpan::FromSeconds(2));
    EXPECT_TRUE(late.IsCompleted());

    store.NeverAnswerNext("GetCollection");
    Platform::Task<QuerySnapshot> never = store.GetCollection("a");
    RunFrames(200);
    EXPECT_FALSE(never.IsCompleted());
    EXPECT_TRUE(Completed(store.GetCollection("a")).Documents.empty()) << "only the next call is held";
    // The first entry is the write that was made to fail, so calls are logged whether or not they
    // succeed.
    EXPECT_EQ(store.CallLog().front(), "SetDocument a/b");
}

TEST_F(DocumentStoreTest, TimestampsKeepTheDateTimeToTheTick) {
    // One tick before the epoch is the hard case. Nanoseconds may not be negative, so the seconds
    // must round down to -1 with the rest counted forward; plain division would give 0 seconds and
    // a negative remainder.
    for (const int64_t ticks : {Platform::DateTime::UnixEpochTicks + 1, Platform::DateTime::UnixEpochTicks - 1,
                                int64_t{638'700'000'000'000'123}}) {
        const Platform::DateTime time(ticks, Platform::DateTimeKind::Utc);
        EXPECT_EQ(Timestamp::FromDateTime(time).ToDateTime(), time);
        EXPECT_GE(Timestamp::FromDateTime(time).Nanoseconds, 0);
    }
}

TEST(DocumentValue, ReadingAnotherKindNamesBoth) {
    const DocumentValue value(int64_t{3});
    try {
        (void)value.AsString();
        // Reached only if AsString returns instead of throwing; FAIL records the failure and
        // leaves the test.
        FAIL();
    } catch (const Platform::InvalidCastException& error) {
        EXPECT_NE(std::string(error.Message()).find("integer"), std::string::npos);
        EXPECT_NE(std::string(error.Message()).find("string"), std::string::npos);
    }
    // This is valid JSON, but a bare 5 is not accepted as an encoded document value.
    EXPECT_THROW(DecodeDocument("{\"x\": 5}"), Platform::JsonException);
}

}  // namespace
