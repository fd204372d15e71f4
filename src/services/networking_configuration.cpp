/*
 * Copies the asset's values into the SDK's static settings, completes the asset's own record and
 * returns a copy of it. Both ApplyConfiguration forms end in the same steps. The version and the
 * key come from callbacks that run on each apply, so a changed value takes effect at the next one.
 */
#include "services/networking_configuration.h"

#include "platform/engine/application.h"
#include "platform/sdk/backend/backend_sdk.h"

namespace Korvel::Services::Engine {

// The application is looked up when the version is asked for, not at construction, so the asset
// may be created before an application exists.
PlayFabNetworkingConfiguration::PlayFabNetworkingConfiguration()
    : PlayFabNetworkingConfiguration([] {
          return Platform::Application::HasCurrent() ? Platform::Application::Current().Version()
                                                     : std::string();
      }) {}

// An empty key source is replaced by the environment reader, so it can be called without a test.
// An empty version source is kept, and gives an empty header value on apply.
PlayFabNetworkingConfiguration::PlayFabNetworkingConfiguration(VersionSource applicationVersion,
                                                               KeySource developerSecretKey)
    : applicationVersion_(std::move(applicationVersion)),
      developerSecretKey_(developerSecretKey
                              ? std::move(developerSecretKey)
                              : KeySource(&Platform::Sdk::Backend::DeveloperSecretKeyFromEnvironment)) {}

NetworkConfig PlayFabNetworkingConfiguration::ApplyConfiguration(bool useBackendForServiceRequests) {
    // The flag stays in Config, so a later call without an argument reuses it.
    Config.UseBackendForServiceRequests = useBackendForServiceRequests;
    return ApplyConfiguration();
}

NetworkConfig PlayFabNetworkingConfiguration::ApplyConfiguration() {
    auto& settings = Platform::Sdk::Backend::BackendSettings::Static();
    settings.TitleId = TitleId.Value();
    const std::string key = developerSecretKey_();
    settings.SetDeveloperSecretKey(key);
    Config.DeveloperSecretKey = key;
    settings.ProductionEnvironmentUrl = Config.Host.Value();
    // An existing map is extended in place, so earlier copies of the record see the header too.
    // Applying again overwrites the entry instead of adding a second one.
    if (!Config.ExtraHeaders) {
        Config.ExtraHeaders = std::make_shared<HeaderMap>();
    }
    (*Config.ExtraHeaders)[NetworkConfig::GameVersionHeaderName] =
        applicationVersion_ ? applicationVersion_() : "";
    return Config;
}

}  // namespace Korvel::Services::Engine

KORVEL_DEFINE_TYPE(Korvel::Services::Engine::PlayFabNetworkingConfiguration,
            "Korvel.Services.Engine.PlayFabNetworkingConfiguration", "Korvel.Services.Engine") {
    type.Base<Platform::ScriptableObject>()
        .Field("NetworkConfig", &Self::Config)
        .Field("TitleId", &Self::TitleId);
}

KORVEL_SCRIPTABLE(Korvel::Services::Engine::PlayFabNetworkingConfiguration);
