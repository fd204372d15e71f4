/*
 * Pins down when an Option counts as holding a value and what its operations do when it does not.
 * Presence is not a stored flag: it follows from comparing the held value with the default of its
 * type, so 0, false and a null string are empty while an empty string or an empty list is present.
 * The later tests build on this rule for Match, Map, Bind, Or and TryGetValue, and for the
 * extension forms that treat empty strings differently and log a failed read.
 */
#include "foundation/option.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "foundation/option_extensions.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/guid.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object_value.h"
#include "platform/runtime/time_span.h"
#include "platform/runtime/vector.h"
#include "support/capturing_logger.h"

using Korvel::Shared::Option;
namespace SharedExtensions = Korvel::Shared::SharedExtensions;
namespace OptionExtensions = Korvel::Shared::OptionExtensions;
using Platform::String;

namespace {

// A value record: the defaulted comparison goes field by field, so one changed field is enough to
// make it present.
struct AccountModel {
    String Id;
    int Level = 0;
    bool Banned = false;
    Platform::List<int> Items;
    bool operator==(const AccountModel&) const = default;
};

// Stands for a C# class record: a value of it is a non-null reference.
struct DragData {
    int Slot = 0;
    bool operator==(const DragData&) const = default;
};

// An enum is empty at its zero value, so Common cannot be told apart from no value.
enum class Rarity { Common = 0, Rare = 1 };

}  // namespace

// This has to stand before the first use of Option<DragData>, because a template may not be
// specialised after it has been instantiated. Without it, a DragData with default fields would
// count as empty like AccountModel.
template <>
inline constexpr bool Korvel::Shared::IsReferenceRecord<DragData> = true;

TEST(Option, PresenceFollowsDotNetDefaultEquality) {
    struct Case {
        const char* what;
        bool present;
        bool isNullOrDefault;
        bool expectedPresent;
    };
    // The generic lambda reduces a value of whatever type to plain flags, so rows of unrelated
    // types fit in one array. It asks Option and IsNullOrDefault separately, and the loop below
    // requires them to be exact opposites.
    auto row = [](const char* what, auto value, bool expectedPresent) {
        return Case{what, Option(value).HasValue(), SharedExtensions::IsNullOrDefault(value),
                    expectedPresent};
    };
    AccountModel withId;
    withId.Id = "a";
    AccountModel withLevel;
    withLevel.Level = 1;
    AccountModel banned;
    banned.Banned = true;
    AccountModel withEmptyItems;
    withEmptyItems.Items = Platform::List<int>::Empty();
    // Negative zero equals zero and is therefore empty, while NaN differs from zero and is
    // present. For strings, lists and arrays just the null form is empty. A nullable or an object
    // holding 0 is present, since the default of those types is null, not 0.
    const Case cases[] = {
        row("int 0", 0, false),
        row("int -1", -1, true),
        row("false", false, false),
        row("0.0f", 0.0f, false),
        row("-0.0", -0.0, false),
        row("int64 0", int64_t{0}, false),
        row("NaN", std::numeric_limits<double>::quiet_NaN(), true),
        row("true", true, true),
        row("null string", String(), false),
        row("empty string", String(""), true),
        row("blank string", String(" "), true),
        row("record with an id", withId, true),
        row("record with a level", withLevel, true),
        row("record banned", banned, true),
        row("all-default record", AccountModel{}, false),
        row("record with an empty list", withEmptyItems, true),
        row("enum 0", Rarity::Common, false),
        row("zero time span", Platform::TimeSpan(), false),
        row("time span of one tick", Platform::TimeSpan(1), true),
        row("default date", Platform::DateTime(), false),
        row("date of one tick", Platform::DateTime(1), true),
        row("null list", Platform::List<int>(), false),
        row("empty list", Platform::List<int>::Empty(), true),
        row("class record with default fields", DragData{}, true),
        row("null pointer", std::shared_ptr<int>(), false),
        row("nullable holding 0", std::optional<int>(0), true),
        row("enum 1", Rarity::Rare, true),
        row("empty guid", Platform::Guid::Empty(), false),
        row("new guid", Platform::Guid::NewGuid(), true),
        row("null array", Platform::Array<int>(), false),
        row("empty array", Platform::Array<int>::Empty(), true),
        row("null object", Platform::ObjectValue(), false),
        row("object holding 0", Platform::ObjectValue(0), true),
        row("zero vector", Platform::Vector2(), false),
        row("vector (0, 1)", Platform::Vector2(0.0f, 1.0f), true),
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.present, c.expectedPresent) << c.what;
        EXPECT_EQ(c.isNullOrDefault, !c.expectedPresent) << c.what;
    }
    EXPECT_TRUE(SharedExtensions::IsNullOrDefault(std::optional<int>()));
    // The date kind does not count: zero ticks marked as UTC are still the default date.
    EXPECT_TRUE(SharedExtensions::IsNullOrDefault(Platform::DateTime(0, Platform::DateTimeKind::Utc)));
    EXPECT_TRUE(SharedExtensions::IsDefault(AccountModel{}));
    EXPECT_FALSE(SharedExtensions::IsDefault(7));
}

