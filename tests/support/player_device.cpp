/*
 * Builds a device from the bottom up: the local database and cache first, then the backend
 * database over both, then the shared dependencies, and last the two services that run on them.
 */
#include "support/player_device.h"

namespace Testing {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;

NetworkConfig CloudNetworkConfig(const std::string& gameVersion) {
    auto headers = std::make_shared<HeaderMap>();
    headers->emplace(NetworkConfig::GameVersionHeaderName, gameVersion);
    // The config shares the header map, so the game version goes in before the config is made.
    NetworkConfig config = NetworkConfig::CreateDefaultWithHost("", "", headers);
    config.UseBackendForServiceRequests = true;
    return config;
}

PlayerDevice::PlayerDevice(std::shared_ptr<BackendEmulator> emulator,
                           std::shared_ptr<Korvel::Shared::IKorvelLogger> logger, std::string gameVersion,
                           AuthenticationContext* login)
    : local(std::make_shared<InMemoryDatabase>(logger)),
      cache(std::make_shared<InMemoryCache>(logger)),
      backendDatabase(std::make_shared<BackendDatabase>(logger, local, cache)),
      analytics(std::make_shared<RecordingAnalyticsAggregationService>()),
      dependencies(std::make_shared<ServiceDependencies>(gameVersion, local, cache, logger, analytics)),
      login_(login != nullptr ? login : &own_) {
    // The login is settled once the initialisers have run: the caller's, or own_ when null was
    // passed. The cloud script must be set before the services below, which receive it as a
    // constructor argument.
    sdk.Client = emulator->CreateClient(login_);
    sdk.CloudScript = emulator->CreateCloudScript(login_);
    accounts = std::make_shared<AccountService>(dependencies, CloudNetworkConfig(gameVersion), backendDatabase,
                                                "device", 60, sdk.CloudScript);
    inventory = std::make_shared<InventoryService>(dependencies, CloudNetworkConfig(gameVersion),
                                                   backendDatabase, sdk.CloudScript);
}

}  // namespace Testing
