/*
 * Blends linearly between time-stamped colour keys, holding the first and last colours outside
 * their times.
 */
#include "platform/ui/ui_gradient.h"

#include <algorithm>

namespace Platform::Ui {

Platform::Color ColorGradient::Evaluate(float time) const {
    if (Keys.empty()) {
        return Platform::Color::White();
    }
    // Sorts a copy, so Keys may be in any order. The stable sort keeps keys with equal times in
    // list order.
    std::vector<GradientColorKey> sorted = Keys;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.Time < b.Time; });
    // Negated so that a NaN time also yields the first colour.
    if (!(time > sorted.front().Time)) {
        return sorted.front().Color;
    }
    for (size_t i = 1; i < sorted.size(); ++i) {
        const GradientColorKey& low = sorted[i - 1];
        const GradientColorKey& high = sorted[i];
        if (time <= high.Time) {
            const float span = high.Time - low.Time;
            // With keys at 0.2 and 0.6, time 0.3 gives k = 0.25.
            const float k = span > 0 ? (time - low.Time) / span : 1.0f;
            return {low.Color.r + (high.Color.r - low.Color.r) * k, low.Color.g + (high.Color.g - low.Color.g) * k,
                    low.Color.b + (high.Color.b - low.Color.b) * k, low.Color.a + (high.Color.a - low.Color.a) * k};
        }
    }
    return sorted.back().Color;
}

}  // namespace Platform::Ui
