#pragma once

// The service bases only hand the analytics aggregation service on; its operations and records are
// in monetization/i_analytics_aggregation_service.h.
namespace Korvel::Services {
class IAnalyticsAggregationService;
}  // namespace Korvel::Services
