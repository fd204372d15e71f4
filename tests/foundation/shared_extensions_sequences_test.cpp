/*
 * Exercises the helpers that filter, project, append to and pick from sequences, with the emphasis
 * on what counts as a default value. The lazy helpers return a sequence that does its work when
 * ToList walks it, so errors and log lines appear at that point. A capturing logger and call
 * counters make visible how often and how far a sequence is read. Strings need care: an empty
 * string passes the sequence filters but leaves an option empty.
 */
#include "foundation/shared_extensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/capturing_logger.h"

using namespace Korvel::Shared;
using Platform::String;

namespace {

struct Record {
    String Id;
    int Count = 0;
    bool operator==(const Record&) const = default;
};

struct IFigure {
    virtual ~IFigure() = default;
    virtual int Corners() const = 0;
};

struct Square : IFigure {
    int Side = 0;
    int Corners() const override { return 4; }
    // IFigure has no equality operator, so a defaulted one would be deleted here; comparing Side
    // by hand gives the helpers a way to recognise a default Square.
    bool operator==(const Square& other) const { return Side == other.Side; }
};

// Converts to the interface pointer first, so that Option deduces the logger interface as its type
// and not CapturingLogger.
std::shared_ptr<IKorvelLogger> AsLogger(const std::shared_ptr<Testing::CapturingLogger>& logger) {
    return logger;
}

}  // namespace

KORVEL_TYPE(Record, "Korvel.HelperTests.Record", "Korvel.Shared") {
    type.Field("Id", &Self::Id).Field("Count", &Self::Count);
}

TEST(SharedExtensions, SelectWhereNotDefaultDropsDefaultResults) {
    const std::vector<int> source = {1, 2, 3};
    // 1 and 3 are projected to 0, the default of int, and dropped; 2 becomes 5 and stays.
    auto selected = SharedExtensions::SelectWhereNotDefault(source, [](int v) { return v == 2 ? 5 : 0; });
    EXPECT_EQ(selected.ToList(), std::vector<int>{5});

    // Only the null string is a default in this filter; the empty string from 2 is kept.
    auto strings = SharedExtensions::SelectWhereNotDefault(source, [](int v) {
        return v == 1 ? String(nullptr) : v == 2 ? String("") : String("c");
    });
    EXPECT_EQ(strings.ToList(), (std::vector<String>{"", "c"}));
}

TEST(SharedExtensions, SelectWhereNotDefaultLetsErrorsThrough) {
    auto selected = SharedExtensions::SelectWhereNotDefault(
        std::vector<int>{1}, [](int) -> int { throw Platform::InvalidOperationException("bad"); });
    // The sequence is built outside this check, so the exception has to come from the walk.
    EXPECT_THROW(selected.ToList(), Platform::InvalidOperationException);
}

TEST(SharedExtensions, TrySelectDropsFailingElementsAndLogsEachWalk) {
    auto logger = std::make_shared<Testing::CapturingLogger>();
    auto selector = [](int v) {
        if (v == 2) {
            throw Platform::InvalidOperationException("no two");
        }
        return v * 10;
    };
    // The source vector is a temporary that is gone by the time of the walk, so the sequence must
    // hold the elements itself.
    auto selected =
        SharedExtensions::TrySelect(std::vector<int>{1, 2, 3}, selector, Option(AsLogger(logger)));
    EXPECT_TRUE(logger->Entries().empty());  // nothing runs before the walk

    EXPECT_EQ(selected.ToList(), (std::vector<int>{10, 30}));
    ASSERT_EQ(logger->Entries().size(), 1u);
    const Testing::LoggedLine& line = logger->Entries()[0];
    EXPECT_EQ(line.Level, LoggingLevel::Error);
    EXPECT_EQ(line.Caller, "TrySelect");
    EXPECT_EQ(line.Message, "Failed to select element 2, Exception: " +
                                Platform::InvalidOperationException("no two").ToString());

    // Walking again runs the selector again, so element 2 fails a second time and the log grows
    // from one entry to two.
    selected.ToList();
    EXPECT_EQ(logger->Entries().size(), 2u);
}

