/*
 * Puts interfaces in front of engine components, so that calling code can read and change cameras,
 * canvases, layout elements, scroll views, sliders, images and the log console through them. A
 * call on an interface lands in the matching wrapper, which forwards it to the component held in
 * Element, a member inherited from the wrapper base. Property values are not stored in the
 * wrappers, so a read shows what the component holds at that moment. The one piece of state added
 * here is the content wrapper of the scroll view. Wrappers that override InstantiateCopy clone the
 * component and wrap the clone in their own type.
 */
#pragma once

#include <memory>

#include "content/script_behaviour_wrapper.h"
#include "content/scroll_rect_element.h"
#include "platform/engine/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/engine/log_console.h"
#include "platform/ui/slider.h"

namespace Korvel::Services::Engine {

// Adds no members: what callers need, such as the TryGetEngineElement used by
// EngineCanvasWrapper::SetCamera, comes from the base. The inheritance is virtual so that a class
// reaching ICanvasElement by several paths holds one copy of it.
class ICamera : public virtual ICanvasElement<Platform::Camera, ICamera> {};

class ICanvas : public virtual ICanvasElement<Platform::Ui::Canvas, ICanvas> {
public:
    // A new camera wrapper on every read; a canvas without a world camera is a null-reference error.
    virtual std::shared_ptr<ICamera> WorldCamera() const = 0;
    // The camera must not be null, because the implementation calls it without a test.
    virtual void SetCamera(std::shared_ptr<ICamera> camera) = 0;
    virtual int SortingOrder() const = 0;
    virtual void SetSortingOrder(int value) = 0;
    virtual Platform::String SortingLayerName() const = 0;
    virtual void SetSortingLayerName(Platform::String value) = 0;
    virtual int SortingLayerID() const = 0;
    virtual void SetSortingLayerID(int value) = 0;
    virtual int AdditionalShaderChannels() const = 0;
    virtual void SetAdditionalShaderChannels(int value) = 0;
};

class ICanvasGroup : public virtual ICanvasElement<Platform::Ui::CanvasGroup, ICanvasGroup> {
public:
    // The wrapper enforces no range: SetAlpha(1.5f) passes 1.5 on to the component unchanged.
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float value) = 0;
    virtual bool BlocksRaycasts() const = 0;
    virtual void SetBlocksRaycasts(bool value) = 0;
    virtual bool IgnoreParentGroups() const = 0;
    virtual void SetIgnoreParentGroups(bool value) = 0;
    virtual bool Interactable() const = 0;
    virtual void SetInteractable(bool value) = 0;
};

// Each wrapper setter touches just its own property, so width and height are set one at a time.
// Negative numbers are passed on as they are: -1 reaches the component as -1.
class ILayoutElement : public virtual ICanvasElement<Platform::Ui::LayoutElement, ILayoutElement> {
public:
    virtual float PreferredWidth() const = 0;
    virtual void SetPreferredWidth(float value) = 0;
    virtual float PreferredHeight() const = 0;
    virtual void SetPreferredHeight(float value) = 0;
    virtual float FlexibleWidth() const = 0;
    virtual void SetFlexibleWidth(float value) = 0;
    virtual float FlexibleHeight() const = 0;
    virtual void SetFlexibleHeight(float value) = 0;
    virtual float MinHeight() const = 0;
    virtual void SetMinHeight(float value) = 0;
    virtual float MinWidth() const = 0;
    virtual void SetMinWidth(float value) = 0;
    virtual bool IgnoreLayout() const = 0;
    virtual void SetIgnoreLayout(bool value) = 0;
};

