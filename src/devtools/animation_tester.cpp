/*
 * Runs a group of animations as one frame-driven coroutine and waits for them by polling.
 * PlayAnimations stores how to start a single animation and launches PlayRun, which starts them,
 * joins the tasks into one and hands that to ToEnumerator to watch. The cancellation source `cts`
 * ties the parts together: PlayRun replaces it for each run, while the time-out, ResetAnimations
 * and OnApplicationQuit cancel through it.
 */
#include "devtools/animation_tester.h"

#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine::Views::Engine::Quellmark::Utility {

namespace {

using Korvel::Shared::TaskExtension::WithCancel;

// Holds the component while the routine runs: a destroyed component's routine stops at its next step.
template <typename T>
bool Alive(const Platform::Ref<T>& self) {
    return static_cast<bool>(self);
}

}  // namespace

void AnimationTester::PlayAnimations(int direction) {
    Animator = [direction](IEngineAnimator& animator, Platform::CancellationToken token) {
        return WithCancel(direction == 1 ? animator.Animate(token) : animator.AnimateInverse(token), token,
                          Platform::String("PlayAnimations"));
    };
    routine_ = PlayRun();
}

Platform::Task<> AnimationTester::PlayRun() {
    // Taken before the first suspension, because the component may be destroyed while the routine
    // waits for the next frame; members are touched only after the check.
    const Platform::Ref<AnimationTester> self = Platform::RefTo(*this);
    co_await Platform::NextFrame();
    if (!Alive(self)) {
        co_return;
    }
    // The old source must be cancelled before emplace destroys it, or the earlier play would go on
    // beside the new one.
    if (cts) {
        cts->Cancel();
    }
    cts.emplace();
    const Platform::CancellationToken token = cts->Token();
    std::vector<Platform::UntypedTask> plays;
    for (const auto& animator : Animators) {
        if (animator) {
            plays.emplace_back(Animator(*animator, token));
        }
    }
    for (const auto& sequence : AnimationSequences) {
        if (sequence) {
            plays.emplace_back(Animator(*sequence, token));
        }
    }
    Platform::Task<> joined = Korvel::Shared::TaskExtension::WhenAll(token, std::move(plays));
    Platform::EngineLog::Info("Starting animations");
    // The zero span selects DefaultTimeout. The wait returns normally on success, failure and
    // time-out alike, so the log line after it only says that waiting has ended.
    co_await ToEnumerator(Platform::UntypedTask(joined), Platform::TimeSpan(), "PlayAnimations");
    Platform::EngineLog::Info("Finished animations");
}

Platform::Task<> AnimationTester::ToEnumerator(Platform::UntypedTask task, Platform::TimeSpan customTimeout,
                                               std::string) {
    const Platform::Ref<AnimationTester> self = Platform::RefTo(*this);
    // Fixed once, before the loop: a wait begun at 12:00:00 with a zero customTimeout ends at the
    // first frame after 12:00:05.
    const Platform::DateTime end =
        Platform::DateTime::UtcNow() + (customTimeout == Platform::TimeSpan() ? DefaultTimeout : customTimeout);
    if (task.IsCompleted()) {
        co_return;
    }
    while (true) {
        co_await Platform::NextFrame();
        // Tested before the deadline, so a failed task ends the wait without cancelling `cts`.
        if (task.IsFaulted()) {
            co_return;
        }
        if (Platform::DateTime::UtcNow() > end) {
            if (Alive(self) && cts) {
                cts->Cancel();
            }
            co_return;
        }
        if (task.IsCompleted()) {
            co_return;
        }
    }
}

void AnimationTester::ResetAnimations() {
    // Empty until the first play has started; a reset before that only sets the start values.
    if (cts) {
        cts->Cancel();
    }
    for (const auto& animator : Animators) {
        if (animator) {
            animator->SetToStartValue();
        }
    }
    for (const auto& sequence : AnimationSequences) {
        if (sequence) {
            sequence->SetToStartValue();
        }
    }
}

void AnimationTester::OnApplicationQuit() {
    if (cts) {
        cts->Cancel();
    }
}

void AnimationTester::VisitReferences(Platform::ReferenceVisitor& visitor) {
    // Empty entries are passed to the visitor too, unlike in the loops that play or reset.
    for (auto& animator : Animators) {
        visitor.Visit(animator);
    }
    for (auto& sequence : AnimationSequences) {
        visitor.Visit(sequence);
    }
}

}  // namespace Korvel::Views::Engine::Views::Engine::Quellmark::Utility
