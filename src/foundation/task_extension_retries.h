#pragma once

#include <functional>
#include <memory>

#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "foundation/option_extensions.h"
#include "foundation/task_extension.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/format.h"
#include "platform/runtime/standard_error.h"

// Soft time-outs, retries and error catching. They poll once per frame like the rest of
// TaskExtension and never cancel the work they stop waiting for.
namespace Korvel::Shared::TaskExtension {

using LoggerPtr = std::shared_ptr<IKorvelLogger>;

namespace detail {

inline std::string TimeoutText(const Platform::String& caller) {
    return "Timeout [" + caller.Value() + "] running a task";
}

inline std::string FailedTaskText(const Platform::String& caller, const Platform::ExceptionPtr& error) {
    return Platform::Format("Caller: {0} failed a task - Exception: {1}", caller.Value(), error);
}

// The error an awaited step ended with, aggregates flattened, for the catching helpers' lines.
inline Platform::ExceptionPtr Flattened(Platform::ExceptionPtr error) {
    if (auto aggregate = Platform::As<Platform::AggregateException>(error)) {
        return aggregate->Flatten();
    }
    return error;
}

Platform::Task<bool> SoftTimeoutWait(Platform::UntypedTask task, LoggerPtr logger, Platform::DateTime deadline,
                                     Platform::CancellationToken ct, Platform::String caller);

}  // namespace detail

// False, with the warning "Timeout [caller] running a task", when the task faults or the UTC
// deadline passes first; the token is first looked at after a frame. A cancelled task raises an
// aggregate holding one task-cancelled error.
Platform::Task<bool> WithSoftTimeout(Platform::Task<bool> task, LoggerPtr logger, Platform::TimeSpan timeout,
                                     Platform::CancellationToken ct, Platform::String caller = {});

// As above, with the result as an option: empty after a time-out or a fault.
template <typename T>
    requires(!std::is_void_v<T> && !std::is_same_v<T, bool>)
Platform::Task<Option<T>> WithSoftTimeout(Platform::Task<T> task, LoggerPtr logger, Platform::TimeSpan timeout,
                                          Platform::CancellationToken ct, Platform::String caller = {}) {
    const bool finished = co_await detail::SoftTimeoutWait(task, logger, Platform::DateTime::UtcNow() + timeout,
                                                           ct, caller);
    if (!finished) {
        co_return Option<T>::None();
    }
    co_return OptionExtensions::ToOption(task.Result());
}

// Finishes once `condition` is true; false at the first frame after the UTC deadline, with the
// error line "Timeout waiting".
Platform::Task<bool> WaitUntil(std::function<bool()> condition, Platform::CancellationToken ct,
                               Platform::TimeSpan timeout, LoggerPtr logger);

// --- Retries. `self` is the object on whose behalf the retry runs; it is not used. Attempts follow
// each other at once. Only an unsuccessful result leads to a new attempt: an error ends the whole
// operation with that error. At most amount + 1 attempts.

// Form 1: each attempt is the factory's task under WithCancel.
Platform::Task<bool> WaitWithRetry(const void* self, std::function<Platform::Task<bool>()> taskFactory,
                                   Platform::CancellationToken ct, LoggerPtr logger, int32_t amount = 2,
                                   Platform::String caller = {});
// Form 2: the factory takes the token; its task is awaited directly.
Platform::Task<bool> WaitWithRetry(const void* self,
                                   std::function<Platform::Task<bool>(Platform::CancellationToken)> taskFactory,
                                   Platform::CancellationToken ct, LoggerPtr logger, int32_t amount = 2,
                                   Platform::String caller = {});

namespace detail {
void LogRetrySuccess(IKorvelLogger& logger, const Platform::String& caller, int32_t attempt, int32_t amount);
void LogRetryAttemptFailed(IKorvelLogger& logger, const Platform::String& caller, int32_t attempt,
                           int32_t amount);
void LogRetryGaveUp(IKorvelLogger& logger, const Platform::String& caller, int32_t amount);
void LogRetriedTimes(IKorvelLogger& logger, const Platform::String& caller, int32_t attempt, int32_t amount);
}  // namespace detail

// Form 3: the factory takes the parameter and the token; its yes/no task is awaited directly.
template <typename TParam, typename Factory>
    requires std::is_same_v<std::invoke_result_t<Factory, TParam, Platform::CancellationToken>, Platform::Task<bool>>
Platform::Task<bool> WaitWithRetry(const void* self, Factory taskFactory, TParam param, Platform::CancellationToken ct,
                                   LoggerPtr logger, int32_t amount = 2, Platform::String caller = {}) {
    (void)self;
    for (int32_t attempt = 0; attempt <= amount; ++attempt) {
        if (co_await taskFactory(param, ct)) {
            co_return true;
        }
        detail::LogRetriedTimes(*logger, caller, attempt, amount);
    }
    detail::LogRetryGaveUp(*logger, caller, amount);
    co_return false;
}

// Form 4: a task of any result; the first attempt that finishes wins, so only amount < 0 gives up
// (with the default result).
template <typename TParam, typename Factory,
          typename TResult = typename std::invoke_result_t<Factory, TParam, Platform::CancellationToken>::ValueType>
    requires(!std::is_same_v<TResult, bool>)
Platform::Task<TResult> WaitWithRetry(const void* self, Factory taskFactory, TParam param,
                                      Platform::CancellationToken ct, LoggerPtr logger, int32_t amount = 2,
                                      Platform::String caller = {}) {
    (void)self;
    for (int32_t attempt = 0; attempt <= amount; ++attempt) {
        TResult result = co_await WithCancel(taskFactory(param, ct), ct, caller);
        detail::LogRetrySuccess(*logger, caller, attempt, amount);
        co_return result;
    }
    detail::LogRetryGaveUp(*logger, caller, amount);
    co_return TResult{};
}

// Form 5: as form 4, an attempt counting only when `wasCompleted` accepts its result; gives up with
// the last result.
template <typename TParam, typename Factory,
          typename TResult = typename std::invoke_result_t<Factory, TParam, Platform::CancellationToken>::ValueType>
Platform::Task<TResult> WaitWithRetry(const void* self, Factory taskFactory,
                                      std::function<bool(const TResult&)> wasCompleted, TParam param,
                                      Platform::CancellationToken ct, LoggerPtr logger, int32_t amount = 2,
                                      Platform::String caller = {}) {
    (void)self;
    TResult last{};
    for (int32_t attempt = 0; attempt <= amount; ++attempt) {
        last = co_await WithCancel(taskFactory(param, ct), ct, caller);
        if (wasCompleted(last)) {
            detail::LogRetrySuccess(*logger, caller, attempt, amount);
            co_return last;
        }
        detail::LogRetryAttemptFailed(*logger, caller, attempt, amount);
    }
    detail::LogRetryGaveUp(*logger, caller, amount);
    co_return last;
}

// Form 6: `startAsyncCallback` is never invoked; warns before each retry with its number from 1.
Platform::Task<bool> WaitWithRetry(const void* self, std::function<void()> startAsyncCallback,
                                   std::function<Platform::Task<bool>()> taskFactory, Platform::CancellationToken ct,
                                   LoggerPtr logger, int32_t retryAmount = 2, Platform::String caller = {});

// --- Error catching: errors of the awaited work become a line "Caller: {0} failed a task -
// Exception: {1}" and a false or default result; they are never raised.

// True on success; on any error the line at Error under "WithExceptionCatching" and false.
Platform::Task<bool> WithExceptionCatching(Platform::Task<> task, LoggerPtr logger, Platform::String caller = {});
// As above, the line going to the process's standard error stream.
Platform::Task<bool> WithExceptionCatching(Platform::Task<> task, Platform::String caller = {});
// As the logger form, under the caller name "LogExceptions".
Platform::Task<bool> LogExceptions(Platform::Task<> task, LoggerPtr logger, Platform::String caller = {});

// Waits through WithCancel; any error, the cancellation of `ct` included, gives the line (an
// aggregate flattened) and the default T, so a cancelled token does not end the caller.
template <typename T>
    requires(!std::is_void_v<T>)
Platform::Task<T> WithExceptionCatching(Platform::Task<T> task, LoggerPtr logger, Platform::CancellationToken ct,
                                        Platform::String caller = {}) {
    Platform::ExceptionPtr error;
    try {
        co_return co_await WithCancel(task, ct, Platform::String("WithExceptionCatching"));
    } catch (...) {
        error = detail::Flattened(Platform::CaptureCurrentException());
    }
    logger->Log(LoggingLevel::Error, detail::FailedTaskText(caller, error), "WithExceptionCatching");
    co_return T{};
}

// Awaits the task directly; errors go to the standard error stream and give the default T.
template <typename T>
    requires(!std::is_void_v<T>)
Platform::Task<T> WithExceptionCatching(Platform::Task<T> task, Platform::String caller = {}) {
    Platform::ExceptionPtr error;
    try {
        co_return co_await task;
    } catch (...) {
        error = detail::Flattened(Platform::CaptureCurrentException());
    }
    Platform::StandardError::WriteLine(detail::FailedTaskText(caller, error));
    co_return T{};
}

}  // namespace Korvel::Shared::TaskExtension
