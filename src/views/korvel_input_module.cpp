/*
 * Drives one frame of UI input along two paths. Update passes the input, the switch state, the
 * frame time and a view-linked token to the gesture checks, while Process hands clicks and drags
 * to the platform module as long as the switch is on. With the switch off, Process only closes
 * gestures whose finger or button was released. The press overrides consult the filter before the
 * platform's handling.
 */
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
    // The checks run with input off too and get the switch as a flag; without a current
    // application the frame time is 0.
    gestures_.CheckFrame(GetInput(), ShouldAllowInputs(), deltaTime, globalCTSource_.Token());
}

void KorvelInputModule::Process() {
    if (!ShouldAllowInputs()) {
        // The switch holds back clicks, not the end of a gesture: a drag whose finger lifts while
        // input is off would otherwise stay open for good and refuse every later drag.
        EndReleasedGestures();
        return;
    }
    Platform::Ui::StandaloneInputModule::Process();
}

void KorvelInputModule::EndReleasedGestures() {
    const Platform::Input& input = GetInput();
    const std::vector<Platform::Touch> touches = input.Touches;
    for (const Platform::Touch& touch : touches) {
        if (touch.Phase != Platform::TouchPhase::Ended && touch.Phase != Platform::TouchPhase::Canceled) {
            continue;
        }
        if (Platform::Ui::PointerEventData* pointer = GetPointerEventData(touch.FingerId)) {
            EndGesture(*pointer, touch.Position);
            RemovePointerData(*pointer);
        }
    }
    // Mouse buttons are looked at only in a frame without touches. Their pointer data is kept,
    // whereas a lifted finger's is removed above.
    if (!touches.empty()) {
        return;
    }
    for (const int button : {0, 1, 2}) {
        if (!input.GetMouseButtonUp(button)) {
            continue;
        }
        const int id = button == 0 ? MouseLeftId : button == 1 ? MouseRightId : MouseMiddleId;
        if (Platform::Ui::PointerEventData* pointer = GetPointerEventData(id)) {
            EndGesture(*pointer, input.MousePosition);
        }
    }
}

void KorvelInputModule::EndGesture(Platform::Ui::PointerEventData& pointerEvent, Platform::Vector2 position) {
    namespace Events = Platform::Ui::ExecuteEvents;
    // The delta needs the old position, so it comes first: from (100, 40) to (130, 40) it is (30,
    // 0).
    pointerEvent.Delta = position - pointerEvent.Position;
    pointerEvent.Position = position;
    // Pointer-up goes to the pressed object, so it must be sent before the press is cleared below.
    Events::Execute(pointerEvent.PointerPress(), pointerEvent, Events::PointerUpHandler);
    pointerEvent.EligibleForClick = false;
    pointerEvent.SetPointerPress({});
    pointerEvent.RawPointerPress = {};
    pointerEvent.PointerClick = {};
    if (pointerEvent.PointerDrag && pointerEvent.Dragging) {
        Events::Execute(pointerEvent.PointerDrag, pointerEvent, Events::EndDragHandler);
    }
    pointerEvent.Dragging = false;
    pointerEvent.PointerDrag = {};
}

// Without a filter nothing is refused. An installed filter answers true to let a press through,
// hence the negation.
bool KorvelInputModule::Refused(const Platform::Ref<Platform::SceneObject>& object) const {
    if (!filter_) {
        return false;
    }
    return !filter_(std::make_shared<Services::Engine::EngineSceneObjectWrapper>(object));
}

// Only a press is filtered: a release in a later frame passes, so a gesture already begun can end.
// A touch pressed and released within one frame on a refused object is dropped whole.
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
