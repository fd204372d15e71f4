/*
 * Keeps the scale in a function-local static that starts at 1; getter and setter share it.
 */
#include "platform/engine/tween_settings.h"

namespace Platform {

namespace {

float& Scale() {
    static float scale = 1.0f;
    return scale;
}

}  // namespace

float TweenSettings::GlobalTimeScale() {
    return Scale();
}
void TweenSettings::SetGlobalTimeScale(float scale) {
    Scale() = scale;
}

}  // namespace Platform
