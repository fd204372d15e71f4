#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/exception.h"

namespace Platform {

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

namespace detail {

// Destroys coroutine frames that can never be resumed again (what they wait for was abandoned).
// Iterative, so tearing down a long chain of waiters cannot overflow the stack.
void DestroyAbandoned(std::vector<std::coroutine_handle<>> handles);

// Resumes coroutines through one trampoline per thread: called from outside any resumption it runs
// them, and everything they complete in turn, before returning; called while a coroutine is running,
// it queues them to run as soon as that coroutine suspends or ends. Long chains of synchronous
// completions therefore never deepen the stack, whatever the compiler does with tail calls.
void Resume(std::coroutine_handle<> handle);
void ResumeAll(const std::vector<std::coroutine_handle<>>& handles);

class TaskStateBase;

// A coroutine waiting for a frame. One with a `ready` test has nothing to do until it holds: at its
// turn in a frame it is only asked, and queued again without being resumed while it answers false.
// One waiting for a task or a token (no test, `context` the task's state, `cancelled` the token's
// flag or null) is asked the same way without a call, since hundreds of them wait in every frame.
struct FrameWaiter {
    std::coroutine_handle<> handle;
    bool (*ready)(const void*) = nullptr;
    const void* context = nullptr;
    const bool* cancelled = nullptr;
};

// Runs a frame's waiters in order through the trampoline; those whose test answers false go to
// `again` at their turn, where they would have queued themselves. What they complete runs after them.
void ResumeFrame(const std::vector<FrameWaiter>& waiters, std::vector<FrameWaiter>& again);

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase() { Abandon(); }

    TaskStatus Status() const { return status_; }
    bool IsCompleted() const { return status_ != TaskStatus::Running; }
    bool IsFaulted() const { return status_ == TaskStatus::Faulted; }
    bool IsCanceled() const { return status_ == TaskStatus::Canceled; }
    bool IsCompletedSuccessfully() const { return status_ == TaskStatus::RanToCompletion; }
    const std::shared_ptr<const AggregateException>& Fault() const { return fault_; }

    void AddContinuation(std::coroutine_handle<> handle) { continuations_.push_back(handle); }

    // Marks the outcome; the caller then resumes the returned waiters.
    std::vector<std::coroutine_handle<>> MarkFaulted(std::shared_ptr<const AggregateException> fault) {
        status_ = TaskStatus::Faulted;
        fault_ = std::move(fault);
        return std::exchange(continuations_, {});
    }
    std::vector<std::coroutine_handle<>> MarkCanceled(ExceptionPtr cancellation) {
        status_ = TaskStatus::Canceled;
        cancellation_ = std::move(cancellation);
        return std::exchange(continuations_, {});
    }
    std::vector<std::coroutine_handle<>> MarkSucceeded() {
        status_ = TaskStatus::RanToCompletion;
        return std::exchange(continuations_, {});
    }

    // The producer is gone without an outcome: nobody can ever resume the waiters.
    void Abandon() {
        if (!continuations_.empty()) {
            DestroyAbandoned(std::exchange(continuations_, {}));
        }
    }

    // What `co_await` raises: the first inner error of a fault, the cancellation error.
    [[noreturn]] void ThrowForAwait() const;
    // What reading Result raises: the aggregate, or an aggregate of one task-cancelled error.
    [[noreturn]] void ThrowForResult() const;
    // Sorts an error that ended a task body into a fault or a cancellation.
    std::vector<std::coroutine_handle<>> CompleteWithError(ExceptionPtr error);

private:
    TaskStatus status_ = TaskStatus::Running;
    std::shared_ptr<const AggregateException> fault_;
    ExceptionPtr cancellation_;
    std::vector<std::coroutine_handle<>> continuations_;
};

template <typename T>
class TaskState final : public TaskStateBase {
public:
    std::optional<T> value;
};

template <>
class TaskState<void> final : public TaskStateBase {};

template <typename T>
class TaskPromise;

}  // namespace detail

// An eagerly started, shared asynchronous operation, like a C# Task: copies share one state, any
// number of coroutines may await it, and the work goes on when every handle is dropped.
template <typename T = void>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T;

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_->Status(); }
    bool IsCompleted() const { return state_->IsCompleted(); }
    bool IsFaulted() const { return state_->IsFaulted(); }
    bool IsCanceled() const { return state_->IsCanceled(); }
    bool IsCompletedSuccessfully() const { return state_->IsCompletedSuccessfully(); }
    // The aggregate of a faulted task, else null.
    std::shared_ptr<const AggregateException> Exception() const { return state_->Fault(); }

    // The result of a finished task; throws the aggregate for a fault or cancellation, and an
    // InvalidOperationException while running (nothing here blocks).
    decltype(auto) Result() const {
        if (!state_->IsCompletedSuccessfully()) {
            if (!state_->IsCompleted()) {
                throw InvalidOperationException("The task has not completed.");
            }
            state_->ThrowForResult();
        }
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(*state_->value);
        }
    }
    void Wait() const { Result(); }

    static Task FromException(ExceptionPtr error);
    static Task FromCanceled();
    // Already finished with the result type's default value (nothing for Task<>).
    static Task FromDefault();

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const noexcept { return state->IsCompleted(); }
        void await_suspend(std::coroutine_handle<> handle) { state->AddContinuation(handle); }
        T await_resume() const {
            if (!state->IsCompletedSuccessfully()) {
                state->ThrowForAwait();
            }
            if constexpr (!std::is_void_v<T>) {
                return *state->value;
            }
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }
    bool operator==(const Task& other) const { return state_ == other.state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {

template <typename T>
class TaskPromiseBase {
public:
    TaskPromiseBase() : state_(std::make_shared<TaskState<T>>()) {}
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() {
        // Destroyed before finishing: the frame was torn down as abandoned.
        if (!state_->IsCompleted()) {
            state_->Abandon();
        }
    }

    Task<T> get_return_object() { return Task<T>(state_); }
    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> self) noexcept {
            std::vector<std::coroutine_handle<>> waiters = std::move(self.promise().completed_);
            self.destroy();
            if (!waiters.empty()) {
                ResumeAll(std::move(waiters));
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() { completed_ = state_->CompleteWithError(CaptureCurrentException()); }

protected:
    std::shared_ptr<TaskState<T>> state_;
    std::vector<std::coroutine_handle<>> completed_;
};

template <typename T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    template <typename U>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) {
        this->state_->value.emplace(std::forward<U>(value));
        this->completed_ = this->state_->MarkSucceeded();
    }
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    void return_void() { completed_ = state_->MarkSucceeded(); }
};

}  // namespace detail

