#pragma once

#include "content/engine_transform_wrappers.h"
#include "platform/engine/particle_system.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Services::Engine {

class IParticleSystem : public virtual IBaseComponent<Platform::ParticleSystem> {
public:
    virtual float AnimationSpeed() const = 0;
    virtual void SetAnimationSpeed(float speed) = 0;
    // Plays for the scaled duration; true once it has passed. Cancelling ends the wait, not the particles.
    virtual Platform::Task<bool> Play(Platform::CancellationToken ct) = 0;
    virtual void Stop() = 0;
    virtual void Clear() = 0;
    virtual float OriginalDurationInSeconds() const = 0;
    // Takes effect on the engine at the next Play.
    virtual void SetDuration(float durationInSeconds) = 0;
    virtual int ScaledDurationInMilliseconds() const = 0;
    virtual bool PlayOnAwake() const = 0;
    virtual void SetPlayOnAwake(bool value) = 0;
    // Original duration / global time scale / animation speed.
    virtual float ScaledDurationInSeconds() const = 0;
};

// A particle system whose play time follows the global animation time scale and its own speed. A
// speed or time scale that is not positive counts as 1 (with a warning, once per wrapper), so
// durations stay finite.
class ParticleSystemWrapper final : public BaseComponentWrapper<Platform::ParticleSystem, IParticleSystem> {
public:
    ParticleSystemWrapper(Platform::Ref<Platform::ParticleSystem> particleSystem, float animationSpeed);

    float AnimationSpeed() const override { return animationSpeed_; }
    void SetAnimationSpeed(float speed) override { animationSpeed_ = speed; }
    Platform::Task<bool> Play(Platform::CancellationToken ct) override;
    void Stop() override { Element->Stop(); }
    void Clear() override { Element->Clear(); }
    float OriginalDurationInSeconds() const override { return originalDuration_; }
    void SetDuration(float durationInSeconds) override { originalDuration_ = durationInSeconds; }
    int ScaledDurationInMilliseconds() const override;
    bool PlayOnAwake() const override { return Element->PlayOnAwake; }
    void SetPlayOnAwake(bool value) override { Element->PlayOnAwake = value; }
    float ScaledDurationInSeconds() const override;

private:
    float animationSpeed_;
    float originalDuration_;
    mutable bool warnedSpeed_ = false;
    mutable bool warnedTimeScale_ = false;
};

}  // namespace Korvel::Services::Engine
