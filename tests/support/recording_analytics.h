/*
 * Stands in for the analytics service by appending each call to a public list, so repeats and
 * their order stay visible to the test.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "services/i_analytics_aggregation_service.h"

namespace Testing {

// Records every event (name and parameters) and property set, in order.
class RecordingAnalytics final : public Korvel::Services::IAnalyticsAggregationService {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    // Two events are equal only when the name and the parameters match, the parameters in the same
    // order too.
    struct Event {
        std::string Name;
        Parameters Values;
        bool operator==(const Event&) const = default;
    };

    std::vector<Event> Events;
    std::vector<std::pair<std::string, int>> Properties;

    void SendEvent(const std::string& eventName, const Parameters& parameters) override {
        Events.push_back({eventName, parameters});
    }
    void SetPlayerProperty(const std::string& propertyName, int32_t value) override {
        Properties.emplace_back(propertyName, value);
    }
    // The value last set for the property, or -1.
    int Last(const std::string& propertyName) const {
        // Searches from the newest entry back: after setting a property to 1 and then 2, the
        // answer is 2.
        for (auto it = Properties.rbegin(); it != Properties.rend(); ++it) {
            if (it->first == propertyName) {
                return it->second;
            }
        }
        return -1;
    }
};

}  // namespace Testing
