#pragma once

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace Platform {

// One key of a curve: the value at a time with the slopes arriving at it and leaving it.
struct Keyframe {
    float Time = 0;
    float Value = 0;
    float InTangent = 0;
    float OutTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

// How a curve answers outside its first and last key.
enum class WrapMode { Clamp, Loop, PingPong };

// A keyframed curve evaluated with cubic Hermite segments between the keys, as the engine's
// animation curves are. An infinite tangent makes its segment a step. An empty curve answers 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends, the ease-in-out shape.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // A non-finite time answers the value at the first key.
    float Evaluate(float time) const {
        // Two keys and a time between them, the shape of nearly every animation: no search, and
        // the very same segment arithmetic as the general path.
        if (keys_.size() == 2 && std::isfinite(time) && time >= keys_[0].Time && time < keys_[1].Time) {
            return Segment(keys_[0], keys_[1], time);
        }
        return EvaluateSearched(time);
    }

    const std::vector<Keyframe>& Keys() const { return keys_; }
    // Keeps the keys sorted by time.
    void AddKey(Keyframe key);

    WrapMode PreWrapMode = WrapMode::Clamp;
    WrapMode PostWrapMode = WrapMode::Clamp;

    // Prefab form: {"Keys": [[time, value, inTangent, outTangent], ...] or objects with "Time",
    // "Value", "InTangent", "OutTangent"; "PreWrapMode"/"PostWrapMode": "Clamp", "Loop" or
    // "PingPong" (or 0, 1, 2)}. Throws FormatException on another shape.
    static AnimationCurve FromJson(const nlohmann::ordered_json& json);

    bool operator==(const AnimationCurve&) const = default;

private:
    float Wrap(float time) const;
    float EvaluateSearched(float time) const;
    // The value between two neighbouring keys at `t`, which lies in their span.
    static float Segment(const Keyframe& k0, const Keyframe& k1, float t) {
        const float dt = k1.Time - k0.Time;
        if (dt <= 0) {
            return k1.Value;
        }
        if (!std::isfinite(k0.OutTangent) || !std::isfinite(k1.InTangent)) {
            return k0.Value;
        }
        const float u = (t - k0.Time) / dt;
        const float u2 = u * u;
        const float u3 = u2 * u;
        const float h00 = 2 * u3 - 3 * u2 + 1;
        const float h10 = u3 - 2 * u2 + u;
        const float h01 = -2 * u3 + 3 * u2;
        const float h11 = u3 - u2;
        return h00 * k0.Value + h10 * dt * k0.OutTangent + h01 * k1.Value + h11 * dt * k1.InTangent;
    }
    std::vector<Keyframe> keys_;
};

}  // namespace Platform
