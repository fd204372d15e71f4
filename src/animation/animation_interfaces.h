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

}  // namespace Korvel::Views::Engine
