#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/time_span.h"

namespace Platform {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A point in time in 100 ns ticks since 0001-01-01, with its kind. Equality and ordering look at the
// ticks only, as in .NET. Local means the process time zone (TZ), read through the C library.
struct DateTime {
    int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : Ticks(ticks), Kind(kind) {}
    // Throws ArgumentOutOfRangeException for a component outside its range or a day not in the month.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);

    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }

    // Read from the ambient runtime clock (the manual clock in tests).
    static DateTime UtcNow();
    static DateTime Now();

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    constexpr int Hour() const { return static_cast<int>(Ticks / TimeSpan::TicksPerHour % 24); }
    constexpr int Minute() const { return static_cast<int>(Ticks / TimeSpan::TicksPerMinute % 60); }
    constexpr int Second() const { return static_cast<int>(Ticks / TimeSpan::TicksPerSecond % 60); }
    constexpr int Millisecond() const {
        return static_cast<int>(Ticks / TimeSpan::TicksPerMillisecond % 1000);
    }
    constexpr Platform::DayOfWeek DayOfWeek() const {
        // 0001-01-01 was a Monday.
        return static_cast<Platform::DayOfWeek>((Ticks / TimeSpan::TicksPerDay + 1) % 7);
    }
    constexpr DateTime Date() const { return DateTime(Ticks - Ticks % TimeSpan::TicksPerDay, Kind); }
    constexpr TimeSpan TimeOfDay() const { return TimeSpan(Ticks % TimeSpan::TicksPerDay); }

    // The Add family keeps the kind and throws ArgumentOutOfRangeException when the result leaves
    // [MinValue, MaxValue] or the amount is NaN or infinite. Fractions are kept to the tick.
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks); }
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    // Clamps the day to the end of the target month, as .NET.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    static constexpr DateTime SpecifyKind(DateTime value, DateTimeKind kind) {
        return DateTime(value.Ticks, kind);
    }
    // Unspecified counts as local here, and Unspecified as UTC in ToLocalTime, as in .NET; results
    // are clamped to [MinValue, MaxValue].
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    // The process zone's offset from UTC at this time (a Utc value as UTC, any other as local time).
    static TimeSpan LocalUtcOffset(DateTime value);

    static DateTime FromUnixTimeSeconds(int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);
    // Whole units since 1970-01-01 UTC, rounded down; Local and Unspecified values count as local.
    int64_t ToUnixTimeSeconds() const;
    int64_t ToUnixTimeMilliseconds() const;

    // The invariant "G" form, "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // A standard format (G g d T t s u o O) or a custom one (yyyy yy MM M MMM MMMM dd d ddd dddd HH H hh
    // h mm m ss s f..fffffff F..FFFFFFF tt t K, quoted or \-escaped literals); FormatException otherwise.
    std::string ToString(std::string_view format) const;

    // Reads the ISO 8601 round-trip forms ("yyyy-MM-dd[THH:mm[:ss[.fffffff]]][Z|+hh:mm]") and the
    // invariant "MM/dd/yyyy[ HH:mm[:ss]]". "Z" gives Utc, an offset gives the Local time of that
    // instant, neither gives Unspecified. Parse throws FormatException.
    static DateTime Parse(std::string_view text);
    static std::optional<DateTime> TryParse(std::string_view text);
    static bool TryParse(std::string_view text, DateTime& result);

    // Range-checked as the Add family.
    DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks); }
    DateTime operator-(TimeSpan span) const;
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(Ticks - other.Ticks); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr bool operator==(const DateTime& other) const { return Ticks == other.Ticks; }
    constexpr auto operator<=>(const DateTime& other) const { return Ticks <=> other.Ticks; }
};

}  // namespace Platform
