/*
 * Starts animator states and turns their length into a timed wait. Play starts a state,
 * ScaledDuration reads how long layer 0 now lasts, and WaitThenTrue completes the task after that
 * time. The two SetTo methods place a state at one of its ends instead and evaluate it through
 * Pause.
 */
#include "content/engine_animator_wrapper.h"

#include <cmath>

#include "foundation/task_extension.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Services::Engine {

namespace {

Platform::Task<bool> PlayUnderCancel(Platform::Task<bool> play, Platform::CancellationToken ct) {
    co_return co_await Shared::TaskExtension::WithCancel(play, ct, Platform::String("Play"));
}

}  // namespace

float EngineAnimatorWrapper::ScaledDuration() const {
    float speed = Element->Speed;
    // Catches NaN and infinity too. A state of length 2 lasts 4 seconds at speed 0.5, and 2
    // seconds at speed 0, which counts as 1.
    if (!std::isfinite(speed) || speed <= 0) {
        if (!warnedSpeed_) {
            warnedSpeed_ = true;
            Platform::EngineLog::Warning("Animator speed " + std::to_string(speed) +
                                         " is not positive; using 1.");
        }
        speed = 1;
    }
    return Element->GetCurrentAnimatorStateInfo(0).Length / speed;
}

void EngineAnimatorWrapper::SetToStartValue(Platform::String animationName) {
    Element->Play(animationName.Value(), 0, 0.0f);
    Pause();
}

void EngineAnimatorWrapper::SetToEndValue(Platform::String animationName) {
    Element->Play(animationName.Value(), 0, 1.0f);
    Pause();
}

Platform::Task<bool> EngineAnimatorWrapper::Play(Platform::String animationName, float startTime,
                                                 Platform::CancellationToken ct) {
    (void)startTime;
    Element->Play(animationName.Value());
    // The evaluation must come before ScaledDuration, which reads whatever state layer 0 reports
    // at that moment.
    Resume();
    return WaitThenTrue(Platform::TimeSpan::FromSeconds(ScaledDuration()), ct);
}

Platform::Task<bool> EngineAnimatorWrapper::Play(Platform::String animationName,
                                                 Platform::CancellationToken ct) {
    return PlayUnderCancel(Play(std::move(animationName), 0, ct), ct);
}

}  // namespace Korvel::Services::Engine
