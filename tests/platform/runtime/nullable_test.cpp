/*
 * Checks that String and List keep null and empty as two distinct values while reads treat both
 * alike. Values are built by each route, compared, read, then changed. Reading a null gives no
 * characters or elements, but equality, ordering and hashing tell it apart from an empty value.
 * Concatenation and mutation turn a null into a present value.
 */
#include "platform/runtime/nullable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_set>

using namespace Platform;

TEST(String, NullAndEmptyAreDifferentValues) {
    const String null;
    // The cast gives the null pointer the type of a C string, the same type a literal decays to,
    // yet the result is null rather than empty.
    const String fromNullPointer = static_cast<const char*>(nullptr);
    const String empty = "";
    const String text = std::string("abc");

    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(fromNullPointer.IsNull());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_FALSE(text.IsNull());

    EXPECT_EQ(null, fromNullPointer);
    EXPECT_NE(null, empty);
    EXPECT_NE(empty, null);
    EXPECT_EQ(empty, String(""));
    EXPECT_NE(text, empty);
}

TEST(String, NullOrEmptyAndReadAccess) {
    struct Case {
        String value;
        bool nullOrEmpty;
        std::string text;
    };
    // The text column is what a read yields, so the null row expects "" and size 0. The single
    // space shows that blanks are not trimmed before the emptiness check.
    const Case cases[] = {{String(), true, ""}, {"", true, ""}, {" ", false, " "}, {"ab", false, "ab"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.IsNullOrEmpty(), c.nullOrEmpty) << c.text;
        EXPECT_EQ(String::IsNullOrEmpty(c.value), c.nullOrEmpty) << c.text;
        EXPECT_EQ(c.value.Value(), c.text);
        EXPECT_STREQ(c.value.c_str(), c.text.c_str());
        EXPECT_EQ(c.value.size(), c.text.size());
    }
}

TEST(String, ComparesWithStandardStringsAndLiterals) {
    const String null;
    const String abc = "abc";
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc == std::string("abc"));
    EXPECT_TRUE(std::string("abc") == abc);
    EXPECT_FALSE(abc == "abd");
    // A standard string is never null, not even an empty one.
    EXPECT_FALSE(null == std::string());
    EXPECT_FALSE(null == "");
    EXPECT_TRUE(null == nullptr);
    EXPECT_FALSE(abc == nullptr);
}

TEST(String, OrdersOrdinallyWithNullFirst) {
    EXPECT_LT(String(), String(""));
    EXPECT_LT(String(""), String("a"));
    // Ordinal order compares character codes: 'B' is 66 and 'a' is 97, so "B" comes first, where a
    // dictionary order would put "a" first.
    EXPECT_LT(String("B"), String("a"));
    // Null is not less than itself, which sorted containers need from a strict ordering.
    EXPECT_FALSE(String() < String());
}

TEST(String, ConcatenationCountsNullAsEmpty) {
    const String null;
    EXPECT_EQ(null + null, String(""));
    EXPECT_FALSE((null + null).IsNull());
    EXPECT_EQ(null + "x", "x");
    EXPECT_EQ("x" + null, "x");
    EXPECT_EQ(String("a") + std::string("b") + "c", "abc");

    String grown;
    // Adding null to null still leaves a present value. A null never equals "", so the check below
    // would fail if grown had stayed null.
    grown += null;
    EXPECT_EQ(grown, "");
}

TEST(String, HashesAndPrints) {
    // Null and "" are unequal keys, so both stay in the set even if their hashes were to collide.
    std::unordered_set<String> set{String(), String(""), String("a")};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.count(String()), 1u);
    EXPECT_EQ(set.count(String("a")), 1u);

    std::ostringstream out;
    out << String() << "|" << String("t");
    EXPECT_EQ(out.str(), "|t");
}

TEST(List, NullAndEmptyAreDifferentValues) {
    const List<int> null;
    const List<int> empty = List<int>::Empty();
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(null.size(), 0u);
    EXPECT_TRUE(null.empty());
    EXPECT_TRUE(empty.empty());
    EXPECT_NE(null, empty);
    EXPECT_EQ(null, List<int>(nullptr));
    EXPECT_EQ(empty, List<int>(std::vector<int>{}));
    // The extra parentheses stop the preprocessor from splitting the macro arguments at the commas
    // inside the braces.
    EXPECT_EQ((List<int>{1, 2}), (List<int>(std::vector<int>{1, 2})));
    EXPECT_NE((List<int>{1, 2}), (List<int>{2, 1}));
}

TEST(List, ReadsNullAsEmpty) {
    const List<String> null;
    int visited = 0;
    for ([[maybe_unused]] const auto& item : null) {
        ++visited;
    }
    EXPECT_EQ(visited, 0);
    EXPECT_TRUE(null.Vector().empty());
    EXPECT_THROW(null[0], ArgumentOutOfRangeException);
}

TEST(List, IndexOutsideThrowsInsteadOfReadingPastTheEnd) {
    List<int> list{1, 2, 3};
    EXPECT_EQ(list[2], 3);
    list[1] = 20;
    EXPECT_EQ(list.Vector(), (std::vector<int>{1, 20, 3}));
    // Index 3 equals the size, the first position past the end.
    EXPECT_THROW(list[3], ArgumentOutOfRangeException);
}

TEST(List, MutationMakesANullListPresent) {
    List<int> added;
    added.Add(1);
    List<int> pushed;
    pushed.push_back(1);
    List<int> emplaced;
    emplaced.emplace_back(1);
    List<int> cleared;
    // Clearing counts as a mutation too: the list goes from null to present and empty.
    cleared.clear();
    for (const auto* list : {&added, &pushed, &emplaced}) {
        EXPECT_FALSE(list->IsNull());
        EXPECT_EQ(*list, (List<int>{1}));
    }
    EXPECT_EQ(cleared, List<int>::Empty());
}

TEST(List, CopiesAreDeep) {
    // The second element is null, so the copy has to carry over nullness as well as contents.
    List<List<int>> original{{1}, List<int>()};
    List<List<int>> copy = original;
    copy[0].Add(2);
    copy[1].Add(3);
    EXPECT_EQ(original[0], (List<int>{1}));
    EXPECT_TRUE(original[1].IsNull());
    EXPECT_NE(original, copy);
}
