#pragma once

#include "data/model_contracts.h"
#include "data/model_type.h"
#include "services/result.h"

namespace Korvel::Models {

// The result type of the latest backend request that ended in an error; the view layer watches it
// for a version mismatch.
struct RequestErrorModel final : Shared::ISingletonModel, Shared::ModelValue<RequestErrorModel> {
    Shared::ResultType ResultType = Shared::ResultType::None;

    Platform::String Id() const override { return "RequestErrorModel"; }
    bool operator==(const RequestErrorModel&) const = default;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::RequestErrorModel);
