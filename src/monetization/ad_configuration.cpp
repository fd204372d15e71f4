#include "monetization/ad_configuration.h"

namespace Korvel::Services {

const AdConfiguration& AdConfiguration::Developer() {
    static const AdConfiguration preset = [] {
        AdConfiguration configuration;
        configuration.AppId = Platform::String();
        configuration.ENABLED = false;
        configuration.InterstitialAdUnitId = "ca-app-pub-3940256099942544/1033173712";
        configuration.RewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
        configuration.AdInitializationTimeoutMs = 5000;
        configuration.AdLoadRetryCount = 1;
        configuration.KeepAdsLoadedIntervalSec = 0;
        return configuration;
    }();
    return preset;
}

}  // namespace Korvel::Services
