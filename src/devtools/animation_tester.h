#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "views/animation_sequence.h"
#include "views/engine_animator.h"

// A scene script for trying out animations: plays its animators and sequences together, forwards
// or backwards, under one cancellation source with a time-out, and puts them back to their start.
namespace Korvel::Views::Engine::Views::Engine::Quellmark::Utility {

class AnimationTester final : public Platform::ComponentOf<AnimationTester, Platform::Behaviour> {
public:
    using Animated = std::function<Platform::Task<bool>(IEngineAnimator&, Platform::CancellationToken)>;

    static constexpr Platform::TimeSpan DefaultTimeout = Platform::TimeSpan(5 * Platform::TimeSpan::TicksPerSecond);

    std::vector<Platform::Ref<Korvel::Views::Engine::EngineAnimator>> Animators;
    std::vector<Platform::Ref<Korvel::Views::Engine::AnimationSequence>> AnimationSequences;

    // Direction 1 plays forwards, any other value backwards. Cancels the play before it.
    void PlayAnimations(int direction);
    // Cancels the play and sets every animator and sequence to its start value.
    void ResetAnimations();
    // Advances once per frame until the task is done or has failed, or the time-out (5 s when zero)
    // has passed, which cancels the current play.
    Platform::Task<> ToEnumerator(Platform::UntypedTask task, Platform::TimeSpan customTimeout, std::string caller);

    // The current play's routine, for whoever wants to know when it has ended.
    const Platform::Task<>& PlayRoutine() const { return routine_; }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

protected:
    void OnApplicationQuit() override;

private:
    Platform::Task<> PlayRun();

    std::optional<Platform::CancellationTokenSource> cts;
    Animated Animator;
    Platform::Task<> routine_;
};

}  // namespace Korvel::Views::Engine::Views::Engine::Quellmark::Utility
