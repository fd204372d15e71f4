/*
 * Implements the interactive widgets on top of one shared state tracker. Selectable turns pointer
 * and selection events into flags, from which CurrentSelectionState derives the state on demand;
 * Button, Dropdown and InputField add what a click or submit does. A left press selects an
 * interactable widget through the event system, and losing the selection ends an InputField's
 * edit. Dropdown and InputField each route their value setters through a private Set that decides
 * whether listeners are notified. InputField counts its caret in UTF-8 characters and converts to
 * byte offsets only to edit or show the string.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace Platform::Ui {

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) {
        return;
    }
    // Stored before the selection is dropped, so code that runs on that change already finds the
    // widget not interactable.
    interactable_ = value;
    if (!value) {
        EventSystem* eventSystem = EventSystem::Current();
        if (eventSystem != nullptr && eventSystem->CurrentSelectedGameObject().Get() == &GetSceneObject()) {
            eventSystem->SetSelectedGameObject({});
        }
    }
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetSceneObject());
}

// The order of the tests is the priority. A press dragged off the widget shows Selected if it
// holds the selection, else Normal, and turns Pressed again when the pointer returns.
Selectable::SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_ && pointerInside_) {
        return SelectionState::Pressed;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    return pointerInside_ ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* eventSystem = EventSystem::Current();
    // A selection change already under way is left to finish; the request is dropped, not queued.
    if (eventSystem == nullptr || eventSystem->AlreadySelecting()) {
        return;
    }
    eventSystem->SetSelectedGameObject(SceneObjectRef());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.Button != InputButton::Left) {
        return;
    }
    if (IsInteractable() && eventData.GetEventSystem() != nullptr) {
        eventData.GetEventSystem()->SetSelectedGameObject(SceneObjectRef(), &eventData);
    }
    // Recorded even when the widget is not interactable, because IsPressed and
    // CurrentSelectionState test that themselves.
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.Button == InputButton::Left) {
        pointerDown_ = false;
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
}
void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
}

// A disabled widget may miss the matching up, exit and deselect events, so the flags are cleared
// here rather than surviving until it is enabled again.
void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    hasSelection_ = false;
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.Button == InputButton::Left) {
        Press();
    }
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

void Button::Submit() {
    BaseEventData eventData(EventSystem::Current());
    OnSubmit(eventData);
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    // Clamps the old value to the new list without notifying: value 4 becomes 2 when three options
    // remain. The refresh below is still needed, because Set returns early on an unchanged value
    // although the text at that index may differ.
    SetValueWithoutNotify(value_);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options_.push_back({text, {}});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    // Reset directly, so OnValueChanged does not run even if another option was chosen.
    value_ = 0;
    RefreshShownValue();
}

int Dropdown::Clamp(int value) const {
    // Handled apart because std::clamp requires its upper bound not to be below the lower, and
    // here it would be -1.
    if (options_.empty()) {
        return 0;
    }
    return std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::Set(int value, bool notify) {
    const int clamped = Clamp(value);
    // Compared after clamping: with three options and value 2, a request for 9 changes nothing and
    // notifies nobody.
    if (clamped == value_) {
        return;
    }
    // Value and caption are updated before the listeners run, so they read the new state.
    value_ = clamped;
    RefreshShownValue();
    if (notify) {
        OnValueChanged.Invoke(value_);
    }
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}
void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void Dropdown::RefreshShownValue() {
    if (RichText* caption = CaptionText.Get()) {
        // The unchecked index relies on value_ staying within options_; code that shrinks the list
        // must clamp or reset the value before refreshing.
        caption->SetText(options_.empty() ? std::string() : options_[static_cast<size_t>(value_)].Text);
    }
}

void Dropdown::Awake() {
    if (SceneObject* list = Template.Get()) {
        list->SetActive(false);
    }
}

void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || expanded_) {
        return;
    }
    expanded_ = true;
    if (SceneObject* list = Template.Get()) {
        list->SetActive(true);
    }
}

// Unlike Show, this does not ask for interactability, so an open list can still be closed after
// the dropdown is disabled.
void Dropdown::Hide() {
    if (!expanded_) {
        return;
    }
    expanded_ = false;
    if (SceneObject* list = Template.Get()) {
        list->SetActive(false);
    }
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.Button == InputButton::Left) {
        expanded_ ? Hide() : Show();
    }
}

void Dropdown::OnSubmit(BaseEventData&) {
    // Submitting only opens; on an expanded list Show returns early, whereas a click toggles.
    Show();
}

namespace {

// Keeps at most `limit` UTF-8 characters.
std::string CutToCharacters(std::string text, int limit) {
    if (limit <= 0) {
        return text;
    }
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only lead bytes count and the cut
        // falls between characters. With limit 2, "aéb" is cut at byte 3, keeping "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) {
                text.resize(i);
                break;
            }
            ++count;
        }
    }
    return text;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CountCharacters(const std::string& text) {
    int count = 0;
    for (const char c : text) {
        count += IsContinuation(c) ? 0 : 1;
    }
    return count;
}

// The byte offset of the character at `index` (the end when past it).
size_t ByteOffset(const std::string& text, int index) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i])) {
            if (count == index) {
                return i;
            }
            ++count;
        }
    }
    return text.size();
}

}  // namespace

void InputField::Set(std::string text, bool notify) {
    text = CutToCharacters(std::move(text), CharacterLimit);
    caret_ = CountCharacters(text);
    if (text == text_) {
        // Equal text is still shown again, because the caret has just moved to the end.
        ShowText();
        return;
    }
    text_ = std::move(text);
    ShowText();
    if (notify) {
        OnValueChanged.Invoke(text_);
    }
}

void InputField::ShowText() {
    if (RichText* shown = TextComponent.Get()) {
        if (focused_) {
            // The mark goes into a copy, so neither text_ nor the listeners receive it.
            std::string withCaret = text_;
            withCaret.insert(ByteOffset(text_, caret_), CaretMark);
            shown->SetText(withCaret);
        } else {
            shown->SetText(text_);
        }
    }
    if (Graphic* placeholder = Placeholder.Get()) {
        placeholder->SetEnabled(text_.empty() && !focused_);
    }
}

bool InputField::ApplyTyping(const std::string& typed) {
    bool changed = false;
    for (size_t i = 0; i < typed.size();) {
        // Gathers a lead byte and its continuation bytes, so a multi-byte character is inserted or
        // skipped whole.
        size_t length = 1;
        while (i + length < typed.size() && IsContinuation(typed[i + length])) {
            ++length;
        }
        const std::string character = typed.substr(i, length);
        i += length;
        if (character == "\b") {
            if (caret_ > 0) {
                // Erases the bytes between two character offsets: in "aéb" with the caret at 2,
                // bytes 1 and 2 go and the caret becomes 1.
                const size_t from = ByteOffset(text_, caret_ - 1);
                text_.erase(from, ByteOffset(text_, caret_) - from);
                --caret_;
                changed = true;
            }
            continue;
        }
        // One line: line breaks and other control characters are not text.
        if (static_cast<unsigned char>(character[0]) < 0x20 || character[0] == 0x7F) {
            continue;
        }
        // Skips only this character instead of stopping, so a later backspace in the same input
        // still takes effect.
        if (CharacterLimit > 0 && CountCharacters(text_) >= CharacterLimit) {
            continue;
        }
        text_.insert(ByteOffset(text_, caret_), character);
        ++caret_;
        changed = true;
    }
    return changed;
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!focused_) {
        return;
    }
    const Input& input = Input::Current();
    const int caretBefore = caret_;
    const bool changed = ApplyTyping(input.InputString());
    // Arrows act after the typing, on the caret it left behind.
    if (input.GetKeyDown(KeyCode::LeftArrow) && caret_ > 0) {
        --caret_;
    }
    if (input.GetKeyDown(KeyCode::RightArrow) && caret_ < CountCharacters(text_)) {
        ++caret_;
    }
    if (changed || caret_ != caretBefore) {
        ShowText();
    }
    // Notifies once per call, however many characters were typed.
    if (changed) {
        OnValueChanged.Invoke(text_);
    }
    // Typed keys are the field's: no move or submit goes to the selection as well.
    eventData.Use();
    // Comes last, so text typed in the same frame is already part of what OnEndEdit receives.
    if (input.GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
    }
}

void InputField::SetText(std::string text) {
    Set(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

void InputField::ActivateInputField() {
    if (IsActive() && IsInteractable() && !focused_) {
        focused_ = true;
        caret_ = CountCharacters(text_);
        ShowText();
    }
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before ShowText so the caret mark disappears, and before OnEndEdit so a listener
    // that calls this again returns at the guard.
    focused_ = false;
    ShowText();
    OnEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.Button == InputButton::Left) {
        ActivateInputField();
    }
}

void InputField::OnSubmit(BaseEventData&) {
    if (focused_) {
        DeactivateInputField();
    } else {
        ActivateInputField();
    }
}

void InputField::OnDeselect(BaseEventData& eventData) {
    // Ends the edit before the base clears its selection flag; without focus this does nothing.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

}  // namespace Platform::Ui
