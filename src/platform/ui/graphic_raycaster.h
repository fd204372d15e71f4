#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/runtime/quaternion.h"
#include "platform/runtime/rect.h"
#include "platform/ui/pointer_event_data.h"

namespace Platform {
class Transform;
}

namespace Platform::Ui {

class Canvas;
class Graphic;

// Finds the graphics of its canvas under a screen point. Only raycast targets count that are
// enabled, active in the hierarchy and under no canvas group that stops blocking ray-casts. A
// nested canvas with a ray-caster of its own is left to that one. What a scroll rect shows through
// its viewport (its own rect without one) is hit only inside it, as it is drawn clipped.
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
        Rect Clip;
        std::shared_ptr<Graphic> Target;
        int Depth;
        int SortingLayer;
        int SortingOrder;
    };
    void Rebuild() const;
    // A world placement as a 3 x 4 matrix, so that the walk down the hierarchy places each
    // object from its parent's instead of walking up again for every corner.
    struct Placement {
        float M[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        Vector3 Apply(Vector3 p) const;
        Placement Then(Vector3 position, const Quaternion& rotation, Vector3 scale) const;
        static Placement Of(const Transform& transform);
    };
    struct Walk {
        int Depth = 0;
        // The canvas whose layer and order the objects being walked draw with.
        const Canvas* Sorting = nullptr;
        // Viewports of the scroll rects met on the way down, not yet reached.
        std::vector<const SceneObject*> Viewports;
    };
    void Collect(const SceneObject& object, bool blocksRaycasts, Rect clip, const Placement& parentPlacement,
                 const Rect& parentRect, Walk& walk) const;

    std::uint64_t sequence_ = 0;
    mutable std::uint64_t builtAt_ = 0;
    mutable std::vector<Candidate> candidates_;
};

}  // namespace Platform::Ui
