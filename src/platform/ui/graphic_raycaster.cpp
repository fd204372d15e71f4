/*
 * Answers which graphics lie under a point by testing it against a cached flat list of candidates.
 * Raycast first compares the scene's change stamp with the stamp of the cache and calls Rebuild
 * when they differ. Rebuild describes what lies above the root in an Entry, tries to repair the
 * cache through Update, and otherwise walks everything again with Collect. Both ways get an
 * object's share from VisitObject, so their results can be compared. Nodes and candidates are
 * stored in walk order, parents before children, which makes a subtree one unbroken range in both
 * lists that can be moved or replaced as a block.
 */
#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/component_role.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

namespace Platform::Ui {

namespace {

// Built on first use, so it exists whenever the first ray-caster is enabled. The pointers own
// nothing; OnDisable takes them out.
std::vector<GraphicRaycaster*>& EnabledList() {
    static std::vector<GraphicRaycaster*> list;
    return list;
}

// Counts from 1, so the 0 a ray-caster is constructed with is below every number handed out.
std::uint64_t NextSequence() {
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::EnabledRaycasters() {
    return EnabledList();
}

void GraphicRaycaster::OnEnable() {
    sequence_ = NextSequence();
    EnabledList().push_back(this);
    // Zero makes Rebuild skip the repair and walk everything, whatever nodes are left from before.
    builtAt_ = 0;
}

void GraphicRaycaster::OnDisable() {
    std::erase(EnabledList(), this);
    // The candidates share ownership of their graphics, so clearing them lets go of those. The
    // nodes may stay, because a zero stamp keeps them from being used.
    candidates_.clear();
    builtAt_ = 0;
}

// Asks the root canvas, so a nested canvas answers with the camera of its root. Also null when no
// canvas is found for the object.
const Camera* GraphicRaycaster::EventCamera() const {
    const Canvas* canvas = Canvas::FindCanvas(GetSceneObject());
    return canvas != nullptr ? canvas->RootCanvas().WorldCamera.Get() : nullptr;
}

namespace {

constexpr float Unbounded = 1e30f;
// Stands for "nothing clips" and is recognised by exact comparison in Shift, so it must never be
// moved or recomputed.
const Rect NoClip(-Unbounded, -Unbounded, 2 * Unbounded, 2 * Unbounded);

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// All four edges count as inside, so a point on the border shared by two neighbours hits both.
bool Inside(Vector2 point, const Rect& r) {
    return point.x >= r.x && point.y >= r.y && point.x <= r.x + r.width && point.y <= r.y + r.height;
}

// The upright box around the corners, ignoring z. A turned graphic is therefore tested by its box:
// a 100 x 100 square turned by 45 degrees is hit within about 141 x 141.
Rect Bounds(const Vector3 corners[4]) {
    Vector2 min = corners[0].XY();
    Vector2 max = min;
    for (int i = 1; i < 4; ++i) {
        min = {std::min(min.x, corners[i].x), std::min(min.y, corners[i].y)};
        max = {std::max(max.x, corners[i].x), std::max(max.y, corners[i].y)};
    }
    return Rect(min, max - min);
}

}  // namespace

Vector3 GraphicRaycaster::Placement::Apply(Vector3 p) const {
    return {M[0][0] * p.x + M[0][1] * p.y + M[0][2] * p.z + M[0][3],
            M[1][0] * p.x + M[1][1] * p.y + M[1][2] * p.z + M[1][3],
            M[2][0] * p.x + M[2][1] * p.y + M[2][2] * p.z + M[2][3]};
}

// Gives parent * local, the placement of a child whose own position, rotation and scale are passed
// in.
GraphicRaycaster::Placement GraphicRaycaster::Placement::Then(Vector3 position, const Quaternion& rotation,
                                                              Vector3 scale) const {
    // Local = translate * rotate * scale, its columns the rotated, scaled axes.
    const bool turned = !(rotation == Quaternion::Identity());
    const Vector3 axes[3] = {turned ? rotation * Vector3(scale.x, 0, 0) : Vector3(scale.x, 0, 0),
                             turned ? rotation * Vector3(0, scale.y, 0) : Vector3(0, scale.y, 0),
                             turned ? rotation * Vector3(0, 0, scale.z) : Vector3(0, 0, scale.z)};
    float local[3][4];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Vector3& axis = axes[column];
            local[row][column] = row == 0 ? axis.x : row == 1 ? axis.y : axis.z;
        }
        local[row][3] = row == 0 ? position.x : row == 1 ? position.y : position.z;
    }
    Placement result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The parent's translation enters only the last column, as the unwritten fourth row of
            // the local matrix is 0 0 0 1. With a parent at x = 10 scaled by 2 and a child at x =
            // 5, the child lands at 10 + 2 * 5 = 20.
            float value = column == 3 ? M[row][3] : 0.0f;
            for (int k = 0; k < 3; ++k) {
                value += M[row][k] * local[k][column];
            }
            result.M[row][column] = value;
        }
    }
    return result;
}

