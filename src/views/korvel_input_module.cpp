#include "views/korvel_input_module.h"

#include "content/engine_scene_object_wrapper.h"
#include "platform/engine/application.h"
#include "views/game_view.h"

namespace Korvel::Views::Engine {

KorvelInputModule::KorvelInputModule(const KorvelInputModule& other)
    : Platform::ComponentOf<KorvelInputModule, Platform::Ui::StandaloneInputModule>(other) {}

void KorvelInputModule::Awake() {
    Platform::Ui::StandaloneInputModule::Awake();
    globalCTSource_ = CreateViewLinkedSource(ctSource_);
}

void KorvelInputModule::Update() {
    const float deltaTime =
        Platform::Application::HasCurrent() ? Platform::Application::Current().DeltaTime() : 0.0f;
    gestures_.CheckFrame(GetInput(), ShouldAllowInputs(), deltaTime, globalCTSource_.Token());
}

void KorvelInputModule::Process() {
    if (!ShouldAllowInputs()) {
        return;
    }
    Platform::Ui::StandaloneInputModule::Process();
}

bool KorvelInputModule::Refused(const Platform::Ref<Platform::SceneObject>& object) const {
    if (!filter_) {
        return false;
    }
    return !filter_(std::make_shared<Services::Engine::EngineSceneObjectWrapper>(object));
}

void KorvelInputModule::ProcessTouchPress(Platform::Ui::PointerEventData& pointerEvent, bool pressed,
                                          bool released) {
    if (pressed && Refused(pointerEvent.PointerCurrentRaycast.GameObject)) {
        return;
    }
    Platform::Ui::StandaloneInputModule::ProcessTouchPress(pointerEvent, pressed, released);
}

void KorvelInputModule::ProcessMousePress(Platform::Ui::MouseButtonEventData& data) {
    if (data.PressedThisFrame() && Refused(data.ButtonData->PointerCurrentRaycast.GameObject)) {
        return;
    }
    Platform::Ui::StandaloneInputModule::ProcessMousePress(data);
}

}  // namespace Korvel::Views::Engine
