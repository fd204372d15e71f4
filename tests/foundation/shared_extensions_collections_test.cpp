/*
 * Exercises id-based lookup and editing of arrays, lazy sequence helpers, a seeded shuffle and
 * dictionary copying and merging on small in-memory inputs. Many array cases start from
 * ThreeItems, whose repeated id makes it visible which of two matches was used. The tests compare
 * whole items or containers, so an unwanted change to a neighbouring element shows up too. Each
 * test builds its own data, so they share no state and can run in any order.
 */
#include "foundation/shared_extensions_collections.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/dictionary_extensions.h"
#include "foundation/enumerable_extension.h"

using namespace Korvel::Shared;
using Platform::Array;
using Platform::List;
using Platform::String;

namespace {

// Equality covers both Id and Value, so a comparison also catches an item that has the right id
// but the wrong content.
struct Item {
    String Id;
    int Value = 0;
    bool operator==(const Item&) const = default;
};

// Offers its id through a member function instead of a field, so the helpers have to support both
// forms. Singleton{1} sets Value, the one data member.
struct Singleton {
    String Id() const { return "Singleton"; }
    int Value = 0;
};

// The id "a" occurs at index 0 with value 1 and at index 2 with value 3, so the value tells the
// first match from the last.
Array<Item> ThreeItems() {
    return Array<Item>({{"a", 1}, {"b", 2}, {"a", 3}});
}

}  // namespace

TEST(SharedExtensions, GetWithIdFindsTheFirstMatchAndThrowsWithoutOne) {
    const Array<Item> items = ThreeItems();
    EXPECT_EQ(SharedExtensions::GetWithId(items, String("a")).Value, 1);
    // "A" differs from the stored "a" only in case and does not match.
    EXPECT_THROW(SharedExtensions::GetWithId(items, String("A")), Platform::InvalidOperationException);
    EXPECT_THROW(SharedExtensions::GetWithId(Array<Item>(), String("a")),
                 Platform::InvalidOperationException);
}

TEST(SharedExtensions, IdsCompareExactlyWithNullEqualToNullOnly) {
    // The null id and the empty id sit in separate items, and the values 1 and 2 tell which of
    // them was found.
    const Array<Item> items({{nullptr, 1}, {"", 2}});
    Item found;
    EXPECT_TRUE(SharedExtensions::TryGetModel(items, String(nullptr), found));
    EXPECT_EQ(found.Value, 1);
    EXPECT_TRUE(SharedExtensions::TryGetModel(items, String(""), found));
    EXPECT_EQ(found.Value, 2);
    EXPECT_FALSE(SharedExtensions::TryGetModel(items, String("x"), found));
    // The miss has to reset the output: found still held value 2 from the lookup before.
    EXPECT_EQ(found, Item{});
    // A null array counts as having no match, even when the id looked for is null as well.
    EXPECT_FALSE(SharedExtensions::TryGetModel(Array<Item>(nullptr), String(nullptr), found));
}

TEST(SharedExtensions, ContainsComparesIds) {
    // The stored item is {"b", 2}, so a match with value 99 shows that Value plays no part. The
    // next check turns this round: value 2 exists, but the id "c" does not.
    EXPECT_TRUE(SharedExtensions::Contains(ThreeItems(), Item{"b", 99}));
    EXPECT_FALSE(SharedExtensions::Contains(ThreeItems(), Item{"c", 2}));
    EXPECT_FALSE(SharedExtensions::Contains(Array<Item>(nullptr), Item{"a", 1}));
}

TEST(SharedExtensions, AddReturnsANewLongerArray) {
    // A null array is treated as an empty one, so the result has one element.
    const Array<Item> single = SharedExtensions::Add(Array<Item>(nullptr), Item{"x", 1});
    EXPECT_EQ(single, Array<Item>({{"x", 1}}));

    const Array<Item> original = ThreeItems();
    // The id "a" is already there twice, yet the item is appended at index 3: Add does not look
    // for duplicates.
    const Array<Item> longer = SharedExtensions::Add(original, Item{"a", 4});
    EXPECT_EQ(original.size(), 3u);
    ASSERT_EQ(longer.size(), 4u);
    EXPECT_EQ(longer[3], (Item{"a", 4}));
}

TEST(SharedExtensions, ReplaceOverwritesOnlyTheFirstMatchInPlace) {
    Array<Item> items = ThreeItems();
    Array<Item>& result = SharedExtensions::Replace(items, Item{"a", 10});
    // Comparing addresses proves that the caller gets its own array back and not an equal copy.
    EXPECT_EQ(&result, &items);
    EXPECT_EQ(items, Array<Item>({{"a", 10}, {"b", 2}, {"a", 3}}));

    // An unknown id changes nothing and appends nothing, which is the difference from
    // AddOrReplace.
    SharedExtensions::Replace(items, Item{"zz", 0});
    EXPECT_EQ(items, Array<Item>({{"a", 10}, {"b", 2}, {"a", 3}}));

    Array<Item> none(nullptr);
    // Replace rejects a null array, whereas Contains and Add accept one.
    EXPECT_THROW(SharedExtensions::Replace(none, Item{"a", 1}), Platform::NullReferenceException);
}

