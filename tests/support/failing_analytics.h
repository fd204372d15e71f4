/*
 * Adds a switch to the recording analytics that makes setting a player property throw, for testing
 * how callers cope.
 */
#pragma once

#include <string>

#include "platform/runtime/exception.h"
#include "support/fake_analytics.h"

namespace Testing {

// Recording analytics whose player properties throw, as a broken back-end would.
class ThrowingPropertiesAnalytics : public RecordingAnalyticsAggregationService {
public:
    bool throwOnSetPlayerProperty = false;

    bool SetPlayerProperty(const std::string& key, const Korvel::Services::AnalyticsValue& value) override {
        // Thrown before the base class is reached, so a refused property is not recorded; with the
        // switch off, recording works as usual.
        if (throwOnSetPlayerProperty) {
            throw Platform::InvalidOperationException("analytics refused the property " + key);
        }
        return RecordingAnalyticsAggregationService::SetPlayerProperty(key, value);
    }
    using RecordingAnalyticsAggregationService::SetPlayerProperty;
};

}  // namespace Testing
