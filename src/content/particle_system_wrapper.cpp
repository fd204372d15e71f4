/*
 * Works out how long a particle system plays from its unscaled duration, the global time scale and
 * its own speed, then starts it and waits that long. The unscaled duration is kept apart from the
 * engine's value, so scaling does not compound from one play to the next.
 */
#include "content/particle_system_wrapper.h"

#include <cmath>
#include <limits>

#include "platform/engine/engine_log.h"
#include "platform/engine/tween_settings.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Services::Engine {

namespace {

// Warns only the first time for each flag, so a read every frame does not flood the log.
float PositiveOrOne(float value, const char* what, bool& warned) {
    // The finite test also turns away infinity, which would pass the comparison and shrink the
    // duration to zero.
    if (std::isfinite(value) && value > 0) {
        return value;
    }
    if (!warned) {
        warned = true;
        Platform::EngineLog::Warning(std::string(what) + " " + std::to_string(value) +
                                     " is not positive; using 1.");
    }
    return 1.0f;
}

}  // namespace

ParticleSystemWrapper::ParticleSystemWrapper(Platform::Ref<Platform::ParticleSystem> particleSystem,
                                             float animationSpeed)
    : BaseComponentWrapper(particleSystem),
      animationSpeed_(animationSpeed),
      originalDuration_(particleSystem->Duration()) {}

// For example, 3 s at time scale 1.5 and speed 2 gives 1 s.
float ParticleSystemWrapper::ScaledDurationInSeconds() const {
    return originalDuration_ /
           PositiveOrOne(Platform::TweenSettings::GlobalTimeScale(), "Global animation time scale",
                         warnedTimeScale_) /
           PositiveOrOne(animationSpeed_, "Particle animation speed", warnedSpeed_);
}

int ParticleSystemWrapper::ScaledDurationInMilliseconds() const {
    const double milliseconds = static_cast<double>(ScaledDurationInSeconds()) * 1000.0;
    if (!std::isfinite(milliseconds) || milliseconds <= 0) {
        return 0;
    }
    // Converting an out-of-range double to int is undefined, so the value is capped first; the
    // cast below drops the fraction.
    if (milliseconds >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(milliseconds);
}

Platform::Task<bool> ParticleSystemWrapper::Play(Platform::CancellationToken ct) {
    Element->SetDuration(ScaledDurationInSeconds());
    Element->Play();
    return WaitThenTrue(Platform::TimeSpan::FromMilliseconds(ScaledDurationInMilliseconds()), ct);
}

}  // namespace Korvel::Services::Engine
