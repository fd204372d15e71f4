#pragma once

#include "content/engine_transform_wrappers.h"
#include "platform/engine/animator.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Services::Engine {

class IAnimator : public virtual IBaseComponent<Platform::Animator> {
public:
    virtual float AnimationSpeed() const = 0;
    virtual void SetAnimationSpeed(float speed) = 0;
    // Length of the state playing on layer 0 divided by the animator's speed, in seconds.
    virtual float ScaledDuration() const = 0;
    virtual void SetToStartValue(Platform::String animationName) = 0;
    virtual void SetToEndValue(Platform::String animationName) = 0;
    virtual void StopPlayback() = 0;
    // Plays the state and completes with true after its scaled duration; `startTime` is not used.
    virtual Platform::Task<bool> Play(Platform::String animationName, float startTime,
                                      Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> Play(Platform::String animationName, Platform::CancellationToken ct) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// The animator wrapper. Pause and Resume evaluate the animator with a zero time step; a speed that
// is not positive counts as 1 for the duration (with a warning, once per wrapper), so waits stay
// finite.
class EngineAnimatorWrapper final : public BaseComponentWrapper<Platform::Animator, IAnimator> {
public:
    explicit EngineAnimatorWrapper(Platform::Ref<Platform::Animator> animator)
        : BaseComponentWrapper(animator) {}

    float AnimationSpeed() const override { return Element->Speed; }
    void SetAnimationSpeed(float speed) override { Element->Speed = speed; }
    float ScaledDuration() const override;
    void SetToStartValue(Platform::String animationName) override;
    void SetToEndValue(Platform::String animationName) override;
    void StopPlayback() override { Element->StopPlayback(); }
    Platform::Task<bool> Play(Platform::String animationName, float startTime,
                              Platform::CancellationToken ct) override;
    Platform::Task<bool> Play(Platform::String animationName, Platform::CancellationToken ct) override;
    void Pause() override { Element->Advance(0); }
    void Resume() override { Element->Advance(0); }

private:
    mutable bool warnedSpeed_ = false;
};

}  // namespace Korvel::Services::Engine
