#pragma once

#include "platform/runtime/vector.h"

namespace Platform::Ui {

// What a pointer event carries to its handlers.
struct PointerEventData {
    int PointerId = -1;
    Vector2 Position;
    Vector2 PressPosition;
    Vector2 Delta;
};

}  // namespace Platform::Ui