// The producer side of a task, like C#'s TaskCompletionSource. Copies share the task; when the last
// copy goes without an outcome, the waiters are torn down rather than left hanging forever.
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : producer_(std::make_shared<Producer>()) {}

    Task<T> GetTask() const { return Task<T>(producer_->state); }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        auto& state = producer_->state;
        if (state->IsCompleted()) {
            return false;
        }
        state->value.emplace(std::move(value));
        detail::ResumeAll(state->MarkSucceeded());
        return true;
    }
    template <typename U = T>
        requires std::is_void_v<U>
    bool TrySetResult() {
        auto& state = producer_->state;
        if (state->IsCompleted()) {
            return false;
        }
        detail::ResumeAll(state->MarkSucceeded());
        return true;
    }
    bool TrySetException(ExceptionPtr error) {
        return TrySetExceptions(std::vector<ExceptionPtr>{std::move(error)});
    }
    bool TrySetExceptions(std::vector<ExceptionPtr> errors) {
        auto& state = producer_->state;
        if (state->IsCompleted()) {
            return false;
        }
        detail::ResumeAll(state->MarkFaulted(std::make_shared<AggregateException>(std::move(errors))));
        return true;
    }
    bool TrySetCanceled(ExceptionPtr cancellation = std::make_shared<TaskCanceledException>()) {
        auto& state = producer_->state;
        if (state->IsCompleted()) {
            return false;
        }
        detail::ResumeAll(state->MarkCanceled(std::move(cancellation)));
        return true;
    }

    template <typename... Args>
    void SetResult(Args&&... args) {
        if (!TrySetResult(std::forward<Args>(args)...)) {
            throw InvalidOperationException(
                "An attempt was made to transition a task to a final state when it had already "
                "completed.");
        }
    }

private:
    struct Producer {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        ~Producer() {
            if (!state->IsCompleted()) {
                state->Abandon();
            }
        }
    };
    std::shared_ptr<Producer> producer_;
};

template <typename T>
Task<T> Task<T>::FromException(ExceptionPtr error) {
    TaskCompletionSource<T> source;
    source.TrySetException(std::move(error));
    return source.GetTask();
}

template <typename T>
Task<T> Task<T>::FromCanceled() {
    TaskCompletionSource<T> source;
    source.TrySetCanceled();
    return source.GetTask();
}

template <typename T>
Task<std::decay_t<T>> FromResult(T&& value) {
    TaskCompletionSource<std::decay_t<T>> source;
    source.TrySetResult(std::forward<T>(value));
    return source.GetTask();
}

Task<> CompletedTask();

namespace detail {
// A handle that does not own its state: the state must outlive every copy.
template <typename T>
Task<T> Unowned(TaskState<T>* state) {
    return Task<T>(std::shared_ptr<TaskState<T>>(std::shared_ptr<void>(), state));
}
}  // namespace detail

// A finished task for a hot path that answers with the same one on every call: its state is never
// freed, so copying the task or dropping a copy costs no reference count. Make it once and keep it.
template <typename T>
Task<std::decay_t<T>> PermanentFromResult(T&& value) {
    auto* state = new detail::TaskState<std::decay_t<T>>();
    state->value.emplace(std::forward<T>(value));
    (void)state->MarkSucceeded();
    return detail::Unowned(state);
}
Task<> PermanentCompletedTask();

template <typename T>
Task<T> Task<T>::FromDefault() {
    TaskCompletionSource<T> source;
    if constexpr (std::is_void_v<T>) {
        source.TrySetResult();
    } else {
        source.TrySetResult(T{});
    }
    return source.GetTask();
}

// A read-only view of any task's state, for operations over lists of tasks of mixed result types.
class UntypedTask {
public:
    template <typename T>
    UntypedTask(const Task<T>& task) : state_(task.State()) {}  // NOLINT: converts like a base class

    TaskStatus Status() const { return state_->Status(); }
    bool IsCompleted() const { return state_->IsCompleted(); }
    bool IsFaulted() const { return state_->IsFaulted(); }
    bool IsCanceled() const { return state_->IsCanceled(); }
    bool IsCompletedSuccessfully() const { return state_->IsCompletedSuccessfully(); }
    std::shared_ptr<const AggregateException> Exception() const { return state_->Fault(); }

private:
    std::shared_ptr<detail::TaskStateBase> state_;
};

}  // namespace Platform
