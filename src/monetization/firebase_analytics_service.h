#pragma once

#include <memory>
#include <string>

#include "foundation/i_korvel_logger.h"
#include "monetization/i_analytics_service.h"

namespace Korvel::Services::Engine {

// The analytics back-end over the analytics SDK: checks the SDK's readiness, switches collection on,
// cuts names and values to the service's limits (counted in characters, never splitting one) and
// converts values to the SDK's typed parameters. Inside the engine's editor it only logs.
class FirebaseAnalyticsService final : public IAnalyticsService {
public:
    static constexpr int UserPropertyCountLimit = 25;
    static constexpr int EventCountLimit = 500;
    static constexpr int EventNameLimit = 40;
    static constexpr int ParameterNameLimit = 40;
    static constexpr int ParameterValueLimit = 100;
    static constexpr int UserPropertyNameLimit = 24;
    static constexpr int UserPropertyValueLimit = 36;

    explicit FirebaseAnalyticsService(std::shared_ptr<Shared::IKorvelLogger> logger);

    // False when the SDK reports itself not available; faults when the check itself was cancelled.
    Platform::Task<bool> Connect() override;
    // False, with nothing sent, when a parameter value is absent.
    bool SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    bool SetUserProperty(const std::string& key, const AnalyticsValue& value) override;
    using IAnalyticsService::SetUserProperty;

    // The acquisition properties may legitimately exceed the value limit: only a warning for them.
    static bool IsUserPropertyTruncationErrorIgnored(const std::string& propertyName);
    static bool IsEventParameterTruncationErrorIgnored(const std::string& parameterName);

    std::shared_ptr<Shared::IKorvelLogger> Logger;
};

}  // namespace Korvel::Services::Engine
