/*
 * Exercises DateTime: building it from components, arithmetic, formatting, parsing, and conversion
 * between UTC, local time and Unix time. A value is a count of 100-nanosecond ticks plus a kind,
 * and equality looks at the ticks alone, so kinds are checked separately. Tests whose results
 * depend on the time zone use a fixture that sets TZ for the whole process and restores it
 * afterwards. Most tests walk a table of cases and name the failing one in the message.
 */
#include "platform/runtime/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/runtime/exception.h"

using namespace Platform;

namespace {

// Puts the process in a fixed time zone for one test and restores the previous one.
class TimeZoneTest : public ::testing::Test {
protected:
    void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ reliably only after tzset, so the two calls belong
        // together.
        tzset();
    }
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        if (previous != nullptr) {
            // The text is copied because a later setenv may invalidate the pointer getenv
            // returned.
            previous_ = previous;
        }
        // Five hours behind UTC, four in summer, which lasts from the second Sunday in March to
        // the first Sunday in November, changing at 02:00. The rule is spelled out in the string,
        // so no zone database is needed.
        UseZone("EST5EDT,M3.2.0,M11.1.0");
    }
    void TearDown() override {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // A variable that was not set is removed rather than set to an empty text, which is a
            // different state.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set before the test.
    std::optional<std::string> previous_;
};

class DateTimeZoned : public TimeZoneTest {};

}  // namespace

TEST(DateTime, ComponentsRoundTripThroughTheConstructor) {
    struct Case {
        int year, month, day, hour, minute, second, ms;
        DayOfWeek dayOfWeek;
        int dayOfYear;
    };
    // The day of the year shows the leap day: 29 February is 31 + 29 = 60, and 31 December is 366
    // in 2024 but 365 in 2023. The first and last rows lie at the two ends of the supported range.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday, 1},
        {1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday, 1},
        {2000, 2, 29, 23, 59, 59, 999, DayOfWeek::Tuesday, 60},
        {2024, 2, 29, 13, 5, 9, 123, DayOfWeek::Thursday, 60},
        {2023, 12, 31, 12, 0, 0, 0, DayOfWeek::Sunday, 365},
        {2024, 12, 31, 1, 2, 3, 4, DayOfWeek::Tuesday, 366},
        {9999, 12, 31, 23, 59, 59, 999, DayOfWeek::Friday, 365},
    };
    for (const auto& c : cases) {
        const DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms, DateTimeKind::Utc);
        SCOPED_TRACE(value.ToString("o"));
        EXPECT_EQ(value.Year(), c.year);
        EXPECT_EQ(value.Month(), c.month);
        EXPECT_EQ(value.Day(), c.day);
        EXPECT_EQ(value.Hour(), c.hour);
        EXPECT_EQ(value.Minute(), c.minute);
        EXPECT_EQ(value.Second(), c.second);
        EXPECT_EQ(value.Millisecond(), c.ms);
        EXPECT_EQ(value.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(value.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(value.Kind, DateTimeKind::Utc);
        // The right side is built without a kind and still equals the UTC date, as equality
        // ignores the kind.
        EXPECT_EQ(value.Date(), DateTime(c.year, c.month, c.day));
        EXPECT_EQ(value.TimeOfDay(), value - value.Date());
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks, DateTime::UnixEpochTicks);
    // A millisecond has 10,000 ticks, so the last whole millisecond of year 9999 lies 9,999 ticks
    // below the maximum.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks + 9999, DateTime::MaxValue().Ticks);
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        bool leap;
    };
    // Century years are leap only when divisible by 400, hence 2000 and 2400 but not 1900 or 2100.
    for (const auto& c : {Case{1900, false}, Case{2000, true}, Case{2023, false}, Case{2024, true},
                          Case{2100, false}, Case{2400, true}}) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
}

