#pragma once

#include <memory>

#include "foundation/i_korvel_logger.h"
#include "platform/sdk/backend/backend_emulator.h"

// The game's own backend operations as the emulator's cloud functions "AccountService",
// "InventoryService" and the versioned "Inventory": each call runs on a backend-side instance of the service
// (the backend's networking configuration, a database and cache of its own that live for that call), so the
// same bodies that run in the app run here against the emulator's storage. The emulator shares this process,
// so the bodies act as the SDK's logged-in player, which is the calling one.
namespace Korvel::Services::GameCloudFunctions {

void Serve(Platform::Sdk::Backend::BackendEmulator& emulator, std::shared_ptr<Shared::IKorvelLogger> logger);

}  // namespace Korvel::Services::GameCloudFunctions
