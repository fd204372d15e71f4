#pragma once

#include "platform/runtime/object_value.h"

namespace Korvel::Services {

// The analytics aggregation service as the service bases hand it on; its back-ends come with the
// analytics subsystem.
class IAnalyticsAggregationService {
public:
    virtual ~IAnalyticsAggregationService() = default;

    // One event: named after the record's type, its public fields as parameters; true when every
    // back-end took it.
    template <typename T>
    bool SendEvent(const T& analyticsEventModel) {
        return SendEventRecord(Platform::ObjectValue(analyticsEventModel));
    }

    // SendEvent's record as a registered value of its own type.
    virtual bool SendEventRecord(const Platform::ObjectValue& analyticsEventModel) = 0;
};

}  // namespace Korvel::Services
