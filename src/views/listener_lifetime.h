#pragma once

#include <memory>
#include <utility>

#include "platform/runtime/task.h"

namespace Korvel::Views::Detail {

// A lambda coroutine keeps its captures in the closure, not in its frame: the closure must outlive
// the task it started. Lists of listeners are copied and replaced while listeners still run, so the
// callers start listeners here, through a copy held until the task has ended.
template <typename Callable, typename T>
Platform::Task<> HoldWhileRunning(Callable callable, Platform::Task<T> task) {
    (void)callable;
    try {
        co_await task;
    } catch (...) {
    }
}

// Starts a copy of the listener and keeps that copy alive for as long as its task runs.
template <typename Callable, typename... Args>
auto StartHeld(const Callable& callable, Args&&... args) {
    auto held = std::make_shared<Callable>(callable);
    auto task = (*held)(std::forward<Args>(args)...);
    if (!task.IsCompleted()) {
        (void)HoldWhileRunning(std::move(held), task);
    }
    return task;
}

}  // namespace Korvel::Views::Detail
