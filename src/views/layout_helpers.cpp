/*
 * Small layout and UI data pieces: a one-time fit to the safe area, a canvas override, a cached
 * origin wrapper and the icon tag strings.
 */
#include "views/layout_helpers.h"

#include "content/engine_transform_wrappers.h"
#include "platform/engine/application.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/format.h"
#include "platform/ui/canvas.h"

namespace Korvel::Views::Engine {

void SafeAreaSetter::Awake() {
    auto* rect = dynamic_cast<Platform::RectTransform*>(&GetTransform());
    const Platform::Application& application = Platform::Application::Current();
    const float screenHeight = static_cast<float>(application.ScreenHeight());
    // A screen without height has no safe area to keep to (and would divide by zero).
    if (rect == nullptr || screenHeight <= 0) {
        return;
    }
    const Platform::Rect safeArea = application.SafeArea();
    // The top is measured from the bottom of the screen. With a height of 2000 and a safe area at
    // y 100, 1800 high, it is 1900: the anchor becomes 0.95, or, reversed, the offset becomes 100.
    const float top = safeArea.y + safeArea.height;
    if (Reverse) {
        rect->SetOffsetMax({0, screenHeight - top});
    } else {
        rect->SetAnchorMax({1, top / screenHeight});
    }
}

void EngineDropdownCanvasOverride::OnEnable() {
    if (Platform::Ref<Platform::Ui::Canvas> canvas = GetComponent<Platform::Ui::Canvas>()) {
        canvas->OverrideSorting = false;
    }
}

std::shared_ptr<Services::Engine::ITransform> FlyingUIObject::Origin() {
    if (!headlessOrigin_) {
        // Built from OriginField as it is at the first call; assigning the field later does not
        // replace the wrapper.
        headlessOrigin_ = std::make_shared<Services::Engine::EngineTransformWrapper>(OriginField);
    }
    return headlessOrigin_;
}

// These strings are filled during start-up, so static initialisers in other source files cannot
// count on them being ready.
const std::string SpriteIcon::EnergyIcon = Platform::Format(SpriteIcon::SpriteTag, "QmEnergy");
const std::string SpriteIcon::GemsIcon = Platform::Format(SpriteIcon::SpriteTag, "QmGems");
const std::string SpriteIcon::CashIcon = Platform::Format(SpriteIcon::SpriteTag, "QmCash");

}  // namespace Korvel::Views::Engine
