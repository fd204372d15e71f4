/*
 * Exercises the text, rounding, time and type-name helpers, mostly through tables of inputs and
 * expected results. The edge cases carry the weight: null against empty text, halves in rounding,
 * values outside the 32-bit range and the kind of a date. SplitInParts is lazy, so its tests
 * separate creating the sequence from walking it.
 */
#include "foundation/shared_extensions_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/exception.h"

using namespace Korvel::Shared;
using Platform::String;

namespace {

template <typename T>
struct Foo {
    virtual ~Foo() = default;
};

// The virtual destructor makes the type polymorphic, without which a base reference could not
// reveal the derived type at run time.
struct GameView {
    virtual ~GameView() = default;
};

struct QmGameView : GameView {};

// Walks the sequence to its end, so the argument checks of SplitInParts also run inside this call.
std::vector<std::string> Pieces(const String& text, int partLength) {
    std::vector<std::string> pieces;
    for (const String& piece : SharedExtensions::SplitInParts(text, partLength)) {
        pieces.push_back(piece.Value());
    }
    return pieces;
}

}  // namespace

TEST(SharedExtensions, NullEmptyAndWhiteSpaceTests) {
    struct Case {
        String value;
        bool nullOrEmpty;
        bool onlyWhiteSpace;
    };
    // Null and empty text count as white space too, so the second flag is true wherever the first
    // one is.
    const std::vector<Case> cases = {
        {nullptr, true, true},    {"", true, true},
        {" \t\r\n", false, true}, {"\xc2\xa0\xe3\x80\x80", false, true},  // no-break and ideographic spaces
        {" a ", false, false},    {"\xe2\x80\x8b", false, false},  // zero-width space is not white space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SharedExtensions::IsNullOrEmpty(c.value), c.nullOrEmpty) << c.value;
        EXPECT_EQ(SharedExtensions::IsOnlyWhiteSpace(c.value), c.onlyWhiteSpace) << c.value;
    }
}

TEST(SharedExtensions, GetSubStringUntilTakesTheTextBeforeTheFirstStop) {
    struct Case {
        String text;
        String stopAt;
        std::string expected;
    };
    // A stop text that does not occur gives an empty result, not the whole text. "abcD" with "d"
    // shows that the search is case-sensitive.
    const std::vector<Case> cases = {
        {"abc-def", "-", "abc"}, {"abc-def-ghi", "-", "abc"}, {"-abc", "-", ""},
        {"abc", "-", ""},        {nullptr, "-", ""},          {"   ", "-", ""},
        {"abc--d", "--", "abc"}, {"abcD", "d", ""},
    };
    for (const Case& c : cases) {
        const String result = SharedExtensions::GetSubStringUntil(c.text, c.stopAt);
        // Even null input gives an empty string, so callers need no null check on the result.
        EXPECT_FALSE(result.IsNull());
        EXPECT_EQ(result.Value(), c.expected) << c.text << " / " << c.stopAt;
    }
    EXPECT_THROW(SharedExtensions::GetSubStringUntil("abc", nullptr), Platform::ArgumentNullException);
}

TEST(SharedExtensions, SplitInPartsCutsFixedLengthPieces) {
    const std::vector<std::string> pieces = Pieces(String(std::string(250, 'x')), 100);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 100u);
    EXPECT_EQ(pieces[1].size(), 100u);
    EXPECT_EQ(pieces[2].size(), 50u);
    // A length that divides evenly leaves no empty piece at the end.
    EXPECT_EQ(Pieces("abcd", 2), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_TRUE(Pieces("", 3).empty());
    // Multi-byte characters are never cut in half.
    EXPECT_EQ(Pieces("\xc3\xa4\xc3\xb6\xc3\xbc", 2),
              (std::vector<std::string>{"\xc3\xa4\xc3\xb6", "\xc3\xbc"}));
}

TEST(SharedExtensions, SplitInPartsChecksItsArgumentsOnlyWhenEnumerated) {
    // Neither of these two calls may throw, although both have a bad argument; the checks run once
    // ToList starts the walk.
    auto nullText = SharedExtensions::SplitInParts(nullptr, 3);
    auto zeroLength = SharedExtensions::SplitInParts("abc", 0);
    try {
        nullText.ToList();
        // Reached only if no exception was thrown, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const Platform::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "str");
    }
    try {
        zeroLength.ToList();
        ADD_FAILURE();
    } catch (const Platform::ArgumentNamedException& error) {
        EXPECT_EQ(error.ParamName(), "partLength");
        // Only the start of the message is compared, so text that follows it does not matter.
        EXPECT_EQ(error.Message().rfind("Part length has to be positive.", 0), 0u);
    }
    EXPECT_THROW(SharedExtensions::SplitInParts("abc", -1).ToList(), Platform::ArgumentException);
}