GraphicRaycaster::Placement GraphicRaycaster::Placement::Of(const Transform& transform) {
    // An affine map is fixed by where it sends the origin and the three unit points.
    const Vector3 origin = transform.TransformPoint({0, 0, 0});
    // Taking the origin away removes the translation and leaves the columns of the linear part.
    const Vector3 axes[3] = {transform.TransformPoint({1, 0, 0}) - origin,
                             transform.TransformPoint({0, 1, 0}) - origin,
                             transform.TransformPoint({0, 0, 1}) - origin};
    Placement result;
    for (int column = 0; column < 3; ++column) {
        result.M[0][column] = axes[column].x;
        result.M[1][column] = axes[column].y;
        result.M[2][column] = axes[column].z;
    }
    result.M[0][3] = origin.x;
    result.M[1][3] = origin.y;
    result.M[2][3] = origin.z;
    return result;
}

// Writes only to the list it is given, never to the cache. Collect passes the real candidates and
// UpdateInPlace a scratch list it can compare before overwriting anything.
GraphicRaycaster::Visit GraphicRaycaster::VisitObject(const SceneObject& object, const Entry& in, int depth,
                                                      std::vector<Candidate>& candidates) const {
    Visit visit;
    // The object's own flag is enough: the walk does not go below an inactive object, and Rebuild
    // has checked everything above the root.
    if (!object.ActiveSelf()) {
        return visit;
    }
    const Transform& transform = object.GetTransform();
    const RectTransform* rectTransform = transform.AsRect();
    const Vector3 localPosition =
        rectTransform != nullptr ? rectTransform->LocalPositionIn(in.ParentRect) : transform.LocalPosition();
    const Rect ownRect = rectTransform != nullptr ? rectTransform->GetRectIn(in.ParentRect) : Rect();
    const Placement placement =
        in.ParentPlacement.Then(localPosition, transform.LocalRotation(), transform.LocalScale());
    const Vector3 corners[4] = {placement.Apply({ownRect.XMin(), ownRect.YMin(), 0}),
                                placement.Apply({ownRect.XMin(), ownRect.YMax(), 0}),
                                placement.Apply({ownRect.XMax(), ownRect.YMax(), 0}),
                                placement.Apply({ownRect.XMax(), ownRect.YMin(), 0})};
    visit.ScreenRect = Bounds(corners);
    bool blocksRaycasts = in.BlocksRaycasts;
    const Canvas* sorting = in.Sorting;
    // One pass over the components finds what the walk needs of them.
    bool graphics = false;
    for (const auto& component : object.Components()) {
        Component* raw = component.get();
        const std::uint8_t role = RoleOf(*raw);
        // A component that is disabled or about to be destroyed has no say: such a group blocks
        // nothing, and such a ray-caster does not claim its subtree.
        if (role == NoRole || !raw->Enabled() || raw->IsDestroyRequested()) {
            continue;
        }
        graphics = graphics || (role & GraphicRole) != 0;
        if ((role & GroupRole) != 0) {
            const auto* group = dynamic_cast<const CanvasGroup*>(raw);
            // A group that ignores its parents starts afresh. With blocking already off above, a
            // blocking group gives (false || true) && true = true if it ignores them, and false if
            // it does not.
            blocksRaycasts = (blocksRaycasts || group->IgnoreParentGroups()) && group->BlocksRaycasts();
        } else if ((role & CanvasRole) != 0) {
            const auto* canvas = dynamic_cast<const Canvas*>(raw);
            // A nested canvas takes over the sorting only when it overrides it; otherwise its
            // graphics keep the layer and order of the canvas above.
            if (sorting == nullptr || canvas->OverrideSorting()) {
                sorting = canvas;
            }
        } else if ((role & RaycasterRole) != 0) {
            // Leaves before any graphic is counted, so the other ray-caster's subtree adds no
            // candidates and uses up no draw order here.
            if (raw != this) {
                return visit;
            }
        } else if ((role & ScrollRole) != 0) {
            visit.Scroll = dynamic_cast<const ScrollRect*>(raw);
        }
    }
    const int sortingLayer = sorting != nullptr ? sorting->SortingLayerID() : 0;
    const int sortingOrder = sorting != nullptr ? sorting->SortingOrder() : 0;
    for (const auto& component : object.Components()) {
        if (!graphics || (RoleOf(*component) & GraphicRole) == 0) {
            continue;
        }
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic->Enabled() || graphic->IsDestroyRequested()) {
            continue;
        }
        // Graphics that cannot be hit still take a number, which keeps depth equal to draw order.
        // From depth 7, three graphics of which the middle one is no target give candidates at 7
        // and 9, and Drawn = 3.
        const int drawn = depth + visit.Drawn++;
        if (!blocksRaycasts || !graphic->RaycastTarget() || rectTransform == nullptr) {
            continue;
        }
        // The object's own graphics get the clip from above; a clip the object itself introduces
        // applies to its children only.
        candidates.push_back({visit.ScreenRect, in.Clip, std::static_pointer_cast<Graphic>(component), drawn,
                              sortingLayer, sortingOrder});
    }
    // Layer and order are stored as values beside the canvas pointer, so that a canvas whose order
    // changed makes the children's entries compare unequal.
    visit.Children = {placement, ownRect, in.Clip, blocksRaycasts, sorting, sortingLayer, sortingOrder};
    if (visit.Scroll != nullptr) {
        const RectTransform* viewport = visit.Scroll->Viewport.Get();
        // Only a scroll rect that is its own viewport clips here. Intersecting with the clip from
        // above makes nested scroll views narrow each other. A separate viewport is left to the
        // callers.
        if ((viewport == nullptr || viewport == &transform) && rectTransform != nullptr) {
            visit.Children.Clip = Intersect(visit.Children.Clip, visit.ScreenRect);
        }
    }
    // Set last, so that each early return above stops the walk at this object.
    visit.Descend = true;
    return visit;
}

