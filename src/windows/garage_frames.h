#pragma once

#include <memory>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/ui/canvas.h"
#include "views/engine_animator.h"
#include "views/notifier_frame.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The car progress bar under the garage picture: a bar, its percentage and the button that opens
// the active quest.
class ICarProgressBarFrame : public virtual IFrame<ICarProgressBarFrame> {
public:
    // The wrapper of the bar's canvas group, made on first use and kept by the view.
    virtual std::shared_ptr<Services::Engine::ICanvasGroup> CanvasGroup() = 0;
    virtual ViewRef<ITextElement> Text() = 0;
    virtual ViewRef<IProgressBarElement> ProgressBar() = 0;
    virtual ViewRef<IButtonElement> CurrentQuestButton() = 0;
    // Input is switched before the fade, so a fading-out bar takes no presses.
    virtual Platform::Task<bool> FadeIn(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> FadeOut(Platform::CancellationToken ct) = 0;
    // The text follows at once; the bar moves to `value` unless `instant`.
    virtual Platform::Task<bool> SetValue(float value, bool instant, Platform::CancellationToken ct) = 0;
};

class CarProgressBarFrame final : public Platform::ComponentOf<CarProgressBarFrame, Frame<ICarProgressBarFrame>>,
                                  public virtual ICarProgressBarFrame {
public:
    Platform::Ref<ProgressBarElement> ProgressBarField;
    Platform::Ref<RichTextElement> TextField;
    Platform::Ref<Platform::Ui::CanvasGroup> CanvasGroupField;
    Platform::Ref<CanvasGroupAnimator> CanvasGroupAnimatorField;
    Platform::Ref<ButtonElement> CurrentQuestButtonField;

    // The whole percentage of a fraction: the single-precision product, halves to the even
    // neighbour ("0%" for 0.005, "2%" for 0.015); NaN counts as 0.
    static std::string PercentText(float value);

    std::shared_ptr<Services::Engine::ICanvasGroup> CanvasGroup() override;
    ViewRef<ITextElement> Text() override { return ViewRef<ITextElement>(TextField); }
    ViewRef<IProgressBarElement> ProgressBar() override { return ViewRef<IProgressBarElement>(ProgressBarField); }
    ViewRef<IButtonElement> CurrentQuestButton() override { return ViewRef<IButtonElement>(CurrentQuestButtonField); }
    Platform::Task<bool> FadeIn(Platform::CancellationToken ct) override;
    Platform::Task<bool> FadeOut(Platform::CancellationToken ct) override;
    Platform::Task<bool> SetValue(float value, bool instant, Platform::CancellationToken ct) override;

    // Seconds the bar takes to a new value.
    static constexpr float SliderAnimationSeconds = 0.6f;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ProgressBarField);
        visitor.Visit(TextField);
        visitor.Visit(CanvasGroupField);
        visitor.Visit(CanvasGroupAnimatorField);
        visitor.Visit(CurrentQuestButtonField);
    }

protected:
    // The bar's slider animation: from where the fill stands to the new value, eased.
    void OnCreated() override;
};

// The overlay after a restored car: a header with the car's name and brand slides in, then the body
// with its confirm button.
class ICarCompletedOverlayFrame : public virtual IFrame<ICarCompletedOverlayFrame> {
public:
    virtual ViewRef<IButtonElement> ConfirmButtons() = 0;
    virtual void SetCarDetails(Platform::String carModelName, Platform::Ref<Platform::Sprite> carBrandSprite) = 0;
    // Header, 800 ms, body; answers once the body is in.
    virtual Platform::Task<bool> Show(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> Hide(Platform::CancellationToken ct) = 0;
};

class CarCompletedOverlayFrame final
    : public Platform::ComponentOf<CarCompletedOverlayFrame, Frame<ICarCompletedOverlayFrame>>,
      public virtual ICarCompletedOverlayFrame {
public:
    static constexpr int BodyDelayMilliseconds = 800;

    Platform::Ref<RichTextElement> CarModelNameField;
    Platform::Ref<Platform::Ui::Image> CarBrandSpriteField;
    Platform::Ref<RectTransformAnimator> HeaderMoveAnimationField;
    Platform::Ref<RectTransformAnimator> OverlayAnimationField;
    Platform::Ref<ButtonElement> ConfirmButtonsField;
    Platform::Ref<Platform::SceneObject> HeaderObject;
    Platform::Ref<Platform::SceneObject> OverlayObject;

    ViewRef<IButtonElement> ConfirmButtons() override { return ViewRef<IButtonElement>(ConfirmButtonsField); }
    void SetCarDetails(Platform::String carModelName, Platform::Ref<Platform::Sprite> carBrandSprite) override;
    Platform::Task<bool> Show(Platform::CancellationToken ct) override;
    Platform::Task<bool> Hide(Platform::CancellationToken ct) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(CarModelNameField);
        visitor.Visit(CarBrandSpriteField);
        visitor.Visit(HeaderMoveAnimationField);
        visitor.Visit(OverlayAnimationField);
        visitor.Visit(ConfirmButtonsField);
        visitor.Visit(HeaderObject);
        visitor.Visit(OverlayObject);
    }
};

// One state of a car inside the 3D garage: visible while its quest is the active one.
class ICarModelFrame : public virtual IFrame<ICarModelFrame> {
public:
    virtual Platform::String QuestId() const = 0;
};

class CarModelFrame final : public Platform::ComponentOf<CarModelFrame, Frame<ICarModelFrame>>,
                            public virtual ICarModelFrame {
public:
    Platform::String QuestIdField;
    Platform::String QuestId() const override { return QuestIdField; }
};

// The button of one active quest; its view id and object name are the quest's id.
class IGarageMergeQuestButtonFrame : public virtual IFrame<IGarageMergeQuestButtonFrame> {
public:
    virtual ViewRef<IButtonElement> Button() = 0;
    virtual ViewRef<INotifierFrame> NotifierImage() = 0;
};

class GarageMergeQuestButtonFrame final
    : public Platform::ComponentOf<GarageMergeQuestButtonFrame, Frame<IGarageMergeQuestButtonFrame>>,
      public virtual IGarageMergeQuestButtonFrame {
public:
    Platform::Ref<ButtonElement> ButtonField;
    Platform::Ref<NotifierFrame> NotifierImageField;

    ViewRef<IButtonElement> Button() override { return ViewRef<IButtonElement>(ButtonField); }
    ViewRef<INotifierFrame> NotifierImage() override { return ViewRef<INotifierFrame>(NotifierImageField); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ButtonField);
        visitor.Visit(NotifierImageField);
    }
};

}  // namespace Korvel::Views::Engine
