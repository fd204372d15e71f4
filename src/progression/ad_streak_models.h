/*
 * Holds the stored record of one streak: its id, two counters and two time stamps kept as plain
 * tick counts. The accessors turn the ticks into UTC times, and the state methods combine them
 * with a configuration and a time given by the caller. The Try methods return false and leave the
 * record unchanged when the state does not allow the step.
 */
#pragma once

#include <array>
#include <cstdint>

#include "data/model_contracts.h"
#include "foundation/option.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/time_span.h"
#include "progression/player_configuration_models.h"

namespace Korvel::Models {

// One rewarded-advert streak. The rules read the record against the streak's configuration and
// the trusted time; nothing about the state is stored beyond these fields.
struct AdStreakModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<AdStreakModel> {
    static constexpr const char* EnergyAdStreak = "QmEnergyAdStreak";
    static constexpr const char* CashAdStreak = "QmCashAdStreak";
    static constexpr const char* GemAdStreak = "QmGemAdStreak";
    // Walked when missing records are created, so a new streak id has to be added here as well,
    // and the array size raised.
    static constexpr std::array<const char*, 3> AllAdStreaks = {EnergyAdStreak, CashAdStreak, GemAdStreak};

    Platform::String ID;
    int32_t LifetimeTotalProgress = 0;
    // Can be out of date once the window has closed; GetProgress gives the count that still holds.
    int32_t Progress = 0;
    int64_t StreakStartedTimeTicks = 0;
    // While a streak runs this is the end of its window plus the cooldown, not a sign that a
    // cooldown is on.
    int64_t CooldownEndTimeTicks = 0;

    AdStreakModel() = default;
    explicit AdStreakModel(Platform::String id) : ID(std::move(id)) {}

    Platform::DateTime StreakStartedTime() const {
        return Platform::DateTime(StreakStartedTimeTicks, Platform::DateTimeKind::Utc);
    }
    // Only the ticks are kept, and the getter labels them UTC, so the time passed in must be UTC.
    void SetStreakStartedTime(Platform::DateTime time) { StreakStartedTimeTicks = time.Ticks; }
    Platform::DateTime CooldownEndTime() const {
        return Platform::DateTime(CooldownEndTimeTicks, Platform::DateTimeKind::Utc);
    }
    void SetCooldownEndTime(Platform::DateTime time) { CooldownEndTimeTicks = time.Ticks; }

    bool IsStreakActive(const AdStreakConfiguration& c, Platform::DateTime now) const;
    int32_t GetProgress(const AdStreakConfiguration& c, Platform::DateTime now) const;
    bool IsCooldownActive(const AdStreakConfiguration& c, Platform::DateTime now) const;
    bool CanStartStreak(const AdStreakConfiguration& c, Platform::DateTime now) const;
    bool TryStartStreak(const AdStreakConfiguration& c, Platform::DateTime now);
    bool TryContinueAndMaybeEndStreak(const AdStreakConfiguration& c, Platform::DateTime now);
    void EndStreak(const AdStreakConfiguration& c, Platform::DateTime now);
    // Time left in the window, else of the cooldown; empty when idle.
    Shared::Option<Platform::TimeSpan> GetTimeLeft(const AdStreakConfiguration& c,
                                                   Platform::DateTime now) const;
    // LifetimeTotalProgress stays.
    void Reset();

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const AdStreakModel&) const = default;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::AdStreakModel);
