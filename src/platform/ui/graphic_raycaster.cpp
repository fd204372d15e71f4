#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

namespace Platform::Ui {

namespace {

std::vector<GraphicRaycaster*>& EnabledList() {
    static std::vector<GraphicRaycaster*> list;
    return list;
}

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
    builtAt_ = 0;
}

void GraphicRaycaster::OnDisable() {
    std::erase(EnabledList(), this);
    candidates_.clear();
    builtAt_ = 0;
}

const Camera* GraphicRaycaster::EventCamera() const {
    const Canvas* canvas = Canvas::FindCanvas(GetSceneObject());
    return canvas != nullptr ? canvas->RootCanvas().WorldCamera.Get() : nullptr;
}

namespace {

constexpr float Unbounded = 1e30f;
const Rect NoClip(-Unbounded, -Unbounded, 2 * Unbounded, 2 * Unbounded);

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

bool Inside(Vector2 point, const Rect& r) {
    return point.x >= r.x && point.y >= r.y && point.x <= r.x + r.width && point.y <= r.y + r.height;
}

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

void GraphicRaycaster::Collect(const SceneObject& object, bool blocksRaycasts, Rect clip,
                               const Placement& parentPlacement, const Rect& parentRect, Walk& walk) const {
    if (!object.ActiveSelf()) {
        return;
    }
    const Transform& transform = object.GetTransform();
    const auto* rectTransform = dynamic_cast<const RectTransform*>(&transform);
    const Vector3 localPosition =
        rectTransform != nullptr ? rectTransform->LocalPositionIn(parentRect) : transform.LocalPosition();
    const Rect ownRect = rectTransform != nullptr ? rectTransform->GetRectIn(parentRect) : Rect();
    const Placement placement =
        parentPlacement.Then(localPosition, transform.LocalRotation(), transform.LocalScale());
    const Vector3 corners[4] = {placement.Apply({ownRect.XMin(), ownRect.YMin(), 0}),
                                placement.Apply({ownRect.XMin(), ownRect.YMax(), 0}),
                                placement.Apply({ownRect.XMax(), ownRect.YMax(), 0}),
                                placement.Apply({ownRect.XMax(), ownRect.YMin(), 0})};
    const Rect screenRect = Bounds(corners);
    // One pass over the components finds what the walk needs of them.
    const ScrollRect* scroll = nullptr;
    for (const auto& component : object.Components()) {
        Component* raw = component.get();
        if (!raw->Enabled() || raw->IsDestroyRequested()) {
            continue;
        }
        if (const auto* group = dynamic_cast<const CanvasGroup*>(raw)) {
            blocksRaycasts = (blocksRaycasts || group->IgnoreParentGroups()) && group->BlocksRaycasts();
        } else if (const auto* canvas = dynamic_cast<const Canvas*>(raw)) {
            if (walk.Sorting == nullptr || canvas->OverrideSorting()) {
                walk.Sorting = canvas;
            }
        } else if (dynamic_cast<const GraphicRaycaster*>(raw) != nullptr && raw != this) {
            return;
        } else if (const auto* found = dynamic_cast<const ScrollRect*>(raw)) {
            scroll = found;
        }
    }
    for (const auto& component : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic == nullptr || !graphic->Enabled() || graphic->IsDestroyRequested()) {
            continue;
        }
        const int drawn = walk.Depth++;
        if (!blocksRaycasts || !graphic->RaycastTarget() || rectTransform == nullptr) {
            continue;
        }
        candidates_.push_back({screenRect, clip, std::static_pointer_cast<Graphic>(component), drawn,
                               walk.Sorting != nullptr ? walk.Sorting->SortingLayerID() : 0,
                               walk.Sorting != nullptr ? walk.Sorting->SortingOrder() : 0});
    }
    Rect childClip = clip;
    if (const auto reached = std::find(walk.Viewports.begin(), walk.Viewports.end(), &object);
        reached != walk.Viewports.end()) {
        walk.Viewports.erase(reached);
        childClip = Intersect(childClip, screenRect);
    }
    if (scroll != nullptr) {
        if (const RectTransform* viewport = scroll->Viewport.Get();
            viewport != nullptr && viewport != &object.GetTransform()) {
            walk.Viewports.push_back(&viewport->GetSceneObject());
        } else if (rectTransform != nullptr) {
            childClip = Intersect(childClip, screenRect);
        }
    }
    const Canvas* sorting = walk.Sorting;
    for (const auto& child : object.Children()) {
        Collect(*child, blocksRaycasts, childClip, placement, ownRect, walk);
        walk.Sorting = sorting;
    }
}

void GraphicRaycaster::Rebuild() const {
    candidates_.clear();
    const SceneObject& root = GetSceneObject();
    if (root.ActiveInHierarchy()) {
        // Groups above the canvas count as well.
        bool blocks = true;
        if (const SceneObject* parent = root.Parent()) {
            blocks = CanvasGroup::AllowsRaycasts(*parent);
        }
        Placement parentPlacement;
        Rect parentRect;
        if (const SceneObject* parent = root.Parent()) {
            parentPlacement = Placement::Of(parent->GetTransform());
            if (const auto* rect = dynamic_cast<const RectTransform*>(&parent->GetTransform())) {
                parentRect = rect->GetRect();
            }
        }
        Walk walk;
        if (root.Parent() != nullptr) {
            if (const Canvas* above = Canvas::FindCanvas(*root.Parent())) {
                walk.Sorting = &above->SortingCanvas();
            }
        }
        Collect(root, blocks, NoClip, parentPlacement, parentRect, walk);
    }
    builtAt_ = SceneChangeStamp::Current();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    if (builtAt_ != SceneChangeStamp::Current()) {
        Rebuild();
    }
    const Vector2 point = eventData.Position;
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