TEST(DateTime, RejectsUnrepresentableComponents) {
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 13, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(0, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), ArgumentOutOfRangeException);
    // Upper limits are exclusive: hour 24, minute 60 and millisecond 1000 are refused, not carried
    // into the next unit.
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 60, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), ArgumentOutOfRangeException);
}

TEST(DateTime, AdditionKeepsKindAndStaysInRange) {
    const DateTime start(2024, 1, 31, 12, 0, 0, DateTimeKind::Utc);
    // Fractions of a day count: noon on 31 January plus 36 hours is midnight at the start of 2
    // February.
    EXPECT_EQ(start.AddDays(1.5), DateTime(2024, 2, 2, 0, 0, 0));
    EXPECT_EQ(start.AddHours(-12), DateTime(2024, 1, 31));
    EXPECT_EQ(start.AddMinutes(90), DateTime(2024, 1, 31, 13, 30, 0));
    EXPECT_EQ(start.AddSeconds(0.5).Millisecond(), 500);
    // Fractions of a millisecond survive as ticks: 0.25 x 10,000 = 2,500.
    EXPECT_EQ(start.AddMilliseconds(0.25).Ticks - start.Ticks, 2500);
    // When the target month is too short the day is cut to its last one: 31 January becomes 29
    // February in 2024 and, 13 months on, 28 February in 2025.
    EXPECT_EQ(start.AddMonths(1), DateTime(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(start.AddMonths(13), DateTime(2025, 2, 28, 12, 0, 0));
    EXPECT_EQ(start.AddYears(-1), DateTime(2023, 1, 31, 12, 0, 0));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(start.AddDays(1).Kind, DateTimeKind::Utc);
    EXPECT_EQ((start + TimeSpan::FromHours(1)).Kind, DateTimeKind::Utc);

    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue().AddTicks(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue() - TimeSpan(1), ArgumentOutOfRangeException);
    // Adding this span to the ticks would overflow 64 bits, so the range has to be checked without
    // relying on a wrapped sum.
    EXPECT_THROW(start + TimeSpan(INT64_MAX), ArgumentOutOfRangeException);
    // NaN compares false with any bound, so a check that only asks whether a value is too small or
    // too large would let it through.
    EXPECT_THROW(start.AddSeconds(std::nan("")), ArgumentOutOfRangeException);
    EXPECT_THROW(start.AddDays(HUGE_VAL), ArgumentOutOfRangeException);
    // 2024 + 8000 gives year 10024, past the last year, 9999.
    EXPECT_THROW(start.AddYears(8000), ArgumentOutOfRangeException);
}

TEST_F(DateTimeZoned, TextFormsForEachKind) {
    struct Case {
        DateTime value;
        const char* general;
        const char* roundTrip;
        const char* sortable;
    };
    // Only the round-trip form shows the kind: Z for UTC, nothing for unspecified, and for local
    // the offset in force on that date, -05:00 in February and -04:00 in July. The other two forms
    // cut the fraction off without rounding, so the maximum still reads 23:59:59.
    const Case cases[] = {
        {DateTime(2024, 2, 29, 13, 5, 9, 123, DateTimeKind::Utc), "02/29/2024 13:05:09",
         "2024-02-29T13:05:09.1230000Z", "2024-02-29T13:05:09"},
        {DateTime(2024, 2, 29, 13, 5, 9, 123, DateTimeKind::Unspecified), "02/29/2024 13:05:09",
         "2024-02-29T13:05:09.1230000", "2024-02-29T13:05:09"},
        {DateTime(2024, 2, 29, 13, 5, 9, 123, DateTimeKind::Local), "02/29/2024 13:05:09",
         "2024-02-29T13:05:09.1230000-05:00", "2024-02-29T13:05:09"},
        {DateTime(2024, 7, 4, 8, 0, 0, DateTimeKind::Local), "07/04/2024 08:00:00",
         "2024-07-04T08:00:00.0000000-04:00", "2024-07-04T08:00:00"},
        {DateTime::MinValue(), "01/01/0001 00:00:00", "0001-01-01T00:00:00.0000000", "0001-01-01T00:00:00"},
        {DateTime::MaxValue(), "12/31/9999 23:59:59", "9999-12-31T23:59:59.9999999", "9999-12-31T23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.general);
        EXPECT_EQ(c.value.ToString("G"), c.general);
        EXPECT_EQ(c.value.ToString("o"), c.roundTrip);
        EXPECT_EQ(c.value.ToString("O"), c.roundTrip);
        EXPECT_EQ(c.value.ToString("s"), c.sortable);
    }
}

TEST_F(DateTimeZoned, CustomFormats) {
    const DateTime value(2024, 2, 9, 13, 5, 7, 120, DateTimeKind::Utc);
    const DateTime local(2024, 2, 9, 0, 5, 7, DateTimeKind::Local);
    struct Case {
        DateTime value;
        const char* format;
        const char* text;
    };
    // Small f keeps trailing zeros and capital F drops them, so 120 ms gives 120 and 12; with no
    // fraction at all, capital F also removes the point before it. A lone letter names a standard
    // format, which is why "d" prints a whole date while "%d" prints just the day, 9. Five past
    // midnight is 12:05 on the 12-hour clock.
    const Case cases[] = {
        {value, "MM/dd/yyyy HH:mm:ss", "02/09/2024 13:05:07"},
        {value, "yyyy-MM-dd", "2024-02-09"},
        {value, "HH:mm:ss", "13:05:07"},
        {value, "hh:mm tt", "01:05 PM"},
        {local, "h:mm t", "12:05 A"},
        {value, "M/d/yy H:m:s", "2/9/24 13:5:7"},
        {value, "fff|fffffff|FFFFFFF|ff", "120|1200000|12|12"},
        {value, "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", "2024-02-09T13:05:07.12Z"},
        {value.Date(), "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", "2024-02-09T00:00:00Z"},
        {local, "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", "2024-02-09T00:05:07-05:00"},
        {local, "zzz|zz|z", "-05:00|-05|-5"},
        {value, "zzz", "+00:00"},
        {value, "ddd, dd MMM yyyy", "Fri, 09 Feb 2024"},
        {value, "dddd MMMM", "Friday February"},
        {value, "'day' d \\h \"at\" HH", "day 9 h at 13"},
        {value, "%d", "9"},
        {value, "d", "02/09/2024"},
        {value, "T", "13:05:07"},
        {value, "u", "2024-02-09 13:05:07Z"},
        {value, "", "02/09/2024 13:05:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format;
    }
    // In turn: an unknown standard letter, more than seven fraction digits, an unclosed quote, a
    // backslash with nothing to escape, and a percent sign with no letter after it.
    for (const char* bad : {"q", "ffffffff", "'open", "HH\\", "%"}) {
        EXPECT_THROW(value.ToString(bad), FormatException) << bad;
    }
}

TEST_F(DateTimeZoned, ConvertsBetweenUtcAndTheProcessZone) {
    struct Case {
        DateTime local;
        DateTime utc;
    };
    // The rows cover both offsets and the hours next to the changes. 07:00 in January is 12:00
    // UTC, but noon in July is 16:00 UTC. On 10 March 03:00 is the first moment of summer time,
    // 07:00 UTC; 23:00 on 2 November is still summer time, so it is 03:00 UTC the next day.
    const Case cases[] = {
        {DateTime(2024, 1, 15, 7, 0, 0, DateTimeKind::Local),
         DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc)},
        {DateTime(2024, 7, 4, 12, 0, 0, DateTimeKind::Local),
         DateTime(2024, 7, 4, 16, 0, 0, DateTimeKind::Utc)},
        {DateTime(2024, 3, 10, 3, 0, 0, DateTimeKind::Local),
         DateTime(2024, 3, 10, 7, 0, 0, DateTimeKind::Utc)},
        {DateTime(2024, 11, 2, 23, 0, 0, DateTimeKind::Local),
         DateTime(2024, 11, 3, 3, 0, 0, DateTimeKind::Utc)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local.ToString("o"));
        const DateTime utc = c.local.ToUniversalTime();
        EXPECT_EQ(utc, c.utc);
        EXPECT_EQ(utc.Kind, DateTimeKind::Utc);
        const DateTime local = c.utc.ToLocalTime();
        EXPECT_EQ(local, c.local);
        EXPECT_EQ(local.Kind, DateTimeKind::Local);
        // An unspecified value counts as local going to UTC and as UTC going to local.
        EXPECT_EQ(DateTime::SpecifyKind(c.local, DateTimeKind::Unspecified).ToUniversalTime(), c.utc);
        EXPECT_EQ(DateTime::SpecifyKind(c.utc, DateTimeKind::Unspecified).ToLocalTime(), c.local);
    }
    // The repeated hour reads as standard time, the skipped hour with the standard offset.
    EXPECT_EQ(DateTime(2024, 11, 3, 1, 30, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 11, 3, 6, 30, 0));
    // 02:30 does not exist on this day; with the standard five hours it becomes 07:30 UTC, which
    // would read back as 03:30 local time.
    EXPECT_EQ(DateTime(2024, 3, 10, 2, 30, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 3, 10, 7, 30, 0));
    // Conversions clamp instead of leaving the range.
    EXPECT_EQ(DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Utc).ToLocalTime(),
              DateTime::MinValue());
    // Five hours more would lie beyond year 9999, just as five hours less than the minimum above
    // would fall before year 1.
    EXPECT_EQ(DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Local).ToUniversalTime(),
              DateTime::MaxValue());
    EXPECT_EQ(DateTime(2024, 1, 1).ToUniversalTime().Kind, DateTimeKind::Utc);

    // Conversions follow the zone in force at the time of the call. A local value still prints
    // +00:00 here instead of Z, which keeps it distinct from a UTC value.
    UseZone("UTC");
    EXPECT_EQ(DateTime(2024, 7, 4, 12, 0, 0, DateTimeKind::Local).ToString("o"),
              "2024-07-04T12:00:00.0000000+00:00");
    EXPECT_EQ(DateTime(2024, 7, 4, 12, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 7, 4, 12, 0, 0));
}

TEST_F(DateTimeZoned, UnixEpochConversions) {
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(1500), DateTime(1970, 1, 1, 0, 0, 1, 500));
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(1500).Kind, DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(-1), DateTime(1969, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 500, DateTimeKind::Utc).ToUnixTimeMilliseconds(), 1500);
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 500, DateTimeKind::Utc).ToUnixTimeSeconds(), 1);
    // Whole units before the epoch round down, not toward zero.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 999, DateTimeKind::Utc).ToUnixTimeSeconds(), -1);
    // Both units give -1 for the last millisecond before the epoch; rounding toward zero would
    // turn the seconds into 0 and mix them with the first second after it.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 999, DateTimeKind::Utc).ToUnixTimeMilliseconds(), -1);
    // Local and unspecified values are local time of the process zone.
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Local).ToUnixTimeSeconds(), 5 * 3600);
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Unspecified).ToUnixTimeSeconds(), 5 * 3600);
    // One second past the end of year 9999; the next line tries one millisecond before the start
    // of year 1.
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(253'402'300'800), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(-62'135'596'800'001), ArgumentOutOfRangeException);
}

