#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/nullable.h"
#include "services/network_config.h"

namespace Korvel::Shared {

// The one parameter of every cloud-function call: the configured headers, the operation's name and
// each argument as JSON with type names, in argument order.
struct FunctionCallDTO {
    std::shared_ptr<Services::HeaderMap> Headers;
    Platform::String MethodName;
    Platform::List<Platform::String> Parameters;

    // The object as the SDK sends it: members named as the fields, null where a field is absent.
    nlohmann::ordered_json ToWireJson() const;
};

}  // namespace Korvel::Shared
