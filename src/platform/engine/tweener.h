#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"

namespace Platform {

// Easing curves the fades and spins use; input and output run from 0 to 1.
enum class TweenEase { Linear, InQuad, OutQuad, InOutQuad, OutBack };

float EvaluateEase(TweenEase ease, float t);

// One running interpolation, advanced once per frame of the current scheduler by the frame time
// multiplied by the global time scale (so the scale divides every duration). A tween starts
// playing at creation. By default it is killed when it completes; with auto-kill off it stays
// alive at its end value and can be restarted.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Setter = std::function<void(float)>;

    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Interpolates `from` to `to` over `durationSeconds`, calling `setter` every frame. The first
    // value is written at once.
    static std::shared_ptr<Tween> To(Setter setter, float from, float to, float durationSeconds);

    Tween& SetEase(TweenEase ease);
    // -1 loops forever; a loop count of n plays n times.
    Tween& SetLoops(int loops);
    Tween& SetAutoKill(bool autoKill);
    Tween& OnComplete(std::function<void()> onComplete);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_; }
    bool IsComplete() const { return complete_; }
    float Duration() const { return duration_; }
    // Unscaled seconds into the current loop.
    float Elapsed() const { return elapsed_; }

    void Pause();
    void Play();
    // Back to the start value and playing again; a killed tween stays killed.
    void Restart();
    // Stops the tween for good; with `complete` it first jumps to the end value and runs the
    // completion callback. Completion() finishes either way.
    void Kill(bool complete = false);

    // Finishes when the tween completes or is killed.
    Task<> Completion() const { return done_.GetTask(); }

    // Advances by `deltaSeconds` of scaled time; the frame callback calls it.
    void Step(float deltaSeconds);

private:
    Tween(Setter setter, float from, float to, float duration);
    void Start();
    void Attach();
    void Apply(float t);
    void Finish();
    void Detach();

    Setter setter_;
    float from_;
    float to_;
    float duration_;
    float elapsed_ = 0.0f;
    int loops_ = 1;
    int loopsDone_ = 0;
    TweenEase ease_ = TweenEase::Linear;
    bool autoKill_ = true;
    bool playing_ = true;
    bool killed_ = false;
    bool complete_ = false;
    std::function<void()> onComplete_;
    FrameScheduler* scheduler_ = nullptr;
    FrameScheduler::CallbackId callbackId_ = 0;
    TimeSpan lastTime_{};
    TaskCompletionSource<> done_;
};

}  // namespace Platform
