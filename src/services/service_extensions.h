#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "foundation/i_korvel_logger.h"
#include "foundation/is_null_or_default.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/simple_type_name.h"
#include "foundation/task_extension.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"
#include "services/result.h"

// Making results out of values, exceptions and other results; the one place where an exception of a
// service body becomes a result.
namespace Korvel::Services::ServiceExtensions {

using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;

// Success for a model, or GenericError "<T> was not set" when the model is the type's default.
template <typename T>
Result<T> ToResult(T model) {
    if (Shared::SharedExtensions::IsNullOrDefault(model)) {
        return Result<T>::Failure(Shared::Detail::SimpleTypeName<T>() + " was not set",
                                  ResultKeys::ConnectionFailed, Shared::ResultType::GenericError);
    }
    return Result<T>(std::move(model));
}

// The same type and texts under another result type; any model is dropped.
template <typename TNew, typename TOriginal>
Result<TNew> ConvertFailureResult(const Result<TOriginal>& result) {
    return Result<TNew>::Failure(result.DeveloperErrorMessage, result.PlayerMessageLocalizationKey,
                                 result.ResultType);
}

namespace Detail {
void LogDefaultResult(Shared::LoggerRef logger, const Platform::String& caller);
Platform::String DefaultResultMessage(const Platform::String& caller);
void LogTaskFailure(Shared::LoggerRef logger, const Platform::String& caller,
                    const Platform::Exception& error);
void LogErrorResult(Shared::LoggerRef logger, const Platform::String& tag, const Platform::String& caller,
                    const Platform::String& developerErrorMessage);
}  // namespace Detail

// True (with `result` set) when the caller must hand `result` back and store nothing: an error, or
// the all-default result, which becomes a GenericError and is logged.
template <typename T>
bool TryHandleErrorResult(const Result<T>& originalResult, Shared::LoggerRef logger, Result<T>& result,
                          const Platform::String& caller) {
    if (originalResult == Result<T>()) {
        Detail::LogDefaultResult(logger, caller);
        result = Result<T>::Failure(Detail::DefaultResultMessage(caller), ResultKeys::Exception,
                                    Shared::ResultType::GenericError);
        return true;
    }
    result = originalResult;
    return originalResult.IsError();
}

// Waits for a result task under `ct` and never faults for the task: the cancellation of `ct` gives
// UserCancelled "Operation <caller> was cancelled" (not logged); a fault or a cancelled task gives a
// logged GenericError "<caller> caught an exception: ..."; an error result is logged and passed on.
template <typename R>
requires IsResult<R>::value Platform::Task<R> WithSafeResult(Platform::Task<R> task,
                                                             Platform::CancellationToken ct, LoggerPtr logger,
                                                             Platform::String caller) {
    Platform::ExceptionPtr failure;
    try {
        R result = co_await Shared::TaskExtension::WithCancel(task, ct, Platform::String("WithSafeResult"));
        if (result.IsError()) {
            Detail::LogErrorResult(logger, "WithSafeResult", caller, result.DeveloperErrorMessage);
        }
        co_return result;
    } catch (const Platform::OperationCanceledException&) {
        co_return R::UserCancelled("Operation " + caller + " was cancelled");
    } catch (const Platform::AggregateException& aggregate) {
        failure = aggregate.Flatten();
    } catch (...) {
        failure = Platform::CaptureCurrentException();
    }
    Detail::LogTaskFailure(logger, caller, *failure);
    // The result names the one error itself, as an awaited task's would: the runtime's aggregate
    // message names none of its errors.
    const Platform::Exception* named = failure.get();
    if (const auto* aggregate = dynamic_cast<const Platform::AggregateException*>(named);
        aggregate && aggregate->InnerExceptions().size() == 1) {
        named = aggregate->InnerExceptions().front().get();
    }
    co_return R::Failure(caller + " caught an exception: " + named->Message(), ResultKeys::Exception,
                         Shared::ResultType::GenericError);
}

// Each task in order through WithSafeResult; the first error result ends it, else mapper's answer.
template <typename T, typename Mapper>
Platform::Task<Result<T>> WithSafeResult(std::vector<Platform::Task<Result<T>>> tasks,
                                         Platform::CancellationToken ct, LoggerPtr logger, Mapper mapper,
                                         Platform::String caller) {
    std::vector<Result<T>> results;
    for (const auto& task : tasks) {
        Result<T> safe = co_await WithSafeResult(task, ct, logger, caller);
        if (safe.IsError()) {
            co_return safe;
        }
        // An element cut short by the cancellation of `ct` has no result of its own to hand over.
        results.push_back(task.IsCompletedSuccessfully() ? task.Result() : safe);
    }
    co_return mapper(results);
}

// The task's result unchanged; an error result is logged.
template <typename T>
Platform::Task<Result<T>> WithResultLogging(Platform::Task<Result<T>> task, LoggerPtr logger,
                                            Platform::String caller) {
    Result<T> result = co_await task;
    if (result.IsError()) {
        Detail::LogErrorResult(logger, "WithResultLogging", caller, result.DeveloperErrorMessage);
    }
    co_return result;
}

// The task's result, handed over no earlier than `waitTime` after the task completed.
template <typename T>
Platform::Task<T> WithWaitAfter(Platform::Task<T> task, Platform::TimeSpan waitTime,
                                Platform::CancellationToken ct) {
    T result = co_await Shared::TaskExtension::WithCancel(task, ct, Platform::String("WithWaitAfter"));
    co_await Shared::TaskExtension::WithCancel(Platform::Delay(waitTime, ct), ct);
    co_return result;
}

// WithWaitAfter with 3 s, so that callers who await each call space their calls out.
template <typename T>
Platform::Task<T> WithAntiThrottle(Platform::Task<T> task, Platform::CancellationToken ct) {
    co_return co_await Shared::TaskExtension::WithCancel(
        WithWaitAfter(task, Platform::TimeSpan::FromSeconds(3), ct), ct,
        Platform::String("WithAntiThrottle"));
}

}  // namespace Korvel::Services::ServiceExtensions
