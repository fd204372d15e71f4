/*
 * Checks a lazy sequence built from a function that returns a coroutine generator. A walk calls
 * that function anew, so the counter raised at the start of the body tells how many walks have
 * begun. The tests also cover stopping early, errors thrown midway and sequences made from a
 * container.
 */
#include "platform/runtime/enumerable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/exception.h"

using Platform::Enumerable;
using Platform::Generator;

static_assert(std::ranges::input_range<Enumerable<int>>);

namespace {

// The counter is taken by value as a shared pointer, so the coroutine frame holds its own
// reference while it is suspended.
Generator<int> CountTo(int count, std::shared_ptr<int> started) {
    ++*started;
    for (int i = 1; i <= count; ++i) {
        co_yield i;
    }
}

Generator<int> FailsAfterOne() {
    co_yield 1;
    throw Platform::InvalidOperationException("second");
}

}  // namespace

TEST(Enumerable, RunsNothingUntilEnumeratedAndRestartsOnEveryWalk) {
    auto started = std::make_shared<int>(0);
    Enumerable<int> numbers([started] { return CountTo(3, started); });
    EXPECT_EQ(*started, 0);
    EXPECT_EQ(numbers.ToList(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(numbers.ToList(), (std::vector<int>{1, 2, 3}));
    // Two walks, two starts: the second list came from a new generator, not from stored results.
    EXPECT_EQ(*started, 2);
}

TEST(Enumerable, StopsReadingWhenTheCallerStops) {
    auto started = std::make_shared<int>(0);
    Enumerable<int> numbers([started] { return CountTo(1'000'000, started); });
    int seen = 0;
    for (int value : numbers) {
        seen = value;
        if (value == 2) {
            break;
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST(Enumerable, AnErrorOfTheBodyReachesTheCallerAtThatElement) {
    Enumerable<int> numbers([] { return FailsAfterOne(); });
    auto it = numbers.begin();
    EXPECT_EQ(*it, 1);
    // The first element was read without trouble; the throw sits after the first co_yield, so it
    // surfaces on the advance.
    EXPECT_THROW(++it, Platform::InvalidOperationException);
}

TEST(Enumerable, FromCopiesItsSource) {
    std::vector<std::string> words = {"a", "b"};
    Enumerable<std::string> sequence = Enumerable<std::string>::From(words);
    words.clear();
    EXPECT_EQ(sequence.ToList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Enumerable<int>().ToList().empty());
}
