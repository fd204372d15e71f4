/*
 * Places the children of a grid by writing their anchors, size and position directly. Each setter
 * stores its value and runs ApplyLayout at once, so setting several values lays the grid out
 * several times. ApplyLayout picks the children that take part, settles the columns and rows,
 * aligns the block of used cells within the padding and then places the children one by one.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/scene_object.h"

namespace Platform::Ui {

void GridLayoutGroup::SetPadding(RectOffset padding) {
    padding_ = padding;
    ApplyLayout();
}
void GridLayoutGroup::SetCellSize(Vector2 size) {
    cellSize_ = size;
    ApplyLayout();
}
void GridLayoutGroup::SetSpacing(Vector2 spacing) {
    spacing_ = spacing;
    ApplyLayout();
}
void GridLayoutGroup::SetStartCorner(Corner corner) {
    startCorner_ = corner;
    ApplyLayout();
}
void GridLayoutGroup::SetStartAxis(Axis axis) {
    startAxis_ = axis;
    ApplyLayout();
}
void GridLayoutGroup::SetChildAlignment(TextAnchor alignment) {
    childAlignment_ = alignment;
    ApplyLayout();
}
void GridLayoutGroup::SetConstraint(Constraint constraint) {
    constraint_ = constraint;
    ApplyLayout();
}
void GridLayoutGroup::SetConstraintCount(int count) {
    // At least 1, because ApplyLayout divides by this count.
    constraintCount_ = std::max(1, count);
    ApplyLayout();
}

void GridLayoutGroup::ApplyLayout() {
    auto* self = GetTransform().AsRect();
    if (self == nullptr) {
        return;
    }
    std::vector<RectTransform*> children;
    for (const auto& child : GetSceneObject().Children()) {
        auto* rect = child->GetTransform().AsRect();
        // A child left out here takes no cell, so the ones after it close up.
        if (rect == nullptr || !child->ActiveSelf() || child->IsDestroyRequested()) {
            continue;
        }
        if (Ref<LayoutElement> element = child->GetComponent<LayoutElement>();
            element && element->IgnoreLayout) {
            continue;
        }
        children.push_back(rect);
    }
    // Without children the flexible case would get 0 columns or rows and divide by it.
    if (children.empty()) {
        return;
    }
    const int count = static_cast<int>(children.size());
    const Rect area = self->GetRect();
    const float width = area.width;
    const float height = area.height;
    // n cells need n * cell + (n - 1) * gap, so n is (space + gap) / (cell + gap) rounded down. A
    // space of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3; the 0.001 keeps an exact
    // fit from rounding down to 2. At least one cell is given even when none fits.
    auto fitting = [](float space, float cell, float gap) {
        const float step = cell + gap;
        return step > 0 ? std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / step))) : 1;
    };
    int columns = 1;
    int rows = 1;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            columns = constraintCount_;
            // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
            rows = (count + columns - 1) / columns;
            break;
        case Constraint::FixedRowCount:
            rows = constraintCount_;
            columns = (count + rows - 1) / rows;
            break;
        case Constraint::Flexible:
            if (startAxis_ == Axis::Horizontal) {
                columns = std::min(count, fitting(width - static_cast<float>(padding_.Horizontal()),
                                                  cellSize_.x, spacing_.x));
                rows = (count + columns - 1) / columns;
            } else {
                rows = std::min(count, fitting(height - static_cast<float>(padding_.Vertical()), cellSize_.y,
                                               spacing_.y));
                columns = (count + rows - 1) / rows;
            }
            break;
    }
    // Relies on the numbering of the corners: an odd value fills from the right, a value of 2 or
    // more from the bottom.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    // The block of cells actually used, placed within the padded area by the alignment.
    const int usedColumns = startAxis_ == Axis::Horizontal ? std::min(columns, count) : columns;
    const int usedRows = startAxis_ == Axis::Vertical ? std::min(rows, count) : rows;
    const Vector2 required(
        static_cast<float>(usedColumns) * cellSize_.x + static_cast<float>(usedColumns - 1) * spacing_.x,
        static_cast<float>(usedRows) * cellSize_.y + static_cast<float>(usedRows - 1) * spacing_.y);
    // Relies on anchors numbered row by row, three to a row. Value 5 gives 5 % 3 = 2, so 1.0
    // (right), and 5 / 3 = 1, so 0.5 (middle). The factor is the share of free space put before
    // the block.
    const float alignX = static_cast<float>(static_cast<int>(childAlignment_) % 3) * 0.5f;
    const float alignY = static_cast<float>(static_cast<int>(childAlignment_) / 3) * 0.5f;
    const float startX = static_cast<float>(padding_.Left) +
                         (width - static_cast<float>(padding_.Horizontal()) - required.x) * alignX;
    const float startY = static_cast<float>(padding_.Top) +
                         (height - static_cast<float>(padding_.Vertical()) - required.y) * alignY;
    for (int i = 0; i < count; ++i) {
        // With the horizontal axis and 3 columns, child 5 goes to column 2, row 1; with the
        // vertical axis and 3 rows, to column 1, row 2.
        int column = startAxis_ == Axis::Horizontal ? i % columns : i / rows;
        int row = startAxis_ == Axis::Horizontal ? i / columns : i % rows;
        if (cornerX == 1) {
            column = usedColumns - 1 - column;
        }
        if (cornerY == 1) {
            row = usedRows - 1 - row;
        }
        RectTransform& child = *children[static_cast<size_t>(i)];
        const Vector2 pivot = child.Pivot();
        const float x = startX + static_cast<float>(column) * (cellSize_.x + spacing_.x);
        const float y = startY + static_cast<float>(row) * (cellSize_.y + spacing_.y);
        // Both anchors on the parent's top left corner make the size delta the actual size and the
        // position an offset from that corner.
        child.SetAnchorMin({0, 1});
        child.SetAnchorMax({0, 1});
        child.SetSizeDelta(cellSize_);
        // Rows count downwards but y points up, hence the minus. A 100 x 50 cell at 0, 0 with a
        // centred pivot goes to (50, -25).
        child.SetAnchoredPosition({x + cellSize_.x * pivot.x, -(y + cellSize_.y * (1 - pivot.y))});
    }
}

}  // namespace Platform::Ui
