#pragma once

#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/vector.h"

namespace Platform::Ui {

// Conversions between screen points and rect transforms. Canvases put world x/y on screen pixels,
// with or without a camera, so a camera only has to be carried along.
class RectTransformUtility {
public:
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
    static Vector3 ScreenToWorldPoint(const Camera* camera, Vector2 screenPoint);
    // The screen point in the rect's local space (origin at its pivot); false when the rect's
    // plane cannot be reached (a zero scale).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace Platform::Ui
