#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "animation/animation_interfaces.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "platform/engine/animation_curve.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tween_settings.h"
#include "platform/runtime/color.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

template <typename TInterface, typename TValue>
class AnimationParameters;

namespace AnimationDataExtensions {
// (target − start) × curve(elapsed ÷ duration) + start; the factor is not clamped.
float LerpFloat(float startValue, float targetValue, float duration, float elapsedTime,
                const Platform::AnimationCurve& animationCurve);
}  // namespace AnimationDataExtensions

namespace Detail {
// The value type's name as the registration error shows it.
template <typename TValue>
std::string ValueTypeName() {
    if constexpr (std::is_same_v<TValue, float>) {
        return "Single";
    } else {
        return Platform::ShortTypeName(typeid(TValue));
    }
}

// The final value of a run whose pace cannot be computed, and the warning that says why.
void WarnNoPace(const std::string& owner, const std::string& componentName, float duration, float speed,
                float timeScale);
}  // namespace Detail

// The shared core of every animation data kind: the stored fields, the per-component run registry
// and the frame loop. A kind fills in how its value is read, blended and written. Data objects
// are owned by shared pointer (runs keep their data alive); a copy takes the stored fields only.
template <typename TComponent, typename TInterface, typename TValue>
class BaseAnimationData
    : public IBaseAnimationData<TInterface, TValue>,
      public std::enable_shared_from_this<BaseAnimationData<TComponent, TInterface, TValue>> {
public:
    using ComponentPtr = std::shared_ptr<TInterface>;

    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::map<int, Platform::CancellationTokenSource> ComponentCTSources;
    std::map<int, Platform::CancellationTokenSource> CombinedComponentCTSources;

    bool Disabled = false;
    bool Looping = false;
    bool PingPong = false;
    float Duration = 0;
    float AnimationSpeedField = 1;
    // Null means the template has none: runs then answer false.
    std::shared_ptr<Platform::AnimationCurve> AnimationCurve;
    bool UseCurrentValueAsStartValue = false;
    bool UseCurrentValueAsTargetValue = false;
    TValue StartValue{};
    TValue TargetValue{};

    TValue GetTargetValue() const final { return TargetValue; }
    TValue GetStartValue() const final { return StartValue; }
    float GetUnscaledDuration() const final { return Duration; }
    float AnimationSpeed() const final { return AnimationSpeedField; }
    void SetAnimationSpeed(float speed) final { AnimationSpeedField = speed; }
    float ScaledDuration() const final {
        return Duration / Platform::TweenSettings::GlobalTimeScale() / AnimationSpeedField;
    }

    Platform::Task<bool> Animate(ComponentPtr component, Platform::CancellationToken ct) final {
        return ShortForm(Animate(component, StartValue, TargetValue, Duration, ct), ct);
    }

    Platform::Task<bool> Animate(ComponentPtr component, TValue startValue, TValue targetValue,
                                 float duration, Platform::CancellationToken ct) final {
        auto keepAlive = this->shared_from_this();
        if (Disabled) {
            Platform::EngineLog::Warning(Platform::ShortTypeName(typeid(TInterface)) + " " +
                                         component->Name().Value() + " animation disabled.");
            co_return true;
        }
        if (!AnimationCurve) {
            Platform::EngineLog::Error("Invalid animation curve.");
            co_return false;
        }
        try {
            if (UseCurrentValueAsTargetValue) {
                TargetValue = GetCurrentValue(component);
                targetValue = TargetValue;
            }
            if (UseCurrentValueAsStartValue) {
                StartValue = GetCurrentValue(component);
                startValue = StartValue;
            } else {
                SetToValueActual(component, startValue);
            }
            CancelAnimation(component);
            Platform::CancellationToken token = CreateCombinedCT(component, ct);
            co_await AwaitRun(AnimateActual(component, startValue, targetValue, duration, token), token);
        } catch (const Platform::OperationCanceledException&) {
        } catch (const Platform::AggregateException& error) {
            Services::KorvelLoggerExtensions::LogPrettifiedException(Logger, CallerName("Animate"), error,
                                                                     "Animate");
        } catch (const Platform::Exception& error) {
            Services::KorvelLoggerExtensions::LogPrettifiedException(Logger, CallerName("Animate"), error,
                                                                     "Animate");
        }
        co_return true;
    }

    Platform::Task<bool> AnimateInverse(ComponentPtr component, Platform::CancellationToken ct) override {
        return ShortForm(AnimateInverse(component, StartValue, TargetValue, Duration, ct), ct);
    }

    Platform::Task<bool> AnimateInverse(ComponentPtr component, TValue startValue, TValue targetValue,
                                        float duration, Platform::CancellationToken ct) override {
        auto keepAlive = this->shared_from_this();
        if (Disabled) {
            Platform::EngineLog::Warning(Platform::ShortTypeName(typeid(TInterface)) + " " +
                                         component->Name().Value() + " animation disabled.");
            co_return true;
        }
        if (!AnimationCurve) {
            Platform::EngineLog::Error("Invalid animation curve.");
            co_return false;
        }
        try {
            const TValue current = GetCurrentValue(component);
            if (!(current == targetValue)) {
                targetValue = current;
            }
            CancelAnimation(component);
            Platform::CancellationToken token = CreateCombinedCT(component, ct);
            co_await AwaitRun(AnimateActual(component, targetValue, startValue, duration, token), token);
        } catch (const Platform::OperationCanceledException&) {
        } catch (const Platform::AggregateException& error) {
            Services::KorvelLoggerExtensions::LogPrettifiedException(Logger, CallerName("AnimateInverse"),
                                                                     error, "AnimateInverse");
        } catch (const Platform::Exception& error) {
            Services::KorvelLoggerExtensions::LogPrettifiedException(Logger, CallerName("AnimateInverse"),
                                                                     error, "AnimateInverse");
        }
        co_return true;
    }

    void SetToStartValue(ComponentPtr component) final {
        TValue value = StartValue;
        if (UseCurrentValueAsStartValue || UseCurrentValueAsTargetValue) {
            const TValue current = GetCurrentValue(component);
            if (UseCurrentValueAsStartValue) {
                value = current;
            }
            if (UseCurrentValueAsTargetValue) {
                TargetValue = current;
            }
        }
        SetToValueActual(component, value);
    }

    void SetToTargetValue(ComponentPtr component) final {
        TValue value = TargetValue;
        if (UseCurrentValueAsStartValue || UseCurrentValueAsTargetValue) {
            const TValue current = GetCurrentValue(component);
            if (UseCurrentValueAsStartValue) {
                StartValue = current;
            }
            if (UseCurrentValueAsTargetValue) {
                value = current;
            }
        }
        SetToValueActual(component, value);
    }

    std::shared_ptr<IAnimationParameters<TInterface, TValue>> WithParameters() override {
        return std::make_shared<AnimationParameters<TInterface, TValue>>(this->shared_from_this());
    }
    std::shared_ptr<IAnimationParameters<TInterface, TValue>> WithParameters(ComponentPtr component) final {
        return std::make_shared<AnimationParameters<TInterface, TValue>>(this->shared_from_this(),
                                                                         std::move(component));
    }

    void CancelAnimation(ComponentPtr componentToCancel) final { CancelByKey(KeyOf(componentToCancel)); }

    void CancelByKey(int key) {
        const auto found = ComponentCTSources.find(key);
        if (found == ComponentCTSources.end()) {
            return;
        }
        Platform::CancellationTokenSource source = found->second;
        ComponentCTSources.erase(found);
        CombinedComponentCTSources.erase(key);
        source.Cancel();
        source.Dispose();
    }

    void CancelAllAnimations() final {
        std::map<int, Platform::CancellationTokenSource> sources;
        sources.swap(ComponentCTSources);
        CombinedComponentCTSources.clear();
        for (auto& [key, source] : sources) {
            source.Cancel();
            source.Dispose();
        }
    }

    // The hooks of a kind.
    virtual TValue LerpValueActual(const ComponentPtr& component, TValue startValue, TValue targetValue,
                                   float duration, float elapsedTime,
                                   const Platform::AnimationCurve& animationCurve) = 0;
    virtual bool TryGetActualComponent(const ComponentPtr& component,
                                       Platform::Ref<TComponent>& actualComponent) = 0;
    virtual TValue GetCurrentValue(const ComponentPtr& component) = 0;
    virtual void SetToValueActual(const ComponentPtr& component, TValue value) = 0;

protected:
    BaseAnimationData() : Logger(Services::Engine::KorvelLogger::Create()) {}
    // The stored fields only: a fresh logger and no runs.
    BaseAnimationData(const BaseAnimationData& other)
        : IBaseAnimationData<TInterface, TValue>(other),
          std::enable_shared_from_this<BaseAnimationData>(),
          Logger(Services::Engine::KorvelLogger::Create()),
          Disabled(other.Disabled),
          Looping(other.Looping),
          PingPong(other.PingPong),
          Duration(other.Duration),
          AnimationSpeedField(other.AnimationSpeedField),
          AnimationCurve(other.AnimationCurve
                             ? std::make_shared<Platform::AnimationCurve>(*other.AnimationCurve)
                             : nullptr),
          UseCurrentValueAsStartValue(other.UseCurrentValueAsStartValue),
          UseCurrentValueAsTargetValue(other.UseCurrentValueAsTargetValue),
          StartValue(other.StartValue),
          TargetValue(other.TargetValue) {}

    static float LerpFloat(float startValue, float targetValue, float duration, float elapsedTime,
                           const Platform::AnimationCurve& animationCurve) {
        return AnimationDataExtensions::LerpFloat(startValue, targetValue, duration, elapsedTime,
                                                  animationCurve);
    }

private:
    std::string CallerName(const std::string& caller) const {
        return Shared::SharedExtensions::GetCallerFullName(*this, caller);
    }

    static int KeyOf(const ComponentPtr& component) { return component->SceneObject()->InstanceId(); }

    // The caller's wait on a run that observes `ct` itself: the run ends in the frame `ct` is seen
    // cancelled, so the cancellation error follows in that same frame without polling.
    static Platform::Task<bool> ShortForm(Platform::Task<bool> run, Platform::CancellationToken ct) {
        ct.ThrowIfCancellationRequested();
        const bool result = co_await run;
        ct.ThrowIfCancellationRequested();
        co_return result;
    }
    static Platform::Task<> AwaitRun(Platform::Task<bool> run, Platform::CancellationToken token) {
        token.ThrowIfCancellationRequested();
        co_await run;
        token.ThrowIfCancellationRequested();
    }

    Platform::CancellationToken CreateCombinedCT(const ComponentPtr& component,
                                                 Platform::CancellationToken ct) {
        Platform::CancellationTokenSource componentSource;
        Platform::CancellationTokenSource combined =
            Platform::CancellationTokenSource::CreateLinkedTokenSource({componentSource.Token(), ct});
        const int key = KeyOf(component);
        if (ComponentCTSources.contains(key)) {
            Services::KorvelLoggerExtensions::LogError(
                Logger,
                Platform::Format(
                    "{0} {1}{2} : {3} is already animating. Was not cancelled properly before start.",
                    component->SceneObject()->Name().Value(), Platform::ShortTypeName(typeid(TComponent)),
                    Detail::ValueTypeName<TValue>(), key),
                "CreateCombinedCT");
            ComponentCTSources.erase(key);
            CombinedComponentCTSources.erase(key);
        }
        ComponentCTSources.emplace(key, componentSource);
        CombinedComponentCTSources.emplace(key, combined);
        return combined.Token();
    }

    using SceneObjectPtr = decltype(std::declval<const TInterface&>().SceneObject());

    // The component as a run watches it each frame: the engine's own component where the wrapper
    // gives one (asked directly, as the wrapper would answer), else the wrapper and its object,
    // taken once: a component never changes objects, and asking anew costs a shared copy.
    struct Watched {
        Platform::Ref<TComponent> engine;
        bool direct = false;
        SceneObjectPtr object;
    };

    bool IsLiveAndActive(const ComponentPtr& component, Watched& watched) {
        if (watched.direct) {
            const TComponent* engine = watched.engine.Get();
            if (engine == nullptr) {
                return false;
            }
            const Platform::SceneObject& object = engine->GetSceneObject();
            return !object.IsFreed() && object.ActiveInHierarchy();
        }
        if (component->IsNull()) {
            return false;
        }
        if (!watched.object) {
            watched.object = component->SceneObject();
        }
        return !watched.object->IsNull() && watched.object->IsActiveInHierarchy();
    }

    // False (the run may go on) while the component lives and its object is active.
    // The key is the one the run registered under: a destroyed object has no id to ask for.
    bool CheckToCancelAnimation(const ComponentPtr& component, int key, Watched& watched) {
        if (IsLiveAndActive(component, watched)) {
            return false;
        }
        Platform::EngineLog::Info(component->Name().Value() + " destroyed or deactivated during animation.");
        CancelByKey(key);
        return true;
    }

    // What a run carries from one frame to the next.
    struct Run {
        ComponentPtr component;
        Platform::CancellationToken ct;
        TValue startValue{};
        TValue targetValue{};
        int key = 0;
        float elapsedTime = 0;
        bool pingPonged = false;
        Watched watched;
        // The pace of a pass, worked out again only when what it is made of changes (bit for bit,
        // so that the same inputs give the very same pace).
        std::array<std::uint32_t, 3> paceOf{};
        bool paced = false;
        bool pacePingPong = false;
        float passDuration = 0;
        // Set by the frame test once the run is over, with the error that ended it, if any.
        bool over = false;
        std::exception_ptr error;
    };

    // One frame of a run: true once it is over.
    bool Step(Run& run) {
        if (run.ct.IsCancellationRequested() || CheckToCancelAnimation(run.component, run.key, run.watched)) {
            return true;
        }
        const float timeScale = Platform::TweenSettings::GlobalTimeScale();
        const std::array<std::uint32_t, 3> pace{std::bit_cast<std::uint32_t>(Duration),
                                                std::bit_cast<std::uint32_t>(timeScale),
                                                std::bit_cast<std::uint32_t>(AnimationSpeedField)};
        // Compared key by key: the array's own comparison is a call to memcmp.
        if (!run.paced || pace[0] != run.paceOf[0] || pace[1] != run.paceOf[1] || pace[2] != run.paceOf[2] ||
            run.pacePingPong != PingPong) {
            run.passDuration = Duration / timeScale / AnimationSpeedField;
            if (PingPong) {
                run.passDuration /= 2;
            }
            run.paceOf = pace;
            run.pacePingPong = PingPong;
            run.paced = true;
        }
        // A pace that is not a positive finite number would never end or end in NaN values.
        if (!(run.passDuration > 0) || !std::isfinite(run.passDuration)) {
            if (!(Duration == 0 && timeScale > 0 && AnimationSpeedField > 0)) {
                Detail::WarnNoPace(CallerName("Animate"), run.component->Name().Value(), Duration,
                                   AnimationSpeedField, timeScale);
            }
            SetToValueActual(run.component, PingPong && !run.pingPonged ? run.startValue : run.targetValue);
            return true;
        }
        run.elapsedTime += Platform::EngineTime::UnscaledDeltaTime();
        SetToValueActual(run.component, LerpValueActual(run.component, run.startValue, run.targetValue,
                                                        run.passDuration, run.elapsedTime, *AnimationCurve));
        if (run.elapsedTime >= run.passDuration) {
            if (!run.pingPonged && PingPong) {
                std::swap(run.startValue, run.targetValue);
                run.pingPonged = true;
                run.elapsedTime = 0;
            } else if (!Looping) {
                SetToValueActual(run.component, run.targetValue);
                return true;
            } else if (PingPong) {
                std::swap(run.startValue, run.targetValue);
                run.pingPonged = false;
                run.elapsedTime = 0;
            } else {
                run.elapsedTime = 0;
            }
        }
        return false;
    }

    // The frame test of a waiting run: it steps the run at the run's turn in the frame, so that the
    // coroutine is resumed only when the run is over. An error waits in the run for the coroutine,
    // which ends with it as it would have had it stepped itself.
    bool StepWaiting(Run& run) noexcept {
        try {
            run.over = Step(run);
        } catch (...) {
            run.error = std::current_exception();
            run.over = true;
        }
        return run.over;
    }

    Platform::Task<bool> AnimateActual(ComponentPtr component, TValue startValue, TValue targetValue,
                                       float duration, Platform::CancellationToken ct) {
        auto keepAlive = this->shared_from_this();
        Run run;
        run.key = KeyOf(component);
        run.component = std::move(component);
        run.ct = std::move(ct);
        run.startValue = startValue;
        run.targetValue = targetValue;
        Duration = duration;
        run.watched.direct =
            TryGetActualComponent(run.component, run.watched.engine) && !run.watched.engine.IsNull();
        if (Step(run)) {
            co_return true;
        }
        while (true) {
            co_await Platform::NextFrameWhen([this, &run] { return StepWaiting(run); });
            if (run.error) {
                std::rethrow_exception(run.error);
            }
            // Resumed without the test (a frame run from inside a resumption): the step is due here.
            if (run.over || Step(run)) {
                co_return true;
            }
        }
    }
};

}  // namespace Korvel::Views::Engine

#include "animation/animation_parameters.h"
