#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/runtime/exception.h"
#include "platform/runtime/time_span.h"

namespace Platform {

namespace detail {
class CancellationState;
}

class CancellationTokenRegistration;

// Tells whether cancellation was requested of its source. The default token can never be cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}

    static CancellationToken None() { return {}; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    bool IsCancellationRequested() const;
    // Raises an OperationCanceledException carrying this token when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    // Runs the callback when the token is cancelled (at once when it already is). The callback is
    // removed when the returned registration is disposed or destroyed.
    [[nodiscard]] CancellationTokenRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& other) const { return state_ == other.state_; }
    const std::shared_ptr<detail::CancellationState>& State() const { return state_; }

private:
    [[noreturn]] void ThrowCanceled() const;

    std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id)
        : state_(std::move(state)), id_(id) {}
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration() { Dispose(); }

    void Dispose();

private:
    std::weak_ptr<detail::CancellationState> state_;
    uint64_t id_ = 0;
};

namespace detail {

// What a source and its tokens share. Defined here so that asking a token costs no call: frame-polled
// waits ask every frame.
class CancellationState : public std::enable_shared_from_this<CancellationState> {
public:
    bool cancelled = false;
    uint64_t nextId = 1;
    struct Entry {
        uint64_t id;
        std::function<void()> callback;
    };
    std::vector<Entry> callbacks;
    // Registrations on the tokens this source is linked to.
    std::vector<CancellationTokenRegistration> links;

    uint64_t Add(std::function<void()> callback);
    void Remove(uint64_t id);
    void Cancel();
};

}  // namespace detail

inline bool CancellationToken::IsCancellationRequested() const { return state_ && state_->cancelled; }

inline void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) {
        ThrowCanceled();
    }
}

// The owner side of cancellation. Copies share one source.
class CancellationTokenSource {
public:
    CancellationTokenSource();

    CancellationToken Token() const;
    bool IsCancellationRequested() const;
    // Marks the source cancelled and runs the registered callbacks, newest first. Errors of the
    // callbacks are gathered into one AggregateException raised after all of them ran.
    void Cancel();
    // Cancels at the first frame of the current scheduler after `delay` has passed on its clock.
    void CancelAfter(TimeSpan delay);
    // Unlinks from the parent tokens; the token stays readable.
    void Dispose();

    // A source that is cancelled with itself or with any of the given tokens.
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

private:
    std::shared_ptr<detail::CancellationState> state_;
};

// The cancellation error for a token; keeps the token so handlers can tell whose it was.
class OperationCanceledWithTokenException : public OperationCanceledException {
public:
    explicit OperationCanceledWithTokenException(CancellationToken token)
        : OperationCanceledException("The operation was canceled."), token_(std::move(token)) {}
    const CancellationToken& Token() const { return token_; }
    ExceptionPtr Clone() const override { return std::make_shared<OperationCanceledWithTokenException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }

private:
    CancellationToken token_;
};

}  // namespace Platform
