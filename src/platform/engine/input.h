#pragma once

#include <vector>

#include "platform/runtime/vector.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    Vector2 Position;
    TouchPhase Phase = TouchPhase::Began;
};

// This frame's pointer input; tests and the presenter fill it frame by frame.
class Input {
public:
    std::vector<Touch> Touches;
    Vector2 MousePosition;
    bool MouseButtons[3] = {false, false, false};

    int TouchCount() const { return static_cast<int>(Touches.size()); }
    const Touch& GetTouch(int index) const { return Touches.at(static_cast<size_t>(index)); }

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
};

}  // namespace Platform
