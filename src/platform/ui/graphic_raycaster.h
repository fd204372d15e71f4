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
class ScrollRect;

// Finds the graphics of its canvas under a screen point. Only raycast targets count that are
// enabled, active in the hierarchy and under no canvas group that stops blocking ray-casts. A
// nested canvas with a ray-caster of its own is left to that one. What a scroll rect shows through
// its viewport (its own rect without one) is hit only inside it, as it is drawn clipped.
//
// The candidates (their screen rectangles, sorting and draw order) are cached. When the scene
// changed, only the subtrees whose objects were marked changed, or whose parent now places them
// differently, are worked out again, in place (an unchanged subtree that was only moved, with
// nothing in it clipping, has its rectangles moved); a change that marks no object, or one that
// adds, removes or reorders what the walk meets, rebuilds them all.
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
    // A world placement as a 3 x 4 matrix, so that the walk down the hierarchy places each
    // object from its parent's instead of walking up again for every corner.
    struct Placement {
        float M[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        Vector3 Apply(Vector3 p) const;
        Placement Then(Vector3 position, const Quaternion& rotation, Vector3 scale) const;
        static Placement Of(const Transform& transform);
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    // What an object's part of the walk follows from besides the object itself.
    struct Entry {
        Placement ParentPlacement;
        Rect ParentRect;
        Rect Clip;
        bool BlocksRaycasts = true;
        // The canvas whose layer and order the object draws with, and those two as they were.
        const Canvas* Sorting = nullptr;
        int SortingLayer = 0;
        int SortingOrder = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // One object met by the last walk, in walk order.
    struct Node {
        // Compared only, never followed: it may be gone.
        const SceneObject* Object;
        Entry In;
        // One past the last node of its subtree.
        std::uint32_t End;
        std::uint32_t FirstCandidate;
        std::uint32_t CandidateCount;
        int FirstDepth;
        int Drawn;
        // A viewport was pending on the way in or out, or the node pushed one.
        bool Viewports;
        // Nothing in the subtree clips: moved by a translation alone, its rectangles move with it.
        bool Shiftable;
    };
    // The object's own share of the walk.
    struct Visit {
        Rect ScreenRect;
        Entry Children;
        const ScrollRect* Scroll = nullptr;
        int Drawn = 0;
        // False when the walk goes no further down (inactive, or another ray-caster's).
        bool Descend = false;
    };
    struct Walk {
        int Depth = 0;
        // Viewports of the scroll rects met on the way down, not yet reached.
        std::vector<const SceneObject*> Viewports;
    };
    void Rebuild() const;
    // Works out the object's rectangle and appends its candidates (draw order from `depth`).
    Visit VisitObject(const SceneObject& object, const Entry& in, int depth,
                      std::vector<Candidate>& candidates) const;
    // The whole walk below `object`, appending nodes and candidates.
    void Collect(const SceneObject& object, const Entry& in, Walk& walk) const;
    // Redoes what changed below the node, walking again a subtree whose objects or candidates
    // changed; false when that is not enough and the whole walk must be redone. `viewports` are
    // those pending, as in `Walk`.
    bool Update(std::uint32_t index, const SceneObject& object, const Entry& in,
                std::vector<const SceneObject*>& viewports) const;
    // Update's first try: false when the walk would meet other objects or other candidates.
    bool UpdateInPlace(std::uint32_t index, const SceneObject& object, const Entry& in,
                       std::vector<const SceneObject*>& viewports) const;
    // Walks the node's subtree again and puts it in place of the old one, moving the nodes and
    // the draw order after it; false (nothing changed) when a viewport stays pending past it.
    bool Recollect(std::uint32_t index, const SceneObject& object, const Entry& in) const;
    // Moves an unchanged subtree that its parent now places elsewhere by a translation alone;
    // false when the parent changed more than that, or when the subtree clips inside while
    // something outside clips it as well.
    bool Shift(std::uint32_t index, const Entry& in) const;

    std::uint64_t sequence_ = 0;
    mutable std::uint64_t builtAt_ = 0;
    mutable std::vector<Candidate> candidates_;
    mutable std::vector<Node> nodes_;
    mutable std::vector<Candidate> scratch_;
};

}  // namespace Platform::Ui
