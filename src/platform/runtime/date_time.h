#pragma once

#include <compare>
#include <cstdint>

#include "platform/runtime/time_span.h"

namespace Platform {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// A point in time in 100 ns ticks since 0001-01-01, with its kind. Equality and ordering look at the
// ticks only, as in .NET.
struct DateTime {
    int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : Ticks(ticks), Kind(kind) {}

    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // Read from the ambient runtime clock (the manual clock in tests).
    static DateTime UtcNow();

    constexpr DateTime operator+(TimeSpan span) const { return DateTime(Ticks + span.Ticks, Kind); }
    constexpr DateTime operator-(TimeSpan span) const { return DateTime(Ticks - span.Ticks, Kind); }
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(Ticks - other.Ticks); }
    constexpr bool operator==(const DateTime& other) const { return Ticks == other.Ticks; }
    constexpr auto operator<=>(const DateTime& other) const { return Ticks <=> other.Ticks; }
};

}  // namespace Platform
