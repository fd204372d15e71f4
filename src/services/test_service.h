#pragma once

#include <memory>

#include "data/model_contracts.h"
#include "data/model_type.h"
#include "foundation/i_korvel_logger.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// A sample answer whose id is fixed and whose content differs on every call.
struct TestServiceReturnValueModel final : Shared::ModelValue<TestServiceReturnValueModel> {
    Platform::String RandomGuid;

    Platform::String Id() const override { return "TestServiceReturnValueModel"; }
    // A model with a new random GUID in its 36-character form.
    static TestServiceReturnValueModel NonDefault();
    bool operator==(const TestServiceReturnValueModel&) const = default;
};

// A sample service with one operation per API target.
class TestService {
public:
    explicit TestService(std::shared_ptr<Shared::IKorvelLogger> logger) : Logger(std::move(logger)) {}

    Platform::Task<Result<TestServiceReturnValueModel>> GetAllTargets(Platform::CancellationToken ct);
    Platform::Task<Result<TestServiceReturnValueModel>> GetServerOnly(Platform::CancellationToken ct);
    Platform::Task<Result<TestServiceReturnValueModel>> GetClientOnly(Platform::CancellationToken ct);

    const std::shared_ptr<Shared::IKorvelLogger> Logger;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::TestServiceReturnValueModel);
