#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// A duration in 100 ns ticks, as .NET's TimeSpan.
struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t Ticks = 0;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : Ticks(ticks) {}
    // Component constructors throw ArgumentOutOfRangeException when the total leaves the range.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan MaxValue() { return TimeSpan(std::numeric_limits<int64_t>::max()); }
    static constexpr TimeSpan MinValue() { return TimeSpan(std::numeric_limits<int64_t>::min()); }

    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);
    static constexpr TimeSpan Zero() { return TimeSpan(0); }

    constexpr double TotalMilliseconds() const { return static_cast<double>(Ticks) / TicksPerMillisecond; }
    constexpr double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(Ticks) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(Ticks) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(Ticks) / TicksPerDay; }

    constexpr int Days() const { return static_cast<int>(Ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((Ticks / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((Ticks / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((Ticks / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((Ticks / TicksPerMillisecond) % 1000); }

    // The absolute value; OverflowException for MinValue, whose magnitude has no TimeSpan.
    TimeSpan Duration() const { return Ticks < 0 ? -*this : *this; }
    TimeSpan Negate() const { return -*this; }

    // Arithmetic throws OverflowException instead of wrapping.
    constexpr TimeSpan operator-() const {
        if (Ticks == std::numeric_limits<int64_t>::min()) {
            ThrowOverflow("Negating the minimum value of a twos complement number is invalid.");
        }
        return TimeSpan(-Ticks);
    }
    constexpr TimeSpan operator+(TimeSpan other) const {
        int64_t sum = 0;
        if (__builtin_add_overflow(Ticks, other.Ticks, &sum)) {
            ThrowOverflow("TimeSpan overflowed because the duration is too long.");
        }
        return TimeSpan(sum);
    }
    constexpr TimeSpan operator-(TimeSpan other) const {
        int64_t difference = 0;
        if (__builtin_sub_overflow(Ticks, other.Ticks, &difference)) {
            ThrowOverflow("TimeSpan overflowed because the duration is too long.");
        }
        return TimeSpan(difference);
    }
    constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // The constant ("c") form "[-][d.]hh:mm:ss[.fffffff]", the fraction only when there is one.
    std::string ToString() const;
    // "c", "t", "T" (all the constant form), "g", "G", or a custom format of d..dddddddd, h, hh, m, mm,
    // s, ss, f..fffffff, F..FFFFFFF with \-escaped or quoted literals; FormatException otherwise.
    std::string ToString(std::string_view format) const;

    // Reads "[-]d", "[-][d.]hh:mm[:ss[.fffffff]]" and "[-]d:hh:mm:ss[.fffffff]". Parse throws
    // FormatException for malformed text and OverflowException for a component out of range.
    static TimeSpan Parse(std::string_view text);
    static std::optional<TimeSpan> TryParse(std::string_view text);
    static bool TryParse(std::string_view text, TimeSpan& result);

private:
    [[noreturn]] static void ThrowOverflow(const char* message);
};

}  // namespace Platform
