#include "platform/ui/canvas.h"

#include "platform/engine/application.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"

namespace Platform::Ui {

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* parent = GetSceneObject().Parent(); parent != nullptr;
         parent = parent->Parent()) {
        if (parent->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void Canvas::FitToScreen(int width, int height) {
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    if (rect == nullptr) {
        return;
    }
    const Vector2 size(static_cast<float>(width), static_cast<float>(height));
    rect->SetLocalScale(Vector3::One());
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetPosition(Vector3(size * 0.5f));
}

void Canvas::Awake() {
    if (GetSceneObject().Parent() == nullptr && Application::HasCurrent()) {
        const Application& application = Application::Current();
        FitToScreen(application.ScreenWidth(), application.ScreenHeight());
    }
}

}  // namespace Platform::Ui
