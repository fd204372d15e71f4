#pragma once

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
    float Evaluate(float time) const;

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
    std::vector<Keyframe> keys_;
};

}  // namespace Platform
