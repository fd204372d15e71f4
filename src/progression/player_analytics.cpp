/*
 * Turns changes of resources, experience, level and quests into analytics properties and events,
 * sent through the service the caller passes in; it keeps no state of its own.
 */
#include "progression/player_analytics.h"

#include "monetization/analytics_event.h"
#include "monetization/analytics_property.h"
#include "progression/player_models.h"

namespace Korvel::Services::PlayerAnalytics {

void SetResourceProperty(IAnalyticsAggregationService& analytics, const Platform::String& resourceId,
                         int32_t amount) {
    // Each resource has its own property, so a new resource needs its own branch here; without one
    // its amount goes unreported and no error shows it.
    if (resourceId == Models::QmResourceModel::EnergyResource) {
        analytics.SetPlayerProperty(AnalyticsProperty::EnergyResource(amount));
    } else if (resourceId == Models::QmResourceModel::CashResource) {
        analytics.SetPlayerProperty(AnalyticsProperty::CashResource(amount));
    } else if (resourceId == Models::QmResourceModel::GemResource) {
        analytics.SetPlayerProperty(AnalyticsProperty::GemResource(amount));
    }
}

void SetExperience(IAnalyticsAggregationService& analytics, int32_t experience) {
    analytics.SetPlayerProperty(AnalyticsProperty::PlayerExperience(experience));
}

void ReportLevelUp(IAnalyticsAggregationService& analytics, int32_t level) {
    // The same level goes out twice, as an event for the moment and as a property of the player.
    analytics.SendEvent(AnalyticsEvent::LevelUp(level));
    analytics.SetPlayerProperty(AnalyticsProperty::PlayerLevel(level));
}

void ReportQuestCompleted(IAnalyticsAggregationService& analytics, const Platform::String& questId,
                          int32_t count) {
    // The quest id travels only in the event and the count only in the property.
    analytics.SendEvent(AnalyticsEvent::QuestCompleted(questId));
    analytics.SetPlayerProperty(AnalyticsProperty::QuestsCompleted(count));
}

}  // namespace Korvel::Services::PlayerAnalytics
