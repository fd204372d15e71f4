#pragma once

#include "platform/ui/scroll_rect.h"

namespace Korvel::Services::Engine {

// The program's scroll view: a drag follows the centre of all touching fingers (the mouse in the
// editor), so lifting or adding a finger moves the drag point to the new centroid.
class ScrollRectElement : public Platform::ComponentOf<ScrollRectElement, Platform::Ui::ScrollRect> {
public:
    void OnBeginDrag(Platform::Ui::PointerEventData& eventData) override;
    void OnDrag(Platform::Ui::PointerEventData& eventData) override;
    void OnEndDrag(Platform::Ui::PointerEventData& eventData) override;

    // Editor: the mouse; two or more touches: their centroid; one: that touch; none: (0, 0).
    static Platform::Vector2 DragPosition();
};

}  // namespace Korvel::Services::Engine
