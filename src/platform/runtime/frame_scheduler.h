#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/task.h"

namespace Platform {

// Runs one frame per RunFrame() on the main thread: first what other threads posted, then the
// continuations queued for this frame (the frame yield), then the per-frame callbacks. Whatever is
// queued during a frame runs in the next one.
class FrameScheduler {
public:
    explicit FrameScheduler(Clock& clock);
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    void RunFrame();

    Clock& GetClock() const { return clock_; }
    // Number of frames run so far.
    uint64_t FrameCount() const { return frameCount_; }
    // Coroutines waiting for the next frame.
    size_t PendingCount() const { return next_.size(); }

    // Resumes the coroutine in the next frame.
    void Enqueue(std::coroutine_handle<> handle) { next_.push_back({handle}); }
    // Resumes the coroutine at its turn in the first coming frame in which `ready(context)` holds;
    // it is asked once per frame, at that turn.
    void EnqueueWhen(std::coroutine_handle<> handle, bool (*ready)(const void*), const void* context) {
        next_.push_back({handle, ready, context});
    }
    // As EnqueueWhen, with the test that `task` has finished or `*cancelled` (unless null) is set.
    void EnqueueWhenDone(std::coroutine_handle<> handle, const detail::TaskStateBase* task, const bool* cancelled) {
        next_.push_back({handle, nullptr, task, cancelled});
    }
    // Safe from any thread; runs on the main thread at the start of the next frame.
    void Post(std::function<void()> action);

    // A handle for posting from any thread that may outlive the scheduler: once the scheduler is
    // gone, Post drops the action on the posting thread and answers false.
    class Poster {
    public:
        Poster() = default;
        bool Post(std::function<void()> action) const;

    private:
        friend class FrameScheduler;
        struct Mailbox;
        explicit Poster(std::weak_ptr<Mailbox> mailbox) : mailbox_(std::move(mailbox)) {}
        std::weak_ptr<Mailbox> mailbox_;
    };
    Poster GetPoster() const { return Poster(mailbox_); }

    using CallbackId = uint64_t;
    // Runs every frame after the continuations, in registration order, until removed.
    CallbackId AddFrameCallback(std::function<void()> callback);
    void RemoveFrameCallback(CallbackId id);

    // The scheduler installed by the innermost Scope; throws when there is none.
    static FrameScheduler& Current() {
        if (installed_ == nullptr) {
            ThrowNoScheduler();
        }
        return *installed_;
    }
    static bool HasCurrent() { return installed_ != nullptr; }

    // Installs the scheduler, and its clock, for the code that runs inside the scope.
    class Scope {
    public:
        explicit Scope(FrameScheduler& scheduler);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameScheduler* previous_;
        Clock::Scope clockScope_;
    };

private:
    [[noreturn]] static void ThrowNoScheduler();
    static inline FrameScheduler* installed_ = nullptr;

    Clock& clock_;
    uint64_t frameCount_ = 0;
    std::vector<detail::FrameWaiter> next_;
    // The buffer the last frame ran from, kept for its capacity.
    std::vector<detail::FrameWaiter> spare_;
    std::shared_ptr<Poster::Mailbox> mailbox_;
    struct Callback {
        CallbackId id;
        // Shared so that a callback removing itself is not destroyed while it runs; null once removed.
        std::shared_ptr<std::function<void()>> callback;
    };
    std::vector<Callback> callbacks_;
    CallbackId nextCallbackId_ = 1;
    // Nesting depth of the callback walk; while it is above zero, removal only clears the entry.
    int walkingCallbacks_ = 0;
};

// The frame yield: always suspends, and resumes in the next frame of the current scheduler.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { FrameScheduler::Current().Enqueue(handle); }
    void await_resume() const noexcept {}
};
inline NextFrameAwaiter NextFrame() { return {}; }

// The frame yield of a coroutine that has nothing to do until `ready()` holds: it resumes in the
// first coming frame in which it does, asked once per frame at the coroutine's turn, so that a
// waiting coroutine costs a frame one test instead of a resumption. `ready` lives in the awaiting
// coroutine's frame while it waits.
template <typename Ready>
struct NextFrameWhenAwaiter {
    Ready ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        FrameScheduler::Current().EnqueueWhen(
            handle, [](const void* self) { return static_cast<const NextFrameWhenAwaiter*>(self)->ready(); }, this);
    }
    void await_resume() const noexcept {}
};
template <typename Ready>
NextFrameWhenAwaiter<Ready> NextFrameWhen(Ready ready) {
    return {std::move(ready)};
}

// The conditional frame yield of a wait for a task or a token: it resumes in the first coming frame
// in which the task has finished or the token is cancelled, asked at its turn without a call. Both
// must outlive the wait, as they do in the awaiting coroutine's frame.
struct NextFrameWhenDoneOrCanceledAwaiter {
    const detail::TaskStateBase* task;
    const bool* cancelled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        FrameScheduler::Current().EnqueueWhenDone(handle, task, cancelled);
    }
    void await_resume() const noexcept {}
};
template <typename T>
NextFrameWhenDoneOrCanceledAwaiter NextFrameWhenDoneOrCanceled(const Task<T>& task, const CancellationToken& ct) {
    return {task.State().get(), ct.CanBeCanceled() ? &ct.State()->cancelled : nullptr};
}

// Finishes at the first frame at which the current clock has passed `delay`; ends cancelled at the
// first frame after `ct` is cancelled (or at once when it already is).
Task<> Delay(TimeSpan delay, CancellationToken ct);
Task<> Delay(TimeSpan delay);

}  // namespace Platform
