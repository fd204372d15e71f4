#pragma once

#include <memory>

#include "content/engine_interfaces.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/vector.h"

namespace Korvel::Views::Engine {

// One run of an animation data with values the caller changes: set what differs, then animate.
// The object only reads its data; runs complete with the animation's success flag.
template <typename TInterface, typename TValue>
class IAnimationParameters {
public:
    virtual ~IAnimationParameters() = default;
    // Forward run on `component` with the stored values.
    virtual Platform::Task<bool> Animate(std::shared_ptr<TInterface> component,
                                         Platform::CancellationToken ct) = 0;
    // Forward run on the stored component; false at once when there is none.
    virtual Platform::Task<bool> Animate(Platform::CancellationToken ct) { return NoComponentRun(ct); }
    virtual Platform::Task<bool> AnimateInverse(std::shared_ptr<TInterface> component,
                                                Platform::CancellationToken ct) {
        return Animate(std::move(component), std::move(ct));
    }
    virtual Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) { return NoComponentRun(ct); }
    // The setters replace one value and return the same object.
    virtual IAnimationParameters& SetStartValue(TValue value) {
        (void)value;
        return *this;
    }
    virtual IAnimationParameters& SetTargetValue(TValue value) = 0;
    virtual IAnimationParameters& SetDuration(float newDuration) {
        (void)newDuration;
        return *this;
    }
    // Releases nothing; callers need not call it.
    virtual void Dispose() {}

private:
    static Platform::Task<bool> NoComponentRun(Platform::CancellationToken) {
        return Platform::FromResult(false);
    }
};

// A serialised animation of one value of one kind of component. One data animates any number of
// components, never two runs on one component: a new run there cancels the previous one.
template <typename TInterface, typename TValue>
class IBaseAnimationData {
public:
    virtual ~IBaseAnimationData() = default;
    virtual TValue GetTargetValue() const { return TValue{}; }
    virtual TValue GetStartValue() const { return TValue{}; }
    // Seconds of one run at speed 1 and time scale 1.
    virtual float GetUnscaledDuration() const { return 0; }
    virtual float AnimationSpeed() const { return 1; }
    virtual void SetAnimationSpeed(float speed) { (void)speed; }
    // The duration divided by the global time scale and the speed.
    virtual float ScaledDuration() const { return 0; }

    // The runs complete with false only when the data has no curve. The short forms end with the
    // cancellation error when `ct` is cancelled; the explicit-value forms complete with true.
    virtual Platform::Task<bool> Animate(std::shared_ptr<TInterface> component,
                                         Platform::CancellationToken ct) {
        (void)component;
        (void)ct;
        return Platform::FromResult(false);
    }
    virtual Platform::Task<bool> Animate(std::shared_ptr<TInterface> component, TValue startValue,
                                         TValue targetValue, float duration, Platform::CancellationToken ct) {
        (void)startValue;
        (void)targetValue;
        (void)duration;
        return Animate(std::move(component), std::move(ct));
    }
    virtual Platform::Task<bool> AnimateInverse(std::shared_ptr<TInterface> component,
                                                Platform::CancellationToken ct) {
        return Animate(std::move(component), std::move(ct));
    }
    virtual Platform::Task<bool> AnimateInverse(std::shared_ptr<TInterface> component, TValue startValue,
                                                TValue targetValue, float duration,
                                                Platform::CancellationToken ct) {
        return Animate(std::move(component), startValue, targetValue, duration, std::move(ct));
    }
    virtual void SetToStartValue(std::shared_ptr<TInterface> component) { (void)component; }
    virtual void SetToTargetValue(std::shared_ptr<TInterface> component) { (void)component; }
    // A new parameters object over this data, without a component.
    virtual std::shared_ptr<IAnimationParameters<TInterface, TValue>> WithParameters() = 0;
    virtual std::shared_ptr<IAnimationParameters<TInterface, TValue>> WithParameters(
        std::shared_ptr<TInterface> component) {
        (void)component;
        return WithParameters();
    }
    virtual void CancelAnimation(std::shared_ptr<TInterface> componentToCancel) { (void)componentToCancel; }
    virtual void CancelAllAnimations() {}
};

// Animates a rect transform's 2-D property.
using IRectTransformAnimationData = IBaseAnimationData<Services::Engine::IRectTransform, Platform::Vector2>;

}  // namespace Korvel::Views::Engine
