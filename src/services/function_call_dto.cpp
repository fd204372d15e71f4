#include "services/function_call_dto.h"

namespace Korvel::Shared {

nlohmann::ordered_json FunctionCallDTO::ToWireJson() const {
    nlohmann::ordered_json wire = nlohmann::ordered_json::object();
    if (Headers) {
        wire["Headers"] = nlohmann::ordered_json::object();
        for (const auto& [name, value] : *Headers) {
            wire["Headers"][name] = value;
        }
    } else {
        wire["Headers"] = nullptr;
    }
    wire["MethodName"] =
        MethodName.IsNull() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(MethodName.Value());
    if (Parameters.IsNull()) {
        wire["Parameters"] = nullptr;
    } else {
        wire["Parameters"] = nlohmann::ordered_json::array();
        for (const auto& parameter : Parameters) {
            wire["Parameters"].push_back(parameter.Value());
        }
    }
    return wire;
}

}  // namespace Korvel::Shared
