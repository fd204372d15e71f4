#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/runtime/rect.h"
#include "platform/ui/pointer_event_data.h"

namespace Platform::Ui {

class Canvas;
class Graphic;

// Finds the graphics of its canvas under a screen point. Only raycast targets count that are
// enabled, active in the hierarchy and under no canvas group that stops blocking ray-casts. A
// nested canvas with a ray-caster of its own is left to that one.
//
// The candidates (their screen rectangles, sorting and draw order) are cached and rebuilt only
// when the scene change stamp moved, so a frame in which nothing moved costs one pass over
// rectangles.
class GraphicRaycaster : public ComponentOf<GraphicRaycaster> {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster& other) : ComponentOf(other) {}

    // Appends the hits, unordered; the event system sorts the combined list.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // The canvas's world camera; null for a canvas drawn straight onto the screen.
    const Camera* EventCamera() const;
    // When it was last enabled, relative to the other ray-casters.
    std::uint64_t Sequence() const { return sequence_; }

    // The enabled ray-casters, in the order they were enabled.
    static const std::vector<GraphicRaycaster*>& EnabledRaycasters();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Candidate {
        Rect ScreenRect;
        std::shared_ptr<Graphic> Target;
        int Depth;
        int SortingLayer;
        int SortingOrder;
    };
    void Rebuild() const;
    void Collect(const SceneObject& object, bool blocksRaycasts, int& depth) const;

    std::uint64_t sequence_ = 0;
    mutable std::uint64_t builtAt_ = 0;
    mutable std::vector<Candidate> candidates_;
};

}  // namespace Platform::Ui
