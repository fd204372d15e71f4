/*
 * Blends, reads and writes the animated values of the component kinds; the simplest readers and
 * writers sit inline in their classes. Kinds with several properties pick one through
 * AnimationType, and reader and writer switch over the same enumerators, so both act on one
 * property, and a number outside the enumeration ends in an exception. The vector kinds take an
 * ignored axis from the component's present value, both when blending and when writing. No
 * progress is kept here: elapsed time, duration and curve arrive with each call.
 */
#include "animation/animation_data_kinds.h"

namespace Korvel::Views::Engine {

// Takes the bare number so that the enumerations of different kinds can share one error; 7 gives
// "Invalid animation type 7".
void ThrowInvalidAnimationType(int32_t value) {
    throw Platform::InvalidOperationException("Invalid animation type " + std::to_string(value));
}

namespace {

// Being noreturn, this lets a value-returning function end after its switch without a dummy
// return.
template <typename E>
[[noreturn]] void Invalid(E type) {
    ThrowInvalidAnimationType(static_cast<int32_t>(type));
}

}  // namespace

float CanvasAlphaAnimationData::LerpValueActual(const ComponentPtr&, float startValue, float targetValue,
                                                float duration, float elapsedTime,
                                                const Platform::AnimationCurve& animationCurve) {
    return LerpFloat(startValue, targetValue, duration, elapsedTime, animationCurve);
}

// The four channels share one factor, so the curve is evaluated once per call and they move in
// step.
Platform::Color ImageColorAnimationData::LerpValueActual(const ComponentPtr&, Platform::Color startValue,
                                                         Platform::Color targetValue, float duration,
                                                         float elapsedTime,
                                                         const Platform::AnimationCurve& animationCurve) {
    // The curve is sampled at the elapsed share of the run: 0.5 s of 2 s samples it at 0.25. The
    // quotient is such a share only for a duration above zero, which the caller has to supply.
    const float factor = animationCurve.Evaluate(elapsedTime / duration);
    // The factor is not clamped here. Red from 0.2 to 0.6 gives 0.4 at factor 0.5, and 0.8 at
    // factor 1.5, past the target.
    return Platform::Color(startValue.r + (targetValue.r - startValue.r) * factor,
                           startValue.g + (targetValue.g - startValue.g) * factor,
                           startValue.b + (targetValue.b - startValue.b) * factor,
                           startValue.a + (targetValue.a - startValue.a) * factor);
}

// AnimationType plays no part in the blend, since all four properties are plain floats; it matters
// only to the getter and setter.
float LayoutElementAnimationData::LerpValueActual(const ComponentPtr&, float startValue, float targetValue,
                                                  float duration, float elapsedTime,
                                                  const Platform::AnimationCurve& animationCurve) {
    return LerpFloat(startValue, targetValue, duration, elapsedTime, animationCurve);
}

float LayoutElementAnimationData::GetCurrentValue(const ComponentPtr& component) {
    // There is no default case, so a compiler that checks enum switches can point out an
    // enumerator added without a case.
    switch (AnimationType) {
        case LayoutElementAnimationType::PreferredHeight:
            return component->PreferredHeight();
        case LayoutElementAnimationType::PreferredWidth:
            return component->PreferredWidth();
        case LayoutElementAnimationType::MinWidth:
            return component->MinWidth();
        case LayoutElementAnimationType::MinHeight:
            return component->MinHeight();
    }
    Invalid(AnimationType);
}

// Must cover the same enumerators as GetCurrentValue. Each case returns, because a break would
// fall through to the throw after a successful write.
void LayoutElementAnimationData::SetToValueActual(const ComponentPtr& component, float value) {
    switch (AnimationType) {
        case LayoutElementAnimationType::PreferredHeight:
            component->SetPreferredHeight(value);
            return;
        case LayoutElementAnimationType::PreferredWidth:
            component->SetPreferredWidth(value);
            return;
        case LayoutElementAnimationType::MinWidth:
            component->SetMinWidth(value);
            return;
        case LayoutElementAnimationType::MinHeight:
            component->SetMinHeight(value);
            return;
    }
    Invalid(AnimationType);
}

namespace {

// Blends each axis on its own; an ignored axis skips the curve and returns `current`. With current
// (5, 9), ignoreX set and a blended y of 10, the result is (5, 10).
Platform::Vector2 LerpAxes(Platform::Vector2 current, bool ignoreX, bool ignoreY, Platform::Vector2 start,
                           Platform::Vector2 target, float duration, float elapsed,
                           const Platform::AnimationCurve& curve) {
    return Platform::Vector2(
        ignoreX ? current.x : AnimationDataExtensions::LerpFloat(start.x, target.x, duration, elapsed, curve),
        ignoreY ? current.y
                : AnimationDataExtensions::LerpFloat(start.y, target.y, duration, elapsed, curve));
}

// Guards the write itself, so a value that did not come from LerpAxes still cannot move an ignored
// axis.
Platform::Vector2 KeepIgnored(Platform::Vector2 value, Platform::Vector2 current, bool ignoreX,
                              bool ignoreY) {
    return Platform::Vector2(ignoreX ? current.x : value.x, ignoreY ? current.y : value.y);
}

}  // namespace

Platform::Vector2 RectTransformAnimationData::LerpValueActual(
    const ComponentPtr& component, Platform::Vector2 startValue, Platform::Vector2 targetValue,
    float duration, float elapsedTime, const Platform::AnimationCurve& animationCurve) {
    // The current value is read only when an axis keeps it.
    const Platform::Vector2 current = IgnoreX || IgnoreY ? GetCurrentValue(component) : Platform::Vector2();
    // With neither flag set, `current` is just a placeholder that LerpAxes does not read.
    // AnimationType is then not looked at either, so a bad number shows up only on a read or write
    // of the property.
    return LerpAxes(current, IgnoreX, IgnoreY, startValue, targetValue, duration, elapsedTime,
                    animationCurve);
}

// Also supplies the kept axes for LerpValueActual and SetToValueActual, so a wrong pairing here
// would write one property's axis into another.
Platform::Vector2 RectTransformAnimationData::GetCurrentValue(const ComponentPtr& component) {
    switch (AnimationType) {
        case RectTransformAnimationType::AnchoredPosition:
            return component->AnchoredPosition();
        case RectTransformAnimationType::OffsetMin:
            return component->OffsetMin();
        case RectTransformAnimationType::OffsetMax:
            return component->OffsetMax();
        case RectTransformAnimationType::AnchorMin:
            return component->AnchorMin();
        case RectTransformAnimationType::AnchorMax:
            return component->AnchorMax();
        case RectTransformAnimationType::Pivot:
            return component->Pivot();
    }
    Invalid(AnimationType);
}

void RectTransformAnimationData::SetToValueActual(const ComponentPtr& component, Platform::Vector2 value) {
    // The setter takes a whole vector, so the kept axis has to be read back first. With anchored
    // position (100, 50), IgnoreX and value (0, 200), (100, 200) is written. An invalid
    // AnimationType already throws in this read, before any write.
    const Platform::Vector2 written = KeepIgnored(value, GetCurrentValue(component), IgnoreX, IgnoreY);
    switch (AnimationType) {
        case RectTransformAnimationType::AnchoredPosition:
            component->SetAnchoredPosition(written);
            return;
        case RectTransformAnimationType::OffsetMin:
            component->SetOffsetMin(written);
            return;
        case RectTransformAnimationType::OffsetMax:
            component->SetOffsetMax(written);
            return;
        case RectTransformAnimationType::AnchorMin:
            component->SetAnchorMin(written);
            return;
        case RectTransformAnimationType::AnchorMax:
            component->SetAnchorMax(written);
            return;
        case RectTransformAnimationType::Pivot:
            component->SetPivot(written);
            return;
    }
    Invalid(AnimationType);
}

Platform::Vector2 ScrollPositionAnimationData::LerpValueActual(
    const ComponentPtr& component, Platform::Vector2 startValue, Platform::Vector2 targetValue,
    float duration, float elapsedTime, const Platform::AnimationCurve& animationCurve) {
    // An ignored axis follows the component as it stands at this call, not startValue, so a change
    // made to it elsewhere during a run is carried along.
    const Platform::Vector2 current = IgnoreX || IgnoreY ? GetCurrentValue(component) : Platform::Vector2();
    return LerpAxes(current, IgnoreX, IgnoreY, startValue, targetValue, duration, elapsedTime,
                    animationCurve);
}

void ScrollPositionAnimationData::SetToValueActual(const ComponentPtr& component, Platform::Vector2 value) {
    // Read and write both go through the normalized position, so a kept axis goes back in the same
    // units.
    component->SetNormalizedPosition(KeepIgnored(value, GetCurrentValue(component), IgnoreX, IgnoreY));
}

float SliderAnimationData::LerpValueActual(const ComponentPtr&, float startValue, float targetValue,
                                           float duration, float elapsedTime,
                                           const Platform::AnimationCurve& animationCurve) {
    return LerpFloat(startValue, targetValue, duration, elapsedTime, animationCurve);
}

Platform::Vector3 TransformAnimationData::LerpValueActual(const ComponentPtr& component,
                                                          Platform::Vector3 startValue,
                                                          Platform::Vector3 targetValue, float duration,
                                                          float elapsedTime,
                                                          const Platform::AnimationCurve& animationCurve) {
    // One set flag is enough to need the read, which fetches all three axes at once.
    const Platform::Vector3 current =
        IgnoreX || IgnoreY || IgnoreZ ? GetCurrentValue(component) : Platform::Vector3();
    // Capturing by reference is fine because the lambda is used only within this call. The curve
    // is evaluated once for each axis that is not ignored.
    auto axis = [&](bool ignore, float now, float start, float target) {
        return ignore ? now : LerpFloat(start, target, duration, elapsedTime, animationCurve);
    };
    return Platform::Vector3(axis(IgnoreX, current.x, startValue.x, targetValue.x),
                             axis(IgnoreY, current.y, startValue.y, targetValue.y),
                             axis(IgnoreZ, current.z, startValue.z, targetValue.z));
}

// The rotation case works on Euler angles, as the setter does, so the ignore flags apply to single
// angles. Change the accessors of a case in both switches together.
Platform::Vector3 TransformAnimationData::GetCurrentValue(const ComponentPtr& component) {
    switch (AnimationType) {
        case TransformAnimationType::LocalScale:
            return component->LocalScale();
        case TransformAnimationType::LocalRotation:
            return component->EulerAngles();
        case TransformAnimationType::LocalPosition:
            return component->LocalPosition();
        case TransformAnimationType::GlobalPosition:
            return component->Position();
    }
    Invalid(AnimationType);
}

void TransformAnimationData::SetToValueActual(const ComponentPtr& component, Platform::Vector3 value) {
    // Read through the same AnimationType as the write below, so a kept axis stays in its own
    // space: a global position is never completed with a local coordinate.
    const Platform::Vector3 current = GetCurrentValue(component);
    // With value (1, 2, 3), current (4, 5, 6) and IgnoreY set, (1, 5, 3) is written.
    const Platform::Vector3 written(IgnoreX ? current.x : value.x, IgnoreY ? current.y : value.y,
                                    IgnoreZ ? current.z : value.z);
    switch (AnimationType) {
        case TransformAnimationType::LocalScale:
            component->SetLocalScale(written);
            return;
        case TransformAnimationType::LocalRotation:
            component->SetEulerAngles(written);
            return;
        case TransformAnimationType::LocalPosition:
            component->SetLocalPosition(written);
            return;
        case TransformAnimationType::GlobalPosition:
            component->SetPosition(written);
            return;
    }
    Invalid(AnimationType);
}

}  // namespace Korvel::Views::Engine
