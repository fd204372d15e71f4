#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace Platform::Ui {

// Base of the widgets a player operates: an interactable flag, the graphic that shows its state,
// pointer and selection tracking. A widget is interactable when its flag is set and every canvas
// group above allows interaction.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Ref<Graphic> TargetGraphic;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // The flag, the canvas groups, and the component being enabled on an active object.
    bool IsInteractable() const;
    bool IsActive() const { return IsActiveAndEnabled(); }
    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return pointerDown_ && IsInteractable(); }

    // Makes this widget the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void VisitReferences(ReferenceVisitor& visitor) override { visitor.Visit(TargetGraphic); }

protected:
    Selectable() = default;
    Selectable(const Selectable& other)
        : Behaviour(other), TargetGraphic(other.TargetGraphic), interactable_(other.interactable_) {}
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
};

// A push button: a left click or a submit runs OnClick's listeners synchronously, when the
// button is active and interactable.
class Button : public ComponentOf<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<> OnClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    // The submit action of the platform, from code: the listeners have run when it returns.
    void Submit();

private:
    void Press();
};

// A drop-down list of options. The value stays within the options; OnValueChanged runs only when
// the value changes.
class Dropdown : public ComponentOf<Dropdown, Selectable>,
                 public IPointerClickHandler,
                 public ISubmitHandler {
public:
    struct OptionData {
        std::string Text;
        Ref<Sprite> Image;
        friend bool operator==(const OptionData&, const OptionData&) = default;
    };

    // The text that shows the chosen option, and the object holding the list shown while expanded.
    Ref<RichText> CaptionText;
    Ref<SceneObject> Template;
    UiEvent<int> OnValueChanged;

    const std::vector<OptionData>& Options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int Value() const { return value_; }
    // Clamped to 0 .. option count - 1 (0 with no options); notifies on a change only.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void RefreshShownValue();

    // Opening shows the template's list (its object is activated), closing hides it again.
    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void VisitReferences(ReferenceVisitor& visitor) override {
        Selectable::VisitReferences(visitor);
        visitor.Visit(CaptionText);
        visitor.Visit(Template);
    }

protected:
    // The list is hidden until shown; the caption shows the value once the dropdown starts.
    void Awake() override;
    void Start() override { RefreshShownValue(); }

private:
    void Set(int value, bool notify);
    int Clamp(int value) const;

    std::vector<OptionData> options_;
    int value_ = 0;
    bool expanded_ = false;
};

// A one-line text entry. A tap focuses it; while focused and selected it takes the frame's typed
// text at its caret (a backspace deletes before the caret, the arrow keys move it, a return ends
// the edit), never beyond the character limit. Text changes notify OnValueChanged; ending the edit
// (a submit, losing the selection) notifies OnEndEdit. While focused the shown text carries the
// caret mark at the caret.
class InputField : public ComponentOf<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
public:
    Ref<RichText> TextComponent;
    Ref<Graphic> Placeholder;
    // 0 means no limit.
    int CharacterLimit = 0;
    UiEvent<std::string> OnValueChanged;
    UiEvent<std::string> OnEndEdit;

    static constexpr std::string_view CaretMark = "|";

    const std::string& Text() const { return text_; }
    // Cut to the character limit (whole UTF-8 characters); notifies when the text changes. The
    // caret goes to the end.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;

    // In characters from the start.
    int CaretPosition() const { return caret_; }

    void VisitReferences(ReferenceVisitor& visitor) override {
        Selectable::VisitReferences(visitor);
        visitor.Visit(TextComponent);
        visitor.Visit(Placeholder);
    }

private:
    void Set(std::string text, bool notify);
    void ShowText();
    // The frame's typing, applied at the caret; true when the text changed.
    bool ApplyTyping(const std::string& typed);

    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace Platform::Ui
