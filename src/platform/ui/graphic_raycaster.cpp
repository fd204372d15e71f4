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

Rect ScreenRectOf(const SceneObject& object) {
    const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform());
    if (rect == nullptr) {
        return NoClip;
    }
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    Vector2 min = corners[0].XY();
    Vector2 max = min;
    for (const Vector3& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
    return Rect(min, max - min);
}

}  // namespace

void GraphicRaycaster::Collect(const SceneObject& object, bool blocksRaycasts, Rect clip, Walk& walk) const {
    if (!object.ActiveSelf()) {
        return;
    }
    if (&object != &GetSceneObject()) {
        if (Ref<GraphicRaycaster> own = object.GetComponent<GraphicRaycaster>(); own && own->Enabled()) {
            return;
        }
    }
    for (const auto& component : object.Components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        if (group != nullptr && group->Enabled() && !group->IsDestroyRequested()) {
            blocksRaycasts = (blocksRaycasts || group->IgnoreParentGroups()) && group->BlocksRaycasts();
        }
    }
    for (const auto& component : object.Components()) {
        auto graphic = std::dynamic_pointer_cast<Graphic>(component);
        if (!graphic || !graphic->Enabled() || graphic->IsDestroyRequested()) {
            continue;
        }
        const int drawn = walk.Depth++;
        if (!blocksRaycasts || !graphic->RaycastTarget() ||
            dynamic_cast<const RectTransform*>(&object.GetTransform()) == nullptr) {
            continue;
        }
        const Canvas* canvas = graphic->GetCanvas();
        const Canvas* sorting = canvas != nullptr ? &canvas->SortingCanvas() : nullptr;
        candidates_.push_back({graphic->ScreenRect(), clip, graphic, drawn,
                               sorting != nullptr ? sorting->SortingLayerID() : 0,
                               sorting != nullptr ? sorting->SortingOrder() : 0});
    }
    Rect childClip = clip;
    if (const auto reached = std::find(walk.Viewports.begin(), walk.Viewports.end(), &object);
        reached != walk.Viewports.end()) {
        walk.Viewports.erase(reached);
        childClip = Intersect(childClip, ScreenRectOf(object));
    }
    if (Ref<ScrollRect> scroll = object.GetComponent<ScrollRect>(); scroll && scroll->Enabled()) {
        if (const RectTransform* viewport = scroll->Viewport.Get();
            viewport != nullptr && viewport != &object.GetTransform()) {
            walk.Viewports.push_back(&viewport->GetSceneObject());
        } else {
            childClip = Intersect(childClip, ScreenRectOf(object));
        }
    }
    for (const auto& child : object.Children()) {
        Collect(*child, blocksRaycasts, childClip, walk);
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
        Walk walk;
        Collect(root, blocks, NoClip, walk);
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
