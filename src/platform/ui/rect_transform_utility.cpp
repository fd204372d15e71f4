/*
 * Converts points between screen space and a rect's local or world space. The plain world and
 * screen conversions only drop or fill in z, and no camera is read.
 * ScreenPointToLocalPointInRectangle undoes the rect's transform; the world-point and containment
 * queries build on it and fail when it fails.
 */
#include "platform/ui/rect_transform_utility.h"

#include <cmath>

namespace Platform::Ui {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera*, Vector3 worldPoint) {
    return worldPoint.XY();
}

Vector3 RectTransformUtility::ScreenToWorldPoint(const Camera*, Vector2 screenPoint) {
    return Vector3(screenPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    const Vector3 scale = rect.LossyScale();
    // A zero scale has no inverse. Failure zeroes the output, so a caller's old value does not
    // linger.
    if (scale.x == 0 || scale.y == 0) {
        localPoint = {};
        return false;
    }
    const Vector3 local = rect.InverseTransformPoint(ScreenToWorldPoint(camera, screenPoint));
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) {
        localPoint = {};
        return false;
    }
    localPoint = local.XY();
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        worldPoint = {};
        return false;
    }
    // Local z was dropped, so transforming back puts the point on the rect's own plane.
    worldPoint = rect.TransformPoint(Vector3(local));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.GetRect().Contains(local);
}

}  // namespace Platform::Ui