namespace {

// A scroll rect whose viewport is another object clips from that object down.
const SceneObject* SeparateViewport(const ScrollRect* scroll, const SceneObject& object) {
    if (scroll == nullptr) {
        return nullptr;
    }
    const RectTransform* viewport = scroll->Viewport.Get();
    // Null when the viewport is the object itself, because VisitObject has already clipped the
    // children then.
    return viewport != nullptr && viewport != &object.GetTransform() ? &viewport->GetSceneObject() : nullptr;
}

}  // namespace

void GraphicRaycaster::Collect(const SceneObject& object, const Entry& in, Walk& walk) const {
    // An index, not a reference: the recursion below appends to the nodes and may reallocate them.
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    // Pushed before the children to keep parents first. FirstCandidate is set even if the object
    // adds none, since Shift and Recollect read the end of a subtree's candidates from the node
    // that follows it.
    nodes_.push_back({&object, in, 0, static_cast<std::uint32_t>(candidates_.size()), 0, walk.Depth, 0,
                      !walk.Viewports.empty(), true});
    Visit visit = VisitObject(object, in, walk.Depth, candidates_);
    // Advanced before the children are walked, as they draw over their parent.
    walk.Depth += visit.Drawn;
    nodes_[index].Drawn = visit.Drawn;
    nodes_[index].CandidateCount = static_cast<std::uint32_t>(candidates_.size()) - nodes_[index].FirstCandidate;
    if (visit.Descend) {
        // This object is the viewport of a scroll rect met earlier, so its rectangle clips
        // everything below it.
        if (const auto reached = std::find(walk.Viewports.begin(), walk.Viewports.end(), &object);
            reached != walk.Viewports.end()) {
            walk.Viewports.erase(reached);
            visit.Children.Clip = Intersect(visit.Children.Clip, visit.ScreenRect);
        }
        if (const SceneObject* viewport = SeparateViewport(visit.Scroll, object)) {
            walk.Viewports.push_back(viewport);
            nodes_[index].Viewports = true;
        }
        // A subtree can be moved without touching clips only if neither this object nor anything
        // below it adds one.
        bool shiftable = visit.Children.Clip == in.Clip;
        for (const auto& child : object.Children()) {
            const auto first = static_cast<std::uint32_t>(nodes_.size());
            Collect(*child, visit.Children, walk);
            shiftable = shiftable && nodes_[first].Shiftable;
        }
        nodes_[index].Shiftable = shiftable;
    }
    nodes_[index].End = static_cast<std::uint32_t>(nodes_.size());
    // A viewport still pending here reaches past this subtree, so Update has to replay the node
    // and not skip it.
    nodes_[index].Viewports = nodes_[index].Viewports || !walk.Viewports.empty();
    nodes_[index].Shiftable = nodes_[index].Shiftable && !nodes_[index].Viewports;
}

