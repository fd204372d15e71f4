#include "progression/player_analytics.h"

#include <string>

#include "progression/player_models.h"

namespace Korvel::Services::PlayerAnalytics {

void SetProperty(IAnalyticsAggregationService& analytics, const char* property, int32_t value) {
    analytics.SetPlayerProperty(property, value);
}

void SetResourceProperty(IAnalyticsAggregationService& analytics, const Platform::String& resourceId,
                         int32_t amount) {
    if (resourceId == Models::QmResourceModel::EnergyResource) {
        SetProperty(analytics, EnergyResource, amount);
    } else if (resourceId == Models::QmResourceModel::CashResource) {
        SetProperty(analytics, CashResource, amount);
    } else if (resourceId == Models::QmResourceModel::GemResource) {
        SetProperty(analytics, GemResource, amount);
    }
}

void SendLevelUp(IAnalyticsAggregationService& analytics, int32_t level) {
    analytics.SendEvent(LevelUpEvent, {{"Level", std::to_string(level)}});
}

void SendQuestCompleted(IAnalyticsAggregationService& analytics, const Platform::String& questId) {
    analytics.SendEvent(QuestCompletedEvent,
                        {{"QuestId", questId.IsNull() ? std::string() : questId.Value()}});
}

}  // namespace Korvel::Services::PlayerAnalytics
