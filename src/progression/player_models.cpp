/*
 * Turns the stored progression records into answers about balances, level progress and daily
 * claims, and lists their members for the model registry. The records hold plain numbers: a
 * resource is a magnitude plus a sign flag, and times are ticks read back as UTC. The daily chest
 * stores no claim moments but the start of the reward day a claim belongs to, so both availability
 * checks and the countdown come down to a 24-hour distance from that start. Nothing here saves; a
 * changed record has to be written by its caller.
 */
#include "progression/player_models.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "progression/player_configuration_models.h"

namespace Korvel::Models {

namespace {

// The smallest int32_t has no positive counterpart, so negating it would overflow; it is refused
// with an exception, and each other value has a magnitude that fits.
int32_t Magnitude(int32_t count) {
    if (count == std::numeric_limits<int32_t>::min()) {
        throw Platform::OverflowException();
    }
    return count < 0 ? -count : count;
}

constexpr double HoursPerDay = 24.0;

}  // namespace

// The sign is taken from the amount parameter, because the Amount member already holds the
// magnitude: -5 gives Amount 5 with Negative true.
QmResourceModel::QmResourceModel(Platform::String id, int32_t amount, int32_t rechargeMax,
                                 Platform::DateTime lastRechargeTime)
    : ID(std::move(id)),
      Amount(Magnitude(amount)),
      RechargeMax(rechargeMax),
      Negative(amount < 0),
      LastRechargeTimeTicks(lastRechargeTime.Ticks) {}

// Takes a signed count, whereas StackCount returns the magnitude; use SignedAmount when working
// out a new count. Magnitude runs first, so when it throws neither field has changed.
void QmResourceModel::SetStackCount(int32_t count) {
    Amount = Magnitude(count);
    Negative = count < 0;
}

void QmResourceModel::ValidateData() {
    Negative = Amount < 0;
    Amount = Magnitude(Amount);
}

// A linear search in which the first match wins. The result is an Option, so a missing resource
// can be told from one with a balance of 0.
Shared::Option<QmResourceModel> PlayerModel::GetResource(const Platform::String& id) const {
    for (const QmResourceModel& resource : Resources) {
        if (resource.ID == id) {
            return Shared::Option<QmResourceModel>(resource);
        }
    }
    return Shared::Option<QmResourceModel>::None();
}

float PlayerModel::GetExperiencePercentage() const {
    if (!ExperienceToNextLevel.HasValue()) {
        return 0.0F;
    }
    // Both sides are converted first, since integer division would turn 30 of 120 into 0 instead
    // of 0.25. Experience may exceed the requirement, as 150 of 100 does, and the clamp then gives
    // 1.
    const float ratio = static_cast<float>(Experience) / static_cast<float>(ExperienceToNextLevel.Value());
    return std::clamp(ratio, 0.0F, 1.0F);
}

// The limit is inclusive: a claim booked to 05:00 opens the next one at exactly 05:00 a day later.
bool StoreDailyRewardModel::IsFreeClaimAvailable(Platform::DateTime now) const {
    return (now - LastFreeClaimed()).TotalHours() >= HoursPerDay;
}

bool StoreDailyRewardModel::IsRewardedClaimAvailable(Platform::DateTime now) const {
    return !IsFreeClaimAvailable(now) && (now - LastAdClaimed()).TotalHours() >= HoursPerDay;
}

// Puts the reset hour on the date of now and steps back one day if that moment is still ahead.
// With reset hour 5, 03:00 on the 10th belongs to the day begun at 05:00 on the 9th, while 05:00
// on the 10th starts a new one. One step is enough for reset hours from 0 to 24.
Platform::DateTime StoreDailyRewardModel::RewardDayStart(const DailyRewardConfiguration& configuration,
                                                         Platform::DateTime now) {
    const double hours = static_cast<double>(configuration.DailyRewardResetHourUTC);
    // Hours are added to the millisecond, as the engine's date arithmetic does.
    const double milliseconds = std::round(hours * 3'600'000.0);
    Platform::DateTime boundary =
        now.Date() + Platform::TimeSpan::FromTicks(static_cast<int64_t>(milliseconds) *
                                                   Platform::TimeSpan::TicksPerMillisecond);
    if (boundary > now) {
        boundary = boundary - Platform::TimeSpan::FromTicks(Platform::TimeSpan::TicksPerDay);
    }
    return Platform::DateTime(boundary.Ticks, Platform::DateTimeKind::Utc);
}

// Takes at most one claim per call, the free one first. Booking to the day start keeps the rhythm
// fixed: with reset hour 5, a claim at 20:00 opens again at 05:00, nine hours later, not at 20:00
// the next day.
bool StoreDailyRewardModel::TryClaim(const DailyRewardConfiguration& configuration, Platform::DateTime now) {
    if (IsFreeClaimAvailable(now)) {
        SetLastFreeClaimed(RewardDayStart(configuration, now));
        return true;
    }
    if (IsRewardedClaimAvailable(now)) {
        SetLastAdClaimed(RewardDayStart(configuration, now));
        return true;
    }
    return false;
}

Shared::Option<Platform::TimeSpan> StoreDailyRewardModel::GetTimeLeftUntilReset(
    Platform::DateTime now) const {
    if (IsFreeClaimAvailable(now) || IsRewardedClaimAvailable(now)) {
        return Shared::Option<Platform::TimeSpan>::None();
    }
    // Reached only when the free claim is under 24 hours old, so the result is above zero. Booked
    // to 05:00 and asked at 20:00, it gives 9 hours.
    return Shared::Option<Platform::TimeSpan>(
        LastFreeClaimed() + Platform::TimeSpan::FromTicks(Platform::TimeSpan::TicksPerDay) - now);
}

}  // namespace Korvel::Models

