#include "platform/runtime/frame_scheduler.h"

#include <algorithm>

#include "platform/runtime/cancellation.h"

namespace Platform {

// What other threads post; it outlives the scheduler for as long as a poster holds it, closed.
struct FrameScheduler::Poster::Mailbox {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    bool closed = false;
};

FrameScheduler::FrameScheduler(Clock& clock) : clock_(clock), mailbox_(std::make_shared<Poster::Mailbox>()) {}

FrameScheduler::~FrameScheduler() {
    std::vector<std::function<void()>> unrun;
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->closed = true;
        unrun.swap(mailbox_->posted);
    }
    unrun.clear();
    // Waiters that will never see another frame are torn down, not leaked.
    std::vector<std::coroutine_handle<>> abandoned;
    for (const detail::FrameWaiter& waiter : std::exchange(next_, {})) {
        abandoned.push_back(waiter.handle);
    }
    detail::DestroyAbandoned(std::move(abandoned));
}

bool FrameScheduler::Poster::Post(std::function<void()> action) const {
    const std::shared_ptr<Mailbox> mailbox = mailbox_.lock();
    if (!mailbox) {
        return false;
    }
    std::lock_guard lock(mailbox->mutex);
    if (mailbox->closed) {
        return false;
    }
    mailbox->posted.push_back(std::move(action));
    return true;
}

void FrameScheduler::RunFrame() {
    ++frameCount_;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(mailbox_->mutex);
        posted.swap(mailbox_->posted);
    }
    for (auto& action : posted) {
        action();
    }

    // The frame runs from a local list: a waiter may even run a frame of its own meanwhile.
    std::vector<detail::FrameWaiter> frame = std::move(next_);
    next_ = std::move(spare_);
    next_.clear();
    detail::ResumeFrame(frame, next_);
    frame.clear();
    spare_ = std::move(frame);

    // A callback may remove itself or others, or add more, while the list is walked: entries keep
    // their places until the walk ends, and those added during it first run in the next frame.
    struct Walk {
        FrameScheduler& scheduler;
        explicit Walk(FrameScheduler& s) : scheduler(s) { ++scheduler.walkingCallbacks_; }
        ~Walk() {
            if (--scheduler.walkingCallbacks_ == 0) {
                std::erase_if(scheduler.callbacks_, [](const Callback& c) { return c.callback == nullptr; });
            }
        }
    } walk(*this);
    const size_t count = callbacks_.size();
    for (size_t i = 0; i < count; ++i) {
        if (const std::shared_ptr<std::function<void()>> callback = callbacks_[i].callback) {
            (*callback)();
        }
    }
}

void FrameScheduler::Post(std::function<void()> action) {
    GetPoster().Post(std::move(action));
}

FrameScheduler::CallbackId FrameScheduler::AddFrameCallback(std::function<void()> callback) {
    const CallbackId id = nextCallbackId_++;
    callbacks_.push_back({id, std::make_shared<std::function<void()>>(std::move(callback))});
    return id;
}

void FrameScheduler::RemoveFrameCallback(CallbackId id) {
    if (walkingCallbacks_ > 0) {
        for (auto& c : callbacks_) {
            if (c.id == id) {
                c.callback = nullptr;
            }
        }
        return;
    }
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
}

void FrameScheduler::ThrowNoScheduler() {
    throw InvalidOperationException("No frame scheduler is running on this thread.");
}

FrameScheduler::Scope::Scope(FrameScheduler& scheduler)
    : previous_(installed_), clockScope_(scheduler.GetClock()) {
    installed_ = &scheduler;
}

FrameScheduler::Scope::~Scope() { installed_ = previous_; }

Task<> Delay(TimeSpan delay, CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    const TimeSpan deadline = Clock::Current().Monotonic() + delay;
    while (Clock::Current().Monotonic() < deadline) {
        co_await NextFrame();
        ct.ThrowIfCancellationRequested();
    }
}

Task<> Delay(TimeSpan delay) { return Delay(delay, CancellationToken::None()); }

}  // namespace Platform
