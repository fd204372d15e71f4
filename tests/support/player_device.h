#pragma once

#include <memory>
#include <string>

#include "backend/account_service.h"
#include "backend/backend_database.h"
#include "backend/inventory_service.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "services/service_dependencies.h"
#include "support/fake_analytics.h"

namespace Testing {

// One player's phone against a shared emulator: its own login state, its own SDK (client and cloud
// functions, never the server interface), its own device database, and the account and inventory
// services on the cloud road, as the game builds them.
class PlayerDevice {
public:
    // `login` is the login state the device's SDK keeps: the process-wide one when null.
    PlayerDevice(std::shared_ptr<Platform::Sdk::Backend::BackendEmulator> emulator,
                 std::shared_ptr<Korvel::Shared::IKorvelLogger> logger, std::string gameVersion = "1.0.0",
                 Platform::Sdk::Backend::AuthenticationContext* login = nullptr);

    // Makes this device's SDK the current one while it lives.
    std::unique_ptr<Platform::Sdk::Backend::BackendSdk::Scope> Use() {
        return std::make_unique<Platform::Sdk::Backend::BackendSdk::Scope>(sdk);
    }
    const std::string& PlayFabId() const { return login_->PlayFabId; }
    Platform::Sdk::Backend::AuthenticationContext& Login() { return *login_; }

    Platform::Sdk::Backend::BackendSdk sdk;
    std::shared_ptr<Korvel::Services::InMemoryDatabase> local;
    std::shared_ptr<Korvel::Shared::ICache> cache;
    std::shared_ptr<Korvel::Services::BackendDatabase> backendDatabase;
    std::shared_ptr<RecordingAnalyticsAggregationService> analytics;
    std::shared_ptr<Korvel::Services::ServiceDependencies> dependencies;
    std::shared_ptr<Korvel::Services::AccountService> accounts;
    std::shared_ptr<Korvel::Services::InventoryService> inventory;

private:
    Platform::Sdk::Backend::AuthenticationContext own_;
    Platform::Sdk::Backend::AuthenticationContext* login_;
};

// The networking configuration that sends every service request as a cloud function.
Korvel::Services::NetworkConfig CloudNetworkConfig(const std::string& gameVersion);

}  // namespace Testing
