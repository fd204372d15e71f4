#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

// Frame-polled waiting. Every helper here checks once per frame on the main thread, never blocks, and
// never cancels or observes the work it waited for once it stops waiting: abandoned work runs on.
namespace Korvel::Shared::TaskExtension {

// A step-by-step routine: each call advances one step and answers false when there is none left.
using Enumerator = std::function<bool()>;

// Throws at the call when `ct` is already cancelled; a completed task with a live token finishes
// within the call, otherwise completion is seen at the first frame after it. Cancellation is checked
// before the task, so it wins when both happen by the same frame. A fault raises the task's
// aggregate unchanged; a cancelled task counts as success.
Platform::Task<> WithCancel(Platform::Task<> task, Platform::CancellationToken ct);

// As the form without a result, but a fault raises the task's aggregate flattened, and a cancelled
// task raises an aggregate holding one task-cancelled error. `caller` is not used.
template <typename T>
    requires(!std::is_void_v<T>)
Platform::Task<T> WithCancel(Platform::Task<T> task, Platform::CancellationToken ct,
                             Platform::String caller = {}) {
    (void)caller;
    ct.ThrowIfCancellationRequested();
    while (true) {
        if (task.IsCompleted()) {
            if (task.IsFaulted()) {
                task.Exception()->Flatten()->Throw();
            }
            co_return task.Result();
        }
        // A pending wait costs each frame one look at the task and the token instead of a resumption.
        co_await Platform::NextFrameWhenDoneOrCanceled(task, ct);
        ct.ThrowIfCancellationRequested();
    }
}

// Waits through WithCancel, then maps the result.
template <typename TOriginal, typename Mapper>
auto ToMappedTask(Platform::Task<TOriginal> originalTask, Platform::CancellationToken ct, Mapper mapper)
    -> Platform::Task<std::invoke_result_t<Mapper, const TOriginal&>> {
    TOriginal value = co_await WithCancel(originalTask, ct, Platform::String("ToMappedTask"));
    co_return mapper(value);
}

// Awaits both tasks in order, always both, and answers whether both were true.
Platform::Task<bool> And(Platform::Task<bool> task, Platform::Task<bool> otherTask);

// Runs one step per frame; the first step runs within the call, before the token is looked at.
Platform::Task<> ToTask(Enumerator enumerator, Platform::CancellationToken ct);

// A new source linked to `ct`; the caller owns it.
Platform::CancellationTokenSource CreateLinkedSource(Platform::CancellationToken ct);

// Finishes once `condition` is true, checking at the call and then once per frame.
Platform::Task<> WaitUntil(std::function<bool()> condition, Platform::CancellationToken ct);
// As above, answering false at the first frame after `timeout` has passed on the UTC clock.
Platform::Task<bool> WaitUntil(std::function<bool()> condition, Platform::CancellationToken ct,
                               Platform::TimeSpan timeout);

}  // namespace Korvel::Shared::TaskExtension

namespace Korvel::Shared {

// Passes loading progress on to a callback, at once, on the calling thread.
class KorvelProgress {
public:
    explicit KorvelProgress(std::function<void(float)> setProgress) : SetProgress(std::move(setProgress)) {}
    virtual ~KorvelProgress() = default;
    virtual void Report(float value) { SetProgress(value); }

    std::function<void(float)> SetProgress;
};

}  // namespace Korvel::Shared
