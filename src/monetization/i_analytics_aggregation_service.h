#pragma once

#include <deque>
#include <string>
#include <utility>

#include "data/account_models.h"
#include "monetization/analytics_extensions.h"
#include "monetization/analytics_parameters.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Services {

using AnalyticsEventEntry = std::pair<std::string, AnalyticsParameters>;

// The one entry point through which the system reports analytics: typed event and property records
// or raw events, held back until the back-ends are connected, then fanned out to each back-end.
class IAnalyticsAggregationService {
public:
    virtual ~IAnalyticsAggregationService() = default;

    // True when every back-end connected.
    virtual Platform::Task<bool> SynchronizeWithServers(Models::AnalyticsModel analyticsModel,
                                                        Platform::String productId, bool isNewAccount,
                                                        bool shouldSetAcquisitionDetails,
                                                        Platform::CancellationToken ct) = 0;
    // True when the event reached every back-end; the parameters are copied.
    virtual bool SendEvent(const Platform::String& name, const AnalyticsParameters& parameters) = 0;
    // The last sent events, oldest first; a live view.
    virtual const std::deque<AnalyticsEventEntry>& GetRecentlySentEvents() const = 0;
    virtual Platform::Task<Models::AnalyticsModel> CreateAnalyticsModel(
        Models::AcquisitionSourceModel acquisitionSourceModel) = 0;
    // Always true; properties are neither queued nor gated.
    virtual bool SetPlayerProperty(const std::string& key, const AnalyticsValue& value) = 0;

    template <typename T>
    requires std::is_base_of_v<IAnalyticsEventModel, T>
    bool SendEvent(const T& analyticsEventModel) {
        return SendEvent(Platform::String(AnalyticsExtensions::GetEventName(analyticsEventModel)),
                         AnalyticsExtensions::GetParameters(analyticsEventModel));
    }
    template <typename T>
    requires std::is_base_of_v<IAnalyticsPlayerProperty, T>
    bool SetPlayerProperty(const T& playerProperty) {
        return SetPlayerProperty(AnalyticsExtensions::GetPropertyName(playerProperty), playerProperty.Value);
    }
    template <typename T>
    requires(!std::is_base_of_v<IAnalyticsPlayerProperty, T>) bool SetPlayerProperty(const std::string& key,
                                                                                     const T& value) {
        return SetPlayerProperty(key, ToAnalyticsValue(value));
    }
};

}  // namespace Korvel::Services
