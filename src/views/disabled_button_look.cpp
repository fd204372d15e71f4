/*
 * Swaps an image between its own material and a grey copy; the material the image holds at the
 * time decides whether a swap is due.
 */
#include "views/disabled_button_look.h"

#include "content/component_wrappers.h"
#include "platform/ui/material_effects.h"

namespace Korvel::Views::Engine {

void DisabledButtonLook::Apply(IButtonElement& button, bool interactable) {
    button.SetInteractable(interactable);
    if (const std::shared_ptr<IImageElement> image = button.Image()) {
        Apply(*image, interactable);
    }
}

void DisabledButtonLook::Apply(IImageElement& image, bool interactable) {
    // Compared by identity, so disabling twice in a row makes no copy of the copy and original_
    // keeps the material to restore.
    const bool greyed = grey_ && image.Material().Get() == grey_.get();
    if (!interactable && !greyed) {
        original_ = image.Material();
        grey_ = Platform::Ui::CopyMaterial(original_.Get());
        grey_->SetFloat(Platform::Ui::GrayscaleProperty, 1);
        image.SetMaterial(Platform::Ref<Platform::Material>(grey_));
    } else if (interactable && greyed) {
        image.SetMaterial(original_);
    }
}

}  // namespace Korvel::Views::Engine
