/*
 * Wraps the engine's button, dropdown, text and progress bar as elements the views can use. Engine
 * events reach an element through weak delegates, are dropped once it is freed, and otherwise go
 * on to its listeners; Press and SelectOption trigger the same path from code and then await the
 * tasks it started. Text elements take words and font from a localization service and stay
 * registered with it, so a language change refreshes both. The progress bar checks its value,
 * writes the percentage and then moves or animates its fill.
 */
#include "views/ui_elements.h"

#include <algorithm>
#include <cmath>

#include "content/component_wrappers.h"
#include "content/engine_transform_wrappers.h"
#include "content/localizations_base.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/format.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

// --- ButtonElement

ButtonElement::ButtonElement(const ButtonElement& other)
    : Platform::ComponentOf<ButtonElement, InteractableElement>(other),
      Button(other.Button),
      ButtonImage(other.ButtonImage) {}

// The delegate holds the element weakly, so the engine button does not keep it alive.
// shared_from_this() needs an owning shared_ptr, which rules out calling this from a constructor.
void ButtonElement::AssignInternalListener() {
    if (Button) {
        Button->OnClick.AddListener(Platform::Delegate<void()>::BindWeak(
            std::weak_ptr<ButtonElement>(std::static_pointer_cast<ButtonElement>(shared_from_this())),
            &ButtonElement::OnClicked));
    }
}

void ButtonElement::OnClicked() {
    // The weak delegate covers only a destroyed element. One that is freed but still held by
    // someone could be clicked, and its listeners must not run.
    if (IsFreed()) {
        return;
    }
    (void)InvokeListeners(Id());
}

Platform::Task<bool> ButtonElement::Press() {
    // Submit comes first because the wait is for the tasks that this click sets off. Waiting
    // before it would miss them.
    Button->Submit();
    Platform::Task<bool> wait = AwaitOngoingTasks("Press");
    co_return co_await wait;
}

// An explicitly assigned ButtonImage wins. Otherwise the button's own target graphic is used,
// which is expected to be an Image.
Platform::Ref<Platform::Ui::Image> ButtonElement::TargetImage() const {
    if (ButtonImage) {
        return ButtonImage;
    }
    return Platform::RefCast<Platform::Ui::Image>(Button->TargetGraphic);
}

void ButtonElement::SetSprite(Platform::Ref<Platform::Sprite> sprite) {
    TargetImage()->SpriteRef = sprite;
}

std::shared_ptr<IImageElement> ButtonElement::Image() {
    // TargetImage() is resolved when the factory runs, so the wrapper stays tied to the image
    // found then, while SetSprite looks the image up on each call.
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this]() -> std::shared_ptr<IImageElement> {
            return std::make_shared<Services::Engine::EngineImageWrapper>(TargetImage());
        },
        Platform::String("Image"));
}

// --- DropdownElement

DropdownElement::DropdownElement(const DropdownElement& other)
    : Platform::ComponentOf<DropdownElement, InteractableElement>(other), Dropdown(other.Dropdown) {}

void DropdownElement::AssignInternalListener() {
    // Kept in a member because SetToOption must later remove and add back this very delegate.
    valueChanged_ = Platform::Delegate<void(int)>::BindWeak(
        std::weak_ptr<DropdownElement>(std::static_pointer_cast<DropdownElement>(shared_from_this())),
        &DropdownElement::OnValueChanged);
    if (Dropdown) {
        Dropdown->OnValueChanged.AddListener(valueChanged_);
    }
}

// Listeners receive the option's text, not its index: with options Low and High, index 1 sends
// High. An index outside the list makes at() throw, and so does -1, which turns into a huge
// size_t.
void DropdownElement::OnValueChanged(int index) {
    if (IsFreed()) {
        return;
    }
    (void)InvokeListeners(Options().at(static_cast<size_t>(index)));
}

// Builds a fresh copy on each call, so changing the result does not change the dropdown.
std::vector<Platform::String> DropdownElement::Options() const {
    std::vector<Platform::String> texts;
    for (const auto& option : Dropdown->Options()) {
        texts.emplace_back(option.Text);
    }
    return texts;
}

Platform::String DropdownElement::CurrentValue() const {
    const std::vector<Platform::String> options = Options();
    const int index = CurrentIndex();
    // With three options, 0 to 2 pass while -1 and 3 throw. An empty dropdown has no valid index,
    // so it throws whatever the index is.
    if (index < 0 || index >= static_cast<int>(options.size())) {
        throw Platform::ArgumentOutOfRangeException("index", std::to_string(index));
    }
    return options[static_cast<size_t>(index)];
}

