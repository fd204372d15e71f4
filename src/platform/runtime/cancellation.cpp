/*
 * Runs registered callbacks when a source is cancelled. The source and its tokens share one state,
 * while registrations, timers and linked parents hold it weakly, so none of these keeps it alive.
 * Register adds an entry under an id, Dispose removes it by that id, and Cancel drains whatever is
 * left. Nothing here takes a lock, so a state and its handles belong on one thread.
 */
#include "platform/runtime/cancellation.h"

#include <algorithm>

#include "platform/runtime/frame_scheduler.h"

namespace Platform {

namespace detail {

uint64_t CancellationState::Add(std::function<void()> callback) {
    // Ids start at 1, so the 0 held by an empty registration matches no entry.
    const uint64_t id = nextId++;
    callbacks.push_back({id, std::move(callback)});
    return id;
}

void CancellationState::Remove(uint64_t id) {
    std::erase_if(callbacks, [id](const Entry& e) { return e.id == id; });
}

void CancellationState::Cancel() {
    if (cancelled) {
        return;
    }
    // Set before the callbacks run: a nested Cancel then returns at once, and a Register made by a
    // callback runs directly instead of joining the list being drained.
    cancelled = true;
    auto self = shared_from_this();  // a callback may drop the last outside reference
    // Taken one at a time, so that a callback disposing a registration still waiting keeps it
    // from running; later registrations run at once in Register.
    std::vector<ExceptionPtr> errors;
    while (!callbacks.empty()) {
        // Moved out and popped before the call, because the callback may add or erase entries and
        // so invalidate a reference into the vector.
        Entry entry = std::move(callbacks.back());
        callbacks.pop_back();
        try {
            entry.callback();
        } catch (...) {
            errors.push_back(CaptureCurrentException());
        }
    }
    if (!errors.empty()) {
        throw AggregateException(std::move(errors));
    }
}

}  // namespace detail

void CancellationToken::ThrowCanceled() const { throw OperationCanceledWithTokenException(*this); }

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) {
        return {};
    }
    if (state_->cancelled) {
        // An exception from the callback reaches the caller of Register as it is, not wrapped in
        // an AggregateException.
        callback();
        return {};
    }
    const uint64_t id = state_->Add(std::move(callback));
    return CancellationTokenRegistration(state_, id);
}

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(
    CancellationTokenRegistration&& other) noexcept {
    if (this != &other) {
        // Without this the callback held so far would stay registered with no handle left to
        // remove it.
        Dispose();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void CancellationTokenRegistration::Dispose() {
    if (auto state = state_.lock()) {
        state->Remove(id_);
    }
    state_.reset();
    id_ = 0;
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(state_); }

bool CancellationTokenSource::IsCancellationRequested() const { return state_->cancelled; }

void CancellationTokenSource::Cancel() { state_->Cancel(); }

void CancellationTokenSource::CancelAfter(TimeSpan delay) {
    std::weak_ptr<detail::CancellationState> weak = state_;
    // The state and the delay are parameters, not captures: a coroutine copies its parameters into
    // its frame, while captures would die with the temporary lambda at the end of this statement.
    [](std::weak_ptr<detail::CancellationState> target, TimeSpan wait) -> Task<> {
        co_await Delay(wait);
        if (auto state = target.lock()) {
            state->Cancel();
        }
    }(weak, delay);
}

void CancellationTokenSource::Dispose() { state_->links.clear(); }

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    std::initializer_list<CancellationToken> tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    std::weak_ptr<detail::CancellationState> weak = source.state_;
    for (const auto& token : tokens) {
        if (token.IsCancellationRequested()) {
            // Setting the flag is enough, since the new source has no callbacks yet.
            source.state_->cancelled = true;
            break;
        }
        source.state_->links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) {
                state->Cancel();
            }
        }));
    }
    return source;
}

}  // namespace Platform
