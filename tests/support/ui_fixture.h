#pragma once

#include <string>

#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/standalone_input_module.h"
#include "support/input_driver.h"
#include "support/scene_fixture.h"

namespace Testing {

// A running scene with an installed input, an event system with the standalone input module, and
// an input driver that steps frames. Canvases made with MakeCanvas cover a 1080 x 1920 screen.
class UiFixture : public SceneFixture {
protected:
    static constexpr int ScreenWidth = 1080;
    static constexpr int ScreenHeight = 1920;

    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    Platform::Ref<Platform::SceneObject> eventSystemObject = MakeEventSystem();
    InputDriver driver{input, [this] { RunFrames(1); }};

    static Platform::Ref<Platform::SceneObject> MakeEventSystem() {
        Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::Create("EventSystem");
        object->AddComponent<Platform::Ui::EventSystem>();
        object->AddComponent<Platform::Ui::StandaloneInputModule>();
        return object;
    }

    Platform::Ui::EventSystem& Events() const {
        return *eventSystemObject->GetComponent<Platform::Ui::EventSystem>();
    }

    // A root canvas with a ray-caster, fitted to the screen.
    static Platform::Ref<Platform::Ui::Canvas> MakeCanvas(const std::string& name, int order = 0,
                                                          const std::string& layer = "Default") {
        Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect(name);
        Platform::Ref<Platform::Ui::Canvas> canvas = object->AddComponent<Platform::Ui::Canvas>();
        canvas->FitToScreen(ScreenWidth, ScreenHeight);
        canvas->SetSortingOrder(order);
        canvas->SetSortingLayerName(layer);
        object->AddComponent<Platform::Ui::GraphicRaycaster>();
        return canvas;
    }

    // A child with a rect of `size` whose centre is at the screen point `center` (under a root
    // canvas or another rect placed the same way).
    static Platform::Ref<Platform::SceneObject> MakeRect(const std::string& name,
                                                         const Platform::Ref<Platform::SceneObject>& parent,
                                                         Platform::Vector2 center, Platform::Vector2 size) {
        Platform::Ref<Platform::SceneObject> object =
            Platform::SceneObject::CreateWithRect(name, parent->TransformRef());
        auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
        rect.SetSizeDelta(size);
        rect.SetPosition(Platform::Vector3(center));
        return object;
    }

    template <typename G = Platform::Ui::Image>
    static Platform::Ref<G> MakeGraphic(const std::string& name,
                                        const Platform::Ref<Platform::SceneObject>& parent,
                                        Platform::Vector2 center, Platform::Vector2 size) {
        return MakeRect(name, parent, center, size)->template AddComponent<G>();
    }
};

}  // namespace Testing