class IScrollRect : public virtual ICanvasElement<ScrollRectElement, IScrollRect> {
public:
    // The point of the scroll view's local space at which the content puts `elementPosition` (a
    // world point) at the scroll view's local origin.
    virtual Platform::Vector2 GetContentPositionOverElement(Platform::Vector3 elementPosition) const = 0;
    virtual Platform::Vector2 NormalizedPosition() const = 0;
    virtual void SetNormalizedPosition(Platform::Vector2 value) = 0;
    virtual float VerticalNormalizedPosition() const = 0;
    virtual void SetVerticalNormalizedPosition(float value) = 0;
    virtual float HorizontalNormalizedPosition() const = 0;
    virtual void SetHorizontalNormalizedPosition(float value) = 0;
    // Gives the same wrapper on each call, unlike ICanvas::WorldCamera, so the pointer can be kept
    // and compared.
    virtual std::shared_ptr<IRectTransform> Content() const = 0;
};

class ISlider : public virtual ICanvasElement<Platform::Ui::Slider, ISlider> {
public:
    virtual float Value() const = 0;
    virtual void SetValue(float value) = 0;
};

class IDebugLogManager : public virtual IScriptBehaviour<Platform::LogConsole, IDebugLogManager> {
public:
    virtual void ShowConsole() = 0;
    virtual void HideConsole() = 0;
};

// Has to be defined before EngineCanvasWrapper, whose inline WorldCamera constructs one and so
// needs the complete type.
class EngineCameraWrapper final : public CanvasElementWrapper<Platform::Camera, ICamera> {
public:
    explicit EngineCameraWrapper(Platform::Ref<Platform::Camera> camera) : CanvasElementWrapper(camera) {}
};

class EngineCanvasWrapper final : public CanvasElementWrapper<Platform::Ui::Canvas, ICanvas> {
public:
    explicit EngineCanvasWrapper(Platform::Ref<Platform::Ui::Canvas> canvas) : CanvasElementWrapper(canvas) {}
    // Two reads give two different pointers even for one camera, so comparing them does not tell
    // whether the camera changed; compare the engine elements instead.
    std::shared_ptr<ICamera> WorldCamera() const override {
        return std::make_shared<EngineCameraWrapper>(Element->WorldCamera);
    }
    void SetCamera(std::shared_ptr<ICamera> camera) override {
        Platform::Ref<Platform::Camera> engineCamera;
        // The assignment needs an engine camera. If the given ICamera cannot hand one out, the
        // canvas keeps the world camera it had.
        if (camera->TryGetEngineElement(engineCamera)) {
            Element->WorldCamera = engineCamera;
        }
    }
    int SortingOrder() const override { return Element->SortingOrder; }
    void SetSortingOrder(int value) override { Element->SortingOrder = value; }
    Platform::String SortingLayerName() const override { return Element->SortingLayerName; }
    void SetSortingLayerName(Platform::String value) override { Element->SortingLayerName = value.Value(); }
    int SortingLayerID() const override { return Element->SortingLayerID; }
    void SetSortingLayerID(int value) override { Element->SortingLayerID = value; }
    int AdditionalShaderChannels() const override { return Element->AdditionalShaderChannels; }
    void SetAdditionalShaderChannels(int value) override { Element->AdditionalShaderChannels = value; }
};

class EngineCanvasGroupWrapper final : public CanvasElementWrapper<Platform::Ui::CanvasGroup, ICanvasGroup> {
public:
    explicit EngineCanvasGroupWrapper(Platform::Ref<Platform::Ui::CanvasGroup> group)
        : CanvasElementWrapper(group) {}
    float Alpha() const override { return Element->Alpha; }
    void SetAlpha(float value) override { Element->Alpha = value; }
    bool BlocksRaycasts() const override { return Element->BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) override { Element->BlocksRaycasts = value; }
    bool IgnoreParentGroups() const override { return Element->IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) override { Element->IgnoreParentGroups = value; }
    bool Interactable() const override { return Element->Interactable; }
    void SetInteractable(bool value) override { Element->Interactable = value; }
};

