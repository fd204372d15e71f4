#include "meta/settings_popup_controller.h"

#include "content/localization_parser.h"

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
    dropdown->SetOptions(options);
    if (const auto current = localization->CurrentLanguage()) {
        dropdown->SetToOption(current->LanguageNativeName);
    }
    dropdown->AddListener(ElementListener::Bind(this, &SettingsPopupController::OnChangeLanguage));
    if (ViewRef<SettingsPopup> popup = View.template As<SettingsPopup>()) {
        popup->BuildLanguageRows();
    }
    co_return true;
}

Platform::Task<bool> SettingsPopupController::OnChangeLanguage(Platform::String newLanguage,
                                                              Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const auto localization = LocalizationService();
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
    co_await Services::Engine::LocalizationParser::AddDynamicLocalization<Platform::Ui::FontAssetPtr>(
        localization, AssetService(), code, ct);
    localization->ChangeLanguage(code);
    co_return true;
}

}  // namespace Korvel::Views::Engine
