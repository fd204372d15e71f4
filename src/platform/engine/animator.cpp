/*
 * Keeps one running time in seconds for the state named last and reports it relative to that
 * state's length. Play picks the state and sets the time, Advance moves it on, and
 * GetCurrentAnimatorStateInfo looks the name up again and divides. Update feeds Advance with the
 * monotonic clock's step since the previous Update.
 */
#include "platform/engine/animator.h"

#include <cmath>

#include "platform/engine/engine_log.h"
#include "platform/runtime/clock.h"

namespace Platform {

const AnimatorState* Animator::Find(const std::string& stateName) const {
    for (const AnimatorState& state : States) {
        if (state.Name == stateName) {
            return &state;
        }
    }
    return nullptr;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    (void)layer;
    const AnimatorState* state = Find(stateName);
    if (state == nullptr) {
        EngineLog::Warning("Animator.Play: State could not be found: " + stateName);
        return;
    }
    const bool samePlaying = playing_ && current_ == stateName;
    current_ = stateName;
    playing_ = true;
    // Minus infinity is caught before the multiplication, which would make the time infinite.
    // Otherwise 0.5 in a state of length 2 sets 1 second.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (!samePlaying) {
            time_ = 0;
        }
    } else if (!std::isnan(normalizedTime)) {
        time_ = normalizedTime * state->Length;
    }
}

void Animator::Advance(float deltaTime) {
    ++evaluations_;
    if (playing_ && std::isfinite(deltaTime)) {
        time_ += deltaTime * Speed;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    (void)layer;
    const AnimatorState* state = Find(current_);
    if (state == nullptr) {
        return {};
    }
    return {state->Name, state->Length, state->Length > 0 ? time_ / state->Length : 0.0f};
}

void Animator::Update() {
    const double now = Clock::Current().Monotonic().TotalSeconds();
    // The first Update only records the clock; without this the whole clock reading would count as
    // one step.
    if (clockStarted_) {
        Advance(static_cast<float>(now - lastClockSeconds_));
    }
    clockStarted_ = true;
    lastClockSeconds_ = now;
}

}  // namespace Platform