TEST(SharedExtensions, RoundHalvesToEven) {
    struct Case {
        double value;
        int32_t expected;
    };
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2. The last two rows lie just beyond
    // the integer limits but still round into range. The smallest value is written as a
    // subtraction because 2147483648 does not fit a 32-bit int.
    const std::vector<Case> cases = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {-2.6, -3},
        {2.6, 3},
        {-2.4, -2},
        {0.0, 0},
        {7.0, 7},
        {-7.0, -7},
        {2147483647.4, 2147483647},
        {-2147483648.4, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SharedExtensions::Round(c.value), c.expected) << c.value;
    }
}

TEST(SharedExtensions, RoundGivesTheSmallestIntegerWhereTheConversionHasNoAnswer) {
    const int32_t smallest = std::numeric_limits<int32_t>::min();
    // Positive overflow also yields the smallest integer and not the largest: 2147483648.0 is just
    // one above the maximum.
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::nan(""), 2147483648.0, 1e300, -3e9}) {
        EXPECT_EQ(SharedExtensions::Round(value), smallest) << value;
    }
}

TEST(SharedExtensions, ToRoundedStringHasNoDecimals) {
    EXPECT_EQ(SharedExtensions::ToRoundedString(1234.4), String("1234"));
    // Halves go up to 3 here, whereas Round gives 2 for the same input, so the two are not
    // interchangeable.
    EXPECT_EQ(SharedExtensions::ToRoundedString(2.5), String("3"));
    EXPECT_EQ(SharedExtensions::ToRoundedString(0.0), String("0"));
}

TEST(SharedExtensions, ToEpochMillisecondsByKind) {
    // One second and 500 milliseconds after the start of 1970 in UTC, hence 1500.
    const Platform::DateTime utc(1970, 1, 1, 0, 0, 1, 500, Platform::DateTimeKind::Utc);
    EXPECT_EQ(SharedExtensions::ToEpochMilliseconds(utc), 1500);
    EXPECT_EQ(SharedExtensions::ToEpochMilliseconds(
                  Platform::DateTime(2024, 1, 1, 0, 0, 0, Platform::DateTimeKind::Utc)),
              1704067200000);
    // A local value stands for the same instant as the UTC value it came from.
    EXPECT_EQ(SharedExtensions::ToEpochMilliseconds(utc.ToLocalTime()), 1500);
    // SpecifyKind changes the label and keeps the clock reading, so the equal result shows that an
    // unspecified time is read as local time.
    const Platform::DateTime unspecified =
        Platform::DateTime::SpecifyKind(utc.ToLocalTime(), Platform::DateTimeKind::Unspecified);
    EXPECT_EQ(SharedExtensions::ToEpochMilliseconds(unspecified), 1500);
}

TEST(SharedExtensions, DurationConversions) {
    // A tick is 100 nanoseconds, so a millisecond has 10,000 of them: 1500 * 10,000 = 15,000,000.
    EXPECT_EQ(SharedExtensions::FromMillisecondsToTimeSpan(1500).Ticks, 15'000'000);
    EXPECT_EQ(SharedExtensions::FromSecondsToTimeSpan(2.5).Ticks, 25'000'000);
    // Whole milliseconds, halves away from zero.
    EXPECT_EQ(SharedExtensions::FromMillisecondsToTimeSpan(1.5).TotalMilliseconds(), 2.0);
    // 1.23456789 seconds are 1234.56789 milliseconds, which round to 1235.
    EXPECT_EQ(SharedExtensions::FromSecondsToTimeSpan(1.23456789).TotalMilliseconds(), 1235.0);
}

TEST(SharedExtensions, GetCallerFullNameUsesTheRunTimeSimpleName) {
    const QmGameView derived;
    // The static type is the base, so the expected "QmGameView" can only come from the object's
    // run-time type.
    const GameView& asBase = derived;
    EXPECT_EQ(SharedExtensions::GetCallerFullName(GameView{}, "Show"), "GameView:Show");
    EXPECT_EQ(SharedExtensions::GetCallerFullName(asBase, "Show"), "QmGameView:Show");
    // The suffix after the backtick is the number of type parameters, as in .NET names; the
    // argument int does not appear.
    EXPECT_EQ(SharedExtensions::GetCallerFullName(Foo<int>{}, "Load"), "Foo`1:Load");
}

namespace CallerTest {
struct CppName {
    bool operator==(const CppName&) const = default;
};
}  // namespace CallerTest

// The registered name differs from the C++ name on purpose of the check below: only the
// registration can supply "RegisteredName", and its leading namespace part is cut off.
KORVEL_TYPE(CallerTest::CppName, "Korvel.HelperTests.RegisteredName", "Korvel.Shared") {}

TEST(SharedExtensions, GetCallerFullNamePrefersTheRegisteredName) {
    EXPECT_EQ(SharedExtensions::GetCallerFullName(CallerTest::CppName{}, "Run"), "RegisteredName:Run");
}