TEST(SharedExtensions, TrySelectNamesAFailingRecordByItsTypeName) {
    auto logger = std::make_shared<Testing::CapturingLogger>();
    const std::vector<Record> records = {{"a", 1}};
    auto selected = SharedExtensions::TrySelect(
        records, [](const Record&) -> int { throw Platform::InvalidOperationException("x"); },
        Option(AsLogger(logger)));
    EXPECT_TRUE(selected.ToList().empty());
    ASSERT_EQ(logger->Entries().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the exception text after it open.
    EXPECT_EQ(logger->Entries()[0].Message.Value().rfind(
                  "Failed to select element Korvel.HelperTests.Record, Exception: ", 0),
              0u)
        << logger->Entries()[0].Message;
}

TEST(SharedExtensions, TrySelectWithoutALoggerLogsNothing) {
    auto selected = SharedExtensions::TrySelect(
        std::vector<int>{1, 2},
        [](int v) -> int {
            // A standard library exception, not derived from the platform's own type, is dropped
            // in the same way.
            if (v == 1)
                throw std::runtime_error("foreign");
            return v;
        },
        Option<std::shared_ptr<IKorvelLogger>>::None());
    EXPECT_EQ(selected.ToList(), std::vector<int>{2});
}

TEST(SharedExtensions, AsEnumerableSkipsDefaults) {
    EXPECT_TRUE(SharedExtensions::AsEnumerable(Record{}).ToList().empty());
    // One field that differs from its default is enough to make the whole record present.
    EXPECT_EQ(SharedExtensions::AsEnumerable(Record{nullptr, 1}).ToList(),
              (std::vector<Record>{Record{nullptr, 1}}));
    EXPECT_TRUE(SharedExtensions::AsEnumerable(0).ToList().empty());
    EXPECT_EQ(SharedExtensions::AsEnumerable(String("")).ToList().size(), 1u);
}

TEST(SharedExtensions, AppendIfNotDefaultAppendsOnlyPresentElements) {
    const std::vector<int> source = {1, 2};
    EXPECT_EQ(SharedExtensions::AppendIfNotDefault(source, 0).ToList(), (std::vector<int>{1, 2}));
    EXPECT_EQ(SharedExtensions::AppendIfNotDefault(source, 3).ToList(), (std::vector<int>{1, 2, 3}));
}

TEST(SharedExtensions, AppendIfNotDefaultTurnsAValueRecordIntoItsInterface) {
    const std::vector<std::shared_ptr<IFigure>> shapes;
    // A default Square is recognised by value before it becomes a pointer, so nothing is appended.
    EXPECT_TRUE(SharedExtensions::AppendIfNotDefault(shapes, Square{}).ToList().empty());
    Square square;
    square.Side = 2;
    const auto appended = SharedExtensions::AppendIfNotDefault(shapes, square).ToList();
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0]->Corners(), 4);
    // The cast to a reference would throw for any other type, so this proves that the pointer
    // holds a real Square with its Side intact.
    EXPECT_EQ(dynamic_cast<const Square&>(*appended[0]).Side, 2);
}

TEST(SharedExtensions, MaybeFirstAnswersWithThePresenceRule) {
    EXPECT_FALSE(SharedExtensions::MaybeFirst(std::vector<int>{}).HasValue());
    // The first element decides alone: 0 makes the option empty, and the search does not move on
    // to 5.
    EXPECT_FALSE(SharedExtensions::MaybeFirst(std::vector<int>{0, 5}).HasValue());
    EXPECT_EQ(SharedExtensions::MaybeFirst(std::vector<int>{4, 5}).Value(), 4);
    EXPECT_FALSE(SharedExtensions::MaybeFirst(std::vector<String>{""}).HasValue());

    const std::vector<int> source = {1, 2, 3, 4};
    EXPECT_EQ(SharedExtensions::MaybeFirst(source, [](int v) { return v > 2; }).Value(), 3);
    EXPECT_FALSE(SharedExtensions::MaybeFirst(source, [](int v) { return v > 9; }).HasValue());
}

TEST(SharedExtensions, MaybeFirstReadsOneElement) {
    // Counts the elements the endless generator produces; one must be enough, or MaybeFirst would
    // read further than it needs to.
    int produced = 0;
    Platform::Enumerable<int> endless([&produced]() {
        return [](int* counter) -> Platform::Generator<int> {
            for (int i = 1;; ++i) {
                ++*counter;
                co_yield i;
            }
        }(&produced);
    });
    EXPECT_EQ(SharedExtensions::MaybeFirst(endless).Value(), 1);
    EXPECT_EQ(produced, 1);
}

TEST(SharedExtensions, MaybeFirstNotDefaultStopsAtThePresentProjection) {
    const std::vector<Record> records = {{"a", 0}, {"b", 2}, {"c", 3}};
    // The count 0 of "a" is skipped and the 2 of "b" ends the search, so "c" is not used.
    EXPECT_EQ(
        SharedExtensions::MaybeFirstNotDefault(records, [](const Record& r) { return r.Count; }).Value(), 2);

    int calls = 0;
    // "a" projects to null and the walk goes on; "b" projects to an empty string, which stops it
    // after two calls.
    const auto stopped = SharedExtensions::MaybeFirstNotDefault(records, [&calls](const Record& r) {
        ++calls;
        return r.Id == "b" ? String("") : String(nullptr);
    });
    EXPECT_FALSE(stopped.HasValue());  // "" is present for the walk but empty for the option
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(SharedExtensions::MaybeFirstNotDefault(records, [](const Record&) { return 0; }).HasValue());
}

TEST(SharedExtensions, GetRandomOrDefaultPicksBySeed) {
    const std::vector<String> list = {"a", "b", "c", "d", "e"};
    EXPECT_EQ(SharedExtensions::GetRandomOrDefault(list, Option(7)), String("b"));
    // Repeating the seed repeats the pick, so the random state is not carried over between calls.
    EXPECT_EQ(SharedExtensions::GetRandomOrDefault(list, Option(7)), String("b"));
    EXPECT_EQ(SharedExtensions::GetRandomOrDefault(list, Option(8)), String("e"));
    EXPECT_TRUE(SharedExtensions::GetRandomOrDefault(std::vector<String>{}, Option(7)).IsNull());

    const String unseeded = SharedExtensions::GetRandomOrDefault(list, Option(0));
    // For the seed 0 no particular pick is expected, only that some element comes back.
    EXPECT_FALSE(unseeded.IsNull());
}
