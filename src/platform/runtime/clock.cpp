/*
 * Chooses the clock that time is read from and implements the system one. A Scope swaps a single
 * static pointer, and Current falls back to a shared SystemClock while that pointer is null.
 */
#include "platform/runtime/clock.h"

#include <chrono>

namespace Platform {

namespace {

Clock*& InstalledClock() {
    static Clock* installed = nullptr;
    return installed;
}

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Clock& Clock::Current() {
    if (Clock* clock = InstalledClock()) {
        return *clock;
    }
    static SystemClock systemClock;
    return systemClock;
}

// Each scope restores the pointer it found, so scopes must end in reverse order of their start,
// and the clock must outlive its scope.
Clock::Scope::Scope(Clock& clock) : previous_(InstalledClock()) { InstalledClock() = &clock; }
Clock::Scope::~Scope() { InstalledClock() = previous_; }

SystemClock::SystemClock() : startNanos_(SteadyNanos()) {}

DateTime SystemClock::UtcNow() const {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    // A tick is 100 nanoseconds, hence the division.
    return DateTime(DateTime::UnixEpochTicks + sinceEpoch / 100, DateTimeKind::Utc);
}

TimeSpan SystemClock::Monotonic() const { return TimeSpan((SteadyNanos() - startNanos_) / 100); }

DateTime DateTime::UtcNow() { return Clock::Current().UtcNow(); }

}  // namespace Platform
