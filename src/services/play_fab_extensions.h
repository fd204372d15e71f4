#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/i_korvel_logger.h"
#include "foundation/task_extension.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/time_span.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "services/result.h"
#include "services/service_extensions.h"

// Turning answers of the game-backend SDK into results, and repeating calls that failed on the
// connection.
namespace Korvel::Services::PlayFabExtensions {

namespace Sdk = Platform::Sdk::Backend;
using FunctionResult = Sdk::BackendResult<Sdk::ExecuteFunctionResult>;

template <typename P>
bool IsError(const Sdk::BackendResult<P>& result) {
    return result.Error.has_value();
}
// A cloud-function answer is an error when the call or the function itself failed.
inline bool IsError(const FunctionResult& result) {
    return result.Error.has_value() || result.Payload.Error.has_value();
}
template <typename P>
bool IsSuccess(const Sdk::BackendResult<P>& result) {
    return !result.Error.has_value();
}

// The error's message; empty text when there is none.
template <typename P>
Platform::String GetErrorMessageOrDefault(const Sdk::BackendResult<P>& result) {
    return result.Error ? Platform::String(result.Error->ErrorMessage) : Platform::String("");
}
// The call error's message, else the function-execution error's, else null.
Platform::String GetFunctionErrorMessageOrDefault(const FunctionResult& result);

Platform::String CreateBackendErrorMessage(const Platform::String& errorMessage);
Platform::String ToPlayerMessageKey(Sdk::ErrorCode errorCode);
// Retried: the connection error only.
inline bool ShouldRetry(const Sdk::BackendError& error) {
    return error.Error == Sdk::ErrorCode::ConnectionError;
}

namespace Detail {
// The JSON object inside an error message, from its first brace; empty text when there is none.
std::string GetErrorMessageJsonOrEmpty(const Platform::String& message);
// The ResultType of an error payload; None when the text is not a readable payload.
Shared::ResultType ReadRequestErrorType(const std::string& json);
void LogSucceeded(Shared::LoggerRef logger, const Platform::String& caller, int attempt, int amount);
void LogRetry(Shared::LoggerRef logger, const Platform::String& caller, int attempt, int amount,
              bool withWait);
}  // namespace Detail

// The error of an answer that has one, mapped by code: 1074 NotAuthenticated, 1059 the key
// "Store.Errors.NotEnoughResource", anything else "Generic.Errors.ConnectionFailed".
template <typename TModel = void, typename P>
Result<TModel> CreateErrorResult(const Sdk::BackendResult<P>& result) {
    const Sdk::ErrorCode code = result.Error ? result.Error->Error : Sdk::ErrorCode::Success;
    Platform::String message = GetErrorMessageOrDefault(result);
    if (code == Sdk::ErrorCode::NotAuthenticated) {
        return Result<TModel>::NotAuthenticated(message);
    }
    return Result<TModel>::Failure(message, ToPlayerMessageKey(code), Shared::ResultType::GenericError);
}

// True with the mapped error when the call was refused; the function-execution error is not read.
template <typename TModel = void, typename P>
bool TryGetErrorResult(const Sdk::BackendResult<P>& result, Result<TModel>& resultModel) {
    resultModel = Result<TModel>();
    if (!result.Error) {
        return false;
    }
    resultModel = CreateErrorResult<TModel>(result);
    return true;
}

// As TryGetErrorResult, but a version-mismatch payload (ResultType 2001) in the error message gives
// VersionMismatch "Backend caused error: <message>". An unreadable payload falls back to the code
// mapping instead of escaping as an error.
template <typename TModel = void, typename P>
bool TryGetBackendErrorResult(const Sdk::BackendResult<P>& result, Result<TModel>& resultModel) {
    resultModel = Result<TModel>();
    if (!result.Error) {
        return false;
    }
    const std::string json = Detail::GetErrorMessageJsonOrEmpty(result.Error->ErrorMessage);
    if (!json.empty() && Detail::ReadRequestErrorType(json) == Shared::ResultType::VersionMismatch) {
        resultModel = Result<TModel>::VersionMismatch(CreateBackendErrorMessage(result.Error->ErrorMessage));
        return true;
    }
    resultModel = CreateErrorResult<TModel>(result);
    return true;
}

// Calls the SDK at most amount + 1 times (once for a negative amount); only the connection error (code 2) is
// repeated, each time after a warning and a wait of 2000 ms on `ct`. SDK error answers are returned, never
// thrown.
template <typename TRequest, typename TResult, typename Factory>
Platform::Task<TResult> WaitPlayFabWithRetry(TRequest playFabRequest, Factory taskFactory,
                                             Platform::CancellationToken ct,
                                             std::shared_ptr<Shared::IKorvelLogger> logger, int amount,
                                             Platform::String caller) {
    TResult held{};
    // A negative amount still makes the one attempt; it never answers a success nobody sent.
    const long long attempts = std::max(amount, 0) + 1LL;
    for (long long i = 0; i < attempts; ++i) {
        held = co_await taskFactory(playFabRequest, ct);
        if (IsSuccess(held)) {
            Detail::LogSucceeded(logger, caller, static_cast<int>(i), amount);
            co_return held;
        }
        if (!ShouldRetry(*held.Error)) {
            co_return held;
        }
        Detail::LogRetry(logger, caller, static_cast<int>(i), amount, true);
        co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(2000), ct);
    }
    co_return held;
}

