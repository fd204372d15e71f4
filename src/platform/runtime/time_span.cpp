#include "platform/runtime/time_span.h"

#include <cmath>
#include <limits>

#include "platform/runtime/exception.h"

namespace Platform {

namespace {

// .NET rounds the scaled value to whole milliseconds' precision of the unit and rejects overflow;
// NaN and infinities are errors, never a cast.
TimeSpan Interval(double value, int64_t ticksPerUnit) {
    if (std::isnan(value)) {
        throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    }
    const double ticks = value * static_cast<double>(ticksPerUnit);
    if (!(ticks <= static_cast<double>(std::numeric_limits<int64_t>::max())) ||
        !(ticks >= static_cast<double>(std::numeric_limits<int64_t>::min()))) {
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(static_cast<int64_t>(ticks));
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double ms) { return Interval(ms, TicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return Interval(seconds, TicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return Interval(minutes, TicksPerMinute); }
TimeSpan TimeSpan::FromHours(double hours) { return Interval(hours, TicksPerHour); }
TimeSpan TimeSpan::FromDays(double days) { return Interval(days, TicksPerDay); }

}  // namespace Platform
