#pragma once

#include <memory>
#include <string>

#include "platform/sdk/backend/backend_api.h"

namespace Korvel::Services {

// Who a backend-side operation acts for: the player the backend resolved from the calling session,
// and the backend host's server interface it acts through. Only the backend's own service instances
// have one, built for each call; a client's services act as the SDK's logged-in player and hold no
// server interface.
struct BackendCaller {
    std::string PlayFabId;
    std::shared_ptr<Platform::Sdk::Backend::IBackendServerApi> Server;
};

}  // namespace Korvel::Services
