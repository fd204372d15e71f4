/*
 * Plays a list of animators as timed steps and keeps the whole run cancellable. Animate stops any
 * earlier run, creates fresh token sources, puts the steps at their starting values and hands over
 * to AnimateActual, which walks the list. CTSource and CombinedCTSource are the shared state:
 * CancelAnimation acts only while both are present, and comparing tokens tells a run whether the
 * sources are still its own. Delays are divided by the global time scale and a speed before they
 * become whole milliseconds.
 */
#include "views/animation_sequence.h"

#include <cmath>
#include <limits>

#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/engine/tween_settings.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

// Casting a double outside the int range is undefined, so both range checks come before the cast.
// 0.25 s gives 250, 0.0004 s is cut to 0, and 3,000,000 s is held at the largest int. Infinity
// gives 0, not the largest int, because the finite test comes first.
int ToDelayMilliseconds(float seconds) {
    const double milliseconds = static_cast<double>(seconds) * 1000.0;
    if (!std::isfinite(milliseconds) || milliseconds <= 0) {
        return 0;
    }
    if (milliseconds >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(milliseconds);
}

// The speed is that of the step's own animator, or 1 without one. A delay of 2 s at time scale 2
// and speed 0.5 stays 2 / 2 / 0.5 = 2 s.
float AnimationSequenceStep::ScaledStartDelayInSeconds() const {
    const float speed = Animation ? Animation->AnimationSpeed() : 1.0F;
    return StartDelay / Platform::TweenSettings::GlobalTimeScale() / speed;
}

namespace {

Platform::Task<> DelayMilliseconds(int milliseconds, Platform::CancellationToken ct) {
    return Platform::Delay(Platform::TimeSpan(Platform::TimeSpan::TicksPerMillisecond * milliseconds), ct);
}

}  // namespace

// Both token sources start empty, so CancelAnimation on a fresh copy returns false and cannot
// touch the run of the source object. A new authored field must be added to this list by hand to
// survive copying.
AnimationSequence::AnimationSequence(const AnimationSequence& other)
    : ComponentOf(other),
      AnimationSpeedField(other.AnimationSpeedField),
      LoopSequence(other.LoopSequence),
      WaitUntilAllAnimationsFinished(other.WaitUntilAllAnimationsFinished),
      Animations(other.Animations),
      AfterAnimationsDelay(other.AfterAnimationsDelay) {}

// The speed is also stored, because SetToStartValue hands it out again at the start of a run and
// so reaches animators put in the list since.
void AnimationSequence::SetAnimationSpeed(float speed) {
    AnimationSpeedField = speed;
    for (const AnimationSequenceStep& step : Animations) {
        if (step.Animation) {
            step.Animation->SetAnimationSpeed(speed);
        }
    }
}

float AnimationSequence::ScaledAfterAnimationsDelayInSeconds() const {
    return AfterAnimationsDelay / Platform::TweenSettings::GlobalTimeScale() / AnimationSpeed();
}

// Two steps with a delay of 1 s and a duration of 2 s each, plus 0.5 s afterwards, give 6.5 s at
// normal speed, even if the steps overlap in play. A looping sequence counts one pass.
float AnimationSequence::ScaledDuration() const {
    float total = 0;
    for (const AnimationSequenceStep& step : Animations) {
        total += step.ScaledStartDelayInSeconds() + step.Animation->ScaledDuration();
    }
    return total + ScaledAfterAnimationsDelayInSeconds();
}

Platform::Task<bool> AnimationSequence::Animate(Platform::CancellationToken ct) {
    auto self = Self<AnimationSequence>();
    try {
        // With a run in progress this takes two frames; with none it returns without waiting for a
        // frame.
        co_await Shared::TaskExtension::WithCancel(CancelAnimation(), ct, "Animate");
        Platform::CancellationToken combined = CreateCombinedCT(ct);
        // Kept for the comparison after the run: another Animate call may replace CTSource while
        // this one is suspended.
        const Platform::CancellationToken own = CTSource->Token();
        // Comes before the first delay, so flagged steps show their starting pose at once, and the
        // animators have the sequence's speed before the step delays are divided by it.
        SetToStartValue();
        co_await Shared::TaskExtension::WithCancel(AnimateActual(combined), combined, "Animate");
        // A later run's sources are that run's to release.
        if (CTSource && CTSource->Token() == own) {
            // Reached only when the run ends without an exception. After CancelAnimation, that
            // method releases the sources instead.
            ResetCTSources();
        }
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::AggregateException& error) {
        Log::LogPrettifiedException(Logger, Shared::SharedExtensions::GetCallerFullName(*this, "Animate"),
                                    error, "Animate");
    } catch (const Platform::Exception& error) {
        Log::LogPrettifiedException(Logger, Shared::SharedExtensions::GetCallerFullName(*this, "Animate"),
                                    error, "Animate");
    }
    co_return true;
}

Platform::Task<bool> AnimationSequence::AnimateInverse(Platform::CancellationToken) {
    Log::LogError(Logger, "AnimationSequences do not support Inverse Animation.", "AnimateInverse");
    return Platform::FromResult(true);
}

Platform::Task<bool> AnimationSequence::AnimateActual(Platform::CancellationToken ct) {
    auto self = Self<AnimationSequence>();
    std::vector<Platform::UntypedTask> started;
    do {
        for (size_t index = 0; index < Animations.size(); ++index) {
            // The delay counts from the start of the previous step, or from its end if that step
            // was waited for. With two steps of 1 s delay and 2 s length, the second starts at
            // about 2 s unwaited and 4 s waited.
            co_await DelayMilliseconds(Animations[index].ScaledStartDelayInMilliseconds(), ct);
            // Read again after the wait: the list or the animator may have changed meanwhile.
            if (index >= Animations.size() || !Animations[index].Animation) {
                Log::LogWarning(Logger, "Animation sequence item was deleted without cancelling animation",
                                "AnimateActual");
                co_return false;
            }
            // Copies, because the list may change during the waits below and a reference into it
            // could dangle.
            const AnimationSequenceStep step = Animations[index];
            const std::shared_ptr<EngineAnimator> animator = step.Animation.LockTyped();
            // A stop step adds nothing to the final wait, and its WaitUntilFinished flag is not
            // looked at.
            if (step.StopAnimation) {
                co_await animator->CancelAnimation();
                co_await Platform::NextFrame();
                continue;
            }
            Platform::Task<bool> task =
                step.InvertAnimation ? animator->AnimateInverse(ct) : animator->Animate(ct);
            // A looping sequence never reaches the final wait, so it keeps no list that grows for ever.
            if (!LoopSequence) {
                started.emplace_back(task);
            }
            if (step.WaitUntilFinished) {
                co_await task;
            }
        }
        // Yields once per pass; without it a looping sequence with an empty list would spin
        // without giving the frame back. LoopSequence is read anew after each pass, so clearing it
        // lets the run go on to the final wait.
        co_await Platform::NextFrame();
        ct.ThrowIfCancellationRequested();
    } while (LoopSequence);
    if (WaitUntilAllAnimationsFinished) {
        co_await Shared::TaskExtension::WithCancel(Shared::TaskExtension::WhenAll(ct, started), ct);
    }
    // Goes back to seconds so that the limits of ToDelayMilliseconds apply here too: 1.5 s becomes
    // 1500, then 1.5, then 1500.
    co_await DelayMilliseconds(ToDelayMilliseconds(ScaledAfterAnimationsDelayInMilliseconds() / 1000), ct);
    co_return true;
}

Platform::Task<bool> AnimationSequence::CancelAnimation() {
    auto self = Self<AnimationSequence>();
    if (!CTSource || !CombinedCTSource) {
        co_return false;
    }
    const Platform::CancellationToken cancelled = CTSource->Token();
    CTSource->Cancel();
    co_await Platform::NextFrame();
    co_await Platform::NextFrame();
    // A run started during the wait (two Animate calls in one frame) keeps its sources, so it can
    // still be cancelled.
    if (CTSource && CTSource->Token() == cancelled) {
        ResetCTSources();
    }
    co_return true;
}

// An inverted step finishes where its animator normally starts. If two steps share an animator,
// the later one decides the pose.
void AnimationSequence::SetToEndValue() {
    for (const AnimationSequenceStep& step : Animations) {
        if (step.InvertAnimation) {
            step.Animation->SetToStartValue();
        } else {
            step.Animation->SetToEndValue();
        }
    }
}

// Only flagged steps are moved, but the speed goes to each step that has an animator.
void AnimationSequence::SetToStartValue() {
    for (const AnimationSequenceStep& step : Animations) {
        if (step.SetToStartValueAtStart && step.Animation) {
            if (step.InvertAnimation) {
                step.Animation->SetToEndValue();
            } else {
                step.Animation->SetToStartValue();
            }
        }
        if (step.Animation) {
            step.Animation->SetAnimationSpeed(AnimationSpeed());
        }
    }
}

Platform::CancellationToken AnimationSequence::CreateCombinedCT(Platform::CancellationToken ct) {
    // A run that started meanwhile is replaced by this one; losing its source would leave it
    // running out of reach of any cancellation.
    if (CTSource) {
        CTSource->Cancel();
    }
    ResetCTSources();
    CTSource = Platform::CancellationTokenSource();
    // The linked token trips on either side: the caller's token or a CancelAnimation call.
    CombinedCTSource = Platform::CancellationTokenSource::CreateLinkedTokenSource({CTSource->Token(), ct});
    return CombinedCTSource->Token();
}

// Leaves both optionals empty, which is what CancelAnimation reads as nothing running. Calling it
// again does nothing.
void AnimationSequence::ResetCTSources() {
    if (CTSource) {
        CTSource->Dispose();
        CTSource.reset();
    }
    if (CombinedCTSource) {
        CombinedCTSource->Dispose();
        CombinedCTSource.reset();
    }
}

}  // namespace Korvel::Views::Engine
