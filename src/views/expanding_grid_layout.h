#pragma once

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/ui/layout.h"

namespace Korvel::Views::Engine {

// Sizes the cells of the grid layout group on the same object so that its fixed number of columns
// (axis X) or rows (axis Y) fills the rect; the other side follows the ratio or stays. Runs on the
// first frame and whenever the rect's size changes.
class ExpandingGridLayout final : public Platform::ComponentOf<ExpandingGridLayout> {
public:
    enum class Axis { X = 0, Y = 1 };
    enum class RatioMode { Free = 0, Fixed = 1 };

    // Serialised.
    Axis Expand = Axis::X;
    RatioMode RatioModeField = RatioMode::Free;
    float CellRatio = 1;

    // Applies the sizing now.
    void UpdateCellSize();

protected:
    void Awake() override { LookUp(); }
    void Start() override { UpdateCellSize(); }
    void OnRectTransformDimensionsChange() override { UpdateCellSize(); }

private:
    void LookUp();

    Platform::Ref<Platform::Ui::GridLayoutGroup> grid_;
    Platform::Ref<Platform::RectTransform> transform_;
};

}  // namespace Korvel::Views::Engine
