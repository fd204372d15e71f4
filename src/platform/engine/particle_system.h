#pragma once

#include "platform/engine/component.h"
#include "platform/runtime/time_span.h"

namespace Platform {

// A particle system: plays for its main duration (or until stopped, when looping), measured on the
// clock of the current frame scheduler.
class ParticleSystem : public ComponentOf<ParticleSystem, Component> {
public:
    // Main module, seconds.
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool Loop = false;
    bool PlayOnAwake = false;

    void Play();
    void Stop() { playing_ = false; }
    void Clear() { particleCount_ = 0; }
    // Playing from Play until the duration has passed (for ever when looping) or Stop.
    bool IsPlaying() const;
    // Seconds since Play.
    float Time() const;
    int PlayCount() const { return playCount_; }
    int ParticleCount() const { return IsPlaying() ? particleCount_ : 0; }

protected:
    void Awake() override {
        if (PlayOnAwake) {
            Play();
        }
    }

private:
    float duration_ = 5;
    bool playing_ = false;
    TimeSpan startedAt_{};
    int playCount_ = 0;
    int particleCount_ = 0;
};

}  // namespace Platform
