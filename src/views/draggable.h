#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/i_korvel_logger.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "platform/runtime/vector.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/pointer_event_data.h"

namespace Korvel::Views::Engine {

// The two event-system helpers of dragging.
namespace EngineEventSystemExtensions {
// Everything under the event's screen position, front-most first, from the current event system.
std::vector<Platform::Ref<Platform::SceneObject>> RaycastSceneObjects(
    const Platform::Ui::PointerEventData& eventData);
// Clears the event's drag target, so no further drag events come for this pointer.
void TerminateDragging(Platform::Ui::PointerEventData& eventData);
}  // namespace EngineEventSystemExtensions

class IDraggable {
public:
    virtual ~IDraggable() = default;
    // Drags the object from where it is to the world position and waits for the owner's decision.
    virtual Platform::Task<bool> DragTo(Platform::Vector2 targetWorldPosition,
                                        Platform::CancellationToken ct) = 0;
    virtual void ToggleDragging(bool dragEnabled) = 0;
};

// Drag and drop of a UI object: it follows the finger, and when let go the objects under the finger
// go to the owner, who decides the drop and completes the drag's source. Every drag that began ends
// through the end step: let go, off the screen, dragging disabled midway, the component disabled,
// or a handler that throws. The end step always makes the canvas group block ray-casts again, and
// a source the owner does not complete within OwnerCompletionTimeout is completed with false, so
// the object never stays locked.
class Draggable : public Platform::ComponentOf<Draggable>,
                  public virtual IDraggable,
                  public Platform::Ui::IBeginDragHandler,
                  public Platform::Ui::IDragHandler,
                  public Platform::Ui::IEndDragHandler,
                  public Platform::Ui::IDropHandler {
public:
    using HitObjects = std::vector<Platform::Ref<Platform::SceneObject>>;
    using DraggingEndedHandler = std::function<void(const HitObjects&, Platform::TaskCompletionSource<bool>)>;
    using DraggingStartedHandler = std::function<void(Platform::Ui::PointerEventData&)>;

    static constexpr Platform::TimeSpan OwnerCompletionTimeout =
        Platform::TimeSpan(Platform::TimeSpan::TicksPerSecond * 5);

    // Set in the template.
    Platform::Ref<Platform::Ui::CanvasGroup> CanvasGroup;
    Platform::Ref<Platform::RectTransform> DraggedRectTransform;
    bool DraggingDisabled = false;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    // Set by the owner; empty when absent.
    DraggingEndedHandler OnDraggingEnded;
    DraggingStartedHandler OnDraggingStarted;

    Draggable();
    Draggable(const Draggable& other);

    virtual void OnDrag(Platform::Ui::PointerEventData& eventData) override;
    virtual void OnBeginDrag(Platform::Ui::PointerEventData& eventData) override;
    virtual void OnEndDrag(Platform::Ui::PointerEventData& eventData) override;
    Platform::Task<bool> DragTo(Platform::Vector2 targetWorldPosition,
                                Platform::CancellationToken ct) override;
    void ToggleDragging(bool dragEnabled) override { DraggingDisabled = !dragEnabled; }
    virtual void OnDrop(Platform::Ui::PointerEventData& eventData) override { (void)eventData; }

    // The current drag's outcome; at once when no drag is going on.
    Platform::Task<bool> WaitUntilDraggingEnded() const { return DraggingCompletedSource.GetTask(); }
    bool IsDragging() const { return dragging_; }

    Platform::TaskCompletionSource<bool> DraggingCompletedSource;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(CanvasGroup);
        visitor.Visit(DraggedRectTransform);
    }

protected:
    void OnDisable() override;

private:
    // Runs once per drag that began; DragTo runs it even after a refused begin.
    void EndStep(const Platform::Ui::PointerEventData& eventData, bool evenIfRefused = false);
    void SetBlocksRaycasts(bool blocks);
    Platform::Task<> CompleteIfOwnerDoesNot(Platform::TaskCompletionSource<bool> source);

    bool dragging_ = false;
};

}  // namespace Korvel::Views::Engine