bool GraphicRaycaster::Shift(std::uint32_t index, const Entry& in) const {
    Node& node = nodes_[index];
    // The cached entry gets only the new translation. If it then equals the new one, nothing but
    // the translation differs. Nothing in the cache is written until both checks have passed.
    Entry moved = node.In;
    float by[3];
    for (int row = 0; row < 3; ++row) {
        by[row] = in.ParentPlacement.M[row][3] - moved.ParentPlacement.M[row][3];
        moved.ParentPlacement.M[row][3] = in.ParentPlacement.M[row][3];
    }
    if (!(moved == in)) {
        return false;
    }
    // Clips made inside the subtree (a scroll view in a sliding window) move with it too, as long
    // as nothing outside it clips.
    const bool clipsMove = !node.Shiftable;
    // Clips made inside were intersected with the clip from outside. If that one stands still
    // while the subtree moves, the result can't be found by moving the old rectangle.
    if (clipsMove && (node.Viewports || !(in.Clip == NoClip))) {
        return false;
    }
    auto moveClip = [&](Rect& clip) {
        // In a subtree that adds no clip, the stored clips are the outer one, which did not move.
        if (clipsMove && !(clip == NoClip)) {
            clip.x += by[0];
            clip.y += by[1];
        }
    };
    const std::uint32_t end = node.End;
    const std::uint32_t lastCandidate =
        end < nodes_.size() ? nodes_[end].FirstCandidate : static_cast<std::uint32_t>(candidates_.size());
    // A translation of the parent carries down unchanged, so one offset serves all nodes and
    // candidates. A parent going from x = 100 to 130 takes a rectangle at 110 to 140.
    for (std::uint32_t i = index; i < end; ++i) {
        for (int row = 0; row < 3; ++row) {
            nodes_[i].In.ParentPlacement.M[row][3] += by[row];
        }
        moveClip(nodes_[i].In.Clip);
    }
    // Stored as given, because old + (new - old) can round to something else and the next exact
    // comparison would fail.
    node.In = in;
    for (std::uint32_t i = node.FirstCandidate; i < lastCandidate; ++i) {
        candidates_[i].ScreenRect.x += by[0];
        candidates_[i].ScreenRect.y += by[1];
        moveClip(candidates_[i].Clip);
    }
    return true;
}

bool GraphicRaycaster::Update(std::uint32_t index, const SceneObject& object, const Entry& in,
                              std::vector<const SceneObject*>& viewports) const {
    // A different object at this position means that something was added, removed or reordered. A
    // pending viewport the last walk did not have here means its clips no longer hold.
    if (index >= nodes_.size() || nodes_[index].Object != &object ||
        (!viewports.empty() && !nodes_[index].Viewports)) {
        return false;
    }
    // A node the last walk met with a viewport pending is redone, so that the pending list
    // changes here exactly as it did then.
    if (object.SubtreeChangedAt() <= builtAt_ && !nodes_[index].Viewports &&
        (nodes_[index].In == in || Shift(index, in))) {
        return true;
    }
    // Noted now, because UpdateInPlace may alter the list even when it fails.
    const bool nonePending = viewports.empty();
    if (UpdateInPlace(index, object, in, viewports)) {
        return true;
    }
    // Objects came or went below this one (a sound played under the menu, say): walking this
    // subtree again is enough, unless a scroll rect's clip reaches across its edge.
    if (!nonePending || !Recollect(index, object, in)) {
        return false;
    }
    // Drops what the failed attempt pushed; Recollect succeeds only with nothing left pending.
    viewports.clear();
    return true;
}

