#pragma once

#include <cstdint>

#include "data/model_contracts.h"
#include "foundation/option.h"
#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/time_span.h"

// The player configuration: starting values, energy recharge, levels, daily chest and advert streaks.
namespace Korvel::Models {

struct DailyRewardConfiguration {
    Platform::String DailyRewardChestMergeItemId;
    // Hour of the UTC day at which a reward day begins; fractions allowed.
    float DailyRewardResetHourUTC = 0;
    bool operator==(const DailyRewardConfiguration&) const = default;
};

struct ResourceRechargeConfiguration {
    Platform::String ID;
    int32_t RechargeMax = 0;
    // Time to recharge from 0 to RechargeMax.
    int32_t RechargeTimeSeconds = 0;

    // RechargeTimeSeconds / RechargeMax seconds, to the millisecond. False for a RechargeMax or
    // time that gives no positive unit a time span can hold.
    bool TryGetRechargeTimePerUnit(Platform::TimeSpan& unit) const;
    bool operator==(const ResourceRechargeConfiguration&) const = default;
};

struct PlayerLevelConfiguration {
    int32_t Level = 0;
    // Experience needed to reach this level from the one before.
    int32_t RequiredExperience = 0;
    Platform::String InternalDescription;
    Platform::List<Platform::String> RewardMergeItemIds;
    bool operator==(const PlayerLevelConfiguration&) const = default;
};

struct AdStreakConfigurationStep {
    int32_t RewardAmount = 0;
    bool operator==(const AdStreakConfigurationStep&) const = default;
};

struct AdStreakConfiguration {
    Platform::String ID;
    Platform::String ResourceID;
    int32_t StreakResetTimeSeconds = 0;
    int32_t StreakCooldownSeconds = 0;
    bool SkipStreakResetTimerOnCompletion = false;
    Platform::Array<AdStreakConfigurationStep> Steps;
    bool operator==(const AdStreakConfiguration&) const = default;
};

struct PlayerConfigurationModel {
    int32_t StartLevel = 0;
    int32_t StartExperience = 0;
    int32_t StartGems = 0;
    int32_t StartCash = 0;
    int32_t EnergyRefillHCCost = 0;
    int32_t SkipCreatorCooldownHCCost = 0;
    Models::DailyRewardConfiguration DailyRewardConfiguration;
    Platform::Array<ResourceRechargeConfiguration> ResourceRechargeConfigurations;
    // Row i describes level i + 1.
    Platform::Array<PlayerLevelConfiguration> Levels;
    Platform::Array<AdStreakConfiguration> AdStreakConfigurations;

    // Row level - 1, empty beyond the table or for an all-default row.
    Shared::Option<PlayerLevelConfiguration> GetLevelConfiguration(int32_t level) const;
    // The recharge entry of a resource, empty when there is none.
    Shared::Option<ResourceRechargeConfiguration> GetRechargeConfiguration(const Platform::String& id) const;
    bool operator==(const PlayerConfigurationModel&) const = default;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::DailyRewardConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::ResourceRechargeConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::PlayerLevelConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::AdStreakConfigurationStep);
KORVEL_DECLARE_TYPE(Korvel::Models::AdStreakConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::PlayerConfigurationModel);
