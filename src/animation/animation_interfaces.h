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
    // Replaces the target value; returns the same object.
    virtual IAnimationParameters& SetTargetValue(TValue value) = 0;
};

// A serialised animation of one value of one kind of component.
template <typename TInterface, typename TValue>
class IBaseAnimationData {
public:
    virtual ~IBaseAnimationData() = default;
    // A new parameters object over this data, without a component.
    virtual std::shared_ptr<IAnimationParameters<TInterface, TValue>> WithParameters() = 0;
};

// Animates a rect transform's 2-D property.
using IRectTransformAnimationData = IBaseAnimationData<Services::Engine::IRectTransform, Platform::Vector2>;

// A sequence of UI animation steps a popup plays to show or hide, the splash screen for its icon.
class IAnimationSequence {
public:
    virtual ~IAnimationSequence() = default;
    // Plays the steps forward; true once they are done.
    virtual Platform::Task<bool> Animate(Platform::CancellationToken ct) = 0;
    // Every step at its end value at once.
    virtual void SetToEndValue() = 0;
};

// An animator of one component value that runs forward or backward (fades and spins of the
// loading screen, the spinner and the splash screen).
class IEngineAnimator {
public:
    virtual ~IEngineAnimator() = default;
    // Completes with a success flag when the run ends; a cancelled token ends it cancelled.
    virtual Platform::Task<bool> Animate(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) = 0;
    virtual void SetToStartValue() = 0;
};

}  // namespace Korvel::Views::Engine
