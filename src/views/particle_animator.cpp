/*
 * Plays a particle system or a named animation as a cancellable task, with the same run protocol
 * in both classes. Animate cancels the earlier run, links a fresh source with the caller's token,
 * plays under the combined token and releases the combined source at the end. The two source
 * fields are the state these steps share: CancelAnimation acts only while both are set, so after a
 * finished run it does nothing. A cancelled run and a logged error also end with true, so the
 * result does not tell them from a completed one.
 */
#include "views/particle_animator.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "foundation/task_extension.h"
#include "platform/engine/engine_log.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

namespace {

// The logging call is chosen by the static type of its argument, so an aggregate has to be cast
// first to be passed on as one.
template <typename TAnimator>
void LogRunError(TAnimator& animator, const std::shared_ptr<Shared::IKorvelLogger>& logger,
                 const Platform::Exception& error) {
    const std::string prefix = Shared::SharedExtensions::GetCallerFullName(animator, "Animate");
    if (const auto* aggregate = dynamic_cast<const Platform::AggregateException*>(&error)) {
        Log::LogPrettifiedException(logger, prefix, *aggregate, "Animate");
    } else {
        Log::LogPrettifiedException(logger, prefix, error, "Animate");
    }
}

// Releases the run's own combined source, and clears the field only while it still holds that one:
// a cancel or a newer run may have replaced it meanwhile.
void ReleaseCombined(std::optional<Platform::CancellationTokenSource>& field,
                     Platform::CancellationTokenSource own) {
    own.Dispose();
    // Suppose run B has stored its source by the time cancelled run A resumes: A disposes its own,
    // the tokens differ, and B's source stays in the field, so B can still be cancelled.
    if (field && field->Token() == own.Token()) {
        field.reset();
    }
}

}  // namespace

// The cancellation sources are not among the fields copied here: a run belongs to the animator
// that started it.
ParticleAnimator::ParticleAnimator(const ParticleAnimator& other)
    : ComponentOf(other),
      AnimationSpeedField(other.AnimationSpeedField),
      StopInsteadOfClearOnCancel(other.StopInsteadOfClearOnCancel),
      ParticleSystem(other.ParticleSystem) {}

std::shared_ptr<Services::Engine::IParticleSystem> ParticleAnimator::ParticleWrapper() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IParticleSystem>>(
        [this]() -> std::shared_ptr<Services::Engine::IParticleSystem> {
            return std::make_shared<Services::Engine::ParticleSystemWrapper>(ParticleSystem,
                                                                             AnimationSpeedField);
        },
        "ParticleWrapper");
}

// The cast is needed because the wrapper accessor is not const: asking for the duration may create
// the wrapper.
float ParticleAnimator::ScaledDuration() const {
    return const_cast<ParticleAnimator*>(this)->ParticleWrapper()->ScaledDurationInSeconds();
}

void ParticleAnimator::OnCreated() {
    const auto wrapper = ParticleWrapper();
    // A system that plays on awake starts without the sources Animate sets up, so CancelAnimation
    // would return false and leave it playing. This only reports the setting and does not change
    // it.
    if (wrapper->PlayOnAwake()) {
        Platform::EngineLog::Error("ParticleAnimator with component " + wrapper->Name().Value() +
                                   " is set to play on awake. This is not recommended.");
    }
}

// The returned token fires when either this animator or the caller cancels. Both fields are
// overwritten, so an earlier run must be cancelled before this is called.
Platform::CancellationToken ParticleAnimator::CreateCombinedCT(Platform::CancellationToken ct) {
    CTSource = Platform::CancellationTokenSource();
    CombinedCTSource = Platform::CancellationTokenSource::CreateLinkedTokenSource({CTSource->Token(), ct});
    return CombinedCTSource->Token();
}

Platform::Task<bool> ParticleAnimator::Animate(Platform::CancellationToken ct) {
    auto self = Self<ParticleAnimator>();
    co_await CancelAnimation();
    const Platform::CancellationToken token = CreateCombinedCT(ct);
    // The run keeps its own handle, because the field may be empty or hold another run's source
    // once the wait below is over.
    const Platform::CancellationTokenSource own = *CombinedCTSource;
    try {
        // Waiting under the token as well lets a cancel end the wait; that is an expected end and
        // is swallowed, while other platform exceptions are logged.
        co_await Shared::TaskExtension::WithCancel(ParticleWrapper()->Play(token), token, "Animate");
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& error) {
        LogRunError(*this, Logger, error);
    }
    ReleaseCombined(CombinedCTSource, own);
    co_return true;
}

