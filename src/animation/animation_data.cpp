/*
 * Blends a float along a curve and logs runs whose pace is unusable.
 */
#include "animation/animation_data.h"

namespace Korvel::Views::Engine {

float AnimationDataExtensions::LerpFloat(float startValue, float targetValue, float duration,
                                         float elapsedTime, const Platform::AnimationCurve& animationCurve) {
    // Start 2, target 10 and a curve value of 0.25 give 4; Step rejects a zero duration before
    // dividing by it here.
    return (targetValue - startValue) * animationCurve.Evaluate(elapsedTime / duration) + startValue;
}

// Step skips this warning when only a zero duration is to blame, as that simply means finishing at
// once.
void Detail::WarnNoPace(const std::string& owner, const std::string& componentName, float duration,
                        float speed, float timeScale) {
    Platform::EngineLog::Warning(
        Platform::Format("{0} {1}: duration {2}, speed {3} and time scale {4} give no finite pace; the run "
                         "ends on its final value.",
                         owner, componentName, duration, speed, timeScale));
}

}  // namespace Korvel::Views::Engine
