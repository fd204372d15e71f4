#pragma once

#include <string>

#include "monetization/i_analytics_aggregation_service.h"

// Checks over what an aggregation service sent recently, for tests and tools: they only read
// GetRecentlySentEvents (the last fifty events).
namespace Korvel::Services::Engine::AnalyticsExtensions {

// Every entry of `source` is in `other` with an equal value (a value of another kind is not equal),
// and both hold as many entries; the order does not matter.
inline bool ContentIsExactlyTheSame(const AnalyticsParameters& source, const AnalyticsParameters& other) {
    if (source.Count() != other.Count()) {
        return false;
    }
    bool same = true;
    source.ForEach([&](const std::string& key, const AnalyticsValue& value) {
        const AnalyticsValue* found = other.Find(key);
        same = same && found != nullptr && *found == value;
    });
    return same;
}

inline int CountSent(const IAnalyticsAggregationService& service, const std::string& eventName) {
    int count = 0;
    for (const auto& [name, parameters] : service.GetRecentlySentEvents()) {
        count += name == eventName ? 1 : 0;
    }
    return count;
}

inline bool HasSentAnEvent(const IAnalyticsAggregationService& service, const std::string& eventName) {
    return CountSent(service, eventName) > 0;
}

inline bool HasSentAnEventExactlyOnce(const IAnalyticsAggregationService& service, const std::string& eventName) {
    return CountSent(service, eventName) == 1;
}

inline bool HasSentAnEvent(const IAnalyticsAggregationService& service, const std::string& eventName,
                           const AnalyticsParameters& expectedParameters) {
    for (const auto& [name, parameters] : service.GetRecentlySentEvents()) {
        if (name == eventName && ContentIsExactlyTheSame(expectedParameters, parameters)) {
            return true;
        }
    }
    return false;
}

// Exactly one recent event has the name, and it carries exactly the expected parameters.
inline bool HasSentAnEventExactlyOnce(const IAnalyticsAggregationService& service, const std::string& eventName,
                                      const AnalyticsParameters& expectedParameters) {
    const AnalyticsParameters* only = nullptr;
    for (const auto& [name, parameters] : service.GetRecentlySentEvents()) {
        if (name == eventName) {
            if (only != nullptr) {
                return false;
            }
            only = &parameters;
        }
    }
    return only != nullptr && ContentIsExactlyTheSame(expectedParameters, *only);
}

}  // namespace Korvel::Services::Engine::AnalyticsExtensions