TEST(Option, PresenceIsReevaluatedFromTheHeldValue) {
    AccountModel model;
    model.Level = 3;
    EXPECT_TRUE(Option<>::Some(model).HasValue());
    // Some gives no guarantee of presence: wrapping 0 yields an empty option, just like None.
    EXPECT_FALSE(Option<>::Some(0).HasValue());
    EXPECT_FALSE(Option<>::None<AccountModel>().HasValue());
    EXPECT_FALSE(Option<int>::None().HasValue());
    EXPECT_TRUE(Option<>::Some("").HasValue());
    EXPECT_FALSE(Option<AccountModel>().HasValue());
}

TEST(Option, MatchTakesOneBranchAndDefaultsWithoutOnNone) {
    const Option<int> present(4);
    const Option<int> empty;
    EXPECT_EQ(present.Match([](int v) { return v * 2; }, [] { return -1; }), 8);
    EXPECT_EQ(empty.Match([](int v) { return v * 2; }, [] { return -1; }), -1);
    // Without a second branch an empty option yields the default of the result type: 0 here, a
    // null String and a null pointer in the next two checks.
    EXPECT_EQ(empty.Match([](int v) { return v * 2; }), 0);
    EXPECT_TRUE(empty.Match([](int) { return String("x"); }).IsNull());
    EXPECT_EQ(empty.Match([](int) { return std::make_shared<int>(1); }), nullptr);
    // An empty std::function plays the part of a null delegate. As the none branch it counts as
    // left out, so the default comes back and nothing is thrown.
    const std::function<int()> nullOnNone;
    EXPECT_EQ(empty.Match([](int v) { return v; }, nullOnNone), 0);

    int someCalls = 0;
    int noneCalls = 0;
    // The first call runs the some branch, the second runs nothing because no none branch is
    // given, and the third runs the none branch, so both counters end at 1.
    present.Match([&](int) { ++someCalls; }, [&] { ++noneCalls; });
    empty.Match([&](int) { ++someCalls; });
    empty.Match([&](int) { ++someCalls; }, [&] { ++noneCalls; });
    EXPECT_EQ(someCalls, 1);
    EXPECT_EQ(noneCalls, 1);

    const std::function<int(const int&)> nullOnSome;
    EXPECT_THROW(present.Match(nullOnSome), Platform::NullReferenceException);
    EXPECT_EQ(empty.Match(nullOnSome), 0);  // onSome is only invoked for a value
}

TEST(Option, MapAndBindRunEvenWhenEmpty) {
    int seen = -1;
    // Unlike Match, Map does not skip an empty option: the mapper receives the held default, 0,
    // and its result 1 makes the new option present. A mapper must therefore cope with default
    // input.
    const Option<int> mapped = Option<int>().Map([&seen](int v) {
        seen = v;
        return v + 1;
    });
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(mapped.HasValue());
    EXPECT_EQ(mapped.Value(), 1);
    // Presence can also be lost on the way: mapping 5 to 0 gives an empty option.
    EXPECT_FALSE(Option<int>(5).Map([](int) { return 0; }).HasValue());
    EXPECT_EQ(Option<int>(5).Map([](int v) { return String(std::to_string(v)); }).Value(), "5");

    // Bind passes the default on in the same way, so the callback sees 0 and picks "zero".
    const Option<String> bound =
        Option<int>().Bind([](int v) { return Option<String>(v == 0 ? "zero" : "other"); });
    EXPECT_EQ(bound.Value(), "zero");

    const std::function<int(const int&)> nullMapper;
    // A null mapper fails even on an empty option, because Map calls it regardless. Match with a
    // null some branch did not fail in that case.
    EXPECT_THROW(Option<int>().Map(nullMapper), Platform::NullReferenceException);
}