class EngineLayoutElementWrapper final
    : public CanvasElementWrapper<Platform::Ui::LayoutElement, ILayoutElement> {
public:
    explicit EngineLayoutElementWrapper(Platform::Ref<Platform::Ui::LayoutElement> element)
        : CanvasElementWrapper(element) {}
    float PreferredWidth() const override { return Element->PreferredWidth; }
    void SetPreferredWidth(float value) override { Element->PreferredWidth = value; }
    float PreferredHeight() const override { return Element->PreferredHeight; }
    void SetPreferredHeight(float value) override { Element->PreferredHeight = value; }
    float FlexibleWidth() const override { return Element->FlexibleWidth; }
    void SetFlexibleWidth(float value) override { Element->FlexibleWidth = value; }
    float FlexibleHeight() const override { return Element->FlexibleHeight; }
    void SetFlexibleHeight(float value) override { Element->FlexibleHeight = value; }
    float MinHeight() const override { return Element->MinHeight; }
    void SetMinHeight(float value) override { Element->MinHeight = value; }
    float MinWidth() const override { return Element->MinWidth; }
    void SetMinWidth(float value) override { Element->MinWidth = value; }
    bool IgnoreLayout() const override { return Element->IgnoreLayout; }
    void SetIgnoreLayout(bool value) override { Element->IgnoreLayout = value; }
    // Instantiate, inherited from the base, clones the component under the given parent. The clone
    // then gets its own wrapper, so setters called on one do not reach the other. The override
    // exists because the base is built from the component and the interface and does not know this
    // concrete wrapper type.
    std::shared_ptr<ILayoutElement> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                    bool worldPositionStays) override {
        return std::make_shared<EngineLayoutElementWrapper>(Instantiate(parent, worldPositionStays));
    }
};

class EngineScrollRectWrapper final : public CanvasElementWrapper<ScrollRectElement, IScrollRect> {
public:
    // The scroll view must be set, as its Content is read here. The argument goes to the base
    // without a move, because the next initializer still uses it. The content wrapper is made from
    // the content present at this moment, so assign the content before creating this wrapper.
    explicit EngineScrollRectWrapper(Platform::Ref<ScrollRectElement> scroll)
        : CanvasElementWrapper(scroll),
          content_(std::make_shared<EngineRectTransformWrapper>(scroll->Content)) {}
    Platform::Vector2 GetContentPositionOverElement(Platform::Vector3 elementPosition) const override {
        const Platform::Transform& view = Element->GetTransform();
        // Both points are brought into the view's local space before subtracting; a difference of
        // world points would still carry the scale and rotation of the view.
        const Platform::Vector3 content = view.InverseTransformPoint(Element->Content->Position());
        const Platform::Vector3 element = view.InverseTransformPoint(elementPosition);
        // With the content at local (0, -100) and the element at (30, -250) the result is (-30,
        // 150). Moving the content there shifts it by (-30, 250), which takes an element that
        // moves along with it to (0, 0). Depth plays no part, so z is dropped. Nothing is moved
        // here; applying the position is up to the caller.
        return (content - element).XY();
    }
    Platform::Vector2 NormalizedPosition() const override { return Element->NormalizedPosition(); }
    void SetNormalizedPosition(Platform::Vector2 value) override { Element->SetNormalizedPosition(value); }
    float VerticalNormalizedPosition() const override { return Element->VerticalNormalizedPosition(); }
    void SetVerticalNormalizedPosition(float value) override {
        Element->SetVerticalNormalizedPosition(value);
    }
    float HorizontalNormalizedPosition() const override { return Element->HorizontalNormalizedPosition(); }
    void SetHorizontalNormalizedPosition(float value) override {
        Element->SetHorizontalNormalizedPosition(value);
    }
    std::shared_ptr<IRectTransform> Content() const override { return content_; }

private:
    // Made once in the constructor and not reassigned. Shared ownership lets a caller keep the
    // content wrapper after this object is gone. GetContentPositionOverElement does not use it and
    // reads Element->Content afresh.
    std::shared_ptr<IRectTransform> content_;
};

