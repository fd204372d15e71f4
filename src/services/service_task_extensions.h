/*
 * Repeats a result request while it answers with an error, joins five or six result tasks into one
 * result, and caches the models of successful answers. The public retry and join overloads only
 * deduce types and bind arguments; the Detail coroutines do the work. Retry and caching let
 * exceptions and cancellation reach whoever awaits them, while a join turns both into a logged
 * GenericError.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "data/in_memory_cache.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "services/result.h"
#include "services/service_extensions.h"

// Retried and joined result requests.
namespace Korvel::Services::ServiceTaskExtensions {

using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;

namespace Detail {
void LogRetrying(Shared::LoggerRef logger, const Platform::String& caller, int retry, int amount);
}  // namespace Detail

namespace Detail {
// Takes a function rather than a task because a finished task cannot run again: each attempt needs
// a new one. The parameters are held by value so that they live in the coroutine across its waits.
template <typename R>
Platform::Task<R> RetryResult(std::function<Platform::Task<R>()> call, Platform::CancellationToken ct,
                              LoggerPtr logger, int amount, Platform::String caller) {
    // The first call is not a retry, so an amount of zero or less still makes exactly one call.
    R result =
        co_await Shared::TaskExtension::WithCancel(call(), ct, Platform::String("WaitWithRetryResult"));
    // With amount 2 and errors throughout: call, log 1/2, call, log 2/2, call, then the third
    // error is returned. Only error results repeat the call; UserCancelled (1000) is below the
    // error range and ends the loop, and an exception leaves it at once.
    for (int i = 0; result.IsError() && i < amount; ++i) {
        LogRetrying(logger, caller, i + 1, amount);
        result =
            co_await Shared::TaskExtension::WithCancel(call(), ct, Platform::String("WaitWithRetryResult"));
    }
    // The result of the last call, error or not; those of earlier calls are dropped.
    co_return result;
}
// The result type inside the task the factory returns; the factory must accept the token as its
// last argument.
template <typename Factory, typename... P>
using RetriedResult = typename std::invoke_result_t<Factory&, P..., Platform::CancellationToken>::ValueType;
}  // namespace Detail

// Calls the factory again, at once, while its result is an error: at most amount + 1 calls. The
// first argument is not read. Exceptions and cancellation are not converted.
template <typename T, typename Factory>
auto WaitWithRetryResult(const T& unused, Factory taskFactory, Platform::CancellationToken ct,
                         LoggerPtr logger, int amount, Platform::String caller) {
    (void)unused;
    using R = Detail::RetriedResult<Factory>;
    // The token is used twice: the factory gets it to stop its own work, and RetryResult uses it
    // to stop waiting. The lambda is mutable so that a factory with a non-const call operator can
    // be used.
    return Detail::RetryResult<R>([taskFactory, ct]() mutable { return taskFactory(ct); }, ct,
                                  std::move(logger), amount, std::move(caller));
}
template <typename T, typename Factory, typename P>
auto WaitWithRetryResult(const T& unused, Factory taskFactory, P param, Platform::CancellationToken ct,
                         LoggerPtr logger, int retryAmount, Platform::String caller) {
    (void)unused;
    using R = Detail::RetriedResult<Factory, P>;
    // The parameter is copied into the lambda once and that copy is passed to every attempt, so a
    // factory that changes it through a reference affects the next attempt. It must be copyable,
    // as std::function requires.
    return Detail::RetryResult<R>([taskFactory, param, ct]() mutable { return taskFactory(param, ct); }, ct,
                                  std::move(logger), retryAmount, std::move(caller));
}
template <typename T, typename Factory, typename P1, typename P2>
auto WaitWithRetryResult(const T& unused, Factory taskFactory, P1 param1, P2 param2,
                         Platform::CancellationToken ct, LoggerPtr logger, int retryAmount,
                         Platform::String caller) {
    (void)unused;
    using R = Detail::RetriedResult<Factory, P1, P2>;
    // Both parameters are kept and passed again as in the one-parameter form.
    return Detail::RetryResult<R>(
        [taskFactory, param1, param2, ct]() mutable { return taskFactory(param1, param2, ct); }, ct,
        std::move(logger), retryAmount, std::move(caller));
}

namespace Detail {

void LogJoinFailure(Shared::LoggerRef logger, const Platform::String& caller,
                    const Platform::Exception& error);

// Polls the tasks once a frame until all are done or one has faulted, then reads their results in
// argument order. Nothing here cancels the other tasks when the join ends early.
template <typename TResult, typename Mapper, typename... R>
Platform::Task<Result<TResult>> WhenAllWithResultHandling(Platform::CancellationToken ct, LoggerPtr logger,
                                                          Mapper mapper, Platform::String caller,
                                                          std::tuple<Platform::Task<R>...> tasks) {
    // Set only in the catch block. Every path through the try block returns or throws, so it is
    // filled when the code after the block runs.
    Platform::ExceptionPtr failure;
    try {
        // A list without result types lets one loop check tasks of different models; the tuple
        // keeps the types for reading the results later.
        std::vector<Platform::UntypedTask> all = std::apply(
            [](const auto&... task) {
                return std::vector<Platform::UntypedTask>{Platform::UntypedTask(task)...};
            },
            tasks);
        // Tells whether to wait another frame. One running task among finished ones gives true; a
        // faulted one gives false even while others still run.
        auto pending = [&all] {
            bool anyRunning = false;
            for (const auto& task : all) {
                if (task.IsFaulted()) {
                    return false;
                }
                anyRunning = anyRunning || !task.IsCompleted();
            }
            return anyRunning;
        };
        // When the tasks are already done, the body never runs, so the token is not checked and
        // even a cancelled one does not prevent a result.
        while (pending()) {
            co_await Platform::NextFrame();
            // The cancellation lands in the catch below and becomes a GenericError, not
            // UserCancelled as in WithSafeResult.
            ct.ThrowIfCancellationRequested();
        }
        // Must come before the results are read: a fault ends the wait while other tasks may still
        // be running.
        Shared::TaskExtension::ThrowIfException(all);
        std::optional<Result<TResult>> firstError;
        std::apply(
            [&firstError](const auto&... task) {
                (
                    [&] {
                        // The comma fold runs from left to right, so if the second and fourth
                        // tasks both hold errors, the second one's is kept, whichever finished
                        // first.
                        if (!firstError && task.Result().IsError()) {
                            // The result type and texts survive the conversion: NotAuthenticated
                            // stays NotAuthenticated.
                            firstError = ServiceExtensions::ConvertFailureResult<TResult>(task.Result());
                        }
                    }(),
                    ...);
            },
            tasks);
        if (firstError) {
            co_return *firstError;
        }
        co_return std::apply(
            [&mapper](const auto&... task) {
                // The mapper gets the models in argument order. If it returns a default value,
                // ToResult makes that a GenericError; if it throws, the catch below handles it.
                return ServiceExtensions::ToResult<TResult>(mapper(task.Result().Model...));
            },
            tasks);
    } catch (...) {
        failure = Platform::CaptureCurrentException();
    }
    LogJoinFailure(logger, caller, *failure);
    co_return Result<TResult>::Failure(caller + " caught an exception: " + failure->Message(),
                                       ResultKeys::Exception, Shared::ResultType::GenericError);
}

}  // namespace Detail

// Waits for five result tasks together: the first error in argument order under the combined type,
// else ToResult of mapper over the five models. Every failure on the way is a logged GenericError.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename Mapper>
auto WhenAllWithResultHandling(Platform::Task<Result<T1>> task1, Platform::Task<Result<T2>> task2,
                               Platform::Task<Result<T3>> task3, Platform::Task<Result<T4>> task4,
                               Platform::Task<Result<T5>> task5, Platform::CancellationToken ct,
                               LoggerPtr logger, Mapper mapper, Platform::String caller) {
    using TResult =
        std::decay_t<std::invoke_result_t<Mapper&, const T1&, const T2&, const T3&, const T4&, const T5&>>;
    // TResult is decayed, so a mapper that returns a reference still gives a result holding its
    // own value.
    return Detail::WhenAllWithResultHandling<TResult>(std::move(ct), std::move(logger), std::move(mapper),
                                                      std::move(caller),
                                                      std::make_tuple(task1, task2, task3, task4, task5));
}

// The same join for six tasks, with the mapper taking six models.
template <typename T1, typename T2, typename T3, typename T4, typename T5, typename T6, typename Mapper>
auto WhenAllWithResultHandling(Platform::Task<Result<T1>> task1, Platform::Task<Result<T2>> task2,
                               Platform::Task<Result<T3>> task3, Platform::Task<Result<T4>> task4,
                               Platform::Task<Result<T5>> task5, Platform::Task<Result<T6>> task6,
                               Platform::CancellationToken ct, LoggerPtr logger, Mapper mapper,
                               Platform::String caller) {
    using TResult = std::decay_t<
        std::invoke_result_t<Mapper&, const T1&, const T2&, const T3&, const T4&, const T5&, const T6&>>;
    return Detail::WhenAllWithResultHandling<TResult>(
        std::move(ct), std::move(logger), std::move(mapper), std::move(caller),
        std::make_tuple(task1, task2, task3, task4, task5, task6));
}

}  // namespace Korvel::Services::ServiceTaskExtensions

namespace Korvel::Services::ServiceExtensions {

// Awaits the task and caches a non-error answer's record under the key, or under the record's Id
// when the key is empty. Never reads the cache.
template <typename T>
Platform::Task<Result<T>> WithCaching(Platform::Task<Result<T>> task, std::shared_ptr<Shared::ICache> cache,
                                      Platform::CancellationToken ct, Platform::String cacheKey) {
    // A fault is thrown here, before the cache is touched. The token does not cut this wait short;
    // it is only handed to the store.
    Result<T> result = co_await task;
    if (!result.IsError()) {
        // A model whose Id is "RequestErrorModel" is stored under that name when the key is null
        // or empty. T needs an Id method even if every caller passes a key, because both branches
        // are compiled.
        const Platform::String key = cacheKey.IsNullOrEmpty() ? result.Model.Id() : cacheKey;
        // The store is awaited before the result is returned, so an exception from it reaches the
        // caller in place of the answer.
        co_await cache->Set(key, result.Model, ct);
    }
    co_return result;
}

// As WithCaching for data-transfer records, the request and the store awaited under the token.
template <typename T>
Platform::Task<Result<T>> WithDTOCaching(Platform::Task<Result<T>> task,
                                         std::shared_ptr<Shared::ICache> cache,
                                         Platform::CancellationToken ct, Platform::String cacheKey) {
    // Cancelling the token ends this wait with an exception, and nothing is stored.
    Result<T> result =
        co_await Shared::TaskExtension::WithCancel(task, ct, Platform::String("WithDTOCaching"));
    if (!result.IsError()) {
        const Platform::String key = cacheKey.IsNullOrEmpty() ? result.Model.Id() : cacheKey;
        // The token goes both to the store and to the wait around it, so a cancellation at this
        // point throws although the answer has already arrived.
        co_await Shared::TaskExtension::WithCancel(cache->SetDTO(key, result.Model, ct), ct,
                                                   Platform::String("WithDTOCaching"));
    }
    co_return result;
}

}  // namespace Korvel::Services::ServiceExtensions
