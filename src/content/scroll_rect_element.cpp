/*
 * Puts the shared drag point into each drag event before the base scroll view handles it, so the
 * begin, drag and end steps are all measured from the same kind of position.
 */
#include "content/scroll_rect_element.h"

#include "platform/engine/application.h"
#include "platform/engine/input.h"

namespace Korvel::Services::Engine {

Platform::Vector2 ScrollRectElement::DragPosition() {
    const Platform::Input& input = Platform::Input::Current();
    if (Platform::Application::CurrentIsEditor()) {
        return input.MousePosition;
    }
    if (input.TouchCount() >= 2) {
        // Touches at (0, 0) and (100, 50) add up to (100, 50) and give the centroid (50, 25).
        Platform::Vector2 sum;
        for (const Platform::Touch& touch : input.Touches) {
            sum += touch.Position;
        }
        return sum / static_cast<float>(input.TouchCount());
    }
    if (input.TouchCount() == 1) {
        return input.GetTouch(0).Position;
    }
    return {};
}

void ScrollRectElement::OnBeginDrag(Platform::Ui::PointerEventData& eventData) {
    // The event is changed in place, before the base call reads it.
    eventData.Position = DragPosition();
    ScrollRect::OnBeginDrag(eventData);
}

void ScrollRectElement::OnDrag(Platform::Ui::PointerEventData& eventData) {
    eventData.Position = DragPosition();
    ScrollRect::OnDrag(eventData);
}

void ScrollRectElement::OnEndDrag(Platform::Ui::PointerEventData& eventData) {
    eventData.Position = DragPosition();
    ScrollRect::OnEndDrag(eventData);
}

}  // namespace Korvel::Services::Engine
