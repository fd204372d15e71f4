#pragma once

namespace Korvel::Services {

// The analytics aggregation service as the service bases hand it on; its operations come with the
// analytics subsystem.
class IAnalyticsAggregationService {
public:
    virtual ~IAnalyticsAggregationService() = default;
};

}  // namespace Korvel::Services
