/*
 * Computes one side of a grid's cells from the rect, padding and spacing, and writes the size back
 * to the grid.
 */
#include "views/expanding_grid_layout.h"

#include "platform/engine/scene_object.h"

namespace Korvel::Views::Engine {

void ExpandingGridLayout::LookUp() {
    grid_ = GetComponent<Platform::Ui::GridLayoutGroup>();
    transform_ = Platform::RefCast<Platform::RectTransform>(GetSceneObject().TransformRef());
}

void ExpandingGridLayout::UpdateCellSize() {
    // A missing reference is looked up again here, so a call before Awake can still work; if the
    // lookup fails, the grid is left untouched.
    if (!grid_ || !transform_) {
        LookUp();
    }
    if (!grid_ || !transform_) {
        return;
    }
    // The grid keeps its count at 1 or more.
    const float n = static_cast<float>(grid_->ConstraintCount());
    const Platform::Rect rect = transform_->GetRect();
    const Platform::Ui::RectOffset& padding = grid_->Padding();
    const Platform::Vector2 spacing = grid_->Spacing();
    Platform::Vector2 cell = grid_->CellSize();
    if (Expand == Axis::X) {
        // n columns have n - 1 gaps: width 335, paddings 10 and 10, spacing 5 and 4 columns give
        // (335 - 20 - 15) / 4 = 75.
        cell.x = (rect.width - static_cast<float>(padding.Left) - static_cast<float>(padding.Right) -
                  spacing.x * (n - 1)) /
                 n;
        if (RatioModeField == RatioMode::Fixed) {
            cell.y = cell.x * CellRatio;
        }
    } else {
        cell.y = (rect.height - static_cast<float>(padding.Top) - static_cast<float>(padding.Bottom) -
                  spacing.y * (n - 1)) /
                 n;
        if (RatioModeField == RatioMode::Fixed) {
            cell.x = cell.y * CellRatio;
        }
    }
    grid_->SetCellSize(cell);
}

}  // namespace Korvel::Views::Engine
