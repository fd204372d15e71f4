/*
 * Builds keyframed curves, from code or from JSON, and finds the segment that answers a given
 * time. Everything rests on keys_ being sorted by time: the constructor sorts, AddKey inserts in
 * place, and Wrap and EvaluateSearched take the first and last key as the limits of the span.
 * Times outside that span are first brought into it by the wrap mode, then a binary search picks
 * the two neighbouring keys for Segment.
 */
#include "platform/engine/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/exception.h"

namespace Platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // A stable sort keeps keys of equal time in the order given, which decides the value on each
    // side of a jump.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    }
    // With both inner tangents equal to the slope between the keys, the Hermite segment becomes a
    // straight line: (0, 0) to (2, 10) gives slope 5 and 5 at time 1. Equal times were handled
    // above, as they would divide by zero.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    }
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // upper_bound places the key after those of equal time, matching the order the constructor
    // would give.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.Time,
                               [](float time, const Keyframe& k) { return time < k.Time; });
    keys_.insert(at, key);
}

// Needs at least one key. With keys from 1 to 3 and time 4.5 the offset is 3.5: Loop takes it
// modulo 2 and gives 2.5, while PingPong takes it modulo 4, folds 3.5 back to 0.5 and gives 1.5.
float AnimationCurve::Wrap(float time) const {
    const float first = keys_.front().Time;
    const float last = keys_.back().Time;
    const float length = last - first;
    const WrapMode mode = time < first ? PreWrapMode : (time > last ? PostWrapMode : WrapMode::Clamp);
    if (mode == WrapMode::Clamp || length <= 0) {
        return std::clamp(time, first, last);
    }
    float offset = std::fmod(time - first, mode == WrapMode::Loop ? length : 2 * length);
    // fmod keeps the sign of a time before the first key, so one period is added. With keys 1 to 3
    // and time 0.5, Loop turns -0.5 into 1.5 and answers 2.5.
    if (offset < 0) {
        offset += mode == WrapMode::Loop ? length : 2 * length;
    }
    if (mode == WrapMode::PingPong && offset > length) {
        offset = 2 * length - offset;
    }
    return first + offset;
}

float AnimationCurve::EvaluateSearched(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    if (keys_.size() == 1 || !std::isfinite(time)) {
        return keys_.front().Value;
    }
    // Inside the keys' span wrapping leaves the time as it is: only times outside it pay for it.
    const float t = time >= keys_.front().Time && time <= keys_.back().Time ? time : Wrap(time);
    // Finds the first key strictly after `t`. At the last key's own time there is none, so that
    // key's value is returned without a segment.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float value, const Keyframe& k) { return value < k.Time; });
    if (next == keys_.end()) {
        return keys_.back().Value;
    }
    if (next == keys_.begin()) {
        return keys_.front().Value;
    }
    return Segment(*(next - 1), *next, t);
}

namespace {

using Json = nlohmann::ordered_json;

// `what` names the offending part in the error text.
float Number(const Json& value, const char* what) {
    if (!value.is_number()) {
        throw FormatException(std::string("Animation curve ") + what + " must be a number: " + value.dump());
    }
    return value.get<float>();
}

WrapMode ReadWrap(const Json& json, const char* name) {
    const auto found = json.find(name);
    if (found == json.end()) {
        return WrapMode::Clamp;
    }
    // The order must match the WrapMode enumerators, because the index is cast to the enum.
    static const char* const names[] = {"Clamp", "Loop", "PingPong"};
    if (found->is_number_integer()) {
        const int value = found->get<int>();
        if (value >= 0 && value < 3) {
            return static_cast<WrapMode>(value);
        }
    } else if (found->is_string()) {
        for (int i = 0; i < 3; ++i) {
            if (found->get<std::string>() == names[i]) {
                return static_cast<WrapMode>(i);
            }
        }
    }
    throw FormatException(std::string("Animation curve \"") + name + "\": " + found->dump() +
                          " names no wrap mode.");
}

}  // namespace

AnimationCurve AnimationCurve::FromJson(const Json& json) {
    if (!json.is_object()) {
        throw FormatException("An animation curve must be an object: " + json.dump());
    }
    std::vector<Keyframe> keys;
    // Missing "Keys" is accepted and gives an empty curve.
    if (const auto found = json.find("Keys"); found != json.end()) {
        if (!found->is_array()) {
            throw FormatException("Animation curve \"Keys\" must be an array.");
        }
        for (const Json& key : *found) {
            Keyframe frame;
            if (key.is_array()) {
                if (key.size() != 2 && key.size() != 4) {
                    throw FormatException("An animation curve key has 2 or 4 numbers: " + key.dump());
                }
                frame.Time = Number(key[0], "time");
                frame.Value = Number(key[1], "value");
                if (key.size() == 4) {
                    frame.InTangent = Number(key[2], "tangent");
                    frame.OutTangent = Number(key[3], "tangent");
                }
            } else if (key.is_object()) {
                // In the object form a missing field counts as 0, whereas the array form needs
                // exactly 2 or 4 numbers.
                frame.Time = Number(key.value("Time", Json(0)), "time");
                frame.Value = Number(key.value("Value", Json(0)), "value");
                frame.InTangent = Number(key.value("InTangent", Json(0)), "tangent");
                frame.OutTangent = Number(key.value("OutTangent", Json(0)), "tangent");
            } else {
                throw FormatException("An animation curve key must be an array or an object: " + key.dump());
            }
            keys.push_back(frame);
        }
    }
    // The constructor sorts, so the keys may stand in any order in the JSON.
    AnimationCurve curve(std::move(keys));
    curve.PreWrapMode = ReadWrap(json, "PreWrapMode");
    curve.PostWrapMode = ReadWrap(json, "PostWrapMode");
    return curve;
}

}  // namespace Platform
