#include "platform/engine/tweener.h"

#include <cmath>

#include "platform/engine/tween_settings.h"

namespace Platform {

namespace {

// A non-positive or non-finite scale would stall or overflow every tween; it counts as 1.
float EffectiveScale() {
    const float scale = TweenSettings::GlobalTimeScale();
    return (std::isfinite(scale) && scale > 0.0f) ? scale : 1.0f;
}

}  // namespace

float EvaluateEase(TweenEase ease, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::InQuad:
            return t * t;
        case TweenEase::OutQuad:
            return t * (2.0f - t);
        case TweenEase::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case TweenEase::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tween::Tween(Setter setter, float from, float to, float duration)
    : setter_(std::move(setter)),
      from_(from),
      to_(to),
      duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0f) {}

// While attached, the scheduler's callback holds the tween, so it only dies attached when the
// scheduler drops its callbacks; it must not reach back into that scheduler then.
Tween::~Tween() = default;

std::shared_ptr<Tween> Tween::To(Setter setter, float from, float to, float durationSeconds) {
    std::shared_ptr<Tween> tween(new Tween(std::move(setter), from, to, durationSeconds));
    tween->Start();
    return tween;
}

void Tween::Start() {
    Apply(0.0f);
    if (!FrameScheduler::HasCurrent()) {
        // Without a frame loop nothing would ever advance it: end at once.
        Step(duration_);
        return;
    }
    scheduler_ = &FrameScheduler::Current();
    Attach();
}

void Tween::Attach() {
    if (scheduler_ == nullptr || callbackId_ != 0) {
        return;
    }
    lastTime_ = scheduler_->GetClock().Monotonic();
    // The callback holds the tween, so a tween nobody keeps still plays to its end.
    std::shared_ptr<Tween> self = shared_from_this();
    callbackId_ = scheduler_->AddFrameCallback([self]() {
        const TimeSpan now = self->scheduler_->GetClock().Monotonic();
        const float delta = static_cast<float>((now - self->lastTime_).TotalSeconds());
        self->lastTime_ = now;
        self->Step(delta * EffectiveScale());
    });
}

Tween& Tween::SetEase(TweenEase ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    loops_ = loops == 0 ? 1 : loops;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> onComplete) {
    onComplete_ = std::move(onComplete);
    return *this;
}

void Tween::Pause() {
    playing_ = false;
}
void Tween::Play() {
    if (!killed_ && !complete_) {
        playing_ = true;
    }
}

void Tween::Restart() {
    if (killed_) {
        return;
    }
    elapsed_ = 0.0f;
    loopsDone_ = 0;
    complete_ = false;
    playing_ = true;
    Apply(0.0f);
    Attach();
}

void Tween::Apply(float t) {
    if (setter_) {
        const float eased = EvaluateEase(ease_, t);
        setter_(from_ + (to_ - from_) * eased);
    }
}

void Tween::Step(float deltaSeconds) {
    if (killed_ || !playing_ || complete_) {
        return;
    }
    elapsed_ += deltaSeconds;
    while (duration_ <= 0.0f || elapsed_ >= duration_) {
        ++loopsDone_;
        if (loops_ > 0 && loopsDone_ >= loops_) {
            elapsed_ = duration_;
            Apply(1.0f);
            Finish();
            return;
        }
        if (duration_ <= 0.0f) {
            // A zero-length endless loop would spin this frame forever.
            Apply(1.0f);
            return;
        }
        elapsed_ -= duration_;
    }
    Apply(elapsed_ / duration_);
}

void Tween::Finish() {
    complete_ = true;
    playing_ = false;
    std::function<void()> onComplete = onComplete_;
    if (onComplete) {
        onComplete();
    }
    if (autoKill_) {
        Kill(false);
    } else {
        // Kept at its end value, off the frame loop until restarted.
        if (scheduler_ != nullptr && callbackId_ != 0) {
            scheduler_->RemoveFrameCallback(callbackId_);
        }
        callbackId_ = 0;
        done_.TrySetResult();
    }
}

void Tween::Kill(bool complete) {
    if (killed_) {
        return;
    }
    if (complete && !complete_) {
        complete_ = true;
        elapsed_ = duration_;
        Apply(1.0f);
        if (onComplete_) {
            onComplete_();
        }
    }
    killed_ = true;
    playing_ = false;
    Detach();
    done_.TrySetResult();
}

void Tween::Detach() {
    if (scheduler_ != nullptr && callbackId_ != 0) {
        scheduler_->RemoveFrameCallback(callbackId_);
    }
    callbackId_ = 0;
}

}  // namespace Platform
