/*
 * Turns a player's gestures into input calls, each followed by one frame, so the game sees a press
 * and its release in separate frames. Taps, drags and clicks are built from the single steps, and
 * the CenterOf overloads turn scene objects into the points to touch.
 */
#include "support/input_driver.h"

#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"

namespace Testing {

using Platform::Vector2;

// The game's frame must run before EndFrame, or the input just injected would be over before the
// game had read it.
void InputDriver::Frame() {
    runFrame_();
    input_.EndFrame();
}

void InputDriver::Press(Vector2 at, int finger) {
    input_.PressTouch(finger, at);
    Frame();
}

void InputDriver::Move(Vector2 to, int finger) {
    input_.MoveTouch(finger, to);
    Frame();
}

void InputDriver::Release(int finger) {
    input_.ReleaseTouch(finger);
    Frame();
}

void InputDriver::Cancel(int finger) {
    input_.CancelTouch(finger);
    Frame();
}

void InputDriver::Tap(Vector2 at, int finger) {
    Press(at, finger);
    Release(finger);
}

void InputDriver::Drag(Vector2 from, Vector2 to, int steps, int finger) {
    Press(from, finger);
    // Counting starts at 1 because Press already covered the starting point. With 4 steps from x =
    // 0 to x = 100 the moves land on 25, 50, 75 and 100, six frames in all with press and release;
    // with 0 steps nothing moves or divides.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        Move(from + (to - from) * t, finger);
    }
    Release(finger);
}

void InputDriver::MousePress(Vector2 at, int button) {
    input_.PressMouse(button, at);
    Frame();
}

void InputDriver::MouseMove(Vector2 to) {
    input_.MoveMouse(to);
    Frame();
}

void InputDriver::MouseRelease(int button) {
    input_.ReleaseMouse(button);
    Frame();
}

void InputDriver::Click(Vector2 at, int button) {
    MousePress(at, button);
    MouseRelease(button);
}

void InputDriver::Scroll(Vector2 delta) {
    input_.Scroll(delta);
    Frame();
}

void InputDriver::Type(const std::string& text) {
    input_.TypeText(text);
    Frame();
}

void InputDriver::Backspace(int times) {
    for (int i = 0; i < times; ++i) {
        input_.TypeBackspace();
    }
    Frame();
}

void InputDriver::KeyDown(Platform::KeyCode key) {
    input_.PressKey(key);
    Frame();
}

void InputDriver::KeyUp(Platform::KeyCode key) {
    input_.ReleaseKey(key);
    Frame();
}

Vector2 InputDriver::CenterOf(const Platform::SceneObject& object) {
    const auto* rect = dynamic_cast<const Platform::RectTransform*>(&object.GetTransform());
    if (rect == nullptr) {
        ADD_FAILURE() << object.Name() << " has no rect transform";
        // ADD_FAILURE does not stop the test, so the caller carries on with this default point.
        return {};
    }
    Platform::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // The midpoint of two opposite corners is the centre: (10, 20) and (110, 60) give (60, 40).
    return ((corners[0] + corners[2]) * 0.5f).XY();
}

Vector2 InputDriver::CenterOf(const std::string& name) {
    const Platform::Ref<Platform::SceneObject> found = Platform::Scene::Current().Find(name);
    if (!found) {
        ADD_FAILURE() << "no active object named " << name;
        return {};
    }
    return CenterOf(*found);
}

}  // namespace Testing
