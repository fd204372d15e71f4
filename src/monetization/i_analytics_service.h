#pragma once

#include <array>
#include <string>

#include "monetization/analytics_parameters.h"
#include "platform/runtime/task.h"

namespace Korvel::Services {

// The contract of one analytics back-end.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // True when the back-end is ready to take events.
    virtual Platform::Task<bool> Connect() = 0;
    // False when the back-end did not take the event.
    virtual bool SendEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual bool SetUserProperty(const std::string& key, const AnalyticsValue& value) = 0;

    template <typename T>
    bool SetUserProperty(const std::string& key, const T& value) {
        return SetUserProperty(key, ToAnalyticsValue(value));
    }

    // Declared limits of the back-ends; nothing counts against the three count limits.
    struct Limits {
        static constexpr int TotalUserPropertyCount = 25;
        static constexpr int TotalEventCount = 500;
        static constexpr int TotalEventParameterCount = 25;
        static constexpr int EventNameLength = 40;
        static constexpr int ParameterNameLength = 40;
        static constexpr int ParameterValueLength = 100;
        static constexpr int UserPropertyNameLength = 24;
        static constexpr int UserPropertyValueLength = 36;
        static constexpr std::array<const char*, 6> AllowedValueTypes = {"String", "Double", "Single",
                                                                         "Int64",  "Int32",  "Boolean"};
    };
};

}  // namespace Korvel::Services
