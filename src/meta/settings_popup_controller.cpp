/*
 * Fills the settings popup's language list and carries a chosen language through to the
 * localization service. The list shows native names, so a choice arrives as a name and is mapped
 * back to a language code. The language's texts are loaded first, and the switch follows only when
 * that succeeds.
 */
#include "meta/settings_popup_controller.h"

#include "content/localization_parser.h"
#include "content/localizations_base.h"

namespace Korvel::Views::Engine {

Platform::Task<bool> SettingsPopupController::OnInstantiate(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await PopupController::OnInstantiate(ct);
    const auto localization = LocalizationService();
    std::vector<Platform::String> options;
    for (const auto& language : localization->GetLanguages()) {
        options.push_back(language->LanguageNativeName);
    }
    ViewRef<IDropdownElement> dropdown = View->ChangeLanguageDropDown();
    // The options go in before the current language is selected, since the selection refers to one
    // of them by name.
    dropdown->SetOptions(options);
    if (const auto current = localization->CurrentLanguage()) {
        dropdown->SetToOption(current->LanguageNativeName);
    }
    // Attached after the initial selection, so that selecting the current language above cannot
    // start a language change.
    dropdown->AddListener(ElementListener::Bind(this, &SettingsPopupController::OnChangeLanguage));
    // Language rows exist only on the concrete popup; any other view behind the interface skips
    // this step.
    if (ViewRef<SettingsPopup> popup = View.template As<SettingsPopup>()) {
        popup->BuildLanguageRows();
    }
    co_return true;
}

Platform::Task<bool> SettingsPopupController::OnChangeLanguage(Platform::String newLanguage,
                                                              Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const auto localization = LocalizationService();
    // Stays null when no language has the given name, and the method then returns false without
    // loading anything. If two languages shared a native name, the first would win.
    Platform::String code;
    for (const auto& language : localization->GetLanguages()) {
        if (language->LanguageNativeName == newLanguage) {
            code = language->LanguageCode;
            break;
        }
    }
    if (code.IsNull()) {
        co_return false;
    }
    const bool loaded = co_await Services::Engine::LocalizationParser::AddDynamicLocalization<Platform::Ui::FontAssetPtr>(
        localization, AssetService(), code, ct, Logger());
    // The view may have gone while the texts were loading, so it is checked again after the await.
    ViewRef<SettingsPopup> popup = View ? View.template As<SettingsPopup>() : ViewRef<SettingsPopup>();
    if (popup && popup->StatusTextField) {
        // Shown only after a failure; a later success hides the message again.
        popup->StatusTextField->GetSceneObject().SetActive(!loaded);
        if (!loaded) {
            popup->StatusTextField->SetLocalization(Services::Localizations::GetLocalization(
                localization, Platform::String("Generic.Errors.ConnectionFailed")));
        }
    }
    if (!loaded) {
        // Without its texts the language cannot be shown: the current one stays, and so does its
        // place in the list.
        if (const auto current = localization->CurrentLanguage(); current && View) {
            View->ChangeLanguageDropDown()->SetToOption(current->LanguageNativeName);
        }
        co_return false;
    }
    localization->ChangeLanguage(code);
    co_return true;
}

}  // namespace Korvel::Views::Engine