class EngineSliderWrapper final : public CanvasElementWrapper<Platform::Ui::Slider, ISlider> {
public:
    explicit EngineSliderWrapper(Platform::Ref<Platform::Ui::Slider> slider) : CanvasElementWrapper(slider) {}
    float Value() const override { return Element->Value(); }
    void SetValue(float value) override { Element->SetValue(value); }
    // Same steps as in EngineLayoutElementWrapper: clone first, then wrap. worldPositionStays goes
    // to Instantiate untouched.
    std::shared_ptr<ISlider> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                             bool worldPositionStays) override {
        return std::make_shared<EngineSliderWrapper>(Instantiate(parent, worldPositionStays));
    }
};

class DebugLogManagerWrapper final : public ScriptBehaviourWrapper<Platform::LogConsole, IDebugLogManager> {
public:
    explicit DebugLogManagerWrapper(Platform::Ref<Platform::LogConsole> console)
        : ScriptBehaviourWrapper(console) {}
    // The wrapper keeps no flag for the window, so it cannot be asked whether the console is open.
    void ShowConsole() override { Element->ShowLogWindow(); }
    void HideConsole() override { Element->HideLogWindow(); }
    // ShowConsole and HideConsole on the returned wrapper act on the clone and not on this
    // console.
    std::shared_ptr<IDebugLogManager> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                      bool worldPositionStays) override {
        return std::make_shared<DebugLogManagerWrapper>(Instantiate(parent, worldPositionStays));
    }
};

}  // namespace Korvel::Services::Engine

namespace Korvel::Views::Engine {

// Lives in Views::Engine, so its base has to be named with the Services::Engine prefix.
class IImageElement : public virtual Services::Engine::ICanvasElement<Platform::Ui::Image, IImageElement> {
public:
    // Three getters bear the name of a platform type: Sprite, Color and Material. Inside the class
    // that name means the method, so the types must keep their Platform:: prefix.
    virtual Platform::Ref<Platform::Sprite> Sprite() const = 0;
    virtual void SetSprite(Platform::Ref<Platform::Sprite> sprite) = 0;
    virtual bool PreserveAspect() const = 0;
    virtual void SetPreserveAspect(bool value) = 0;
    virtual Platform::Color Color() const = 0;
    virtual void SetColor(Platform::Color color) = 0;
    virtual Platform::Ref<Platform::Material> Material() const = 0;
    virtual void SetMaterial(Platform::Ref<Platform::Material> material) = 0;
};

}  // namespace Korvel::Views::Engine

namespace Korvel::Services::Engine {

// The namespace is reopened for this class because IImageElement, a base reached through
// CanvasElementWrapper, must be complete before it can be derived from.
class EngineImageWrapper final
    : public CanvasElementWrapper<Platform::Ui::Image, Views::Engine::IImageElement> {
public:
    explicit EngineImageWrapper(Platform::Ref<Platform::Ui::Image> image) : CanvasElementWrapper(image) {}
    Platform::Ref<Platform::Sprite> Sprite() const override { return Element->SpriteRef; }
    // An empty reference is written like any other; there is no test as in
    // EngineCanvasWrapper::SetCamera. The same goes for SetMaterial.
    void SetSprite(Platform::Ref<Platform::Sprite> sprite) override { Element->SpriteRef = sprite; }
    bool PreserveAspect() const override { return Element->PreserveAspect; }
    void SetPreserveAspect(bool value) override { Element->PreserveAspect = value; }
    Platform::Color Color() const override { return Element->Color; }
    void SetColor(Platform::Color color) override { Element->Color = color; }
    Platform::Ref<Platform::Material> Material() const override { return Element->MaterialRef; }
    void SetMaterial(Platform::Ref<Platform::Material> material) override { Element->MaterialRef = material; }
    std::shared_ptr<Views::Engine::IImageElement> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                                  bool worldPositionStays) override {
        return std::make_shared<EngineImageWrapper>(Instantiate(parent, worldPositionStays));
    }
};

}  // namespace Korvel::Services::Engine
