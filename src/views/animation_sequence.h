#pragma once

#include <optional>
#include <vector>

#include "views/engine_animator.h"

namespace Korvel::Views::Engine {

// Whole milliseconds of a delay; a delay that is not a finite non-negative number (a speed or time
// scale of zero, negative or NaN) counts as none.
int ToDelayMilliseconds(float seconds);

// One step of a sequence, authored in the scene.
struct AnimationSequenceStep {
    float StartDelay = 0;
    bool StopAnimation = false;
    bool InvertAnimation = false;
    bool SetToStartValueAtStart = false;
    Platform::Ref<EngineAnimator> Animation;
    bool WaitUntilFinished = false;

    Platform::Ref<EngineAnimator> StepAnimation() const { return Animation; }
    bool WaitUntilAnimationFinished() const { return WaitUntilFinished; }
    bool Stop() const { return StopAnimation; }
    bool Invert() const { return InvertAnimation; }
    bool SetToStartValue() const { return SetToStartValueAtStart; }
    float ScaledStartDelayInSeconds() const;
    int ScaledStartDelayInMilliseconds() const { return ToDelayMilliseconds(ScaledStartDelayInSeconds()); }
};

// Plays other animators as ordered steps, each after its own delay, waited for or left running.
class AnimationSequence final : public Platform::ComponentOf<AnimationSequence, EngineAnimator>,
                                public virtual IAnimationSequence {
public:
    float AnimationSpeedField = 1;
    bool LoopSequence = false;
    bool WaitUntilAllAnimationsFinished = true;
    std::vector<AnimationSequenceStep> Animations;
    float AfterAnimationsDelay = 0;
    std::optional<Platform::CancellationTokenSource> CombinedCTSource;
    std::optional<Platform::CancellationTokenSource> CTSource;

    AnimationSequence() = default;
    // A copy keeps the steps, not the run.
    AnimationSequence(const AnimationSequence& other);

    float AnimationSpeed() const override { return AnimationSpeedField; }
    // Also gives every step's animator the same speed.
    void SetAnimationSpeed(float speed) override;
    // The steps summed as if they ran one after another.
    float ScaledDuration() const override;
    // Always completes with true.
    Platform::Task<bool> Animate(Platform::CancellationToken ct) override;
    // Not supported: logs an error and completes with true.
    Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) override;
    // False when nothing runs; otherwise cancels, waits two frames for the steps to see it, true.
    Platform::Task<bool> CancelAnimation() override;
    void SetToEndValue() override;
    void SetToStartValue() override;

    float ScaledAfterAnimationsDelayInSeconds() const;
    float ScaledAfterAnimationsDelayInMilliseconds() const {
        return ScaledAfterAnimationsDelayInSeconds() * 1000;
    }

    Platform::CancellationToken CreateCombinedCT(Platform::CancellationToken ct);
    Platform::Task<bool> AnimateActual(Platform::CancellationToken ct);
    void ResetCTSources();

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        for (AnimationSequenceStep& step : Animations) {
            visitor.Visit(step.Animation);
        }
    }
};

}  // namespace Korvel::Views::Engine
