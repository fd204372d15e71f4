#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "animation/animation_data_kinds.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The contract of every animation reference in a view.
class IEngineAnimator {
public:
    virtual ~IEngineAnimator() = default;
    // A multiplier on playback speed; durations are divided by it.
    virtual float AnimationSpeed() const = 0;
    virtual void SetAnimationSpeed(float speed) = 0;
    // Seconds of one forward run at the current speed and global time scale.
    virtual float ScaledDuration() const = 0;
    // Complete when the run has ended, with a success flag.
    virtual Platform::Task<bool> Animate(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) = 0;
    // The last or first frame at once, without playing.
    virtual void SetToEndValue() = 0;
    virtual void SetToStartValue() = 0;
    // True when there was something to stop.
    virtual Platform::Task<bool> CancelAnimation() = 0;
};

// Marks animators whose property must be a sequence.
class IAnimationSequence : public virtual IEngineAnimator {};

namespace Detail {
// Waits for a run that observes `ct` itself and raises the cancellation error once it has ended
// under a cancelled `ct`, as the frame-polled wait would, without a poll per frame.
Platform::Task<bool> AwaitObserving(Platform::Task<bool> run, Platform::CancellationToken ct);
}  // namespace Detail

// An animator view: a script component on a view's object that a view's fields reference.
class EngineAnimator : public View<>, public virtual IEngineAnimator {
protected:
    EngineAnimator() = default;
    EngineAnimator(const EngineAnimator&) = default;

    template <typename T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
};

// Binds one animation data to one engine component and forwards the contract to the data.
template <typename TScriptBehaviour, typename TInterface, typename TAnimationData, typename TValue>
class EngineComponentAnimator : public EngineAnimator {
public:
    std::shared_ptr<TAnimationData> AnimationData = std::make_shared<TAnimationData>();
    Platform::Ref<TScriptBehaviour> Component;
    std::shared_ptr<TInterface> ComponentWrapper;

    float AnimationSpeed() const override { return AnimationData->AnimationSpeed(); }
    void SetAnimationSpeed(float speed) override { AnimationData->SetAnimationSpeed(speed); }
    float ScaledDuration() const override { return AnimationData->ScaledDuration(); }

    Platform::Task<bool> Animate(Platform::CancellationToken ct) override {
        if (!CheckComponent("Animate")) {
            return Platform::FromResult(false);
        }
        return Detail::AwaitObserving(AnimationData->Animate(GetOrCreateComponentWrapper(Component), ct), ct);
    }
    Platform::Task<bool> AnimateInverse(Platform::CancellationToken ct) override {
        if (!CheckComponent("AnimateInverse")) {
            return Platform::FromResult(false);
        }
        return Detail::AwaitObserving(
            AnimationData->AnimateInverse(GetOrCreateComponentWrapper(Component), ct), ct);
    }
    void SetToStartValue() override {
        if (CheckComponent("SetToStartValue")) {
            AnimationData->SetToStartValue(GetOrCreateComponentWrapper(Component));
        }
    }
    void SetToEndValue() override {
        if (CheckComponent("SetToEndValue")) {
            AnimationData->SetToTargetValue(GetOrCreateComponentWrapper(Component));
        }
    }
    Platform::Task<bool> CancelAnimation() override {
        AnimationData->CancelAnimation(GetOrCreateComponentWrapper(Component));
        return Platform::FromResult(true);
    }

    std::shared_ptr<IAnimationParameters<TInterface, TValue>> WithParameters() {
        return AnimationData->WithParameters(GetOrCreateComponentWrapper(Component));
    }

    std::shared_ptr<TInterface> GetOrCreateComponentWrapper(
        const Platform::Ref<TScriptBehaviour>& component) {
        if (!ComponentWrapper) {
            ComponentWrapper = CreateComponentWrapper(component);
        }
        return ComponentWrapper;
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(Component); }

protected:
    EngineComponentAnimator() = default;
    // A copy animates with its own data and makes its own wrapper.
    EngineComponentAnimator(const EngineComponentAnimator& other)
        : EngineAnimator(other),
          AnimationData(std::make_shared<TAnimationData>(*other.AnimationData)),
          Component(other.Component) {}

