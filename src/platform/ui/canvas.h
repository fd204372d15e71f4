#pragma once

#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"

namespace Platform::Ui {

enum class AdditionalCanvasShaderChannels {
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16
};

// A UI canvas: draw order by sorting layer and order; a root canvas has scale 1 and world x/y in
// screen pixels.
class Canvas : public ComponentOf<Canvas> {
public:
    Ref<Camera> WorldCamera;
    int SortingOrder = 0;
    std::string SortingLayerName = "Default";
    int SortingLayerID = 0;
    bool OverrideSorting = false;
    int AdditionalShaderChannels = 0;

    void VisitReferences(ReferenceVisitor& visitor) override { visitor.Visit(WorldCamera); }

    // A root canvas covers the screen at scale 1, so world x/y are screen pixels.
    bool IsRootCanvas() const;
    void FitToScreen(int width, int height);

protected:
    // A root canvas fits itself to the current application's screen when it wakes.
    void Awake() override;
};

// Alpha and input switches over a subtree.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;
};

}  // namespace Platform::Ui
