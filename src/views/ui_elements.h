#pragma once

#include <memory>
#include <vector>

#include "animation/animation_interfaces.h"
#include "content/localization_interfaces.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/delegate.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "views/element_interfaces.h"
#include "views/interactable_element.h"

namespace Korvel::Views::Engine {

// A button: a click (or Press from code) runs the listeners with the element's id.
class ButtonElement : public Platform::ComponentOf<ButtonElement, InteractableElement>,
                      public virtual IButtonElement {
public:
    // Set in the template; the image is optional (the button's own target image serves).
    Platform::Ref<Platform::Ui::Button> Button;
    Platform::Ref<Platform::Ui::Image> ButtonImage;

    ButtonElement() = default;
    ButtonElement(const ButtonElement& other);

    bool Interactable() const override { return Button->Interactable(); }
    // Submits the button as the platform's submit does (nothing runs when it is inactive or not
    // interactable), then awaits the run's listeners.
    Platform::Task<bool> Press() override;
    void SetInteractable(bool interactable) override { Button->SetInteractable(interactable); }
    void SetSprite(Platform::Ref<Platform::Sprite> sprite) override;
    std::shared_ptr<IImageElement> Image() override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(Button);
        visitor.Visit(ButtonImage);
    }

protected:
    void AssignInternalListener() override;

private:
    Platform::Ref<Platform::Ui::Image> TargetImage() const;
    void OnClicked();
};

// A dropdown: choosing an option runs the listeners with the option's text.
class DropdownElement : public Platform::ComponentOf<DropdownElement, InteractableElement>,
                        public virtual IDropdownElement {
public:
    Platform::Ref<Platform::Ui::Dropdown> Dropdown;

    DropdownElement() = default;
    DropdownElement(const DropdownElement& other);

    std::vector<Platform::String> Options() const override;
    int CurrentIndex() const override { return Dropdown->Value(); }
    Platform::String CurrentValue() const override;
    Platform::Task<bool> SelectOption(Platform::String optionId) override;
    Platform::Task<bool> SelectOption(int index) override;
    void SetToOption(Platform::String optionId) override;
    void SetToOption(int index) override;
    void SetOptions(const std::vector<Platform::String>& options) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(Dropdown); }

protected:
    void AssignInternalListener() override;

private:
    int IndexOf(const Platform::String& optionId) const;
    void OnValueChanged(int index);

    Platform::Delegate<void(int)> valueChanged_;
};

// A localised rich text: a statically localised text takes its key's text when it wakes and again
// on every language change, and its placement's font.
class RichTextElement : public Platform::ComponentOf<RichTextElement, Element>, public virtual ITextElement {
public:
    using FontService = Services::ILocalizationService<Platform::Ui::FontAssetPtr>;

    // Off turns static localisation off for every text element.
    static inline bool LocalizationEnabled = true;

    // Set in the template.
    Platform::Ref<Platform::Ui::RichText> RichText;
    bool DisableStaticLocalization = false;
    bool DisableTextLocalization = false;
    Platform::String LocalizationKey;
    bool DisableFontLocalization = false;
    Platform::String FontPlacementKey;
    int MinimumCharacterCountField = 0;
    int MaximumCharacterCountField = 0;
    // The service; the process-wide font-typed instance when none is set.
    std::shared_ptr<FontService> LocalizationService;

    RichTextElement() = default;
    RichTextElement(const RichTextElement& other);

    Platform::String Text() const override;
    void SetText(Platform::String text) override;
    Platform::String LocalizationKeyProperty() const override { return LocalizationKey; }
    Platform::String FontPlacementKeyProperty() const override { return FontPlacementKey; }
    bool IsStaticallyLocalized() const override { return !DisableTextLocalization && LocalizationEnabled; }
    bool HasParameters() const override;
    void SetFont(Platform::Ui::FontAssetPtr font) override { RichText->Font = std::move(font); }
    void SetStaticallyLocalizedParameters(const std::vector<Platform::String>& parameters) override;
    // Keeps the localisation, registers once for language changes, then refreshes font and text.
    void SetLocalization(std::shared_ptr<Services::ILocalization> localization) override;

    int MinimumInputCharacterCount() const { return MinimumCharacterCountField; }
    int MaximumInputCharacterCount() const { return MaximumCharacterCountField; }
    const std::shared_ptr<Services::ILocalization>& CurrentLocalization() const {
        return currentLocalization_;
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(RichText); }

protected:
    void OnCreated() override;
    // Drops the language registration; a text element is not disposed as a view when destroyed.
    void OnDestroy() override;

private:
    void ResolveService();
    void RefreshFont();
    void RefreshText();
    void OnLanguageChanged();

    std::shared_ptr<Services::ILocalization> currentLocalization_;
    Services::LanguageChangedListener languageChanged_;
    std::shared_ptr<FontService> registeredWith_;
};

// A text input over the platform's input field.
class RichTextInputElement : public Platform::ComponentOf<RichTextInputElement, Element>,
                             public virtual ITextInputElement {
public:
    Platform::Ref<Platform::Ui::InputField> RichTextInput;
    int MinimumCharacterCountField = 0;
    int MaximumCharacterCountField = 0;

    Platform::String InputText() const override { return Platform::String(RichTextInput->Text()); }
    void SetInputText(Platform::String text) override { RichTextInput->SetText(text.Value()); }
    int MinimumInputCharacterCount() const override { return MinimumCharacterCountField; }
    int MaximumInputCharacterCount() const override { return MaximumCharacterCountField; }
    Platform::String Text() const { return InputText(); }
    void SetText(Platform::String text) { SetInputText(std::move(text)); }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override { visitor.Visit(RichTextInput); }
};

// A progress bar: the fill's upper anchor follows the fraction, and an optional text shows it as a
// whole percentage (halves to even).
class ProgressBarElement : public Platform::ComponentOf<ProgressBarElement, Element>,
                           public virtual IProgressBarElement {
public:
    bool Animate = true;
    // Shared by copies of the element; a run on one copy's fill never touches another's.
    std::shared_ptr<IRectTransformAnimationData> ProgressAnimationData;
    Platform::Ref<Platform::RectTransform> ProgressBarField;
    Platform::Ref<RichTextElement> OptionalProgressText;

    bool SetProgress(float progress) override;
    Platform::Task<bool> SetProgress(float progress, Platform::CancellationToken ct) override;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(ProgressBarField);
        visitor.Visit(OptionalProgressText);
    }

private:
    // Refuses (with the logged error) anything outside 0..1, NaN included; else shows the text and
    // answers the fill's target.
    bool Prepare(float progress, Platform::Vector2& target);
    std::shared_ptr<Services::Engine::IRectTransform> ProgressBar();
};

}  // namespace Korvel::Views::Engine
