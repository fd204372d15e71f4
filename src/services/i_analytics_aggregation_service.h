#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Services {

// The analytics aggregation service as the service bases hand it on. The typed event and property
// records come with the analytics catalogue; until then callers name them and pass their values.
class IAnalyticsAggregationService {
public:
    virtual ~IAnalyticsAggregationService() = default;

    // One event by name with its parameters in order, each value in its invariant text form.
    virtual void SendEvent(const std::string& eventName,
                           const std::vector<std::pair<std::string, std::string>>& parameters) = 0;
    virtual void SetPlayerProperty(const std::string& propertyName, int32_t value) = 0;
};

}  // namespace Korvel::Services
