/*
 * Registers three versions of one test operation, each with a minimum game version, and implements
 * them. The first two answer at once with a constant or their argument, while the third counts the
 * player's stored records on the backend and turns a refusal into an exception. Registration is a
 * side effect of static initialisation.
 */
#include "backend/inventory_versions.h"

#include <memory>
#include <string>

#include "backend/backend_call_road.h"
#include "foundation/task_extension.h"
#include "platform/runtime/exception.h"
#include "services/backend_operation.h"

namespace Korvel::Services {

namespace {

[[maybe_unused]] const bool versionedMethodsRegistered = [] {
    using Shared::BackendOperation;
    using Shared::MinimumGameVersionAttribute;
    // The minimums act as lower bounds: game version 0.1.0 gets V1, and 0.2.5 gets V2 because
    // 0.3.0 is above it.
    Shared::BackendUtility::RegisterMethods<Inventory>({
        BackendOperation<&Inventory::GetTestValue_V1>("GetTestValue_V1",
                                                      std::make_shared<MinimumGameVersionAttribute>(0, 0, 1)),
        BackendOperation<&Inventory::GetTestValue_V2>(
            "GetTestValue_V2", std::make_shared<MinimumGameVersionAttribute>(0, 2, 0), {"value"}),
        BackendOperation<&Inventory::GetTestValue_V3>("GetTestValue_V3",
                                                      std::make_shared<MinimumGameVersionAttribute>(0, 3, 0)),
    });
    return true;
}();

}  // namespace

Inventory::Inventory() = default;
Inventory::Inventory(BackendCaller caller) : caller_(std::move(caller)) {}

Platform::Task<int32_t> Inventory::GetTestValue_V1(Platform::CancellationToken ct) {
    (void)ct;
    co_return 1;
}

Platform::Task<int32_t> Inventory::GetTestValue_V2(int32_t value, Platform::CancellationToken ct) {
    (void)ct;
    co_return value;
}

Platform::Task<int32_t> Inventory::GetTestValue_V3(Platform::CancellationToken ct) {
    Platform::Sdk::Backend::GetUserDataRequest request;
    // Without a stored caller the id comes from the call road and server stays null; both cases
    // then share the same request.
    request.PlayFabId = caller_ ? caller_->PlayFabId : BackendCallRoad::CurrentPlayFabId();
    auto server = caller_ ? caller_->Server : nullptr;
    auto answer = co_await Shared::TaskExtension::WithCancel(BackendCallRoad::Server(server).GetUserData(request, ct),
                                                             ct, Platform::String("GetTestValue_V3"));
    // Checked before the payload is counted. Error number 7 with the message "denied" reads "Could
    // not fetch user data: 7 denied".
    if (answer.Error) {
        throw Platform::InvalidOperationException(
            "Could not fetch user data: " + std::to_string(static_cast<int>(answer.Error->Error)) + " " +
            answer.Error->ErrorMessage);
    }
    co_return static_cast<int32_t>(answer.Payload.Data.size());
}

}  // namespace Korvel::Services
