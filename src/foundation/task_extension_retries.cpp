/*
 * Waits for tasks with a deadline, reruns task factories until one yields true, and turns
 * exceptions into false plus one line of text. SoftTimeoutWait polls an untyped task, so one loop
 * serves both the bool WithSoftTimeout and the template in the header. The WaitWithRetry overloads
 * share the retry caller name, and the catching functions differ just in the writer they hand to
 * CatchInto.
 */
#include "foundation/task_extension_retries.h"

namespace Korvel::Shared::TaskExtension {

using Platform::CancellationToken;
using Platform::String;
using Platform::Task;

namespace {

constexpr const char* RetryCaller = "WaitWithRetry";

// The parameters are taken by value because the coroutine may suspend at the await and outlive the
// caller's arguments. The catch takes cancellation as well, so a cancelled task also ends in one
// written line and false.
Task<bool> CatchInto(Task<> task, std::function<void(const std::string&)> write, String caller) {
    Platform::ExceptionPtr error;
    try {
        co_await task;
        co_return true;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    write(detail::FailedTaskText(caller, error));
    co_return false;
}

}  // namespace

namespace detail {

Task<bool> SoftTimeoutWait(Platform::UntypedTask task, LoggerPtr logger, Platform::DateTime deadline,
                           CancellationToken ct, String caller) {
    while (true) {
        // Completion is looked at before the token and the clock, so a task that is already done
        // returns without waiting a frame. A cancelled task is completed but not faulted: it
        // counts as finished here, and reading its Result in the caller raises the error.
        if (task.IsCompleted()) {
            if (task.IsFaulted()) {
                break;
            }
            co_return true;
        }
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
        if (Platform::DateTime::UtcNow() > deadline) {
            break;
        }
    }
    // Reached by a fault and by a passed deadline alike, so the text is the same for both and the
    // task's own exception is not passed on.
    logger->Log(LoggingLevel::Warning, TimeoutText(caller), "WithSoftTimeout");
    co_return false;
}

void LogRetrySuccess(IKorvelLogger& logger, const String& caller, int32_t attempt, int32_t amount) {
    logger.Log(LoggingLevel::Message,
               Platform::Format("Caller: {0} succeeded after {1}/{2} attempts", caller.Value(), attempt, amount),
               RetryCaller);
}

void LogRetryAttemptFailed(IKorvelLogger& logger, const String& caller, int32_t attempt, int32_t amount) {
    logger.Log(LoggingLevel::Warning,
               Platform::Format("Caller: {0} failed a task, retry attempt {1}/{2}", caller.Value(), attempt, amount),
               RetryCaller);
}

void LogRetryGaveUp(IKorvelLogger& logger, const String& caller, int32_t amount) {
    logger.Log(LoggingLevel::Error,
               Platform::Format("Caller: {0} unable to complete task after {1} retry attempts", caller.Value(),
                                amount),
               RetryCaller);
}

void LogRetriedTimes(IKorvelLogger& logger, const String& caller, int32_t attempt, int32_t amount) {
    logger.Log(LoggingLevel::Warning,
               Platform::Format("Caller: {0} failed a task, retried {1}/{2} times", caller.Value(), attempt, amount),
               RetryCaller);
}

}  // namespace detail

Task<bool> WithSoftTimeout(Task<bool> task, LoggerPtr logger, Platform::TimeSpan timeout, CancellationToken ct,
                           String caller) {
    const bool finished =
        co_await detail::SoftTimeoutWait(task, logger, Platform::DateTime::UtcNow() + timeout, ct, caller);
    // The short circuit matters: Result is read just for a task that has completed, not for one
    // still running after the time-out.
    co_return finished && task.Result();
}

Task<bool> WaitUntil(std::function<bool()> condition, CancellationToken ct, Platform::TimeSpan timeout,
                     LoggerPtr logger) {
    const bool met = co_await WaitUntil(std::move(condition), ct, timeout);
    if (!met) {
        logger->Log(LoggingLevel::Error, "Timeout waiting", "WaitUntil");
    }
    co_return met;
}

Task<bool> WaitWithRetry(const void* self, std::function<Task<bool>()> taskFactory, CancellationToken ct,
                         LoggerPtr logger, int32_t amount, String caller) {
    (void)self;
    // Counting from 0 through amount gives amount + 1 runs: with amount 2 the attempts are 0, 1
    // and 2, and a success at the first run is logged as 0/2. A negative amount runs nothing, logs
    // that it gave up and returns false.
    for (int32_t attempt = 0; attempt <= amount; ++attempt) {
        if (co_await WithCancel(taskFactory(), ct, caller)) {
            detail::LogRetrySuccess(*logger, caller, attempt, amount);
            co_return true;
        }
        detail::LogRetryAttemptFailed(*logger, caller, attempt, amount);
    }
    detail::LogRetryGaveUp(*logger, caller, amount);
    co_return false;
}

Task<bool> WaitWithRetry(const void* self, std::function<Task<bool>(CancellationToken)> taskFactory,
                         CancellationToken ct, LoggerPtr logger, int32_t amount, String caller) {
    (void)self;
    for (int32_t attempt = 0; attempt <= amount; ++attempt) {
        // No WithCancel here: the factory has the token itself, so a cancellation is noticed when
        // its task reacts to it.
        if (co_await taskFactory(ct)) {
            detail::LogRetrySuccess(*logger, caller, attempt, amount);
            co_return true;
        }
        detail::LogRetryAttemptFailed(*logger, caller, attempt, amount);
    }
    detail::LogRetryGaveUp(*logger, caller, amount);
    co_return false;
}

Task<bool> WaitWithRetry(const void* self, std::function<void()> startAsyncCallback,
                         std::function<Task<bool>()> taskFactory, CancellationToken ct, LoggerPtr logger,
                         int32_t retryAmount, String caller) {
    (void)self;
    (void)startAsyncCallback;
    if (co_await WithCancel(taskFactory(), ct, caller)) {
        co_return true;
    }
    // The first run above is not counted, so retryAmount 2 allows three runs in all, the retries
    // announced as 1/2 and 2/2. With 0 or less the first result stands.
    for (int32_t retry = 1; retry <= retryAmount; ++retry) {
        logger->Log(LoggingLevel::Warning,
                    Platform::Format("Caller: {0} failed a task, retrying {1}/{2} times", caller.Value(), retry,
                                     retryAmount),
                    RetryCaller);
        if (co_await WithCancel(taskFactory(), ct, caller)) {
            co_return true;
        }
    }
    co_return false;
}

// The lambda owns a copy of the logger pointer, because this function returns once CatchInto first
// suspends, while the writer may run much later.
Task<bool> WithExceptionCatching(Task<> task, LoggerPtr logger, String caller) {
    return CatchInto(
        std::move(task),
        [logger](const std::string& line) { logger->Log(LoggingLevel::Error, line, "WithExceptionCatching"); },
        std::move(caller));
}

Task<bool> WithExceptionCatching(Task<> task, String caller) {
    return CatchInto(
        std::move(task), [](const std::string& line) { Platform::StandardError::WriteLine(line); },
        std::move(caller));
}

Task<bool> LogExceptions(Task<> task, LoggerPtr logger, String caller) {
    return CatchInto(
        std::move(task), [logger](const std::string& line) { logger->Log(LoggingLevel::Error, line, "LogExceptions"); },
        std::move(caller));
}

}  // namespace Korvel::Shared::TaskExtension
