#pragma once

#include <cstdint>
#include <optional>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "services/backend_caller.h"

namespace Korvel::Services {

// Versions of one backend operation, without callers: a call for "GetTestValue" runs the newest one
// whose minimum game version is not above the caller's (0.0.1, 0.2.0, 0.3.0).
class Inventory {
public:
    // Out of line, so that building one also brings the versions' registration into the program.
    Inventory();
    // The backend's instance, acting for the calling player.
    explicit Inventory(BackendCaller caller);

    // 1.
    Platform::Task<int32_t> GetTestValue_V1(Platform::CancellationToken ct);
    // The value given.
    Platform::Task<int32_t> GetTestValue_V2(int32_t value, Platform::CancellationToken ct);
    // How many records the logged-in player's data holds, read through the server interface;
    // InvalidOperationException "Could not fetch user data: " and the error when refused.
    Platform::Task<int32_t> GetTestValue_V3(Platform::CancellationToken ct);

private:
    std::optional<BackendCaller> caller_;
};

}  // namespace Korvel::Services
