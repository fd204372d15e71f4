/*
 * Lets a caller adjust start, target and duration for a run while the shared animation data stays
 * untouched. Construction copies the data's values, the setters replace the copies, and each
 * animate call hands them to the data's explicit-value form. The returned task is wrapped so that
 * cancellation reaches the caller as an error. Overloads without a component use the stored one,
 * or complete with false.
 */
#pragma once

#include <memory>
#include <optional>

#include "animation/animation_interfaces.h"

namespace Korvel::Views::Engine {

// One run of a data with its own start, target or duration. The three values are a snapshot of
// the data at creation; the object never writes into the data.
template <typename TInterface, typename TValue>
class AnimationParameters final : public IAnimationParameters<TInterface, TValue> {
public:
    // The later initialisers read the Animation member, since the argument has been moved from;
    // Animation must therefore stay declared before the three values. A null `animation` is not
    // allowed.
    explicit AnimationParameters(std::shared_ptr<IBaseAnimationData<TInterface, TValue>> animation)
        : Animation(std::move(animation)),
          DurationProperty(Animation->GetUnscaledDuration()),
          StartValueProperty(Animation->GetStartValue()),
          TargetValueProperty(Animation->GetTargetValue()) {}
    AnimationParameters(std::shared_ptr<IBaseAnimationData<TInterface, TValue>> animation,
                        std::shared_ptr<TInterface> component)
        : AnimationParameters(std::move(animation)) {
        // A null component leaves the optional empty, so the short overloads return false instead
        // of passing null on.
        if (component) {
            MaybeComponent = std::move(component);
        }
    }

    Platform::Task<bool> Animate(std::shared_ptr<TInterface> component,
                                 Platform::CancellationToken ct) override {
        // The values are passed by value at this moment, so setters called later affect only the
        // next run.
        return Run(
            Animation->Animate(component, StartValueProperty, TargetValueProperty, DurationProperty, ct), ct);
    }
    Platform::Task<bool> Animate(Platform::CancellationToken ct) override {
        if (!MaybeComponent) {
            return Platform::FromResult(false);
        }
        // Passes a copy of the pointer, so the stored component serves repeated runs.
        return Animate(*MaybeComponent, std::move(ct));
    }
    Platform::Task<bool> AnimateInverse(std::shared_ptr<TInterface> component,
                                        Platform::CancellationToken ct) override {
        // Start and target go in unswapped; reversing them is left to the data.
        return Run(Animation->AnimateInverse(component, StartValueProperty, TargetValueProperty,
                                             DurationProperty, ct),
                   ct);
    }
    Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) override {
        if (!MaybeComponent) {
            return Platform::FromResult(false);
        }
        return AnimateInverse(*MaybeComponent, std::move(ct));
    }

    // Returns the concrete type, so chained calls keep access to this class's own members.
    AnimationParameters& SetStartValue(TValue value) override {
        StartValueProperty = value;
        return *this;
    }
    AnimationParameters& SetTargetValue(TValue value) override {
        TargetValueProperty = value;
        return *this;
    }
    AnimationParameters& SetDuration(float newDuration) override {
        DurationProperty = newDuration;
        return *this;
    }

    std::shared_ptr<IBaseAnimationData<TInterface, TValue>> Animation;
    std::optional<std::shared_ptr<TInterface>> MaybeComponent;
    float DurationProperty;
    TValue StartValueProperty;
    TValue TargetValueProperty;

private:
    // The data's run observes `ct`; the caller sees its cancellation error in the frame it ends.
    static Platform::Task<bool> Run(Platform::Task<bool> run, Platform::CancellationToken ct) {
        // The data's Animate was already called while the arguments were evaluated, so a token
        // cancelled beforehand still reaches it. Being static, this coroutine keeps no pointer to
        // the parameters object.
        ct.ThrowIfCancellationRequested();
        const bool result = co_await run;
        // The explicit-value forms complete with true even when cancelled; without this second
        // check a cancelled run would look successful.
        ct.ThrowIfCancellationRequested();
        co_return result;
    }
};

}  // namespace Korvel::Views::Engine
