#include "platform/runtime/task.h"

namespace Platform {

namespace detail {

void DestroyAbandoned(std::vector<std::coroutine_handle<>> handles) {
    // Destroying a frame can abandon further tasks whose waiters land here again; the outermost call
    // drains them in a loop instead of recursing.
    static thread_local std::vector<std::coroutine_handle<>>* pending = nullptr;
    if (pending) {
        pending->insert(pending->end(), handles.begin(), handles.end());
        return;
    }
    std::vector<std::coroutine_handle<>> queue = std::move(handles);
    pending = &queue;
    while (!queue.empty()) {
        std::coroutine_handle<> handle = queue.back();
        queue.pop_back();
        handle.destroy();
    }
    pending = nullptr;
}

namespace {

struct Trampoline {
    std::vector<std::coroutine_handle<>> ready;
    size_t next = 0;
    bool running = false;
};

thread_local Trampoline trampoline;

void Drain() {
    trampoline.running = true;
    while (trampoline.next < trampoline.ready.size()) {
        std::coroutine_handle<> handle = trampoline.ready[trampoline.next++];
        handle.resume();
    }
    trampoline.ready.clear();
    trampoline.next = 0;
    trampoline.running = false;
}

}  // namespace

void Resume(std::coroutine_handle<> handle) {
    trampoline.ready.push_back(handle);
    if (!trampoline.running) {
        Drain();
    }
}

void ResumeAll(const std::vector<std::coroutine_handle<>>& handles) {
    trampoline.ready.insert(trampoline.ready.end(), handles.begin(), handles.end());
    if (!trampoline.running) {
        Drain();
    }
}

void ResumeFrame(const std::vector<FrameWaiter>& waiters, std::vector<FrameWaiter>& again) {
    if (trampoline.running) {
        // Inside a resumption they run after it; a waiter resumed early tests itself and waits on.
        for (const FrameWaiter& waiter : waiters) {
            trampoline.ready.push_back(waiter.handle);
        }
        return;
    }
    trampoline.running = true;
    const FrameWaiter* const first = waiters.data();
    const std::size_t count = waiters.size();
    // Waiters on a task or a token that wait on go to `again` in runs: their looks change nothing, so
    // a run is copied in one piece just before the next step that may queue something (a resumption
    // or a test of its own), which keeps every waiter's place.
    std::size_t run = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const FrameWaiter& waiter = waiters[i];
        if (waiter.ready == nullptr && waiter.context != nullptr &&
            !static_cast<const TaskStateBase*>(waiter.context)->IsCompleted() &&
            (waiter.cancelled == nullptr || !*waiter.cancelled)) {
            continue;
        }
        again.insert(again.end(), first + run, first + i);
        run = i + 1;
        if (waiter.ready != nullptr && !waiter.ready(waiter.context)) {
            again.push_back(waiter);
            continue;
        }
        waiter.handle.resume();
    }
    again.insert(again.end(), first + run, first + count);
    Drain();
}

void TaskStateBase::ThrowForAwait() const {
    if (status_ == TaskStatus::Faulted) {
        const auto& inner = fault_->InnerExceptions();
        if (!inner.empty() && inner.front()) {
            inner.front()->Throw();
        }
        fault_->Throw();
    }
    if (status_ == TaskStatus::Canceled) {
        cancellation_->Throw();
    }
    throw InvalidOperationException("The task has not completed.");
}

void TaskStateBase::ThrowForResult() const {
    if (status_ == TaskStatus::Faulted) {
        fault_->Throw();
    }
    if (status_ == TaskStatus::Canceled) {
        throw AggregateException({std::make_shared<TaskCanceledException>()});
    }
    throw InvalidOperationException("The task has not completed.");
}

std::vector<std::coroutine_handle<>> TaskStateBase::CompleteWithError(ExceptionPtr error) {
    if (Is<OperationCanceledException>(error)) {
        return MarkCanceled(std::move(error));
    }
    return MarkFaulted(std::make_shared<AggregateException>(std::vector<ExceptionPtr>{std::move(error)}));
}

}  // namespace detail

Task<> CompletedTask() {
    TaskCompletionSource<> source;
    source.TrySetResult();
    return source.GetTask();
}

Task<> PermanentCompletedTask() {
    auto* state = new detail::TaskState<void>();
    (void)state->MarkSucceeded();
    return detail::Unowned(state);
}

}  // namespace Platform
