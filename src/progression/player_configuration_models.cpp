/*
 * Holds the lookups on the player configuration and the type registrations of its parts. The
 * lookups treat a null table like one without a match and answer with an empty option, while the
 * recharge calculation reports failure through its return value.
 */
#include "progression/player_configuration_models.h"

#include <cmath>
#include <limits>

namespace Korvel::Models {

bool ResourceRechargeConfiguration::TryGetRechargeTimePerUnit(Platform::TimeSpan& unit) const {
    // Cleared first, so a false result leaves a zero span and not the caller's old value.
    unit = Platform::TimeSpan();
    if (RechargeMax <= 0 || RechargeTimeSeconds <= 0) {
        return false;
    }
    // Divided as floating point so that fractions of a second survive: 60 seconds for 7 units give
    // 8571.43, rounded to 8571 ms. 3600 seconds for 100 units give 36000 ms.
    const double milliseconds =
        std::round(static_cast<double>(RechargeTimeSeconds) / static_cast<double>(RechargeMax) * 1000.0);
    // Rounding can reach zero: 1 second for 2000 units is 0.5 ms and becomes 1, but for 4000 units
    // it is 0.25 ms, becomes 0 and is refused. The upper bound keeps the multiplication into ticks
    // below from overflowing.
    if (!(milliseconds >= 1.0) ||
        milliseconds > static_cast<double>(std::numeric_limits<int64_t>::max() /
                                           Platform::TimeSpan::TicksPerMillisecond)) {
        return false;
    }
    unit = Platform::TimeSpan::FromTicks(static_cast<int64_t>(milliseconds) *
                                         Platform::TimeSpan::TicksPerMillisecond);
    return true;
}

Shared::Option<PlayerLevelConfiguration> PlayerConfigurationModel::GetLevelConfiguration(
    int32_t level) const {
    // Level 0 must be caught by the first test, as it would pass the size test and then index row
    // -1. With 3 rows, level 3 reads row 2 and level 4 gives none.
    if (level < 1 || Levels.IsNull() || Levels.size() < static_cast<std::size_t>(level)) {
        return Shared::Option<PlayerLevelConfiguration>::None();
    }
    return Shared::Option<PlayerLevelConfiguration>(Levels[static_cast<std::size_t>(level - 1)]);
}

Shared::Option<ResourceRechargeConfiguration> PlayerConfigurationModel::GetRechargeConfiguration(
    const Platform::String& id) const {
    if (!ResourceRechargeConfigurations.IsNull()) {
        for (const ResourceRechargeConfiguration& entry : ResourceRechargeConfigurations) {
            // The first entry with the id wins; later duplicates are never reached.
            if (entry.ID == id) {
                return Shared::Option<ResourceRechargeConfiguration>(entry);
            }
        }
    }
    return Shared::Option<ResourceRechargeConfiguration>::None();
}

}  // namespace Korvel::Models

KORVEL_DEFINE_TYPE(Korvel::Models::DailyRewardConfiguration, "Korvel.Models.DailyRewardConfiguration",
            "Korvel.Views.Engine") {
    type.Field("DailyRewardChestMergeItemId", &Self::DailyRewardChestMergeItemId)
        .Field("DailyRewardResetHourUTC", &Self::DailyRewardResetHourUTC);
}

// Only the totals are registered; the time per unit is worked out on each call.
KORVEL_DEFINE_TYPE(Korvel::Models::ResourceRechargeConfiguration, "Korvel.Models.ResourceRechargeConfiguration",
            "Korvel.Views.Engine") {
    type.Field("ID", &Self::ID)
        .Field("RechargeMax", &Self::RechargeMax)
        .Field("RechargeTimeSeconds", &Self::RechargeTimeSeconds);
}

// Level is carried as data, but GetLevelConfiguration picks a row by position and does not compare
// it, so the order of the rows matters.
KORVEL_DEFINE_TYPE(Korvel::Models::PlayerLevelConfiguration, "Korvel.Models.PlayerLevelConfiguration",
            "Korvel.Views.Engine") {
    type.Field("Level", &Self::Level)
        .Field("RequiredExperience", &Self::RequiredExperience)
        .Field("InternalDescription", &Self::InternalDescription)
        .Field("RewardMergeItemIds", &Self::RewardMergeItemIds);
}

KORVEL_DEFINE_TYPE(Korvel::Models::AdStreakConfigurationStep, "Korvel.Models.AdStreakConfigurationStep",
            "Korvel.Views.Engine") {
    type.Field("RewardAmount", &Self::RewardAmount);
}

KORVEL_DEFINE_TYPE(Korvel::Models::AdStreakConfiguration, "Korvel.Models.AdStreakConfiguration",
            "Korvel.Views.Engine") {
    type.Field("ID", &Self::ID)
        .Field("ResourceID", &Self::ResourceID)
        .Field("StreakResetTimeSeconds", &Self::StreakResetTimeSeconds)
        .Field("StreakCooldownSeconds", &Self::StreakCooldownSeconds)
        .Field("SkipStreakResetTimerOnCompletion", &Self::SkipStreakResetTimerOnCompletion)
        .Field("Steps", &Self::Steps);
}

// The daily reward and the elements of the three arrays are types registered above; this entry
// names only the model's own members.
KORVEL_DEFINE_TYPE(Korvel::Models::PlayerConfigurationModel, "Korvel.Models.PlayerConfigurationModel",
            "Korvel.Views.Engine") {
    type.Field("StartLevel", &Self::StartLevel)
        .Field("StartExperience", &Self::StartExperience)
        .Field("StartGems", &Self::StartGems)
        .Field("StartCash", &Self::StartCash)
        .Field("EnergyRefillHCCost", &Self::EnergyRefillHCCost)
        .Field("SkipCreatorCooldownHCCost", &Self::SkipCreatorCooldownHCCost)
        .Field("DailyRewardConfiguration", &Self::DailyRewardConfiguration)
        .Field("ResourceRechargeConfigurations", &Self::ResourceRechargeConfigurations)
        .Field("Levels", &Self::Levels)
        .Field("AdStreakConfigurations", &Self::AdStreakConfigurations);
}