KORVEL_DEFINE_MODEL(Korvel::Models::QmResourceModel, "Korvel.Models.QmResourceModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IStackableModel>()
        .Constant("CashResource", Self::CashResource)
        .Constant("GemResource", Self::GemResource)
        .Constant("EnergyResource", Self::EnergyResource)
        .Field("ID", &Self::ID)
        .Field("Amount", &Self::Amount)
        .Field("RechargeMax", &Self::RechargeMax)
        .Field("Negative", &Self::Negative)
        .Field("LastRechargeTimeTicks", &Self::LastRechargeTimeTicks)
        .Property("LastRechargeTime", &Self::LastRechargeTime, &Self::SetLastRechargeTime)
        .Property("CanStack", &Self::CanStack)
        .Property("StackCount", &Self::StackCount, &Self::SetStackCount)
        .Property("IsNegative", &Self::IsNegative, &Self::SetIsNegative)
        .Property("TypeId", &Self::TypeId)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion)
        .AfterRead(&Self::ValidateData);
}

KORVEL_DEFINE_MODEL(Korvel::Models::PlayerModel, "Korvel.Models.PlayerModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Implements<Korvel::Shared::ISingletonModel>()
        .Constant("ExperienceResource", Self::ExperienceResource)
        .Field("Experience", &Self::Experience)
        .Field("Level", &Self::Level)
        .Field("QuestsCompleted", &Self::QuestsCompleted)
        .Field("Name", &Self::Name)
        .Field("Resources", &Self::Resources)
        .Field("ExperienceToNextLevel", &Self::ExperienceToNextLevel)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// The member IdField is listed under the name "Id", because in the struct that name belongs to the
// method.
KORVEL_DEFINE_MODEL(Korvel::Models::StoreDailyRewardModel, "Korvel.Models.StoreDailyRewardModel",
             "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Constant("DailyRewardChest", Self::DailyRewardChest)
        .Field("LastFreeClaimedTicks", &Self::LastFreeClaimedTicks)
        .Field("LastAdClaimedTicks", &Self::LastAdClaimedTicks)
        .Field("Id", &Self::IdField)
        .Property("LastFreeClaimed", &Self::LastFreeClaimed, &Self::SetLastFreeClaimed)
        .Property("LastAdClaimed", &Self::LastAdClaimed, &Self::SetLastAdClaimed)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