TEST(SharedExtensions, AddOrReplaceOverwritesInPlaceOrAppendsToACopy) {
    Array<Item> items = ThreeItems();
    // With a match the new value is written into the caller's array, so items itself changes along
    // with the result.
    EXPECT_EQ(SharedExtensions::AddOrReplace(items, Item{"b", 20}),
              Array<Item>({{"a", 1}, {"b", 20}, {"a", 3}}));
    EXPECT_EQ(items[1].Value, 20);

    // Without a match the caller's array stays at three elements and only the returned one has
    // four, so callers must use the return value.
    const Array<Item> longer = SharedExtensions::AddOrReplace(items, Item{"c", 5});
    EXPECT_EQ(longer.size(), 4u);
    EXPECT_EQ(longer[3], (Item{"c", 5}));
    EXPECT_EQ(items.size(), 3u);

    Array<Item> none(nullptr);
    // A null array stays null here, while Add would turn it into an array of one element.
    EXPECT_TRUE(SharedExtensions::AddOrReplace(none, Item{"c", 5}).IsNull());
}

TEST(SharedExtensions, IdsAreReadThroughGettersAndPointers) {
    const Array<Singleton> singletons({Singleton{1}});
    EXPECT_EQ(SharedExtensions::GetWithId(singletons, String("Singleton")).Value, 1);

    // The null pointer comes first, so its id has to be read before the matching item at index 1
    // can be reached, and that read throws.
    const Array<std::shared_ptr<Item>> pointers({nullptr, std::make_shared<Item>(Item{"a", 1})});
    EXPECT_THROW(SharedExtensions::Contains(pointers, std::make_shared<Item>(Item{"a", 2})),
                 Platform::NullReferenceException);
}

TEST(SharedExtensions, ReadersAcceptListsToo) {
    const List<Item> list({{"a", 1}});
    EXPECT_TRUE(SharedExtensions::Contains(list, Item{"a", 0}));
    EXPECT_EQ(SharedExtensions::Add(list, Item{"b", 2}).size(), 2u);
}

TEST(SharedExtensions, ElementToArrayHoldsTheElement) {
    EXPECT_EQ(SharedExtensions::ElementToArray(Item{"a", 1}), Array<Item>({{"a", 1}}));
}

TEST(EnumerableExtension, TryGetWithIdOnValueRecords) {
    const std::vector<Item> items = {{"a", 1}, {"b", 2}};
    // The stale content shows that a miss overwrites the output with a default item.
    Item result{"stale", 9};
    EXPECT_FALSE(EnumerableExtension::TryGetWithId(items, String("c"), result));
    EXPECT_EQ(result, Item{});
    EXPECT_TRUE(EnumerableExtension::TryGetWithId(items, String("b"), result));
    EXPECT_EQ(result, (Item{"b", 2}));
}

