#pragma once

#include <cstdint>

#include "platform/runtime/nullable.h"
#include "services/i_analytics_aggregation_service.h"

// What the progression services report to analytics, in one place.
namespace Korvel::Services::PlayerAnalytics {

inline constexpr const char* PlayerExperience = "PlayerExperience";
inline constexpr const char* PlayerLevel = "PlayerLevel";
inline constexpr const char* QuestsCompletedProperty = "QuestsCompleted";
inline constexpr const char* EnergyResource = "EnergyResource";
inline constexpr const char* CashResource = "CashResource";
inline constexpr const char* GemResource = "GemResource";
inline constexpr const char* LevelUpEvent = "LevelUp";
inline constexpr const char* QuestCompletedEvent = "QuestCompleted";

void SetProperty(IAnalyticsAggregationService& analytics, const char* property, int32_t value);
// The property of a player resource; other ids set nothing.
void SetResourceProperty(IAnalyticsAggregationService& analytics, const Platform::String& resourceId,
                         int32_t amount);
void SendLevelUp(IAnalyticsAggregationService& analytics, int32_t level);
void SendQuestCompleted(IAnalyticsAggregationService& analytics, const Platform::String& questId);

}  // namespace Korvel::Services::PlayerAnalytics
