/*
 * Declares the concrete animation data kinds, each binding an engine component type, its interface
 * and a value type to the shared base. Three intermediate templates resolve an interface to the
 * engine object, and the final classes add how a value is blended, read and written. Where a
 * component offers several properties, a public AnimationType selects one for both reading and
 * writing, and public ignore flags hold single axes still. These fields are consulted on each
 * call, so changing them on a shared data object affects runs already under way.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "animation/animation_data.h"
#include "content/component_wrappers.h"
#include "content/engine_transform_wrappers.h"

namespace Korvel::Views::Engine {

// Raised for an animation type outside its enumeration.
[[noreturn]] void ThrowInvalidAnimationType(int32_t value);

// Data over an engine behaviour component reached through its script wrapper.
template <typename TScriptBehaviour, typename TInterface, typename TValue>
class ScriptBehaviourAnimationData : public BaseAnimationData<TScriptBehaviour, TInterface, TValue> {
public:
    // Returns whether the engine object was found and sets `actualComponent` in both cases. The
    // lookup fills a local first, so on failure the caller gets an empty reference and not a stale
    // one or whatever the lookup left behind. `component` is dereferenced unchecked and must not
    // be null.
    bool TryGetActualComponent(const std::shared_ptr<TInterface>& component,
                               Platform::Ref<TScriptBehaviour>& actualComponent) override {
        Platform::Ref<TScriptBehaviour> element;
        const bool found = component->TryGetEngineElement(element);
        actualComponent = found ? element : Platform::Ref<TScriptBehaviour>();
        return found;
    }

protected:
    // Protected, so only derived kinds can be created. The default constructor has to be spelled
    // out because declaring the copy constructor suppresses the implicit one.
    ScriptBehaviourAnimationData() = default;
    // Lets the derived kinds be copied. Declaring it also removes the implicit move constructor,
    // so moving this part copies it.
    ScriptBehaviourAnimationData(const ScriptBehaviourAnimationData&) = default;
};

// Separate from the script wrapper base because the lookup here is TryGetEngineTransform and
// yields a rect transform; the value type stays open for derived kinds.
template <typename TValue>
class BaseRectTransformAnimationData
    : public BaseAnimationData<Platform::RectTransform, Services::Engine::IRectTransform, TValue> {
public:
    // Keeps the same contract as the script wrapper version: true with the transform, or false
    // with an empty reference.
    bool TryGetActualComponent(const std::shared_ptr<Services::Engine::IRectTransform>& component,
                               Platform::Ref<Platform::RectTransform>& actualComponent) override {
        Platform::Ref<Platform::RectTransform> transform;
        const bool found = component->TryGetEngineTransform(transform);
        actualComponent = found ? transform : Platform::Ref<Platform::RectTransform>();
        return found;
    }

protected:
    BaseRectTransformAnimationData() = default;
    BaseRectTransformAnimationData(const BaseRectTransformAnimationData&) = default;
};

// Counterpart of the rect transform base for ITransform, whose lookup yields a plain Transform.
template <typename TValue>
class BaseTransformAnimationData
    : public BaseAnimationData<Platform::Transform, Services::Engine::ITransform, TValue> {
public:
    // `actualComponent` is overwritten on failure too, so callers must not expect an earlier
    // reference to survive a false result.
    bool TryGetActualComponent(const std::shared_ptr<Services::Engine::ITransform>& component,
                               Platform::Ref<Platform::Transform>& actualComponent) override {
        Platform::Ref<Platform::Transform> transform;
        const bool found = component->TryGetEngineTransform(transform);
        actualComponent = found ? transform : Platform::Ref<Platform::Transform>();
        return found;
    }

protected:
    BaseTransformAnimationData() = default;
    BaseTransformAnimationData(const BaseTransformAnimationData&) = default;
};

using ICanvasAlphaAnimationData = IBaseAnimationData<Services::Engine::ICanvasGroup, float>;
using IImageColorAnimationData = IBaseAnimationData<IImageElement, Platform::Color>;
using ILayoutElementAnimationData = IBaseAnimationData<Services::Engine::ILayoutElement, float>;
using ITransformAnimationData = IBaseAnimationData<Services::Engine::ITransform, Platform::Vector3>;

// Only one property is animated, so there is no AnimationType and the getter and setter cannot
// fail on a bad type.
class CanvasAlphaAnimationData final
    : public ScriptBehaviourAnimationData<Platform::Ui::CanvasGroup, Services::Engine::ICanvasGroup, float> {
public:
    float LerpValueActual(const ComponentPtr& component, float startValue, float targetValue, float duration,
                          float elapsedTime, const Platform::AnimationCurve& animationCurve) override;
    float GetCurrentValue(const ComponentPtr& component) override { return component->Alpha(); }
    void SetToValueActual(const ComponentPtr& component, float value) override { component->SetAlpha(value); }
};

// Alpha is one of the blended channels, so a colour run also changes the image's opacity unless
// start and target alpha are equal.
class ImageColorAnimationData final
    : public ScriptBehaviourAnimationData<Platform::Ui::Image, IImageElement, Platform::Color> {
public:
    Platform::Color LerpValueActual(const ComponentPtr& component, Platform::Color startValue,
                                    Platform::Color targetValue, float duration, float elapsedTime,
                                    const Platform::AnimationCurve& animationCurve) override;
    Platform::Color GetCurrentValue(const ComponentPtr& component) override { return component->Color(); }
    void SetToValueActual(const ComponentPtr& component, Platform::Color value) override {
        component->SetColor(value);
    }
};

class LayoutElementAnimationData final
    : public ScriptBehaviourAnimationData<Platform::Ui::LayoutElement, Services::Engine::ILayoutElement,
                                          float> {
public:
    // The fixed underlying type lets a variable hold any int32_t, for example 7, without a
    // matching enumerator; that is why the switches end in a throw. A new enumerator needs a case
    // in both GetCurrentValue and SetToValueActual.
    enum class LayoutElementAnimationType : int32_t {
        PreferredHeight = 0,
        PreferredWidth = 1,
        MinWidth = 2,
        MinHeight = 3
    };
    // Selects the property for reads and writes alike. Changing it during a run sends the
    // following writes to another property and leaves the first where it was.
    LayoutElementAnimationType AnimationType = LayoutElementAnimationType::PreferredHeight;

    float LerpValueActual(const ComponentPtr& component, float startValue, float targetValue, float duration,
                          float elapsedTime, const Platform::AnimationCurve& animationCurve) override;
    float GetCurrentValue(const ComponentPtr& component) override;
    void SetToValueActual(const ComponentPtr& component, float value) override;
};

class RectTransformAnimationData final : public BaseRectTransformAnimationData<Platform::Vector2> {
public:
    // Every entry names a Vector2 property, which lets one blend and one pair of ignore flags
    // serve all six.
    enum class RectTransformAnimationType : int32_t {
        AnchoredPosition = 0,
        OffsetMin = 1,
        OffsetMax = 2,
        AnchorMin = 3,
        AnchorMax = 4,
        Pivot = 5,
    };
    RectTransformAnimationType AnimationType = RectTransformAnimationType::AnchoredPosition;
    // Set flags keep that axis at the component's own value. With both set, a write puts back what
    // was just read.
    bool IgnoreX = false;
    bool IgnoreY = false;

    Platform::Vector2 LerpValueActual(const ComponentPtr& component, Platform::Vector2 startValue,
                                      Platform::Vector2 targetValue, float duration, float elapsedTime,
                                      const Platform::AnimationCurve& animationCurve) override;
    Platform::Vector2 GetCurrentValue(const ComponentPtr& component) override;
    void SetToValueActual(const ComponentPtr& component, Platform::Vector2 value) override;
};

// Has the ignore flags of the rect transform kind but a single property, so it needs no type
// switch.
class ScrollPositionAnimationData final
    : public ScriptBehaviourAnimationData<Services::Engine::ScrollRectElement, Services::Engine::IScrollRect,
                                          Platform::Vector2> {
public:
    bool IgnoreX = false;
    bool IgnoreY = false;

    Platform::Vector2 LerpValueActual(const ComponentPtr& component, Platform::Vector2 startValue,
                                      Platform::Vector2 targetValue, float duration, float elapsedTime,
                                      const Platform::AnimationCurve& animationCurve) override;
    // Called by the setter on each write and by the blend when an axis is ignored, so it should
    // stay cheap and free of side effects.
    Platform::Vector2 GetCurrentValue(const ComponentPtr& component) override {
        return component->NormalizedPosition();
    }
    void SetToValueActual(const ComponentPtr& component, Platform::Vector2 value) override;
};

// Each step goes through the slider's own SetValue, so whatever that setter does happens on every
// write of a run.
class SliderAnimationData final
    : public ScriptBehaviourAnimationData<Platform::Ui::Slider, Services::Engine::ISlider, float> {
public:
    float LerpValueActual(const ComponentPtr& component, float startValue, float targetValue, float duration,
                          float elapsedTime, const Platform::AnimationCurve& animationCurve) override;
    float GetCurrentValue(const ComponentPtr& component) override { return component->Value(); }
    void SetToValueActual(const ComponentPtr& component, float value) override { component->SetValue(value); }
};

class TransformAnimationData final : public BaseTransformAnimationData<Platform::Vector3> {
public:
    // LocalPosition and GlobalPosition are distinct entries because start and target values are
    // read in the space the entry names.
    enum class TransformAnimationType : int32_t {
        LocalScale = 0,
        LocalRotation = 1,
        LocalPosition = 2,
        GlobalPosition = 3
    };
    TransformAnimationType AnimationType = TransformAnimationType::LocalScale;
    // The three flags are independent: with only IgnoreY set, x and z are animated while y keeps
    // the component's value.
    bool IgnoreX = false;
    bool IgnoreY = false;
    bool IgnoreZ = false;

    Platform::Vector3 LerpValueActual(const ComponentPtr& component, Platform::Vector3 startValue,
                                      Platform::Vector3 targetValue, float duration, float elapsedTime,
                                      const Platform::AnimationCurve& animationCurve) override;
    Platform::Vector3 GetCurrentValue(const ComponentPtr& component) override;
    void SetToValueActual(const ComponentPtr& component, Platform::Vector3 value) override;
};

}  // namespace Korvel::Views::Engine