// Compares whole texts and returns the first match, so a later option with the same text cannot be
// reached this way. Returns -1 when nothing matches.
int DropdownElement::IndexOf(const Platform::String& optionId) const {
    const std::vector<Platform::String> options = Options();
    const auto found = std::find(options.begin(), options.end(), optionId);
    return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

// Acts like a player's choice: the listener stays attached, and the task completes after the work
// it started. Use SetToOption to change the value quietly.
Platform::Task<bool> DropdownElement::SelectOption(int index) {
    Dropdown->SetValue(index);
    Platform::Task<bool> wait = AwaitOngoingTasks("SelectOption");
    co_return co_await wait;
}

Platform::Task<bool> DropdownElement::SelectOption(Platform::String optionId) {
    return SelectOption(IndexOf(optionId));
}

void DropdownElement::SetToOption(int index) {
    // Our listener is taken off while the value changes, so the element's own listeners hear
    // nothing. Other listeners on the engine dropdown are left in place.
    Dropdown->OnValueChanged.RemoveListener(valueChanged_);
    Dropdown->SetValue(index);
    Dropdown->OnValueChanged.AddListener(valueChanged_);
}

void DropdownElement::SetToOption(Platform::String optionId) {
    SetToOption(IndexOf(optionId));
}

// Replaces the whole list. Options get a text only; the second part of each entry stays empty.
void DropdownElement::SetOptions(const std::vector<Platform::String>& options) {
    std::vector<Platform::Ui::Dropdown::OptionData> data;
    for (const Platform::String& option : options) {
        data.push_back({option.Value(), {}});
    }
    Dropdown->SetOptions(std::move(data));
}

// --- RichTextElement

RichTextElement::RichTextElement(const RichTextElement& other)
    : Platform::ComponentOf<RichTextElement, Element>(other),
      RichText(other.RichText),
      DisableStaticLocalization(other.DisableStaticLocalization),
      DisableTextLocalization(other.DisableTextLocalization),
      LocalizationKey(other.LocalizationKey),
      DisableFontLocalization(other.DisableFontLocalization),
      FontPlacementKey(other.FontPlacementKey),
      MinimumCharacterCountField(other.MinimumCharacterCountField),
      MaximumCharacterCountField(other.MaximumCharacterCountField),
      LocalizationService(other.LocalizationService) {}

Platform::String RichTextElement::Text() const {
    return Platform::String(RichText->Text());
}

// Leaves currentLocalization_ alone, so if one is set, the next language change overwrites this
// text.
void RichTextElement::SetText(Platform::String text) {
    RichText->SetText(text.Value());
}

bool RichTextElement::HasParameters() const {
    return Services::Localizations::HasParameters(LocalizationKey);
}

// A service that is already set is kept. The shared instance is only a fallback and may still be
// null, so callers check again afterwards.
void RichTextElement::ResolveService() {
    if (!LocalizationService) {
        LocalizationService = FontService::FontInstance();
    }
}

void RichTextElement::OnCreated() {
    Element::OnCreated();
    ResolveService();
    if (!LocalizationService) {
        Platform::EngineLog::Warning(GetSceneObject().Name() + " localization service was not set");
    }
    if (!IsStaticallyLocalized() || !RichText) {
        return;
    }
    // A statically localised text never catches touches.
    RichText->SetRaycastTarget(false);
    // A key with parameters is held back here, since its values are not known yet;
    // SetStaticallyLocalizedParameters fills that text later.
    if (!DisableStaticLocalization && !HasParameters() && LocalizationService) {
        SetLocalization(Services::Localizations::GetLocalization(LocalizationService, LocalizationKey));
    }
}

// A null localization leaves the current text as it is, but the element still registers and
// refreshes its font.
void RichTextElement::SetLocalization(std::shared_ptr<Services::ILocalization> localization) {
    ResolveService();
    currentLocalization_ = std::move(localization);
    if (LocalizationService) {
        // Made once and reused, because removal needs the same listener. It captures a bare this,
        // so it must be off the service before the element goes away, which OnDestroy sees to.
        // Copied elements make their own.
        if (!languageChanged_) {
            languageChanged_ = Services::MakeLanguageChangedListener([this] { OnLanguageChanged(); });
        }
        // If the service was swapped since the last call, the old one must let go, or both would
        // refresh this element.
        if (registeredWith_ && registeredWith_ != LocalizationService) {
            registeredWith_->RemoveLanguageChangedListener(languageChanged_);
        }
        // Removing before adding keeps a single registration however often this runs: three calls
        // still give one refresh per language change.
        LocalizationService->RemoveLanguageChangedListener(languageChanged_);
        LocalizationService->AddLanguageChangedListener(languageChanged_);
        registeredWith_ = LocalizationService;
    }
    // With no service and font localization enabled, this throws before the text is touched.
    RefreshFont();
    RefreshText();
}

void RichTextElement::SetStaticallyLocalizedParameters(const std::vector<Platform::String>& parameters) {
    if (DisableStaticLocalization || DisableTextLocalization) {
        Platform::EngineLog::Error("Trying to set parameters on " + GetSceneObject().Name() +
                                   " but it is not statically localized");
        return;
    }
    // Without a service (reported when the element woke) the template's text stays.
    ResolveService();
    if (!LocalizationService) {
        return;
    }
    // Replaces the previous localization entirely, so pass the full parameter list each time, not
    // just the values that changed.
    SetLocalization(
        Services::Localizations::GetLocalization(LocalizationService, LocalizationKey, parameters));
}

void RichTextElement::RefreshFont() {
    if (DisableFontLocalization) {
        return;
    }
    if (!LocalizationService) {
        throw Platform::NullReferenceException("The text element " + GetSceneObject().Name() +
                                               " has no localization service to take its font from.");
    }
    Platform::Ui::FontAssetPtr font = LocalizationService->GetLocalizedFontOrDefault(FontPlacementKey);
    // A missing font is only warned about, and the text keeps the font it had.
    if (font) {
        RichText->Font = std::move(font);
    } else {
        Platform::EngineLog::Warning("Font with key " + FontPlacementKey.Value() +
                                     " not found in local Localization asset.");
    }
}

void RichTextElement::RefreshText() {
    if (!currentLocalization_) {
        return;
    }
    RichText->SetText(currentLocalization_->GetLocalizedText().Value());
    // Checked on the element after the text is set, so an empty translation is already showing
    // when the warning is logged.
    if (RichText->Text().empty()) {
        Platform::EngineLog::Warning(TypeName() + " " + GetSceneObject().Name() + " with id \"" +
                                     Id().Value() + "\"  was not localized");
    }
}

void RichTextElement::OnLanguageChanged() {
    if (IsFreed()) {
        return;
    }
    RefreshText();
    RefreshFont();
}

void RichTextElement::OnDestroy() {
    // Uses registeredWith_ rather than LocalizationService, which may have been replaced since
    // registration. The reset makes a second call do nothing.
    if (registeredWith_) {
        registeredWith_->RemoveLanguageChangedListener(languageChanged_);
        registeredWith_.reset();
    }
}

// --- ProgressBarElement

std::shared_ptr<Services::Engine::IRectTransform> ProgressBarElement::ProgressBar() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this]() -> std::shared_ptr<Services::Engine::IRectTransform> {
            return std::make_shared<Services::Engine::EngineRectTransformWrapper>(ProgressBarField);
        },
        Platform::String("ProgressBar"));
}

