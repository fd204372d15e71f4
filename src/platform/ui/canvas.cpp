/*
 * Answers questions about a scene object by walking up its parents: which canvas it belongs to,
 * which canvas decides its sorting, and what the canvas groups above it allow. Beside that it
 * keeps the ordered list of sorting layers, in which a layer's value is its position, and fits a
 * parentless canvas to the screen with the scale its CanvasScaler computes. Components that are
 * disabled or about to be destroyed are passed over in the walks, so switching one off changes the
 * answers for everything below it.
 */
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/scene_object.h"

namespace Platform::Ui {

namespace {

// One list for the whole process. It starts with two entries and never shrinks below them, which
// Add relies on when it inserts before the last.
std::vector<std::string>& LayerList() {
    static std::vector<std::string> layers{SortingLayer::DefaultName, SortingLayer::HighestName};
    return layers;
}

// Walks the enabled groups from `object` up, stopping after one that ignores its parents.
template <typename F>
void ForEachGroup(const SceneObject& object, F&& visit) {
    for (const SceneObject* current = &object; current != nullptr; current = current->Parent()) {
        bool stop = false;
        for (const auto& component : current->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || !group->Enabled() || group->IsDestroyRequested()) {
                continue;
            }
            visit(*group);
            // The stop takes effect only after all components of this object were seen, so a
            // second group beside an ignoring one still counts.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) {
            return;
        }
    }
}

}  // namespace

const std::vector<std::string>& SortingLayer::Layers() {
    return LayerList();
}

void SortingLayer::Add(const std::string& name) {
    auto& layers = LayerList();
    if (std::find(layers.begin(), layers.end(), name) != layers.end()) {
        return;
    }
    // New layers go just below the highest one, which stays last: the first added layer gets value
    // 1 and moves the highest from 1 to 2. Values can therefore shift, while names stay valid.
    layers.insert(layers.end() - 1, name);
    SceneChangeStamp::Bump();
}

void SortingLayer::Reset() {
    LayerList() = {DefaultName, HighestName};
    SceneChangeStamp::Bump();
}

// An unknown name gives 0, the value of the default layer, so the result alone does not tell the
// two apart.
int SortingLayer::GetLayerValueFromName(const std::string& name) {
    const auto& layers = LayerList();
    const auto found = std::find(layers.begin(), layers.end(), name);
    return found != layers.end() ? static_cast<int>(found - layers.begin()) : 0;
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order;
    MarkObjectChanged();
}

void Canvas::SetSortingLayerName(std::string name) {
    sortingLayerName_ = std::move(name);
    MarkObjectChanged();
}

// The id is turned into a name at once, so layers added later do not move this canvas to another
// layer. With two layers, -1 or 2 falls back to the default.
void Canvas::SetSortingLayerID(int id) {
    const auto& layers = SortingLayer::Layers();
    SetSortingLayerName(id >= 0 && id < static_cast<int>(layers.size()) ? layers[static_cast<size_t>(id)]
                                                                        : SortingLayer::DefaultName);
}

void Canvas::SetOverrideSorting(bool value) {
    overrideSorting_ = value;
    MarkObjectChanged();
}

// The object itself is searched first, so a canvas on it wins over one on a parent. Null when
// there is none up to the top.
Canvas* Canvas::FindCanvas(const SceneObject& object) {
    for (const SceneObject* current = &object; current != nullptr; current = current->Parent()) {
        for (const auto& component : current->Components()) {
            if (auto* canvas = dynamic_cast<Canvas*>(component.get());
                canvas != nullptr && canvas->Enabled() && !canvas->IsDestroyRequested()) {
                return canvas;
            }
        }
    }
    return nullptr;
}

// The search starts at the parent because FindCanvas would otherwise find this canvas itself.
bool Canvas::IsRootCanvas() const {
    const SceneObject* parent = GetSceneObject().Parent();
    return parent == nullptr || FindCanvas(*parent) == nullptr;
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* canvas = this;
    while (!canvas->IsRootCanvas()) {
        // Neither pointer can be null here: IsRootCanvas was false, so there is a parent and a
        // canvas at or above it. SortingCanvas relies on the same.
        canvas = FindCanvas(*canvas->GetSceneObject().Parent());
    }
    return *canvas;
}

const Canvas& Canvas::SortingCanvas() const {
    const Canvas* canvas = this;
    // Stops at the nearest canvas that overrides sorting, this one included, or else at the root.
    while (!canvas->overrideSorting_ && !canvas->IsRootCanvas()) {
        canvas = FindCanvas(*canvas->GetSceneObject().Parent());
    }
    return *canvas;
}

void Canvas::FitToScreen(int width, int height) {
    auto* rect = GetTransform().AsRect();
    if (rect == nullptr) {
        return;
    }
    const Vector2 size(static_cast<float>(width), static_cast<float>(height));
    const Ref<CanvasScaler> scaler = GetSceneObject().GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->Enabled() ? scaler->ScaleFactor(width, height) : 1.0f;
    rect->SetLocalScale(Vector3(scale, scale, 1));
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // Dividing by the scale cancels the local scale: on a 1920x1080 screen with scale 2 the size
    // is 960x540, drawn at 1920x1080, with its centre at (960, 540).
    rect->SetSizeDelta(size * (1.0f / scale));
    rect->SetPosition(Vector3(size * 0.5f));
}

float CanvasScaler::ScaleFactor(int width, int height) const {
    // Without positive sizes the ratios and their logarithms would be meaningless, so the scale
    // stays 1.
    if (width <= 0 || height <= 0 || ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0) {
        return 1.0f;
    }
    const float byWidth = static_cast<float>(width) / ReferenceResolution.x;
    const float byHeight = static_cast<float>(height) / ReferenceResolution.y;
    if (MatchMode == ScreenMatchMode::Expand) {
        return std::min(byWidth, byHeight);
    }
    if (MatchMode == ScreenMatchMode::Shrink) {
        return std::max(byWidth, byHeight);
    }
    // Blending logarithms makes opposite ratios cancel: with 2 by width, 0.5 by height and a match
    // of 0.5 the logs 1 and -1 meet at 0, giving scale 1, where a plain average would give 1.25.
    // For the same ratios Expand gives 0.5 and Shrink 2.
    const float logWidth = std::log2(byWidth);
    const float logHeight = std::log2(byHeight);
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::Awake() {
    if (GetSceneObject().Parent() == nullptr && Application::HasCurrent()) {
        const Application& application = Application::Current();
        FitToScreen(application.ScreenWidth(), application.ScreenHeight());
    }
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN is tested first because clamp would let it through, and it would then spread into each
    // product in EffectiveAlpha.
    alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasGroup::SetInteractable(bool value) {
    interactable_ = value;
    MarkObjectChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    blocksRaycasts_ = value;
    MarkObjectChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    ignoreParentGroups_ = value;
    MarkObjectChanged();
}

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. Without a group the result is 1.
float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&alpha](const CanvasGroup& group) { alpha *= group.Alpha(); });
    return alpha;
}

// A single refusing group is enough to forbid interaction; with no group it is allowed.
bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&allowed](const CanvasGroup& group) { allowed = allowed && group.Interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object,
                 [&allowed](const CanvasGroup& group) { allowed = allowed && group.BlocksRaycasts(); });
    return allowed;
}

}  // namespace Platform::Ui
