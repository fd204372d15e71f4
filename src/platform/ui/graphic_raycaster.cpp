#include "platform/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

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

void GraphicRaycaster::Collect(const SceneObject& object, bool blocksRaycasts, int& depth) const {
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
        const int drawn = depth++;
        if (!blocksRaycasts || !graphic->RaycastTarget() ||
            dynamic_cast<const RectTransform*>(&object.GetTransform()) == nullptr) {
            continue;
        }
        const Canvas* canvas = graphic->GetCanvas();
        const Canvas* sorting = canvas != nullptr ? &canvas->SortingCanvas() : nullptr;
        candidates_.push_back({graphic->ScreenRect(), graphic, drawn,
                               sorting != nullptr ? sorting->SortingLayerID() : 0,
                               sorting != nullptr ? sorting->SortingOrder() : 0});
    }
    for (const auto& child : object.Children()) {
        Collect(*child, blocksRaycasts, depth);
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
        int depth = 0;
        Collect(root, blocks, depth);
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
        const Rect& r = candidate.ScreenRect;
        if (point.x < r.x || point.y < r.y || point.x > r.x + r.width || point.y > r.y + r.height) {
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
