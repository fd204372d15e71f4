#pragma once

#include <cstdint>

#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/nullable.h"

// What the progression services report to analytics, in one place.
namespace Korvel::Services::PlayerAnalytics {

// The property of a player resource; other ids set nothing.
void SetResourceProperty(IAnalyticsAggregationService& analytics, const Platform::String& resourceId,
                         int32_t amount);
void SetExperience(IAnalyticsAggregationService& analytics, int32_t experience);
// The LevelUp event and the level property.
void ReportLevelUp(IAnalyticsAggregationService& analytics, int32_t level);
// The QuestCompleted event and the count property.
void ReportQuestCompleted(IAnalyticsAggregationService& analytics, const Platform::String& questId,
                          int32_t count);

}  // namespace Korvel::Services::PlayerAnalytics
