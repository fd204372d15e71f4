/*
 * Computes particles on demand instead of simulating them: Play records a start time, and
 * Particles rebuilds the emission times and places each particle by its age. Stop and Clear only
 * change the state those calculations read, so the result depends on the clock, the effect's
 * settings and the current positions of its transform and target. A shared registry of weak
 * pointers lets ForEachLive reach the effects without keeping them alive; Awake and Play both
 * enter the effect there.
 */
#include "platform/engine/ui_particle_image.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/engine/scene_object.h"
#include "platform/runtime/clock.h"

namespace Platform {

namespace {

// Creation order; entries of freed effects are pruned as they are met.
std::vector<std::weak_ptr<Object>>& Registry() {
    static std::vector<std::weak_ptr<Object>> registry;
    return registry;
}

// Burst counts and emission rates from data are bounded so a bad template cannot exhaust memory.
constexpr int MaxParticles = 10'000;

}  // namespace

// Copies the settings but not the playback state, so a copy starts unplayed, with a play count of
// 0, and is not in the registry until its own Awake or Play.
UiParticleImage::UiParticleImage(const UiParticleImage& other)
    : ComponentOf(other),
      Duration(other.Duration),
      Lifetime(other.Lifetime),
      RateOverTime(other.RateOverTime),
      StartSpeed(other.StartSpeed),
      StartSize(other.StartSize),
      StartColor(other.StartColor),
      Bursts(other.Bursts),
      ParticleSprite(other.ParticleSprite),
      AttractorEnabled(other.AttractorEnabled),
      AttractorTarget(other.AttractorTarget),
      PlayOnAwake(other.PlayOnAwake) {}

UiParticleImage::~UiParticleImage() = default;

void UiParticleImage::Awake() {
    // Known from the start, not only once played: the presenter draws no still of the effect's picture.
    Register();
    if (PlayOnAwake) {
        Play();
    }
}

void UiParticleImage::Play() {
    playing_ = true;
    cleared_ = false;
    // A negative value means not stopped; resetting it lets a replay run its full emission again.
    stoppedAfter_ = -1;
    startedAt_ = Clock::Current().Monotonic();
    ++playCount_;
    Register();
}

void UiParticleImage::Register() {
    auto& registry = Registry();
    // Expired entries go first, so the search below compares self with live objects only and a
    // second call adds no duplicate.
    std::erase_if(registry, [](const std::weak_ptr<Object>& entry) { return entry.expired(); });
    const std::shared_ptr<Object> self = shared_from_this();
    if (std::none_of(registry.begin(), registry.end(),
                     [&](const std::weak_ptr<Object>& entry) { return entry.lock() == self; })) {
        registry.push_back(self);
    }
}

void UiParticleImage::Stop() {
    // Only the first Stop of a play counts; a later one would otherwise move the cut-off forward.
    // The minimum keeps a stop after emission has finished from exceeding its natural end.
    if (playing_ && stoppedAfter_ < 0) {
        stoppedAfter_ = std::min(Age(), EmissionEnd());
    }
}

void UiParticleImage::Clear() {
    // Hides the particles until the next Play resets the flag; the start time and playing_ stay as
    // they are.
    cleared_ = true;
}

float UiParticleImage::Age() const {
    return static_cast<float>((Clock::Current().Monotonic() - startedAt_).TotalSeconds());
}

// The end is the later of Duration and the last finite burst time, cut short by a stop. With
// Duration 1 and a burst at 1.5 it is 1.5, or 0.4 after a stop at 0.4.
float UiParticleImage::EmissionEnd() const {
    float end = std::isfinite(Duration) ? std::max(Duration, 0.0F) : 0.0F;
    for (const ParticleBurst& burst : Bursts) {
        if (std::isfinite(burst.Time)) {
            end = std::max(end, burst.Time);
        }
    }
    return stoppedAfter_ >= 0 ? std::min(end, stoppedAfter_) : end;
}

std::vector<float> UiParticleImage::EmissionTimes() const {
    std::vector<float> times;
    const float end = EmissionEnd();
    for (const ParticleBurst& burst : Bursts) {
        if (!std::isfinite(burst.Time) || burst.Time < 0 || burst.Time > end) {
            continue;
        }
        // Bursts share one budget and are added before the steady emission, which gets only what
        // they leave.
        const int count = std::clamp(burst.Count, 0, MaxParticles - static_cast<int>(times.size()));
        times.insert(times.end(), static_cast<size_t>(count), burst.Time);
    }
    if (RateOverTime > 0 && std::isfinite(RateOverTime)) {
        // A late burst extends the end but not the steady emission, hence the second limit.
        // Duration 1 at a rate of 4 gives 0, 0.25, 0.5 and 0.75; the end itself is excluded.
        const float duration = std::min(std::isfinite(Duration) ? Duration : 0.0F, end);
        for (float t = 0; t < duration && times.size() < static_cast<size_t>(MaxParticles);
             t += 1.0F / RateOverTime) {
            times.push_back(t);
        }
    }
    return times;
}

bool UiParticleImage::IsPlaying() const {
    // A stopped effect reports false at once, though Particles may still return those finishing
    // their lives.
    if (!playing_ || cleared_ || stoppedAfter_ >= 0) {
        return false;
    }
    const float lifetime = std::isfinite(Lifetime) ? std::max(Lifetime, 0.0F) : 0.0F;
    return Age() < EmissionEnd() + lifetime;
}

std::vector<UiParticle> UiParticleImage::Particles() const {
    std::vector<UiParticle> particles;
    // The negated comparison also rejects a NaN lifetime, so the divisions by Lifetime below are
    // well defined.
    if (!playing_ || cleared_ || !(Lifetime > 0) || !std::isfinite(Lifetime)) {
        return particles;
    }
    const float age = Age();
    const Vector3 origin = GetTransform().Position();
    const bool attracted = AttractorEnabled && AttractorTarget;
    const Vector3 target = attracted ? AttractorTarget->Position() : origin;
    const std::vector<float> times = EmissionTimes();
    for (size_t i = 0; i < times.size(); ++i) {
        const float life = age - times[i];
        if (life < 0 || life >= Lifetime) {
            continue;
        }
        // Spread the particles evenly around the origin; the golden angle keeps bursts of any size even.
        const float angle = static_cast<float>(i) * 2.39996323F;
        const Vector3 direction(std::cos(angle), std::sin(angle), 0);
        Vector3 position = origin + direction * (StartSpeed * life);
        if (attracted) {
            // The squared share of life makes the pull weak at first and complete at the end: at
            // half life a particle is moved a quarter of the way from its free path to the target.
            const float pull = (life / Lifetime) * (life / Lifetime);
            position = position + (target - position) * pull;
        }
        particles.push_back(UiParticle{position, StartSize, StartColor});
    }
    return particles;
}

void UiParticleImage::ForEachLive(const std::function<void(const UiParticleImage&)>& action) {
    auto& registry = Registry();
    std::erase_if(registry, [](const std::weak_ptr<Object>& entry) {
        const std::shared_ptr<Object> object = entry.lock();
        return !object || object->IsFreed();
    });
    // Iterating over a copy lets the action play or register effects, which changes the registry,
    // without invalidating this loop.
    const std::vector<std::weak_ptr<Object>> snapshot = registry;
    for (const auto& entry : snapshot) {
        // The static cast holds because Register is the only place that adds entries, and it adds
        // UiParticleImage objects.
        if (const auto object = std::static_pointer_cast<UiParticleImage>(entry.lock())) {
            if (!object->IsFreed() && object->IsActiveAndEnabled()) {
                action(*object);
            }
        }
    }
}

}  // namespace Platform