TEST(Option, OrAndTryGetValue) {
    EXPECT_EQ(Option<int>(3).Or(9), 3);
    EXPECT_EQ(Option<int>().Or(9), 9);
    // An empty string is a value and is returned as it is; just the null string gives way to the
    // fallback.
    EXPECT_EQ(Option<String>(String("")).GetValueOrDefault("d"), "");
    EXPECT_EQ(Option<String>().GetValueOrDefault("d"), "d");

    // Starting from 7 shows that a failed read overwrites the output with the default and does not
    // leave the old value.
    int value = 7;
    EXPECT_FALSE(Option<int>().TryGetValue(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(Option<int>(-2).TryGetValue(value));
    EXPECT_EQ(value, -2);
    String text = "old";
    EXPECT_FALSE(Option<String>().TryGetValue(text));
    EXPECT_TRUE(text.IsNull());
}

TEST(Option, IsValueEqualUsesTheValuesOwnEquality) {
    // An empty option still holds the default of its type, so comparing it with 0 succeeds. For
    // strings the default is null, which is not equal to "".
    EXPECT_TRUE(Option<int>().IsValueEqual(0));
    EXPECT_FALSE(Option<int>().IsValueEqual(5));
    EXPECT_TRUE(Option<int>(5).IsValueEqual(5));
    EXPECT_TRUE(Option<String>().IsValueEqual(String()));
    EXPECT_FALSE(Option<String>().IsValueEqual(String("")));
    EXPECT_FALSE(Option<String>(String("")).IsValueEqual(String()));
    EXPECT_TRUE(Option<String>(String("a")).IsValueEqual("a"));
    // NaN equals itself here, as with Equals in .NET, although the == operator on doubles says
    // otherwise.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Option<double>(nan).IsValueEqual(nan));
    EXPECT_TRUE(Option<AccountModel>().IsValueEqual(AccountModel{}));
}

// ToOption is stricter than the constructor for strings: Option of "" is present, but ToOption of
// "" is empty. A blank string still counts as a value, and other types keep the usual rule.
TEST(OptionExtensions, ToOptionTreatsOnlyNullOrEmptyStringsAsEmpty) {
    EXPECT_FALSE(OptionExtensions::ToOption("").HasValue());
    EXPECT_FALSE(OptionExtensions::ToOption(String()).HasValue());
    EXPECT_FALSE(OptionExtensions::ToOption(static_cast<const char*>(nullptr)).HasValue());
    EXPECT_TRUE(OptionExtensions::ToOption(" ").HasValue());
    EXPECT_FALSE(OptionExtensions::ToOption(0).HasValue());
    EXPECT_FALSE(OptionExtensions::ToOption(AccountModel{}).HasValue());
    EXPECT_TRUE(OptionExtensions::ToOption(true).HasValue());
}

TEST(OptionExtensions, TryGetValueLogsOneErrorLineForAnEmptyOption) {
    Testing::CapturingLogger logger;
    AccountModel found;
    // A level other than the default makes it visible that the failed read below resets the
    // output.
    found.Level = 9;
    EXPECT_FALSE(OptionExtensions::TryGetValue(Option<AccountModel>(), logger, found, "x", "Login"));
    EXPECT_EQ(found, AccountModel{});
    EXPECT_FALSE(OptionExtensions::TryGetValue(Option<AccountModel>(), logger, found, "", "Login"));
    int number = 1;
    EXPECT_FALSE(OptionExtensions::TryGetValue(Option<int>(), logger, number, String(), "Count"));
    // The "Message: " part appears just for a non-empty message; "" and a null string both end the
    // line after "empty. ". The type is given by its .NET name, so int shows as Int32.
    logger.ExpectLines({
        "[TryGetValue]: Caller Login tried to get value of type AccountModel from option but it was empty. "
        "Message: x",
        "[TryGetValue]: Caller Login tried to get value of type AccountModel from option but it was empty. ",
        "[TryGetValue]: Caller Count tried to get value of type Int32 from option but it was empty. ",
    });
    EXPECT_EQ(logger.Lines(Korvel::Shared::LoggingLevel::Error).size(), 3u);

    logger.Clear();
    AccountModel model;
    model.Level = 2;
    EXPECT_TRUE(OptionExtensions::TryGetValue(Option(model), logger, found, "x", "Login"));
    EXPECT_EQ(found, model);
    std::shared_ptr<Testing::CapturingLogger> none;
    // A null logger pointer is accepted as long as the option has a value, because nothing is
    // logged then.
    EXPECT_TRUE(
        OptionExtensions::TryGetValue(Option(model), none, found));  // present: the logger is not needed
    EXPECT_TRUE(logger.Entries().empty());
}
