#pragma once

#include "platform/engine/component.h"
#include "platform/ui/layout.h"

namespace Platform::Ui {

// Lays its active children out in one row (horizontal) or one column (vertical, top down), each
// at its layout element's preferred size along the axis (its own size where none is set), centred
// across. With StretchAcross the children span the padded width (height) instead. With FitContent
// the group grows or shrinks along its axis to hold them, so a row whose children change size moves
// what follows it. Applied when enabled, on a size change and at every LateUpdate.
class LinearLayoutGroup : public ComponentOf<LinearLayoutGroup> {
public:
    enum class Axis { Horizontal, Vertical };

    Axis LayoutAxis = Axis::Vertical;
    RectOffset Padding;
    float Spacing = 0;
    bool StretchAcross = false;
    bool FitContent = false;

    // Places the children now.
    void ApplyLayout();

protected:
    void OnEnable() override { ApplyLayout(); }
    void LateUpdate() override { ApplyLayout(); }
    void OnRectTransformDimensionsChange() override { ApplyLayout(); }

private:
    bool applying_ = false;
};

}  // namespace Platform::Ui
