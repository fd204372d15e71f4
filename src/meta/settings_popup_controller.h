#pragma once

#include <memory>

#include "meta/meta_frames.h"

namespace Korvel::Views::Engine {

// The language chooser of the headers: the dropdown lists each language by its native name.
// Nothing is stored; the choice lives in the localisation service.
class SettingsPopupController final : public PopupController<ISettingsPopup> {
public:
    explicit SettingsPopupController(std::shared_ptr<ViewControllerDependencies> dependencies)
        : PopupController(std::move(dependencies), "ISettingsPopup") {}

    // Loads the chosen language's downloadable texts, then switches to it; false for a name that
    // no language has.
    Platform::Task<bool> OnChangeLanguage(Platform::String newLanguage, Platform::CancellationToken ct);
    ViewRef<IDropdownElement> ChangeLanguageDropDown() const { return View->ChangeLanguageDropDown(); }
    ViewRef<ITextElement> PopupHeader() const { return View->PopupHeader(); }
    ViewRef<ISettingsPopup> GetPopupView() const { return View; }

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
};

}  // namespace Korvel::Views::Engine
