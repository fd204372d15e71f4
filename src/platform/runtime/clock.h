#pragma once

#include "platform/runtime/date_time.h"
#include "platform/runtime/time_span.h"

namespace Platform {

// UTC wall time and the monotonic frame time. The game runs on SystemClock, tests on ManualClock;
// nothing else reads the system clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime UtcNow() const = 0;
    // Time since the clock started, never going backwards.
    virtual TimeSpan Monotonic() const = 0;

    // The clock installed by the innermost Clock::Scope, or the system clock.
    static Clock& Current();

    class Scope {
    public:
        explicit Scope(Clock& clock);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Clock* previous_;
    };
};

class SystemClock final : public Clock {
public:
    SystemClock();
    DateTime UtcNow() const override;
    TimeSpan Monotonic() const override;

private:
    int64_t startNanos_;
};

class ManualClock final : public Clock {
public:
    // Starts at a fixed, recognisable instant so that tests are repeatable.
    explicit ManualClock(DateTime utcStart = DateTime(DefaultStartTicks, DateTimeKind::Utc))
        : utcNow_(utcStart.Ticks, DateTimeKind::Utc) {}

    // 2024-01-01T00:00:00Z.
    static constexpr int64_t DefaultStartTicks = 638'396'640'000'000'000;

    DateTime UtcNow() const override { return utcNow_; }
    TimeSpan Monotonic() const override { return monotonic_; }

    void Advance(TimeSpan span) {
        utcNow_ = utcNow_ + span;
        monotonic_ += span;
    }
    // Moves the wall clock only, as a user changing the device time would.
    void SetUtcNow(DateTime utcNow) { utcNow_ = DateTime(utcNow.Ticks, DateTimeKind::Utc); }

private:
    DateTime utcNow_;
    TimeSpan monotonic_{};
};

}  // namespace Platform
