#include "backend/game_cloud_functions.h"

#include "backend/account_service.h"
#include "backend/cloud_function_host.h"
#include "backend/inventory_service.h"
#include "backend/inventory_versions.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"

namespace Korvel::Services::GameCloudFunctions {

namespace {

std::shared_ptr<ServiceDependencies> BackendDependencies(
    const std::shared_ptr<Shared::IKorvelLogger>& logger) {
    // The backend keeps nothing between calls: what a call stores is answered to the caller, who
    // stores it on the device.
    return std::make_shared<ServiceDependencies>("", std::make_shared<InMemoryDatabase>(logger),
                                                 std::make_shared<InMemoryCache>(logger), logger, nullptr);
}

}  // namespace

void Serve(Platform::Sdk::Backend::BackendEmulator& emulator, std::shared_ptr<Shared::IKorvelLogger> logger) {
    emulator.RegisterFunction(
        "AccountService", CloudFunctionHost::Serve<AccountService>([logger](const std::string&) {
            // Building the service empties the process-wide id of the last login, which here is the
            // app's own: keep it.
            const Platform::String lastLogin = AccountService::MostRecentlyUsedLoginId();
            auto service = std::make_shared<AccountService>(BackendDependencies(logger),
                                                            NetworkConfig::Backend(), "", 0);
            AccountService::MostRecentlyUsedLoginId() = lastLogin;
            return service;
        }));
    emulator.RegisterFunction(
        "InventoryService", CloudFunctionHost::Serve<InventoryService>([logger](const std::string&) {
            return std::make_shared<InventoryService>(BackendDependencies(logger), NetworkConfig::Backend());
        }));
    emulator.RegisterFunction("Inventory", CloudFunctionHost::Serve<Inventory>([](const std::string&) {
                                  return std::make_shared<Inventory>();
                              }));
}

}  // namespace Korvel::Services::GameCloudFunctions
