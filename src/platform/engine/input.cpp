/*
 * Keeps one frame's touch, mouse and key state and answers queries about it. Injection calls
 * change the held state and record presses and releases separately, and EndFrame clears those
 * records while held keys and buttons stay. Scope chooses which Input object Current returns.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace Platform {

namespace {

Input*& InstalledInput() {
    static Input* installed = nullptr;
    return installed;
}

bool ValidButton(int button) {
    return button >= 0 && button < Input::MouseButtonCount;
}

}  // namespace

bool Input::GetMouseButton(int button) const {
    return ValidButton(button) && MouseButtons[button];
}

bool Input::GetMouseButtonDown(int button) const {
    return ValidButton(button) && mouseDown_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const {
    return ValidButton(button) && mouseUp_[static_cast<size_t>(button)];
}

// The pointer leads into Touches, so it holds only until a touch is added or erased.
Touch* Input::FindTouch(int fingerId) {
    const auto found = std::find_if(Touches.begin(), Touches.end(),
                                    [fingerId](const Touch& t) { return t.FingerId == fingerId; });
    return found != Touches.end() ? &*found : nullptr;
}

void Input::PressTouch(int fingerId, Vector2 position, TouchType type) {
    if (Touch* existing = FindTouch(fingerId)) {
        // A finger still down cannot press again; treat it as lifted and put down anew.
        *existing = {fingerId, position, TouchPhase::Began, type, {}};
        return;
    }
    Touches.push_back({fingerId, position, TouchPhase::Began, type, {}});
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    Touch* touch = FindTouch(fingerId);
    if (touch == nullptr || touch->Phase == TouchPhase::Ended || touch->Phase == TouchPhase::Canceled) {
        return;
    }
    // Several moves in one frame add up: from (0, 0) to (3, 0) and then (5, 1) gives a delta of
    // (5, 1).
    touch->DeltaPosition += position - touch->Position;
    touch->Position = position;
    // A touch that is pressed and moved in the same frame stays Began, otherwise its press would
    // go unseen.
    if (touch->Phase != TouchPhase::Began) {
        touch->Phase = TouchPhase::Moved;
    }
}

void Input::ReleaseTouch(int fingerId) {
    if (Touch* touch = FindTouch(fingerId)) {
        touch->Phase = TouchPhase::Ended;
    }
}

void Input::CancelTouch(int fingerId) {
    if (Touch* touch = FindTouch(fingerId)) {
        touch->Phase = TouchPhase::Canceled;
    }
}

void Input::PressMouse(int button, Vector2 position) {
    MousePosition = position;
    if (!ValidButton(button)) {
        return;
    }
    MouseButtons[button] = true;
    mouseDown_[static_cast<size_t>(button)] = true;
}

void Input::MoveMouse(Vector2 position) {
    MousePosition = position;
}

void Input::ReleaseMouse(int button) {
    // Releasing a button that is not held records no release.
    if (!ValidButton(button) || !MouseButtons[button]) {
        return;
    }
    MouseButtons[button] = false;
    mouseUp_[static_cast<size_t>(button)] = true;
}

void Input::PressKey(KeyCode key) {
    // A repeated press of a held key inserts nothing, so GetKeyDown reports only the first.
    if (keysHeld_.insert(key).second) {
        keysDown_.insert(key);
    }
}

void Input::ReleaseKey(KeyCode key) {
    if (keysHeld_.erase(key) > 0) {
        keysUp_.insert(key);
    }
}

void Input::EndFrame() {
    // Finished touches go before the loop below, which would otherwise turn them Stationary and
    // keep them down.
    std::erase_if(Touches, [](const Touch& t) {
        return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled;
    });
    for (Touch& touch : Touches) {
        touch.Phase = TouchPhase::Stationary;
        touch.DeltaPosition = {};
    }
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    MouseScrollDelta = {};
    keysDown_.clear();
    keysUp_.clear();
    inputString_.clear();
}

Input& Input::Current() {
    if (Input* input = InstalledInput()) {
        return *input;
    }
    // No device attached: nothing is touched. Kept per thread so nobody shares writes.
    thread_local Input none;
    // Reset at each call, so anything written to the fallback is gone by the next call on this
    // thread.
    none = Input();
    return none;
}

// The Input is not owned and must outlive the scope.
Input::Scope::Scope(Input& input) : previous_(InstalledInput()) {
    InstalledInput() = &input;
}
Input::Scope::~Scope() {
    InstalledInput() = previous_;
}

}  // namespace Platform