// The form with a parameter: every error answer is repeated at once, without a wait.
template <typename TRequest, typename TResult, typename TParam, typename Factory>
Platform::Task<TResult> WaitPlayFabWithRetry(TRequest request, Factory taskFactory, TParam param,
                                             Platform::CancellationToken ct,
                                             std::shared_ptr<Shared::IKorvelLogger> logger, int amount,
                                             Platform::String caller) {
    TResult held{};
    const long long attempts = std::max(amount, 0) + 1LL;
    for (long long i = 0; i < attempts; ++i) {
        held = co_await taskFactory(request, param, ct);
        if (IsSuccess(held)) {
            Detail::LogSucceeded(logger, caller, static_cast<int>(i), amount);
            co_return held;
        }
        Detail::LogRetry(logger, caller, static_cast<int>(i), amount, false);
    }
    co_return held;
}

// An SDK answer as a Result<>: the mapped error, or a plain success.
template <typename P>
Platform::Task<Result<>> FromPlayFabToResultTask(Platform::Task<Sdk::BackendResult<P>> playFabRequest,
                                                 Platform::CancellationToken ct) {
    auto answer = co_await Shared::TaskExtension::WithCancel(playFabRequest, ct,
                                                             Platform::String("FromPlayFabToResultTask"));
    Result<> error;
    if (TryGetErrorResult(answer, error)) {
        co_return error;
    }
    co_return Result<>(true);
}

// An SDK answer as a Result<TResult>: the mapped error, or ToResult of mapper(payload, params...).
template <typename P, typename Mapper, typename... Params>
auto FromPlayFabToResultTask(Platform::Task<Sdk::BackendResult<P>> playFabRequest,
                             Platform::CancellationToken ct, Mapper mapper, Params... params)
    -> Platform::Task<Result<std::decay_t<std::invoke_result_t<Mapper, const P&, const Params&...>>>> {
    using TResult = std::decay_t<std::invoke_result_t<Mapper, const P&, const Params&...>>;
    auto answer = co_await Shared::TaskExtension::WithCancel(playFabRequest, ct,
                                                             Platform::String("FromPlayFabToResultTask"));
    Result<> error;
    if (TryGetErrorResult(answer, error)) {
        co_return ServiceExtensions::ConvertFailureResult<TResult>(error);
    }
    co_return ServiceExtensions::ToResult<TResult>(mapper(answer.Payload, params...));
}

}  // namespace Korvel::Services::PlayFabExtensions
