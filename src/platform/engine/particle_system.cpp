/*
 * Playback state comes from the clock: Play stores a start time, and Time and IsPlaying work from
 * it on each call, with no per-frame update.
 */
#include "platform/engine/particle_system.h"

#include "platform/runtime/clock.h"

namespace Platform {

void ParticleSystem::Play() {
    playing_ = true;
    startedAt_ = Clock::Current().Monotonic();
    ++playCount_;
    particleCount_ = 1;
}

float ParticleSystem::Time() const {
    return playing_ ? static_cast<float>((Clock::Current().Monotonic() - startedAt_).TotalSeconds()) : 0.0f;
}

bool ParticleSystem::IsPlaying() const {
    return playing_ && (Loop || Time() < duration_);
}

}  // namespace Platform
