#pragma once

#include <tuple>
#include <vector>

#include "foundation/task_extension.h"
#include "platform/runtime/date_time.h"

// Joins and hard time-outs. Like every helper of TaskExtension they poll once per frame and leave
// the tasks they stop waiting for running, unobserved.
namespace Korvel::Shared::TaskExtension {

// Raises nothing when no task faulted; else the flattened aggregate of the one faulted task, or a new
// aggregate of the flattened aggregates of all faulted tasks in list order. Cancelled tasks count
// as not faulted.
void ThrowIfException(const std::vector<Platform::UntypedTask>& tasks);

// Waits until no task is running or any task faulted (failing fast; the others run on), then raises
// as ThrowIfException. Throws at the call and after every frame once `ct` is cancelled. Cancelled
// tasks are accepted silently.
Platform::Task<> WhenAll(Platform::CancellationToken ct, std::vector<Platform::UntypedTask> tasks);

template <typename... Tasks>
Platform::Task<> WhenAll(Platform::CancellationToken ct, const Tasks&... tasks) {
    return WhenAll(std::move(ct), std::vector<Platform::UntypedTask>{Platform::UntypedTask(tasks)...});
}

namespace detail {
// The polling shared by every join: true once all tasks are done or one has faulted.
Platform::Task<> WaitForAllOrFault(Platform::CancellationToken ct, std::vector<Platform::UntypedTask> tasks);
}  // namespace detail

// As WhenAll, then the results in task order; a cancelled task makes reading them raise an
// aggregate holding a task-cancelled error.
template <typename T>
Platform::Task<std::vector<T>> WhenAll(Platform::CancellationToken ct, std::vector<Platform::Task<T>> tasks) {
    std::vector<Platform::UntypedTask> untyped(tasks.begin(), tasks.end());
    co_await detail::WaitForAllOrFault(ct, untyped);
    ThrowIfException(untyped);
    std::vector<T> results;
    results.reserve(tasks.size());
    for (const auto& task : tasks) {
        results.push_back(task.Result());
    }
    co_return results;
}

template <typename T1, typename T2, typename Mapper>
auto WhenAllWithMapping(Platform::Task<T1> task1, Platform::Task<T2> task2, Platform::CancellationToken ct,
                        Mapper mapper) -> Platform::Task<std::invoke_result_t<Mapper, const T1&, const T2&>> {
    std::vector<Platform::UntypedTask> untyped{task1, task2};
    co_await detail::WaitForAllOrFault(ct, untyped);
    ThrowIfException(untyped);
    co_return mapper(task1.Result(), task2.Result());
}

template <typename T1, typename T2, typename T3, typename T4, typename Mapper>
auto WhenAllWithMapping(Platform::Task<T1> task1, Platform::Task<T2> task2, Platform::Task<T3> task3,
                        Platform::Task<T4> task4, Platform::CancellationToken ct, Mapper mapper)
    -> Platform::Task<std::invoke_result_t<Mapper, const T1&, const T2&, const T3&, const T4&>> {
    std::vector<Platform::UntypedTask> untyped{task1, task2, task3, task4};
    co_await detail::WaitForAllOrFault(ct, untyped);
    ThrowIfException(untyped);
    co_return mapper(task1.Result(), task2.Result(), task3.Result(), task4.Result());
}

// Both results joined; the second counts only when the first is true. Faults arrive as one
// flattened aggregate.
Platform::Task<bool> AndParallel(Platform::Task<bool> task, Platform::Task<bool> otherTask,
                                 Platform::CancellationToken ct);

// Bounds the wait by a UTC deadline set at the call. The token is first looked at after a frame. A
// fault raises the task's aggregate unchanged; a passed deadline raises a general error
// "Timeout [caller] running a task". The task is never cancelled.
template <typename T>
Platform::Task<T> WithTimeout(Platform::Task<T> task, Platform::TimeSpan timeout, Platform::CancellationToken ct,
                              Platform::String caller = {}) {
    const Platform::DateTime deadline = Platform::DateTime::UtcNow() + timeout;
    while (true) {
        if (task.IsCompleted()) {
            if (task.IsFaulted()) {
                task.Exception()->Throw();
            }
            co_return task.Result();
        }
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
        if (Platform::DateTime::UtcNow() > deadline) {
            throw Platform::GeneralException("Timeout [" + caller.Value() + "] running a task");
        }
    }
}

}  // namespace Korvel::Shared::TaskExtension
