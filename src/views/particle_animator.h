#pragma once

#include <optional>

#include "content/engine_animator_wrapper.h"
#include "content/particle_system_wrapper.h"
#include "views/engine_animator.h"

namespace Korvel::Views::Engine {

// Plays an engine particle system once. Its wrapper takes the speed of the moment it is created
// (at wake-up), so later speed changes are only read back, never played.
class ParticleAnimator final : public Platform::ComponentOf<ParticleAnimator, EngineAnimator> {
public:
    float AnimationSpeedField = 1;
    bool StopInsteadOfClearOnCancel = false;
    Platform::Ref<Platform::ParticleSystem> ParticleSystem;
    std::optional<Platform::CancellationTokenSource> CombinedCTSource;
    std::optional<Platform::CancellationTokenSource> CTSource;

    ParticleAnimator() = default;
    ParticleAnimator(const ParticleAnimator& other);

    std::shared_ptr<Services::Engine::IParticleSystem> ParticleWrapper();

    float AnimationSpeed() const override { return AnimationSpeedField; }
    void SetAnimationSpeed(float speed) override { AnimationSpeedField = speed; }
    float ScaledDuration() const override;
    Platform::Task<bool> Animate(Platform::CancellationToken ct) override;
    // Not supported: logs an error and completes with false.
    Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) override;
    Platform::Task<bool> CancelAnimation() override;
    void SetToEndValue() override { ParticleWrapper()->Clear(); }
    void SetToStartValue() override { ParticleWrapper()->Clear(); }

    Platform::CancellationToken CreateCombinedCT(Platform::CancellationToken ct);

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(ParticleSystem); }

protected:
    void OnCreated() override;
};

// Plays one named state of an engine animation state machine; completion is timed, not watched.
class StatechartAnimator final : public Platform::ComponentOf<StatechartAnimator, EngineAnimator> {
public:
    Platform::Ref<Platform::Animator> Animator;
    Platform::String AnimationName;
    std::optional<Platform::CancellationTokenSource> CombinedCTSource;
    std::optional<Platform::CancellationTokenSource> CTSource;

    StatechartAnimator() = default;
    StatechartAnimator(const StatechartAnimator& other);

    std::shared_ptr<Services::Engine::IAnimator> AnimatorWrapper();

    float AnimationSpeed() const override;
    void SetAnimationSpeed(float speed) override;
    float ScaledDuration() const override;
    Platform::Task<bool> Animate(Platform::CancellationToken ct) override;
    // Not supported: logs an error and completes with false.
    Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) override;
    Platform::Task<bool> CancelAnimation() override;
    void SetToEndValue() override { AnimatorWrapper()->SetToEndValue(AnimationName); }
    void SetToStartValue() override { AnimatorWrapper()->SetToStartValue(AnimationName); }

    Platform::CancellationToken CreateCombinedCT(Platform::CancellationToken ct);

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(Animator); }
};

}  // namespace Korvel::Views::Engine