// Answers false at once and leaves a running animation untouched.
Platform::Task<bool> ParticleAnimator::AnimateInverse(Platform::CancellationToken) {
    Log::LogError(Logger, "AnimateInverse not supported for ParticleAnimator", "AnimateInverse");
    return Platform::FromResult(false);
}

Platform::Task<bool> ParticleAnimator::CancelAnimation() {
    auto self = Self<ParticleAnimator>();
    if (!CTSource || !CombinedCTSource) {
        co_return false;
    }
    CTSource->Cancel();
    CTSource->Dispose();
    CombinedCTSource->Dispose();
    CTSource.reset();
    CombinedCTSource.reset();
    if (StopInsteadOfClearOnCancel) {
        ParticleWrapper()->Stop();
    } else {
        ParticleWrapper()->Clear();
    }
    // The fields are already empty here, so a second cancel during this frame returns false.
    // Animate awaits this task, so a restarted system plays no earlier than the next frame.
    co_await Platform::NextFrame();
    co_return true;
}

StatechartAnimator::StatechartAnimator(const StatechartAnimator& other)
    : ComponentOf(other), Animator(other.Animator), AnimationName(other.AnimationName) {}

std::shared_ptr<Services::Engine::IAnimator> StatechartAnimator::AnimatorWrapper() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IAnimator>>(
        [this]() -> std::shared_ptr<Services::Engine::IAnimator> {
            return std::make_shared<Services::Engine::EngineAnimatorWrapper>(Animator);
        },
        "AnimatorWrapper");
}

float StatechartAnimator::AnimationSpeed() const {
    return const_cast<StatechartAnimator*>(this)->AnimatorWrapper()->AnimationSpeed();
}

// The speed goes straight to the wrapper, which also answers AnimationSpeed; no copy is kept here.
void StatechartAnimator::SetAnimationSpeed(float speed) {
    AnimatorWrapper()->SetAnimationSpeed(speed);
}

float StatechartAnimator::ScaledDuration() const {
    return const_cast<StatechartAnimator*>(this)->AnimatorWrapper()->ScaledDuration();
}

Platform::CancellationToken StatechartAnimator::CreateCombinedCT(Platform::CancellationToken ct) {
    CTSource = Platform::CancellationTokenSource();
    CombinedCTSource = Platform::CancellationTokenSource::CreateLinkedTokenSource({CTSource->Token(), ct});
    return CombinedCTSource->Token();
}

Platform::Task<bool> StatechartAnimator::Animate(Platform::CancellationToken ct) {
    auto self = Self<StatechartAnimator>();
    co_await CancelAnimation();
    const Platform::CancellationToken token = CreateCombinedCT(ct);
    const Platform::CancellationTokenSource own = *CombinedCTSource;
    try {
        co_await Shared::TaskExtension::WithCancel(AnimatorWrapper()->Play(AnimationName, token), token,
                                                   "Animate");
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& error) {
        LogRunError(*this, Logger, error);
    }
    ReleaseCombined(CombinedCTSource, own);
    co_return true;
}

Platform::Task<bool> StatechartAnimator::AnimateInverse(Platform::CancellationToken) {
    Log::LogError(Logger, "Inverse Animation not supported for StatechartAnimator", "AnimateInverse");
    return Platform::FromResult(false);
}

// Unlike the particle version this is no coroutine: playback has been stopped when it returns, and
// the task it hands back is already complete, so a restart does not wait a frame.
Platform::Task<bool> StatechartAnimator::CancelAnimation() {
    if (!CTSource || !CombinedCTSource) {
        return Platform::FromResult(false);
    }
    CTSource->Cancel();
    CTSource->Dispose();
    CombinedCTSource->Dispose();
    CTSource.reset();
    CombinedCTSource.reset();
    AnimatorWrapper()->StopPlayback();
    return Platform::FromResult(true);
}

}  // namespace Korvel::Views::Engine
