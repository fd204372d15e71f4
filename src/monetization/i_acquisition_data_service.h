#pragma once

#include "data/account_models.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Services {

// Install attribution: where the player came from, read once at start-up.
class IAcquisitionDataService {
public:
    virtual ~IAcquisitionDataService() = default;
    // Always answers a record (at least the install version, outside the editor); faults only with
    // the token's cancellation.
    virtual Platform::Task<Models::AcquisitionSourceModel> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
