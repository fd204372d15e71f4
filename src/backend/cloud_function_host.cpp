/*
 * Translates between the JSON of a cloud function call and the SDK's result types.
 * ReadFunctionCall unpacks the request, and the other functions build the possible replies. A
 * version mismatch is a failed BackendResult, while a failure inside the function travels in a
 * successful one, in its Error field.
 */
#include "backend/cloud_function_host.h"

#include "platform/runtime/exception.h"
#include "services/network_config.h"
#include "services/result.h"

namespace Korvel::Services::CloudFunctionHost {

FunctionCall ReadFunctionCall(const nlohmann::ordered_json& parameter) {
    // The order matters: indexing a const JSON object by a missing key is undefined, so contains
    // has to come first.
    if (!parameter.is_object() || !parameter.contains("MethodName") || !parameter["MethodName"].is_string()) {
        throw Platform::InvalidOperationException("The function parameter names no method.");
    }
    FunctionCall call;
    call.MethodName = parameter["MethodName"].get<std::string>();
    const auto headers = parameter.find("Headers");
    if (headers != parameter.end() && headers->is_object()) {
        const auto version = headers->find(NetworkConfig::GameVersionHeaderName);
        if (version != headers->end() && version->is_string()) {
            call.GameVersion = version->get<std::string>();
        }
    }
    // A missing or non-array list means no parameters, but one non-string element rejects the
    // whole call. Elements stay unparsed: ["5"] yields the text 5, not a number.
    const auto parameters = parameter.find("Parameters");
    if (parameters != parameter.end() && parameters->is_array()) {
        for (const auto& text : *parameters) {
            if (!text.is_string()) {
                throw Platform::InvalidOperationException("Function parameters must be JSON texts.");
            }
            call.Parameters.push_back(text.get<std::string>());
        }
    }
    return call;
}

Sdk::BackendResult<Sdk::ExecuteFunctionResult> VersionMismatch(const FunctionCall& call) {
    // Only the number is read by the client; the payload names what was asked for.
    nlohmann::ordered_json error = {
        {"ResultType", static_cast<int>(Shared::ResultType::VersionMismatch)},
        {"Payload", "No operation " + call.MethodName + " for game version " + call.GameVersion}};
    return Sdk::BackendResult<Sdk::ExecuteFunctionResult>::Failure(Sdk::ErrorCode::CloudScriptFunctionError,
                                                                   "Invalid game version: " + error.dump());
}

Sdk::BackendResult<Sdk::ExecuteFunctionResult> Answer(const std::string& resultJson) {
    Sdk::ExecuteFunctionResult result;
    // Parsing empty text would throw, so an empty answer leaves FunctionResult as it was
    // initialised.
    if (!resultJson.empty()) {
        result.FunctionResult = nlohmann::ordered_json::parse(resultJson);
    }
    return Sdk::BackendResult<Sdk::ExecuteFunctionResult>::Success(std::move(result));
}

// Callers must look at Error as well, since the success flag alone doesn't show this failure.
Sdk::BackendResult<Sdk::ExecuteFunctionResult> FunctionFailed(const std::string& message) {
    Sdk::ExecuteFunctionResult result;
    result.Error = Sdk::FunctionExecutionError{"CloudScriptAPIRequestError", message};
    return Sdk::BackendResult<Sdk::ExecuteFunctionResult>::Success(std::move(result));
}

}  // namespace Korvel::Services::CloudFunctionHost
