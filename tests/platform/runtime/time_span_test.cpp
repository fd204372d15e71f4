/*
 * Checks TimeSpan as a signed 64-bit count of ticks: formatting, parsing, components, arithmetic
 * and conversion from floating-point units. Expected values are built from the tick constants
 * below, so each table row pairs a text or number with an exact count. The tests also fix which
 * exception each failure raises: FormatException for malformed text or formats, OverflowException
 * for values out of range, and argument exceptions for NaN and oversized constructor parts.
 */
#include "platform/runtime/time_span.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/exception.h"

using namespace Platform;

namespace {

constexpr int64_t Day = TimeSpan::TicksPerDay;
constexpr int64_t Hour = TimeSpan::TicksPerHour;
constexpr int64_t Minute = TimeSpan::TicksPerMinute;
constexpr int64_t Second = TimeSpan::TicksPerSecond;
constexpr int64_t Millisecond = TimeSpan::TicksPerMillisecond;

}  // namespace

TEST(TimeSpan, ConstantFormWithAndWithoutDaysAndFractions) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    // Days appear only when nonzero, and a fraction, when present, has all seven digits. The
    // minimum ends in 808 and the maximum in 807, so its magnitude does not fit in a positive
    // int64 and cannot be formatted by simply negating the ticks.
    const Case cases[] = {
        {0, "00:00:00"},
        {5 * Second, "00:00:05"},
        {2 * Hour + 3 * Minute + 4 * Second, "02:03:04"},
        {Day + 2 * Hour + 3 * Minute + 4 * Second + 5'000'000, "1.02:03:04.5000000"},
        {1, "00:00:00.0000001"},
        {-(Day + 2 * Hour), "-1.02:00:00"},
        {-1, "-00:00:00.0000001"},
        {-(90 * Minute + Second / 4), "-01:30:00.2500000"},
        {40 * Day, "40.00:00:00"},
        {TimeSpan::MaxValue().Ticks, "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue().Ticks, "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        const TimeSpan span(c.ticks);
        EXPECT_EQ(span.ToString(), c.text);
        EXPECT_EQ(span.ToString("c"), c.text);
        // The same table is read backwards, so each text must give back its exact ticks, both
        // extremes included.
        EXPECT_EQ(TimeSpan::Parse(c.text), span) << c.text;
    }
}

TEST(TimeSpan, GeneralForms) {
    const TimeSpan withDays(Day + 2 * Hour + 3 * Minute + 4 * Second + 5'000'000);
    // The short form leaves the hour unpadded and trims the fraction; the long form pads both and
    // shows the days even when they are zero.
    EXPECT_EQ(withDays.ToString("g"), "1:2:03:04.5");
    EXPECT_EQ(withDays.ToString("G"), "1:02:03:04.5000000");
    EXPECT_EQ(TimeSpan(-(3 * Minute)).ToString("g"), "-0:03:00");
    EXPECT_EQ(TimeSpan(3 * Minute).ToString("G"), "0:00:03:00.0000000");
}

TEST(TimeSpan, CustomFormats) {
    const TimeSpan span(3 * Day + 4 * Hour + 5 * Minute + 6 * Second + 789 * TimeSpan::TicksPerMillisecond);
    struct Case {
        TimeSpan value;
        const char* format;
        const char* text;
    };
    // Each letter prints one component, not a total, so 25 hours gives "01". Fractions are cut,
    // not rounded: .789 as ff is 78. Capital F drops trailing zeros, so a whole second leaves just
    // the escaped dot in "06.". A percent sign marks a single letter as a custom format.
    const Case cases[] = {
        {span, "hh\\:mm\\:ss", "04:05:06"},
        {span, "d\\.hh\\:mm\\:ss\\.fff", "3.04:05:06.789"},
        {span, "dd' days 'h' h'", "03 days 4 h"},
        {span, "%d", "3"},
        {span, "%h", "4"},
        {span, "m\\:s", "5:6"},
        {span, "ff\\|fffffff\\|FFFFFFF", "78|7890000|789"},
        {TimeSpan(6 * Second), "ss\\.FFF", "06."},
        // Custom forms carry no sign.
        {TimeSpan(-(4 * Hour + 5 * Minute)), "hh\\:mm", "04:05"},
        {TimeSpan(25 * Hour), "hh\\:mm\\:ss", "01:00:00"},
        {span, "\"at \"hh", "at 04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format;
    }
    // Separators, spaces included, must be escaped or quoted. A lone "h" is taken as a standard
    // format name, which does not exist. The others fail on too many repeats, an unclosed quote,
    // or a backslash or percent sign with nothing after it.
    for (const char* bad :
         {"hh:mm:ss", "\"at\" hh", "x", "h", "hhh", "ddddddddd", "ffffffff", "'open", "hh\\", "%"}) {
        EXPECT_THROW(span.ToString(bad), FormatException) << bad;
    }
}

TEST(TimeSpan, ParsesTheConstantAndGeneralForms) {
    struct Case {
        const char* text;
        int64_t ticks;
    };
    // A lone number means days, while two parts mean hours and minutes. Days may be set off by a
    // dot or a colon, outer spaces are ignored, and the minus sign applies to the whole value.
    const Case cases[] = {
        {"5", 5 * Day},
        {"-5", -5 * Day},
        {"02:03", 2 * Hour + 3 * Minute},
        {"2:03:04", 2 * Hour + 3 * Minute + 4 * Second},
        {"1.02:03", Day + 2 * Hour + 3 * Minute},
        {"1:02:03:04", Day + 2 * Hour + 3 * Minute + 4 * Second},
        {"00:00:01.5", Second + Second / 2},
        {"00:00:01.0000001", Second + 1},
        {" -00:01:00 ", -Minute},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSpan::Parse(c.text).Ticks, c.ticks) << c.text;
    }
    // These have the wrong shape. A fraction, for instance, is accepted only after seconds, so
    // "02:03.5" fails.
    for (const char* bad :
         {"", "-", "abc", "1.", "1.02", "00:00:01.", "1.02:03:04:05", "01:02x", "01::02", "02:03.5"}) {
        EXPECT_FALSE(TimeSpan::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(TimeSpan::Parse(bad), FormatException) << bad;
    }
    // These have the right shape but a part too large: hour 24, minute or second 60, an eighth
    // fraction digit, or one day more than the 10675199 of MaxValue. TryParse returns empty for
    // both kinds of failure; only Parse tells them apart.
    for (const char* outOfRange : {"24:00:00", "00:60:00", "00:00:60", "00:00:00.12345678", "10675200"}) {
        EXPECT_FALSE(TimeSpan::TryParse(outOfRange).has_value()) << outOfRange;
        EXPECT_THROW(TimeSpan::Parse(outOfRange), OverflowException) << outOfRange;
    }
    TimeSpan out;
    EXPECT_TRUE(TimeSpan::TryParse("01:00:00", out));
    EXPECT_EQ(out.Ticks, Hour);
}

TEST(TimeSpan, ComponentsAndConstructors) {
    // Each component carries the sign of the whole, so they add up to the original value.
    const TimeSpan negative(-(Day + 2 * Hour + 3 * Minute + 4 * Second + 5 * TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Minutes(), -3);
    EXPECT_EQ(negative.Seconds(), -4);
    EXPECT_EQ(negative.Milliseconds(), -5);
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5), -negative);
    // Three arguments are hours, minutes and seconds, four begin with days. Parts may exceed their
    // usual range: 26 hours carries over into 1 day and 2 hours.
    EXPECT_EQ(TimeSpan(26, 30, 0), TimeSpan(1, 2, 30, 0));
    EXPECT_EQ(TimeSpan(0, -1, 0), TimeSpan(-Minute));
    EXPECT_EQ(negative.Duration(), -negative);
    EXPECT_THROW(TimeSpan(INT32_MAX, INT32_MAX, 0, 0), ArgumentOutOfRangeException);
}

