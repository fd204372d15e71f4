#pragma once

#include <memory>

#include "platform/engine/assets.h"
#include "views/element_interfaces.h"

namespace Korvel::Views::Engine {

// A button that takes no press looks it: its image is drawn grey, as the store draws its spent
// steps. One look per button; it keeps the grey material its button's image holds.
class DisabledButtonLook {
public:
    // Sets the button's interactable flag and gives its image the look that goes with it.
    void Apply(IButtonElement& button, bool interactable);
    // The look alone, for another picture of the button (an icon on it).
    void Apply(IImageElement& image, bool interactable);

private:
    std::shared_ptr<Platform::Material> grey_;
    Platform::Ref<Platform::Material> original_;
};

}  // namespace Korvel::Views::Engine
