#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace Platform {

struct AnimatorState {
    std::string Name;
    // Seconds at speed 1.
    float Length = 1;
};

struct AnimatorStateInfo {
    std::string Name;
    float Length = 0;
    // Time in the state divided by its length; grows past 1 while the state keeps playing.
    float NormalizedTime = 0;
    bool IsName(const std::string& name) const { return Name == name; }
};

// An animation state machine of named states with lengths, one layer. It advances by the frame's
// delta time times its speed in every frame it is enabled, or by Advance.
class Animator : public ComponentOf<Animator> {
public:
    std::vector<AnimatorState> States;
    float Speed = 1;

    // Starts `stateName`; a normalised time of -infinity keeps the time of a state already playing
    // and starts any other at 0. An unknown state logs a warning and changes nothing.
    void Play(const std::string& stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // Moves time on by `deltaTime` seconds times Speed, and evaluates the pose.
    void Advance(float deltaTime);
    void StopPlayback() { playing_ = false; }
    bool HasState(const std::string& stateName) const { return Find(stateName) != nullptr; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Times the pose was evaluated; a zero step evaluates too.
    int EvaluationCount() const { return evaluations_; }

protected:
    void Update() override;

private:
    const AnimatorState* Find(const std::string& stateName) const;

    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    bool clockStarted_ = false;
    double lastClockSeconds_ = 0;
    int evaluations_ = 0;
};

}  // namespace Platform
