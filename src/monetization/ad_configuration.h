#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/scriptable_object.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Services {

// The advert settings of one platform build.
struct AdConfiguration {
    struct Constants {
        struct Rewarded {
            static constexpr const char* AdType = "Rewarded";
        };
        struct Interstitial {
            static constexpr const char* AdType = "Interstitial";
        };
    };

    Platform::String AppId;
    bool ENABLED = false;
    // Unit ids only name the adverts in logs and analytics.
    Platform::String InterstitialAdUnitId;
    Platform::String RewardedAdUnitId;
    int32_t AdInitializationTimeoutMs = 0;
    // Retries after the first attempt: a load makes AdLoadRetryCount + 1 attempts.
    int32_t AdLoadRetryCount = 0;
    // 0 or less falls back to a 60 s poll.
    int32_t KeepAdsLoadedIntervalSec = 0;

    bool Enabled() const { return ENABLED; }

    // Switched off, with the advert network's published test units.
    static const AdConfiguration& Developer();

    bool operator==(const AdConfiguration&) const = default;
};

// The advert configuration as a content asset, so each platform build names its own file.
class AdConfigurationAsset : public Platform::ScriptableObject {
public:
    AdConfiguration Configuration;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::AdConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Services::AdConfigurationAsset);