TEST(SharedExtensions, ForEachStopsAtTheFirstError) {
    std::vector<int> seen;
    // The throw comes before push_back, so seen records just the values whose action completed: 1
    // is stored, 2 throws and 3 is not reached.
    auto action = [&seen](int value) {
        if (value == 2) {
            throw Platform::InvalidOperationException("two");
        }
        seen.push_back(value);
    };
    EXPECT_THROW(SharedExtensions::ForEach(std::vector<int>{1, 2, 3}, action),
                 Platform::InvalidOperationException);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(SharedExtensions, ExceptDropsEveryEqualElementLazily) {
    std::vector<int> source = {1, 2, 1, 3};
    auto rest = SharedExtensions::Except(source, 1);
    EXPECT_EQ(rest.ToList(), (std::vector<int>{2, 3}));
    // A second walk gives the same answer, so the sequence can be enumerated again.
    EXPECT_EQ(rest.ToList(), (std::vector<int>{2, 3}));
    // A null element is not equal to "a" and is kept.
    EXPECT_EQ(SharedExtensions::Except(std::vector<String>{"a", nullptr, "b"}, "a").ToList(),
              (std::vector<String>{nullptr, "b"}));
}

TEST(SharedExtensions, ToDuplicateEnumerableRepeatsCountTimes) {
    EXPECT_EQ(SharedExtensions::ToDuplicateEnumerable(std::string("x"), 3).ToList(),
              (std::vector<std::string>{"x", "x", "x"}));
    // A count of zero or below gives an empty sequence, not an error.
    EXPECT_TRUE(SharedExtensions::ToDuplicateEnumerable(7, 0).ToList().empty());
    EXPECT_TRUE(SharedExtensions::ToDuplicateEnumerable(7, -2).ToList().empty());
}

TEST(SharedExtensions, DistinctOrDefaultAnswersOnlyForExactlyOneElement) {
    struct Case {
        std::vector<int> source;
        int expected;
    };
    // {4, 4} yields 0 as well: equal elements are not merged into one, so two elements always mean
    // the default.
    const std::vector<Case> cases = {{{}, 0}, {{4}, 4}, {{4, 4}, 0}, {{4, 5}, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SharedExtensions::DistinctOrDefault(c.source), c.expected);
    }
    EXPECT_THROW(SharedExtensions::DistinctOrDefault(List<int>(nullptr)), Platform::ArgumentNullException);
}

TEST(SharedExtensions, DistinctOrDefaultReadsAtMostTwoElements) {
    int started = 0;
    Platform::Enumerable<int> endless([&started]() {
        // The counter is passed as a parameter because a coroutine copies its parameters into its
        // frame. A captured pointer would live in the temporary closure, which is gone before the
        // generator first runs.
        return [](int* counter) -> Platform::Generator<int> {
            for (int i = 0;; ++i) {
                ++*counter;
                co_yield i;
            }
        }(&started);
    });
    EXPECT_EQ(SharedExtensions::DistinctOrDefault(endless), 0);
    // The second element already settles the answer. Reading on to the end would never return, as
    // the generator has none.
    EXPECT_EQ(started, 2);
}

TEST(SharedExtensions, DistinctOrDefaultWithPredicate) {
    const std::vector<int> source = {1, 2, 3, 4};
    EXPECT_EQ(SharedExtensions::DistinctOrDefault(source, [](int v) { return v == 3; }), 3);
    // Both 2 and 4 match, so the result falls back to 0.
    EXPECT_EQ(SharedExtensions::DistinctOrDefault(source, [](int v) { return v % 2 == 0; }), 0);
    std::function<bool(int)> none;
    EXPECT_THROW(SharedExtensions::DistinctOrDefault(source, none), Platform::ArgumentNullException);
    // Both arguments are null here; the check fixes the exception type but not which argument is
    // reported.
    EXPECT_THROW(SharedExtensions::DistinctOrDefault(List<int>(nullptr), none),
                 Platform::ArgumentNullException);
}

TEST(SharedExtensions, ShuffleFollowsTheSeededDraws) {
    std::vector<int> values = {0, 1, 2, 3, 4};
    Platform::Random rng(42);
    // Swapping from the back turns 0 1 2 3 4 into 0 1 2 4 3, then 4 1 2 0 3, then 2 1 4 0 3; the
    // last draw swaps position 1 with itself.
    SharedExtensions::Shuffle(values, rng);
    // The draws of seed 42 pick 3, 0, 0, 1 for the positions 4, 3, 2, 1.
    EXPECT_EQ(values, (std::vector<int>{2, 1, 4, 0, 3}));

    std::vector<int> one = {9};
    SharedExtensions::Shuffle(one, rng);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(SharedExtensions, CopyContentToThrowsOnADuplicateAfterCopyingTheEarlierPairs) {
    // std::map iterates in key order: "a" is copied, "b" collides and throws, and "c" is never
    // reached. The copied pair is not rolled back, and the existing "b" keeps its 0.
    const std::map<std::string, int> original = {{"a", 1}, {"b", 2}, {"c", 3}};
    std::map<std::string, int> target = {{"b", 0}};
    EXPECT_THROW(SharedExtensions::CopyContentTo(original, target), Platform::ArgumentException);
    EXPECT_EQ(target, (std::map<std::string, int>{{"a", 1}, {"b", 0}}));
}

TEST(DictionaryExtensions, MergeLeftLetsTheLastDictionaryWin) {
    const std::map<std::string, int> first = {{"a", 1}};
    const std::map<std::string, int> second = {{"a", 2}, {"b", 3}};
    EXPECT_EQ(DictionaryExtensions::MergeLeft(first, second),
              (std::map<std::string, int>{{"a", 2}, {"b", 3}}));
    // Swapping the arguments changes the winner for "a" from 2 to 1, while "b" exists in one input
    // and survives either way.
    EXPECT_EQ(DictionaryExtensions::MergeLeft(second, first),
              (std::map<std::string, int>{{"a", 1}, {"b", 3}}));
    const std::map<std::string, int> third = {{"b", 4}};
    EXPECT_EQ(DictionaryExtensions::MergeLeft(first, second, third),
              (std::map<std::string, int>{{"a", 2}, {"b", 4}}));
    // The merge builds a new dictionary, so the input keeps its 1.
    EXPECT_EQ(first.at("a"), 1);
}

TEST(DictionaryExtensions, MergeLeftIntoAnotherDictionaryType) {
    const std::map<std::string, int> first = {{"a", 1}};
    const std::map<std::string, int> second = {{"a", 2}, {"b", 3}};
    // The explicit template argument sets the result type, while the inputs stay std::map.
    const auto merged = DictionaryExtensions::MergeLeft<std::unordered_map<std::string, int>>(first, second);
    EXPECT_EQ(merged, (std::unordered_map<std::string, int>{{"a", 2}, {"b", 3}}));
}
