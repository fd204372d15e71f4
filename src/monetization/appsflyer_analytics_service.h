#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ordered_table.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_analytics_service.h"

namespace Korvel::Services::Engine {

// The attribution back-end: of all events only two reach the attribution SDK, each under the
// attribution service's own name with text parameters; player properties are ignored.
class AppsflyerAnalyticsService final : public IAnalyticsService {
public:
    struct AppsFlyerAnalyticsEvent {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Parameters;
        bool operator==(const AppsFlyerAnalyticsEvent&) const = default;
    };
    // Both throw for a missing or mistyped parameter.
    using Filter = std::function<bool(const AnalyticsParameters&)>;
    using Converter = std::function<AppsFlyerAnalyticsEvent(const AnalyticsParameters&)>;

    explicit AppsflyerAnalyticsService(std::shared_ptr<Shared::IKorvelLogger> logger);

    // The attribution SDK's initialised flag; false inside the editor.
    Platform::Task<bool> Connect() override;
    // False only when the SDK is not initialised; an event that is not mapped or fails to convert
    // is not sent and still answers true.
    bool SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    bool SetUserProperty(const std::string& key, const AnalyticsValue& value) override;
    using IAnalyticsService::SetUserProperty;

    bool TryConvertToAppsFlyerEvent(const std::string& name, const AnalyticsParameters& parameters,
                                    AppsFlyerAnalyticsEvent& appsFlyerEvent);
    static Shared::OrderedTable<std::string, std::pair<Filter, Converter>> MapAppsFlyerAnalyticsEvents();

    Shared::OrderedTable<std::string, std::pair<Filter, Converter>> AnalyticsEventToAppsFlyerAnalyticsEventMap;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
};

}  // namespace Korvel::Services::Engine
