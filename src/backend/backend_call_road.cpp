/*
 * Both lookups read the SDK's current interface again on each call and throw when it is null, so a
 * call sees what is installed at that moment.
 */
#include "backend/backend_call_road.h"

#include "platform/runtime/exception.h"

namespace Korvel::Services::BackendCallRoad {

Sdk::IBackendClientApi& Client() {
    auto& client = Sdk::BackendSdk::Current().Client;
    if (!client) {
        throw Platform::InvalidOperationException("No game-backend client interface is installed.");
    }
    return *client;
}

// The reference does not extend the interface's life, so `given` must stay owned elsewhere.
Sdk::IBackendServerApi& Server(const std::shared_ptr<Sdk::IBackendServerApi>& given) {
    if (given) {
        return *given;
    }
    auto& server = Sdk::BackendSdk::Current().Server;
    if (!server) {
        throw Platform::InvalidOperationException("No game-backend server interface is installed.");
    }
    return *server;
}

std::string CurrentPlayFabId() {
    return Sdk::StaticPlayer().PlayFabId;
}

}  // namespace Korvel::Services::BackendCallRoad