TEST(TimeSpan, ArithmeticOverflowThrowsInsteadOfWrapping) {
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue() - TimeSpan(1), OverflowException);
    // The minimum is one tick further from zero than the maximum, so it has no positive
    // counterpart.
    EXPECT_THROW(-TimeSpan::MinValue(), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue().Duration(), OverflowException);
    TimeSpan span = TimeSpan::MaxValue();
    EXPECT_THROW(span += TimeSpan(1), OverflowException);
    // The failed addition must leave the target as it was.
    EXPECT_EQ(span, TimeSpan::MaxValue());
}

TEST(TimeSpan, FromUnitsRejectsNaNAndOverflow) {
    EXPECT_EQ(TimeSpan::FromMinutes(-2).Ticks, -2 * Minute);
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), ArgumentException);
    // Infinity counts as overflow, unlike NaN, which is an invalid argument.
    EXPECT_THROW(TimeSpan::FromDays(HUGE_VAL), OverflowException);
    EXPECT_THROW(TimeSpan::FromDays(1e300), OverflowException);
    // The largest whole millisecond count is the limit; a value rounding past it overflows rather
    // than casting out of range.
    EXPECT_EQ(TimeSpan::FromMilliseconds(922'337'203'685'476.0).Ticks, 922'337'203'685'476 * Millisecond);
    // This count is refused although its ticks would still fit in 64 bits; the last one accepted
    // is a millisecond lower.
    EXPECT_THROW(TimeSpan::FromMilliseconds(922'337'203'685'477.0), OverflowException);
    EXPECT_EQ(TimeSpan::FromMilliseconds(-922'337'203'685'476.0).Ticks, -922'337'203'685'476 * Millisecond);
    EXPECT_THROW(TimeSpan::FromMilliseconds(-922'337'203'685'477.0), OverflowException);
}

// The runtime keeps whole milliseconds, rounding halves away from zero.
TEST(TimeSpan, FromUnitsRoundToWholeMilliseconds) {
    struct Case {
        TimeSpan (*from)(double);
        double value;
        int64_t ticks;
    };
    // The value is scaled to milliseconds and then rounded. 1.23456789 s is 1234.56789 ms and
    // gives 1235; -0.0005 s is -0.5 ms and gives -1; a seventh of a minute is about 8571.43 ms and
    // gives 8571.
    const Case cases[] = {
        {&TimeSpan::FromMilliseconds, 1.5, 2 * Millisecond},
        {&TimeSpan::FromMilliseconds, 1.4999, 1 * Millisecond},
        {&TimeSpan::FromMilliseconds, -1.5, -2 * Millisecond},
        {&TimeSpan::FromMilliseconds, 0.25, 0},
        {&TimeSpan::FromSeconds, 1.23456789, 1235 * Millisecond},
        {&TimeSpan::FromSeconds, -0.0005, -1 * Millisecond},
        {&TimeSpan::FromSeconds, 1.0 / 3.0, 333 * Millisecond},
        {&TimeSpan::FromMinutes, 1.0 / 7.0, 8571 * Millisecond},
        {&TimeSpan::FromHours, 1e-7, 0},
        {&TimeSpan::FromDays, 1.5, 36 * 60 * Minute},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from(c.value).Ticks, c.ticks) << c.value;
    }
}
