#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/sdk/backend/backend_emulator.h"
#include "services/backend_utility.h"

// Serves a service class's backend operations as the cloud function named after the class, in the
// emulator's process: the function parameter names the operation and the game version, the
// operation picked for that version runs on a backend-side instance of the service, and its result
// goes back as JSON with type names. A version without an operation answers the version-mismatch
// error (ResultType 2001), which the client records as its RequestErrorModel.
namespace Korvel::Services::CloudFunctionHost {

namespace Sdk = Platform::Sdk::Backend;

struct FunctionCall {
    std::string GameVersion;
    std::string MethodName;
    std::vector<std::string> Parameters;
};

// InvalidOperationException when the parameter is not a function call.
FunctionCall ReadFunctionCall(const nlohmann::ordered_json& parameter);
Sdk::BackendResult<Sdk::ExecuteFunctionResult> VersionMismatch(const FunctionCall& call);
// The function's answer from the operation's result text.
Sdk::BackendResult<Sdk::ExecuteFunctionResult> Answer(const std::string& resultJson);
// An error raised inside the function.
Sdk::BackendResult<Sdk::ExecuteFunctionResult> FunctionFailed(const std::string& message);

namespace Detail {
template <typename R, typename A, typename... P>
A FirstParameter(R (*)(A, P...));
// The instance argument the dispatch takes, whatever form it has.
using InstanceArgument = decltype(FirstParameter(&Shared::BackendUtility::InvokeHelper));

template <typename Instance, typename TService>
Instance InstanceOf(TService& service) {
    if constexpr (std::is_pointer_v<Instance>) {
        return static_cast<Instance>(std::addressof(service));
    } else {
        return Instance::Of(service);
    }
}
}  // namespace Detail

// A cloud function running TService's operations; `factory` builds the backend-side service for
// the calling player (backend id given) and lives until the operation has answered.
template <typename TService>
Sdk::CloudFunction Serve(std::function<std::shared_ptr<TService>(const std::string& playFabId)> factory) {
    return [factory](Sdk::ExecuteFunctionRequest request, std::string playFabId,
                     Platform::CancellationToken ct)
               -> Platform::Task<Sdk::BackendResult<Sdk::ExecuteFunctionResult>> {
        FunctionCall call;
        try {
            call = ReadFunctionCall(request.FunctionParameter);
        } catch (const std::exception& error) {
            co_return FunctionFailed(error.what());
        }
        auto chosen = Shared::BackendUtility::GetBackendMethodOrDefault(typeid(TService), call.MethodName,
                                                                        call.GameVersion);
        if (!chosen) {
            co_return VersionMismatch(call);
        }
        std::shared_ptr<TService> service = factory(playFabId);
        std::string resultJson;
        std::string failure;
        try {
            Platform::Task<std::string> invoked =
                Shared::BackendUtility::InvokeHelper(Detail::InstanceOf<Detail::InstanceArgument>(*service),
                                                     chosen->Method(), call.Parameters, ct);
            resultJson = co_await invoked;
        } catch (const Platform::Exception& error) {
            failure = error.Message();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure.empty()) {
            co_return FunctionFailed(failure);
        }
        co_return Answer(resultJson);
    };
}

}  // namespace Korvel::Services::CloudFunctionHost
