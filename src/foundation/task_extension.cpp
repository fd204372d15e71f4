#include "foundation/task_extension.h"

#include "platform/runtime/date_time.h"

namespace Korvel::Shared::TaskExtension {

using Platform::CancellationToken;
using Platform::Task;

Task<> WithCancel(Task<> task, CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    while (true) {
        if (task.IsCompleted()) {
            if (task.IsFaulted()) {
                task.Exception()->Throw();
            }
            co_return;
        }
        co_await Platform::NextFrameWhenDoneOrCanceled(task, ct);
        ct.ThrowIfCancellationRequested();
    }
}

Task<bool> And(Task<bool> task, Task<bool> otherTask) {
    const bool first = co_await task;
    const bool second = co_await otherTask;
    co_return first && second;
}

Task<> ToTask(Enumerator enumerator, CancellationToken ct) {
    while (enumerator()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
}

Platform::CancellationTokenSource CreateLinkedSource(CancellationToken ct) {
    return Platform::CancellationTokenSource::CreateLinkedTokenSource({ct});
}

Task<> WaitUntil(std::function<bool()> condition, CancellationToken ct) {
    while (!condition()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    }
}

Task<bool> WaitUntil(std::function<bool()> condition, CancellationToken ct, Platform::TimeSpan timeout) {
    const Platform::DateTime deadline = Platform::DateTime::UtcNow() + timeout;
    while (!condition()) {
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
        if (Platform::DateTime::UtcNow() > deadline) {
            co_return false;
        }
    }
    co_return true;
}

}  // namespace Korvel::Shared::TaskExtension
