#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/vector.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
// Indirect touches come from a remote's touch pad; the UI ignores them.
enum class TouchType { Direct, Indirect, Stylus };

struct Touch {
    int FingerId = 0;
    Vector2 Position;
    TouchPhase Phase = TouchPhase::Began;
    TouchType Type = TouchType::Direct;
    // Movement since the last frame.
    Vector2 DeltaPosition;
};

// The keys the game and its tests ask about.
enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Return,
    Escape,
    Space,
    Tab,
    Backspace,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
};

// This frame's pointer and key input. Whoever feeds it (the presenter, a test's input driver) sets
// the state of a frame through the injection calls before the frame runs, and calls EndFrame after
// it: ended touches disappear, began and moved ones become stationary, the "this frame" flags clear.
class Input {
public:
    static constexpr int MouseButtonCount = 3;

    std::vector<Touch> Touches;
    Vector2 MousePosition;
    // Held down this frame: left, right, middle.
    bool MouseButtons[MouseButtonCount] = {false, false, false};
    Vector2 MouseScrollDelta;
    // A machine with a mouse; phones answer false.
    bool MousePresent = true;

    int TouchCount() const { return static_cast<int>(Touches.size()); }
    const Touch& GetTouch(int index) const { return Touches.at(static_cast<size_t>(index)); }
    bool TouchSupported() const { return true; }

    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool GetKey(KeyCode key) const { return keysHeld_.contains(key); }
    bool GetKeyDown(KeyCode key) const { return keysDown_.contains(key); }
    bool GetKeyUp(KeyCode key) const { return keysUp_.contains(key); }

    // Injection. A touch released in the frame it was pressed reads as Ended only, so a tap is a
    // press in one frame and a release in a later one.
    void PressTouch(int fingerId, Vector2 position, TouchType type = TouchType::Direct);
    // No-op for an unknown finger.
    void MoveTouch(int fingerId, Vector2 position);
    void ReleaseTouch(int fingerId);
    void CancelTouch(int fingerId);
    void PressMouse(int button, Vector2 position);
    void MoveMouse(Vector2 position);
    void ReleaseMouse(int button);
    void Scroll(Vector2 delta) { MouseScrollDelta += delta; }
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Text typed this frame (UTF-8), as the engine's input string: a backspace is '\b'. Keeps the
    // order of what was typed, and every repeat of a held backspace.
    void TypeText(std::string_view text) { inputString_ += text; }
    void TypeBackspace() { inputString_ += '\b'; }
    const std::string& InputString() const { return inputString_; }

    // Moves to the next frame's state; see the class comment.
    void EndFrame();

    // The input installed by the innermost Scope; an empty one when none is.
    static Input& Current();
    class Scope {
    public:
        explicit Scope(Input& input);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Input* previous_;
    };

private:
    Touch* FindTouch(int fingerId);

    std::array<bool, MouseButtonCount> mouseDown_{};
    std::array<bool, MouseButtonCount> mouseUp_{};
    std::set<KeyCode> keysHeld_;
    std::set<KeyCode> keysDown_;
    std::set<KeyCode> keysUp_;
    std::string inputString_;
};

}  // namespace Platform
