#pragma once

#include <cstdint>

#include "platform/runtime/nullable.h"
#include "progression/player_models.h"

// The events of the progression services.
namespace Korvel::Models {

struct ResourceChangedData {
    Platform::String ResourceId;
    int32_t NewAmount = 0;
    // The signed amount added.
    int32_t Change = 0;

    ResourceChangedData() = default;
    ResourceChangedData(Platform::String resourceId, int32_t newAmount, int32_t change)
        : ResourceId(std::move(resourceId)), NewAmount(newAmount), Change(change) {}
    bool operator==(const ResourceChangedData&) const = default;
};

struct LevelUpData {
    int32_t ReplenishedEnergy = 0;
    int32_t NewLevel = 0;
    // The reached level's reward items; listeners must not change them.
    Platform::List<Platform::String> RewardMergeItemIds;

    LevelUpData() = default;
    // The arguments come in another order than the fields.
    LevelUpData(int32_t newLevel, int32_t replenishedEnergy,
                Platform::List<Platform::String> rewardMergeItemIds)
        : ReplenishedEnergy(replenishedEnergy),
          NewLevel(newLevel),
          RewardMergeItemIds(std::move(rewardMergeItemIds)) {}
    bool operator==(const LevelUpData&) const = default;
};

struct DailyRewardData {
    StoreDailyRewardModel DailyRewardModel;
    Platform::List<Platform::String> RewardMergeItemIds;

    DailyRewardData() = default;
    DailyRewardData(StoreDailyRewardModel model, Platform::List<Platform::String> rewardMergeItemIds)
        : DailyRewardModel(std::move(model)), RewardMergeItemIds(std::move(rewardMergeItemIds)) {}
    bool operator==(const DailyRewardData&) const = default;
};

struct AdStreakEventData {
    Platform::String AdStreakId;
    Platform::String ResourceId;
    int32_t Amount = 0;
    int32_t OldAdStreakProgress = 0;
    int32_t NewAdStreakProgress = 0;
    int32_t AdStreakSteps = 0;

    AdStreakEventData() = default;
    AdStreakEventData(Platform::String adStreakId, Platform::String resourceId, int32_t amount,
                      int32_t oldProgress, int32_t newProgress, int32_t adStreakSteps)
        : AdStreakId(std::move(adStreakId)),
          ResourceId(std::move(resourceId)),
          Amount(amount),
          OldAdStreakProgress(oldProgress),
          NewAdStreakProgress(newProgress),
          AdStreakSteps(adStreakSteps) {}
    bool operator==(const AdStreakEventData&) const = default;
};

}  // namespace Korvel::Models
