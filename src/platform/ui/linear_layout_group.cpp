/*
 * Lays a group's children out in a single row or column by rewriting their anchors, sizes and
 * positions. ApplyLayout first collects the participating children with the sizes PreferredSize
 * gives them, so that the total length is known, then places them in child order after the group
 * has optionally resized itself. The applying_ flag spans both passes, because resizing the group
 * can re-enter ApplyLayout through its dimension-change callback.
 */
#include "platform/ui/linear_layout_group.h"

#include <vector>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"

namespace Platform::Ui {

namespace {

// The preferred size of a child: its layout element's where set, else its current rect.
Vector2 PreferredSize(const SceneObject& child, const RectTransform& rect) {
    Vector2 size(rect.GetRect().width, rect.GetRect().height);
    if (Ref<LayoutElement> element = child.GetComponent<LayoutElement>()) {
        // Zero counts as set and collapses the child on that axis; only a negative value falls
        // back to the current rect.
        if (element->PreferredWidth >= 0) {
            size.x = element->PreferredWidth;
        }
        if (element->PreferredHeight >= 0) {
            size.y = element->PreferredHeight;
        }
    }
    return size;
}

}  // namespace

void LinearLayoutGroup::ApplyLayout() {
    auto* self = GetTransform().AsRect();
    if (self == nullptr || applying_) {
        return;
    }
    // Fitting the content changes the group's own size, which calls back here.
    applying_ = true;
    const bool vertical = LayoutAxis == Axis::Vertical;
    std::vector<std::pair<RectTransform*, Vector2>> children;
    for (const auto& child : GetSceneObject().Children()) {
        auto* rect = child->GetTransform().AsRect();
        if (rect == nullptr || !child->ActiveSelf() || child->IsDestroyRequested()) {
            continue;
        }
        if (Ref<LayoutElement> element = child->GetComponent<LayoutElement>(); element && element->IgnoreLayout) {
            continue;
        }
        children.emplace_back(rect, PreferredSize(*child, *rect));
    }
    // Heights 30, 40 and 50 with Spacing 10 and padding 5 + 5 give 10 + 120 + 20 = 150. Without
    // children the total is the padding alone.
    float total = static_cast<float>(vertical ? Padding.Vertical() : Padding.Horizontal());
    for (size_t i = 0; i < children.size(); ++i) {
        total += vertical ? children[i].second.y : children[i].second.x;
        if (i > 0) {
            total += Spacing;
        }
    }
    if (FitContent) {
        Vector2 size = self->SizeDelta();
        // Only a group that is not stretched along its axis can take the content's length.
        if (vertical && self->AnchorMin().y == self->AnchorMax().y) {
            size.y = total;
        } else if (!vertical && self->AnchorMin().x == self->AnchorMax().x) {
            size.x = total;
        }
        self->SetSizeDelta(size);
    }
    const Rect area = self->GetRect();
    float along = static_cast<float>(vertical ? Padding.Top : Padding.Left);
    for (auto& [child, size] : children) {
        Vector2 placed = size;
        const float across = vertical ? area.width - static_cast<float>(Padding.Horizontal())
                                      : area.height - static_cast<float>(Padding.Vertical());
        if (StretchAcross) {
            (vertical ? placed.x : placed.y) = across;
        }
        // Anchored at the top-left corner; positions count right and down from it.
        child->SetAnchorMin({0, 1});
        child->SetAnchorMax({0, 1});
        child->SetSizeDelta(placed);
        const Vector2 pivot = child->Pivot();
        float x = 0;
        float y = 0;
        // Positions name the child's pivot, hence the pivot terms. In a column 200 wide with side
        // padding 10, across is 180; a 100 by 30 child with a centred pivot gets x = 10 + 40 + 50
        // = 100, and with along at 5, y = -(5 + 15) = -20. With Spacing 10 the next child starts
        // at 45.
        if (vertical) {
            x = static_cast<float>(Padding.Left) + (across - placed.x) * 0.5f + placed.x * pivot.x;
            y = -(along + placed.y * (1 - pivot.y));
            along += placed.y + Spacing;
        } else {
            x = along + placed.x * pivot.x;
            y = -(static_cast<float>(Padding.Top) + (across - placed.y) * 0.5f + placed.y * (1 - pivot.y));
            along += placed.x + Spacing;
        }
        child->SetAnchoredPosition({x, y});
    }
    // Every path past the guard ends here; an early return added above would have to clear the
    // flag too, or later layouts would be skipped.
    applying_ = false;
}

}  // namespace Platform::Ui