// A false result can leave the range half updated. That does no harm, as it is then replaced by
// Recollect here or higher up, or thrown away by the full walk.
bool GraphicRaycaster::UpdateInPlace(std::uint32_t index, const SceneObject& object, const Entry& in,
                                     std::vector<const SceneObject*>& viewports) const {
    scratch_.clear();
    Visit visit = VisitObject(object, in, nodes_[index].FirstDepth, scratch_);
    // Overwriting in place needs the same counts, or the positions and draw order of everything
    // later would be off.
    if (visit.Drawn != nodes_[index].Drawn || scratch_.size() != nodes_[index].CandidateCount) {
        return false;
    }
    const bool pending = nodes_[index].Viewports;
    nodes_[index].In = in;
    // Emptied before the children are visited, since they use the same scratch list.
    std::move(scratch_.begin(), scratch_.end(), candidates_.begin() + nodes_[index].FirstCandidate);
    std::uint32_t next = index + 1;
    if (visit.Descend) {
        if (const auto reached = std::find(viewports.begin(), viewports.end(), &object); reached != viewports.end()) {
            viewports.erase(reached);
            visit.Children.Clip = Intersect(visit.Children.Clip, visit.ScreenRect);
        }
        if (const SceneObject* viewport = SeparateViewport(visit.Scroll, object)) {
            // The last walk saw no separate viewport at this node, so the nodes below were not
            // recorded as depending on one.
            if (!pending) {
                return false;
            }
            viewports.push_back(viewport);
        }
        bool shiftable = visit.Children.Clip == in.Clip && !pending;
        // A child may walk its own subtree again, which moves the ends of this one.
        for (const auto& child : object.Children()) {
            // Running out of nodes means there are more children than last time. The end is read
            // again each time round.
            if (next >= nodes_[index].End || !Update(next, *child, visit.Children, viewports)) {
                return false;
            }
            shiftable = shiftable && nodes_[next].Shiftable;
            next = nodes_[next].End;
        }
        nodes_[index].Shiftable = shiftable;
    }
    // Fewer children, or an object that has become inactive, stop short of the end. With leaves at
    // 5, 6 and 7 and an end of 8, losing the last child leaves next at 7.
    return next == nodes_[index].End;
}

bool GraphicRaycaster::Recollect(std::uint32_t index, const SceneObject& object, const Entry& in) const {
    const std::uint32_t oldEnd = nodes_[index].End;
    const std::uint32_t firstCandidate = nodes_[index].FirstCandidate;
    const std::uint32_t oldCandidateEnd =
        oldEnd < nodes_.size() ? nodes_[oldEnd].FirstCandidate : static_cast<std::uint32_t>(candidates_.size());
    const int firstDepth = nodes_[index].FirstDepth;
    int oldDrawn = 0;
    for (std::uint32_t i = index; i < oldEnd; ++i) {
        oldDrawn += nodes_[i].Drawn;
    }

    std::vector<Node> nodes;
    std::vector<Candidate> candidates;
    // Collect writes to the members, so they are swapped for empty lists while it runs. After the
    // swap back the locals hold the new subtree, numbered from 0, and the members the old cache,
    // still whole if this fails.
    std::swap(nodes, nodes_);
    std::swap(candidates, candidates_);
    Walk walk;
    walk.Depth = firstDepth;
    Collect(object, in, walk);
    std::swap(nodes, nodes_);
    std::swap(candidates, candidates_);
    if (!walk.Viewports.empty()) {
        return false;
    }

    // Signed, because the subtree may have shrunk.
    const auto nodeShift = static_cast<std::int64_t>(nodes.size()) - (oldEnd - index);
    const auto candidateShift =
        static_cast<std::int64_t>(candidates.size()) - (oldCandidateEnd - firstCandidate);
    // If the subtree began at depth 5 and drew 3 graphics but now draws 4, the walk ends at 9 and
    // what follows moves by 9 - 5 - 3 = 1.
    const int depthShift = walk.Depth - firstDepth - oldDrawn;
    for (std::uint32_t i = 0; i < index; ++i) {
        // Among the earlier nodes only the ancestors end beyond index; finished siblings keep
        // their ends.
        if (nodes_[i].End > index) {
            nodes_[i].End = static_cast<std::uint32_t>(nodes_[i].End + nodeShift);
        }
    }
    for (std::uint32_t i = oldEnd; i < nodes_.size(); ++i) {
        nodes_[i].End = static_cast<std::uint32_t>(nodes_[i].End + nodeShift);
        nodes_[i].FirstCandidate = static_cast<std::uint32_t>(nodes_[i].FirstCandidate + candidateShift);
        nodes_[i].FirstDepth += depthShift;
    }
    for (std::uint32_t i = oldCandidateEnd; i < candidates_.size(); ++i) {
        candidates_[i].Depth += depthShift;
    }
    // Turns positions counted from 0 into positions in the whole lists. Depths need no change, as
    // the walk started at the old first depth.
    for (Node& node : nodes) {
        node.End += index;
        node.FirstCandidate += firstCandidate;
    }
    // The splice comes after the corrections above, which still use the old positions.
    nodes_.erase(nodes_.begin() + index, nodes_.begin() + oldEnd);
    nodes_.insert(nodes_.begin() + index, nodes.begin(), nodes.end());
    candidates_.erase(candidates_.begin() + firstCandidate, candidates_.begin() + oldCandidateEnd);
    candidates_.insert(candidates_.begin() + firstCandidate, std::make_move_iterator(candidates.begin()),
                       std::make_move_iterator(candidates.end()));
    return true;
}

