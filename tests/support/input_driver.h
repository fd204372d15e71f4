#pragma once

#include <functional>
#include <string>

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/vector.h"

namespace Testing {

// Plays a player's input into a Platform::Input, one frame per step: each call injects what
// happens in a frame, runs that frame and moves the input on to the next one (EndFrame).
class InputDriver {
public:
    InputDriver(Platform::Input& input, std::function<void()> runFrame)
        : input_(input), runFrame_(std::move(runFrame)) {}

    // A frame with no new input.
    void Frame();

    void Press(Platform::Vector2 at, int finger = 0);
    void Move(Platform::Vector2 to, int finger = 0);
    void Release(int finger = 0);
    void Cancel(int finger = 0);
    // Press in one frame, release in the next.
    void Tap(Platform::Vector2 at, int finger = 0);
    // Press at `from`, `steps` moves in a straight line ending at `to`, release there.
    void Drag(Platform::Vector2 from, Platform::Vector2 to, int steps = 4, int finger = 0);

    void MousePress(Platform::Vector2 at, int button = 0);
    void MouseMove(Platform::Vector2 to);
    void MouseRelease(int button = 0);
    void Click(Platform::Vector2 at, int button = 0);
    void Scroll(Platform::Vector2 delta);
    void KeyDown(Platform::KeyCode key);
    void KeyUp(Platform::KeyCode key);
    // Types the text (UTF-8) in one frame, as a keyboard or a phone's on-screen keys do.
    void Type(const std::string& text);
    // Presses backspace `times` times in one frame.
    void Backspace(int times = 1);

    // The screen centre of an object's rect (canvases map world x/y to pixels).
    static Platform::Vector2 CenterOf(const Platform::SceneObject& object);
    // The first active object of the current scene with the name; fails the test when none.
    static Platform::Vector2 CenterOf(const std::string& name);
    void TapOn(const std::string& name, int finger = 0) { Tap(CenterOf(name), finger); }
    void DragOnto(const std::string& from, const std::string& to, int steps = 4, int finger = 0) {
        Drag(CenterOf(from), CenterOf(to), steps, finger);
    }

    Platform::Input& GetInput() const { return input_; }

private:
    Platform::Input& input_;
    std::function<void()> runFrame_;
};

}  // namespace Testing