// Shared by both SetProgress overloads. It updates the text and works out the target but does not
// move the bar; on false, text, bar and target are all unchanged.
bool ProgressBarElement::Prepare(float progress, Platform::Vector2& target) {
    // Written so that NaN fails too.
    if (!(progress >= 0 && progress <= 1)) {
        Log::LogError(Logger,
                      Platform::Format("Progress value must be between 0 and 1. Value: {0}", progress),
                      "SetProgress");
        return false;
    }
    // The text is optional and jumps straight to the final value, even if the bar then animates:
    // 0.25 shows 25% at once.
    if (OptionalProgressText) {
        const float percent = progress * 100;
        OptionalProgressText->SetText(
            Platform::String(Platform::Format("{0}%", Shared::SharedExtensions::Round(percent))));
    }
    // Only the right edge follows the progress. With a current y of 1, a progress of 0.25 gives
    // the target (0.25, 1).
    target = {progress, ProgressBar()->AnchorMax().y};
    return true;
}

// Moves the bar at once, whatever Animate says.
bool ProgressBarElement::SetProgress(float progress) {
    Platform::Vector2 target;
    if (!Prepare(progress, target)) {
        return false;
    }
    ProgressBar()->SetAnchorMax(target);
    return true;
}

Platform::Task<bool> ProgressBarElement::SetProgress(float progress, Platform::CancellationToken ct) {
    Platform::Vector2 target;
    if (!Prepare(progress, target)) {
        co_return false;
    }
    // Without animation data the bar jumps, even when Animate is on, and the task completes right
    // away.
    if (!Animate || !ProgressAnimationData) {
        ProgressBar()->SetAnchorMax(target);
        co_return true;
    }
    std::shared_ptr<Services::Engine::IRectTransform> fill = ProgressBar();
    std::shared_ptr<IAnimationParameters<Services::Engine::IRectTransform, Platform::Vector2>> parameters =
        ProgressAnimationData->WithParameters();
    // The target has to be in the parameters before Animate starts the run, whose result becomes
    // this method's result.
    parameters->SetTargetValue(target);
    Platform::Task<bool> run = parameters->Animate(fill, ct);
    co_return co_await run;
}

}  // namespace Korvel::Views::Engine
