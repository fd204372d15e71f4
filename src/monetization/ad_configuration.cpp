/*
 * Builds the shared developer preset and registers the advert settings and their asset wrapper
 * with the type registry. Fields are registered one by one under their own names, so a new field
 * in the struct needs a line here too.
 */
#include "monetization/ad_configuration.h"

namespace Korvel::Services {

const AdConfiguration& AdConfiguration::Developer() {
    // Built on the first call and then shared; a function-local static is initialised once even
    // when several threads call together.
    static const AdConfiguration preset = [] {
        AdConfiguration configuration;
        configuration.AppId = Platform::String();
        configuration.ENABLED = false;
        configuration.InterstitialAdUnitId = "ca-app-pub-3940256099942544/1033173712";
        configuration.RewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
        configuration.AdInitializationTimeoutMs = 5000;
        // One retry gives two attempts for a load.
        configuration.AdLoadRetryCount = 1;
        configuration.KeepAdsLoadedIntervalSec = 0;
        return configuration;
    }();
    return preset;
}

}  // namespace Korvel::Services

KORVEL_DEFINE_TYPE(Korvel::Services::AdConfiguration, "Korvel.Services.AdConfiguration", "Korvel.Services") {
    type.Field("AppId", &Self::AppId)
        .Field("ENABLED", &Self::ENABLED)
        .Field("InterstitialAdUnitId", &Self::InterstitialAdUnitId)
        .Field("RewardedAdUnitId", &Self::RewardedAdUnitId)
        .Field("AdInitializationTimeoutMs", &Self::AdInitializationTimeoutMs)
        .Field("AdLoadRetryCount", &Self::AdLoadRetryCount)
        .Field("KeepAdsLoadedIntervalSec", &Self::KeepAdsLoadedIntervalSec);
}

KORVEL_DEFINE_TYPE(Korvel::Services::AdConfigurationAsset, "Korvel.Services.AdConfigurationAsset", "Korvel.Services") {
    // Naming the base records the asset as a ScriptableObject.
    type.Base<Platform::ScriptableObject>().Field("Configuration", &Self::Configuration);
}
KORVEL_SCRIPTABLE(Korvel::Services::AdConfigurationAsset);