    virtual std::shared_ptr<TInterface> CreateComponentWrapper(
        const Platform::Ref<TScriptBehaviour>& component) = 0;

private:
    bool CheckComponent(const char* operation) const {
        if (Component) {
            return true;
        }
        Platform::EngineLog::Error(
            GetName() + " missing " + Platform::ShortTypeName(typeid(TScriptBehaviour)) + " reference. " +
            Platform::ShortTypeName(typeid(TAnimationData)) + " will not " + operation + ".");
        return false;
    }
};

class CanvasGroupAnimator final
    : public Platform::ComponentOf<
          CanvasGroupAnimator,
          EngineComponentAnimator<Platform::Ui::CanvasGroup, Services::Engine::ICanvasGroup,
                                  CanvasAlphaAnimationData, float>> {
protected:
    std::shared_ptr<Services::Engine::ICanvasGroup> CreateComponentWrapper(
        const Platform::Ref<Platform::Ui::CanvasGroup>& component) override {
        return std::make_shared<Services::Engine::EngineCanvasGroupWrapper>(component);
    }
};

class ImageAnimator final
    : public Platform::ComponentOf<ImageAnimator,
                                   EngineComponentAnimator<Platform::Ui::Image, IImageElement,
                                                           ImageColorAnimationData, Platform::Color>> {
protected:
    std::shared_ptr<IImageElement> CreateComponentWrapper(
        const Platform::Ref<Platform::Ui::Image>& component) override {
        return std::make_shared<Services::Engine::EngineImageWrapper>(component);
    }
};

class LayoutElementAnimator final
    : public Platform::ComponentOf<
          LayoutElementAnimator,
          EngineComponentAnimator<Platform::Ui::LayoutElement, Services::Engine::ILayoutElement,
                                  LayoutElementAnimationData, float>> {
protected:
    std::shared_ptr<Services::Engine::ILayoutElement> CreateComponentWrapper(
        const Platform::Ref<Platform::Ui::LayoutElement>& component) override {
        return std::make_shared<Services::Engine::EngineLayoutElementWrapper>(component);
    }
};

// Fixes the component kind to the rect transform.
template <typename TAnimationData, typename TValue>
class BaseRectTransformAnimator
    : public EngineComponentAnimator<Platform::RectTransform, Services::Engine::IRectTransform,
                                     TAnimationData, TValue> {
protected:
    std::shared_ptr<Services::Engine::IRectTransform> CreateComponentWrapper(
        const Platform::Ref<Platform::RectTransform>& component) override {
        return std::make_shared<Services::Engine::EngineRectTransformWrapper>(
            Platform::Ref<Platform::Transform>(component));
    }
};

// Fixes the component kind to the transform.
template <typename TAnimationData, typename TValue>
class BaseTransformAnimator
    : public EngineComponentAnimator<Platform::Transform, Services::Engine::ITransform, TAnimationData,
                                     TValue> {
protected:
    std::shared_ptr<Services::Engine::ITransform> CreateComponentWrapper(
        const Platform::Ref<Platform::Transform>& component) override {
        return std::make_shared<Services::Engine::EngineTransformWrapper>(component);
    }
};

class RectTransformAnimator final
    : public Platform::ComponentOf<RectTransformAnimator,
                                   BaseRectTransformAnimator<RectTransformAnimationData, Platform::Vector2>> {
};

class TransformAnimator final
    : public Platform::ComponentOf<TransformAnimator,
                                   BaseTransformAnimator<TransformAnimationData, Platform::Vector3>> {};

class IFadeBackgroundFrame : public virtual IFrame<IFadeBackgroundFrame> {
public:
    virtual std::shared_ptr<IEngineAnimator> FadeAnimation() const = 0;
};

// A frame whose only content is its fade.
class FadeBackgroundFrame final
    : public Platform::ComponentOf<FadeBackgroundFrame, Frame<IFadeBackgroundFrame>>,
      public virtual IFadeBackgroundFrame {
public:
    Platform::Ref<CanvasGroupAnimator> FadeAnimationField;

    std::shared_ptr<IEngineAnimator> FadeAnimation() const override { return FadeAnimationField.LockTyped(); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(FadeAnimationField); }
};

}  // namespace Korvel::Views::Engine