TEST_F(DateTimeZoned, ParsesRoundTripAndInvariantForms) {
    struct Case {
        const char* text;
        DateTime value;
        DateTimeKind kind;
    };
    // A text with an offset is turned into local time: 13:05:09+01:00 is 12:05:09 UTC and so
    // 07:05:09 here, while midnight at -0200 on 1 July falls on 30 June at 22:00. An eighth
    // fraction digit rounds the ticks, so .12345678 gives 1,234,568. Without Z or an offset the
    // kind stays unspecified.
    const Case cases[] = {
        {"2024-02-29T13:05:09.1230000Z", DateTime(2024, 2, 29, 13, 5, 9, 123), DateTimeKind::Utc},
        {"2024-02-29T13:05:09.123", DateTime(2024, 2, 29, 13, 5, 9, 123), DateTimeKind::Unspecified},
        {"2024-02-29T13:05:09", DateTime(2024, 2, 29, 13, 5, 9), DateTimeKind::Unspecified},
        {"2024-02-29T13:05", DateTime(2024, 2, 29, 13, 5, 0), DateTimeKind::Unspecified},
        {"2024-02-29", DateTime(2024, 2, 29), DateTimeKind::Unspecified},
        {"2024-02-29T13:05:09+01:00", DateTime(2024, 2, 29, 7, 5, 9), DateTimeKind::Local},
        {"2024-07-01T00:00:00.5-0200", DateTime(2024, 6, 30, 22, 0, 0, 500), DateTimeKind::Local},
        {"2024-02-29T13:05:09.12345678Z", DateTime(DateTime(2024, 2, 29, 13, 5, 9).Ticks + 1'234'568),
         DateTimeKind::Utc},
        {"02/29/2024 13:05:09", DateTime(2024, 2, 29, 13, 5, 9), DateTimeKind::Unspecified},
        {"2/9/2024 1:05 PM", DateTime(2024, 2, 9, 13, 5, 0), DateTimeKind::Unspecified},
        {" 2024-02-29 ", DateTime(2024, 2, 29), DateTimeKind::Unspecified},
    };
    for (const auto& c : cases) {
        const DateTime parsed = DateTime::Parse(c.text);
        EXPECT_EQ(parsed, c.value) << c.text << " gave " << parsed.ToString("o");
        EXPECT_EQ(parsed.Kind, c.kind) << c.text;
    }
    for (const char* bad : {"", "abc", "2023-02-29", "2024-13-01", "2024-02-29T24:00:00",
                            "2024-02-29T13:05:60", "2024-02-29T13:05:09+15:00", "2024-02-29T13:05:09.",
                            "2024-2-29", "13/01/2024", "2024-02-29T13:05:09Zjunk"}) {
        // Both entry points must refuse the same texts, one with an empty result and the other
        // with an exception. Dashed dates need two-digit months and days, although the slashed
        // form accepts 2/9/2024; slashed dates put the month first, so 13/01/2024 fails.
        EXPECT_FALSE(DateTime::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(DateTime::Parse(bad), FormatException) << bad;
    }
    DateTime out;
    EXPECT_TRUE(DateTime::TryParse("2024-02-29", out));
    EXPECT_EQ(out, DateTime(2024, 2, 29));
}

TEST_F(DateTimeZoned, RoundTripFormKeepsValueAndKind) {
    // The added ticks check that the seventh fraction digit survives, and the two local values
    // carry the summer and the winter offset through the text.
    const DateTime values[] = {
        DateTime(2024, 2, 29, 13, 5, 9, 123, DateTimeKind::Utc).AddTicks(4567),
        DateTime(2024, 2, 29, 13, 5, 9, DateTimeKind::Unspecified),
        DateTime(2024, 7, 4, 8, 0, 0, DateTimeKind::Local).AddTicks(1),
        DateTime(2024, 1, 4, 8, 0, 0, DateTimeKind::Local),
        DateTime::MinValue(),
        DateTime::MaxValue(),
    };
    for (const auto& value : values) {
        const DateTime parsed = DateTime::Parse(value.ToString("o"));
        EXPECT_EQ(parsed, value) << value.ToString("o");
        EXPECT_EQ(parsed.Kind, value.Kind) << value.ToString("o");
        // The general form stops at whole seconds, so the expected value loses its ticks below the
        // second: 1,230,000 + 4,567 for the first row. The kind is not compared, because this form
        // does not carry it.
        EXPECT_EQ(DateTime::Parse(value.ToString()),
                  value.AddTicks(-(value.Ticks % TimeSpan::TicksPerSecond)));
    }
}
