#pragma once

#include <functional>
#include <string>

#include "platform/engine/scriptable_object.h"
#include "platform/runtime/nullable.h"
#include "services/network_config.h"

namespace Korvel::Services {

// The networking configuration asset of the scene.
class INetworkingConfigurationAsset {
public:
    virtual ~INetworkingConfigurationAsset() = default;
    // A copy of the asset's record.
    virtual NetworkConfig GetNetworkConfig() = 0;
    virtual NetworkConfig ApplyConfiguration(bool useBackendForServiceRequests) = 0;
    virtual NetworkConfig ApplyConfiguration() = 0;
};

}  // namespace Korvel::Services

namespace Korvel::Services::Engine {

// A configuration asset holding the record.
class NetworkingConfiguration : public Platform::ScriptableObject, public INetworkingConfigurationAsset {
public:
    static constexpr const char* MenuPrefix = "Network configuration/";

    NetworkConfig GetNetworkConfig() override { return Config; }

    // The record as the asset sets it.
    Services::NetworkConfig Config;
};

// The game backend's configuration: writes the title id, the developer secret key and the endpoint
// into the SDK's settings and adds the game-version header. The key never comes from the asset: it
// is read from the environment (empty in player builds), so no committed file can carry it. Loaded
// from content as "Configuration/PlayFabNetworkingConfiguration".
class PlayFabNetworkingConfiguration : public NetworkingConfiguration {
public:
    using VersionSource = std::function<std::string()>;
    using KeySource = std::function<std::string()>;

    static constexpr const char* ContentKey = "Configuration/PlayFabNetworkingConfiguration";

    // The version of the running application and the key setting of the environment.
    PlayFabNetworkingConfiguration();
    // `applicationVersion` reports the installed application's version text; `developerSecretKey`
    // the key setting (the environment by default).
    explicit PlayFabNetworkingConfiguration(VersionSource applicationVersion,
                                            KeySource developerSecretKey = {});

    NetworkConfig ApplyConfiguration(bool useBackendForServiceRequests) override;
    NetworkConfig ApplyConfiguration() override;

    Platform::String TitleId;

private:
    VersionSource applicationVersion_;
    KeySource developerSecretKey_;
};

}  // namespace Korvel::Services::Engine

KORVEL_DECLARE_TYPE(Korvel::Services::Engine::PlayFabNetworkingConfiguration);
