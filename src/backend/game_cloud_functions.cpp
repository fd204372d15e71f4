#include "backend/game_cloud_functions.h"

#include "backend/account_service.h"
#include "backend/cloud_function_host.h"
#include "backend/inventory_service.h"
#include "backend/inventory_versions.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"

namespace Korvel::Services::GameCloudFunctions {

namespace {

using ServerPtr = std::shared_ptr<Platform::Sdk::Backend::IBackendServerApi>;

// Everything a call's service instance is built from, for the calling player only.
std::shared_ptr<ServiceDependencies> BackendDependencies(const std::shared_ptr<Shared::IKorvelLogger>& logger,
                                                         const ServerPtr& server, const std::string& playFabId) {
    // The backend keeps nothing between calls: what a call stores is answered to the caller, who
    // stores it on the device.
    return std::make_shared<ServiceDependencies>("", std::make_shared<InMemoryDatabase>(logger),
                                                 std::make_shared<InMemoryCache>(logger), logger, nullptr,
                                                 std::make_shared<const BackendCaller>(BackendCaller{playFabId, server}));
}

}  // namespace

void Serve(Platform::Sdk::Backend::BackendEmulator& emulator, std::shared_ptr<Shared::IKorvelLogger> logger) {
    // The host's own server interface, made for each call and never handed out of the backend side.
    // Held weakly: the emulator owns these functions.
    std::weak_ptr<Platform::Sdk::Backend::BackendEmulator> host = emulator.shared_from_this();
    auto hostServer = [host]() -> ServerPtr {
        auto emulator = host.lock();
        return emulator ? emulator->CreateServer(emulator->Settings().HostCredential) : nullptr;
    };
    emulator.RegisterFunction(
        "AccountService",
        CloudFunctionHost::Serve<AccountService>([logger, hostServer](const std::string& playFabId) {
            // Building the service empties the process-wide id of the last login, which here is the
            // app's own: keep it.
            const Platform::String lastLogin = AccountService::MostRecentlyUsedLoginId();
            auto service = std::make_shared<AccountService>(BackendDependencies(logger, hostServer(), playFabId),
                                                            NetworkConfig::Backend(), "", 0);
            AccountService::MostRecentlyUsedLoginId() = lastLogin;
            return service;
        }));
    emulator.RegisterFunction(
        "InventoryService",
        CloudFunctionHost::Serve<InventoryService>([logger, hostServer](const std::string& playFabId) {
            return std::make_shared<InventoryService>(BackendDependencies(logger, hostServer(), playFabId),
                                                      NetworkConfig::Backend());
        }));
    emulator.RegisterFunction("Inventory",
                              CloudFunctionHost::Serve<Inventory>([hostServer](const std::string& playFabId) {
                                  return std::make_shared<Inventory>(BackendCaller{playFabId, hostServer()});
                              }));
}

}  // namespace Korvel::Services::GameCloudFunctions