void GraphicRaycaster::Rebuild() const {
    const SceneObject& root = GetSceneObject();
    if (!root.ActiveInHierarchy()) {
        candidates_.clear();
        nodes_.clear();
        // Stamped even with nothing to hit, so that further casts don't come back here until the
        // scene changes.
        builtAt_ = SceneChangeStamp::Current();
        return;
    }
    // Worked out afresh each time, so a change above the root shows up as a difference from the
    // entry stored in the first node.
    Entry in;
    in.Clip = NoClip;
    if (const SceneObject* parent = root.Parent()) {
        // Groups above the canvas count as well.
        in.BlocksRaycasts = CanvasGroup::AllowsRaycasts(*parent);
        in.ParentPlacement = Placement::Of(parent->GetTransform());
        if (const RectTransform* rect = parent->GetTransform().AsRect()) {
            in.ParentRect = rect->GetRect();
        }
        if (const Canvas* above = Canvas::FindCanvas(*parent)) {
            in.Sorting = &above->SortingCanvas();
            in.SortingLayer = in.Sorting->SortingLayerID();
            in.SortingOrder = in.Sorting->SortingOrder();
        }
    }
    const bool placed = builtAt_ != 0 && SceneChangeStamp::LastUnplacedChange() <= builtAt_;
    std::vector<const SceneObject*> viewports;
    // A viewport still pending after the repair also forces the full walk. One that even this
    // never reaches clips nothing.
    if (!placed || !Update(0, root, in, viewports) || !viewports.empty()) {
        candidates_.clear();
        nodes_.clear();
        Walk walk;
        Collect(root, in, walk);
    }
    builtAt_ = SceneChangeStamp::Current();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    if (builtAt_ != SceneChangeStamp::Current()) {
        Rebuild();
    }
    const Vector2 point = eventData.Position;
    // The list may already hold hits of other ray-casters. With 4 there and 2 added, the new ones
    // at positions 4 and 5 get Index 0 and 1.
    const size_t first = results.size();
    for (const Candidate& candidate : candidates_) {
        if (!Inside(point, candidate.ScreenRect) || !Inside(point, candidate.Clip)) {
            continue;
        }
        RaycastResult hit;
        hit.GameObject = candidate.Target->SceneObjectRef();
        hit.Module = this;
        hit.Depth = candidate.Depth;
        hit.SortingLayer = candidate.SortingLayer;
        hit.SortingOrder = candidate.SortingOrder;
        hit.ScreenPosition = point;
        hit.WorldPosition = Vector3(point.x, point.y, 0);
        results.push_back(std::move(hit));
    }
    for (size_t i = first; i < results.size(); ++i) {
        results[i].Index = static_cast<int>(i - first);
    }
}

}  // namespace Platform::Ui
