#include "foundation/task_extension_joins.h"

#include <algorithm>

namespace Korvel::Shared::TaskExtension {

using Platform::CancellationToken;
using Platform::Task;
using Platform::UntypedTask;

void ThrowIfException(const std::vector<UntypedTask>& tasks) {
    std::vector<Platform::ExceptionPtr> faults;
    for (const auto& task : tasks) {
        if (task.IsFaulted()) {
            faults.push_back(task.Exception()->Flatten());
        }
    }
    if (faults.empty()) {
        return;
    }
    if (faults.size() == 1) {
        faults.front()->Throw();
    }
    throw Platform::AggregateException(std::move(faults));
}

namespace detail {

Task<> WaitForAllOrFault(CancellationToken ct, std::vector<UntypedTask> tasks) {
    while (true) {
        ct.ThrowIfCancellationRequested();
        const bool anyRunning = std::any_of(tasks.begin(), tasks.end(), [](const UntypedTask& t) {
            return !t.IsCompleted();
        });
        const bool anyFaulted = std::any_of(tasks.begin(), tasks.end(), [](const UntypedTask& t) {
            return t.IsFaulted();
        });
        if (!anyRunning || anyFaulted) {
            co_return;
        }
        co_await Platform::NextFrame();
    }
}

}  // namespace detail

Task<> WhenAll(CancellationToken ct, std::vector<UntypedTask> tasks) {
    co_await detail::WaitForAllOrFault(ct, tasks);
    ThrowIfException(tasks);
}

Task<bool> AndParallel(Task<bool> task, Task<bool> otherTask, CancellationToken ct) {
    // Built outside the co_await: g++ 12 miscompiles an initializer list inside one.
    std::vector<Task<bool>> both{task, otherTask};
    Task<std::vector<bool>> joined = WhenAll<bool>(ct, std::move(both));
    std::vector<bool> results = co_await WithCancel(joined, ct, Platform::String("AndParallel"));
    co_return results[0] && results[1];
}

}  // namespace Korvel::Shared::TaskExtension
