#pragma once

#include <cstdint>
#include <compare>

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

    constexpr TimeSpan operator-() const { return TimeSpan(-Ticks); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(Ticks + other.Ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(Ticks - other.Ticks); }
    constexpr TimeSpan& operator+=(TimeSpan other) { Ticks += other.Ticks; return *this; }
    constexpr TimeSpan& operator-=(TimeSpan other) { Ticks -= other.Ticks; return *this; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
};

}  // namespace Platform
