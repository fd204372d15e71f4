#pragma once

#include <string>
#include <vector>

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

// The project's sorting layers, back to front. "Default" is first and "Highest" always last; the
// game adds its layers in between.
class SortingLayer {
public:
    static constexpr const char* DefaultName = "Default";
    static constexpr const char* HighestName = "Highest";

    static const std::vector<std::string>& Layers();
    // Inserts a layer just below "Highest"; a known name is left where it is.
    static void Add(const std::string& name);
    // Back to "Default" and "Highest" alone (tests).
    static void Reset();
    // The layer's place from the back; an unknown name counts as "Default".
    static int GetLayerValueFromName(const std::string& name);
};

// A UI canvas. A root canvas covers the screen at scale 1, so world x/y are screen pixels. A nested
// canvas draws within its parent's order unless it overrides sorting.
class Canvas : public ComponentOf<Canvas> {
public:
    Ref<Camera> WorldCamera;
    int AdditionalShaderChannels = 0;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    const std::string& SortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    // The layer's place in SortingLayer::Layers(); setting it picks the layer of that place.
    int SortingLayerID() const { return SortingLayer::GetLayerValueFromName(sortingLayerName_); }
    void SetSortingLayerID(int id);
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value);

    void VisitReferences(ReferenceVisitor& visitor) override { visitor.Visit(WorldCamera); }

    bool IsRootCanvas() const;
    // The outermost canvas this one sits in (itself for a root).
    const Canvas& RootCanvas() const;
    // The canvas whose layer and order this one draws with: itself when it is a root or
    // overrides sorting, else its parent canvas's.
    const Canvas& SortingCanvas() const;
    int EffectiveSortingLayerValue() const { return SortingCanvas().SortingLayerID(); }
    int EffectiveSortingOrder() const { return SortingCanvas().SortingOrder(); }
    // The nearest canvas above `object`, the object's own included; null when none.
    static Canvas* FindCanvas(const SceneObject& object);

    void FitToScreen(int width, int height);

protected:
    // A root canvas fits itself to the current application's screen when it wakes.
    void Awake() override;

private:
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = SortingLayer::DefaultName;
    bool overrideSorting_ = false;
};

// Alpha and input switches over a subtree. Groups multiply their alpha and AND their switches up
// to the first group that ignores its parents.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value);

    // What the enabled groups on and above `object` add up to, as the presenter and the event
    // system see them.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Platform::Ui
