/*
 * Carries a service operation to a backend function and brings back either JSON text or an error.
 * The arguments are wrapped in a FunctionCallDTO, the call is awaited under the caller's token,
 * and the answer is checked for errors before its result is read. A detected error is stored in
 * the synchronous database and returned as a value, whereas a missing transport or a result of the
 * wrong shape throws.
 */
#include "services/split_service.h"

#include "platform/sdk/backend/backend_sdk.h"
#include "services/function_call_dto.h"
#include "services/play_fab_extensions.h"
#include "services/request_error_model.h"
#include "services/service_type.h"

namespace Korvel::Services {

Platform::Task<SerializedAnswer> PlayFabNetworkingService::SendSerializedRequest(
    std::vector<std::string> parameters, const std::type_info& callingType, Platform::String callingMethod,
    Platform::CancellationToken ct) {
    if (!Backend) {
        throw Platform::InvalidOperationException(
            "No game-backend transport was given to the networking service");
    }
    Shared::FunctionCallDTO call;
    call.Headers = Config.ExtraHeaders;
    call.MethodName = callingMethod;
    call.Parameters = Platform::List<Platform::String>::Empty();
    for (auto& parameter : parameters) {
        call.Parameters.push_back(Platform::String(std::move(parameter)));
    }
    // The request names no player: the transport's session says who calls.
    Platform::Sdk::Backend::ExecuteFunctionRequest request;
    // One function serves a whole class: a caller of type Korvel.Services.AccountService calls
    // "AccountService", and the method name travels inside the payload.
    request.FunctionName = CSharpSimpleName(callingType);
    request.FunctionParameter = call.ToWireJson();
    auto answer = co_await Shared::TaskExtension::WithCancel(Backend->ExecuteFunction(std::move(request), ct),
                                                             ct, Platform::String("CallPlayFabFunction"));
    Result<> error;
    bool failed = PlayFabExtensions::TryGetBackendErrorResult(answer, error);
    // Looked at only when the first check found nothing, so an error from that check is kept.
    if (!failed && answer.Payload.Error) {
        // An error raised inside the function is an error too, not an absent success.
        error = Result<>::Failure(PlayFabExtensions::CreateBackendErrorMessage(answer.Payload.Error->Message),
                                  ResultKeys::ConnectionFailed, Shared::ResultType::GenericError);
        failed = true;
    }
    if (failed) {
        // The stored record receives the result type but not the message.
        Models::RequestErrorModel record;
        record.ResultType = error.ResultType;
        co_await Shared::TaskExtension::WithCancel(
            SynchronousDatabase->Upsert(record, ct, "SendPlayFabNetworkRequest"), ct);
        co_return SerializedAnswer{error, {}};
    }
    const auto& value = answer.Payload.FunctionResult;
    // An absent result and a JSON array or number both end here, without a stored record.
    if (!value || !value->is_object()) {
        throw Platform::InvalidCastException("The function's result is not a JSON object.");
    }
    co_return SerializedAnswer{std::nullopt, value->dump()};
}

}  // namespace Korvel::Services
