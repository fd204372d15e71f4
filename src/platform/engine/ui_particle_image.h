#pragma once

#include <functional>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/runtime/color.h"
#include "platform/runtime/time_span.h"
#include "platform/runtime/vector.h"

namespace Platform {

// A burst of particles at a time after the start of a play.
struct ParticleBurst {
    float Time = 0;
    int Count = 0;
    bool operator==(const ParticleBurst&) const = default;
};

// One live particle, in world space (screen pixels on a UI canvas).
struct UiParticle {
    Vector3 Position;
    float Size = 0;
    Color Tint;
};

// The UI particle-image effect: bursts and a steady emission from the effect's own position,
// drawn as sprites in the place of the effect's object among its canvas's graphics, with its own
// sprite or else that of the image on its object (the picture, not drawn as a still). With the attractor on, every particle ends its life on
// the attractor target. The particles are a function of the time since Play on the frame clock,
// so nothing depends on Update having run.
class UiParticleImage : public ComponentOf<UiParticleImage> {
public:
    // Seconds of emission after Play.
    float Duration = 1;
    // Seconds each particle lives.
    float Lifetime = 1;
    // Particles per second during Duration, besides the bursts.
    float RateOverTime = 0;
    float StartSpeed = 200;
    float StartSize = 24;
    Color StartColor = Color::White();
    std::vector<ParticleBurst> Bursts;
    Ref<Sprite> ParticleSprite;
    bool AttractorEnabled = false;
    Ref<Transform> AttractorTarget;
    bool PlayOnAwake = false;

    UiParticleImage() = default;
    UiParticleImage(const UiParticleImage& other);
    ~UiParticleImage() override;

    void Play();
    // Ends emission; live particles finish their lives.
    void Stop();
    // Removes every particle.
    void Clear();
    // From Play until the last particle has died, unless stopped.
    bool IsPlaying() const;
    int PlayCount() const { return playCount_; }

    // The particles alive now.
    std::vector<UiParticle> Particles() const;

    // Every effect awake or played and not freed, in creation order (the presenter draws them).
    static void ForEachLive(const std::function<void(const UiParticleImage&)>& action);

    void VisitReferences(ReferenceVisitor& visitor) override {
        visitor.Visit(ParticleSprite);
        visitor.Visit(AttractorTarget);
    }

protected:
    void Awake() override;

private:
    void Register();
    float Age() const;
    float EmissionEnd() const;
    std::vector<float> EmissionTimes() const;

    bool playing_ = false;
    bool cleared_ = false;
    TimeSpan startedAt_{};
    // Seconds after the start at which emission stopped early; negative while it runs its course.
    float stoppedAfter_ = -1;
    int playCount_ = 0;
};

}  // namespace Platform
