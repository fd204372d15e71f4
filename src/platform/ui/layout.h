#pragma once

#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"

namespace Platform::Ui {

// Sizes a layout group gives its children; -1 means unset.
class LayoutElement : public ComponentOf<LayoutElement> {
public:
    float MinWidth = -1;
    float MinHeight = -1;
    float PreferredWidth = -1;
    float PreferredHeight = -1;
    float FlexibleWidth = -1;
    float FlexibleHeight = -1;
    bool IgnoreLayout = false;
};

struct RectOffset {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int Horizontal() const { return Left + Right; }
    int Vertical() const { return Top + Bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Places its active children (those not ignoring layout) in a grid of equal cells: each child is
// anchored to the top-left and gets the cell size. Columns or rows are fixed by the constraint, or
// as many as fit. The layout is applied when a setting changes, when the rect changes size, when
// the group is enabled and at every LateUpdate (a child added or shown since); children are only
// written when their placement differs.
class GridLayoutGroup : public ComponentOf<GridLayoutGroup> {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    const RectOffset& Padding() const { return padding_; }
    void SetPadding(RectOffset padding);
    Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size);
    Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing);
    Corner StartCorner() const { return startCorner_; }
    void SetStartCorner(Corner corner);
    Axis StartAxis() const { return startAxis_; }
    void SetStartAxis(Axis axis);
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment);
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint constraint);
    // At least 1; lower values are raised to 1.
    int ConstraintCount() const { return constraintCount_; }
    void SetConstraintCount(int count);

    // Places the children now.
    void ApplyLayout();

protected:
    void OnEnable() override { ApplyLayout(); }
    void LateUpdate() override { ApplyLayout(); }
    void OnRectTransformDimensionsChange() override { ApplyLayout(); }

private:
    RectOffset padding_;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace Platform::Ui
