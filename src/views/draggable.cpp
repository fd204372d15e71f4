/*
 * Turns pointer events into one drag at a time and hands each drop to the owner's handler, which
 * answers by completing a task source. dragging_ covers the movement and DraggingCompletedSource
 * the wait for that answer; a new drag needs both to be over. OnBeginDrag opens the source, OnDrag
 * moves the object, and EndStep collects the hits, calls the owner and starts the timeout. DragTo
 * sends events it builds itself through the same begin and end steps.
 */
#include "views/draggable.h"

#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform_utility.h"
#include "views/game_view.h"
#include "views/i_ui_root.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

std::vector<Platform::Ref<Platform::SceneObject>> EngineEventSystemExtensions::RaycastSceneObjects(
    const Platform::Ui::PointerEventData& eventData) {
    std::vector<Platform::Ref<Platform::SceneObject>> objects;
    Platform::Ui::EventSystem* eventSystem = Platform::Ui::EventSystem::Current();
    if (eventSystem == nullptr) {
        return objects;
    }
    std::vector<Platform::Ui::RaycastResult> results;
    eventSystem->RaycastAll(eventData, results);
    for (const Platform::Ui::RaycastResult& result : results) {
        if (result.GameObject) {
            objects.push_back(result.GameObject);
        }
    }
    return objects;
}

void EngineEventSystemExtensions::TerminateDragging(Platform::Ui::PointerEventData& eventData) {
    eventData.PointerDrag = {};
}

namespace {

// Completes the drag with false when its owner has not done so in time.
Platform::Task<> CompleteLate(Platform::TaskCompletionSource<bool> source,
                              std::shared_ptr<Shared::IKorvelLogger> logger, std::string name) {
    const Platform::Task<bool> task = source.GetTask();
    // A named condition: g++ 12 may destroy a temporary of a co_await expression twice.
    std::function<bool()> condition = [task] { return task.IsCompleted(); };
    Platform::Task<bool> wait = Shared::TaskExtension::WaitUntil(
        std::move(condition), Platform::CancellationToken::None(), Draggable::OwnerCompletionTimeout);
    const bool completed = co_await wait;
    // TrySetResult fails if the owner answered after the wait gave up, so the warning is logged
    // only when this call is what ended the drop.
    if (!completed && source.TrySetResult(false)) {
        Log::LogWarning(logger, "The drop of " + name + " was not completed by its owner in time; ending it",
                        "OnEndDrag");
    }
}

}  // namespace

Draggable::Draggable() : Logger(Services::Engine::KorvelLogger::Create()) {
    // Starts out completed: OnBeginDrag refuses while the source is pending, so the first drag
    // could not begin otherwise.
    DraggingCompletedSource.TrySetResult(true);
}

// Takes over the template's fields but not the handlers, the drag flag or the source; copies of a
// source share one result, which would tie the two objects' drags together.
Draggable::Draggable(const Draggable& other)
    : Platform::ComponentOf<Draggable>(other),
      CanvasGroup(other.CanvasGroup),
      DraggedRectTransform(other.DraggedRectTransform),
      DraggingDisabled(other.DraggingDisabled),
      Logger(Services::Engine::KorvelLogger::Create()) {
    DraggingCompletedSource.TrySetResult(true);
}

void Draggable::SetBlocksRaycasts(bool blocks) {
    if (CanvasGroup) {
        CanvasGroup->SetBlocksRaycasts(blocks);
    }
}

void Draggable::OnBeginDrag(Platform::Ui::PointerEventData& eventData) {
    // The source is checked as well because dragging_ is already false between the release and the
    // owner's answer.
    if (DraggingDisabled || dragging_ || !DraggingCompletedSource.GetTask().IsCompleted()) {
        EngineEventSystemExtensions::TerminateDragging(eventData);
        return;
    }
    DraggingCompletedSource = Platform::TaskCompletionSource<bool>();
    dragging_ = true;
    SetBlocksRaycasts(false);
    DraggedRectTransform->SetAsLastSibling();
    if (OnDraggingStarted) {
        // A start handler that throws is logged and the drag goes on, so the source opened above
        // is still completed by the end step.
        try {
            OnDraggingStarted(eventData);
        } catch (...) {
            Log::LogError(Logger,
                          "Drag start handler failed: " + Platform::CaptureCurrentException()->ToString(),
                          "OnBeginDrag");
        }
    }
}

void Draggable::OnDrag(Platform::Ui::PointerEventData& eventData) {
    if (!dragging_) {
        return;
    }
    // Dragging switched off midway: the drag ends here, through the owner's drop decision.
    if (DraggingDisabled) {
        EngineEventSystemExtensions::TerminateDragging(eventData);
        // Run here without waiting for OnEndDrag; should that still arrive, dragging_ is false by
        // then and it does nothing.
        EndStep(eventData);
        return;
    }
    const Platform::Vector2 position = eventData.Position;
    const Platform::Application& application = Platform::Application::Current();
    // The edges count as on the screen: with a width of 1080, x = 1080 keeps the drag going and x
    // = 1081 ends it.
    if (position.x < 0 || position.y < 0 || position.x > static_cast<float>(application.ScreenWidth()) ||
        position.y > static_cast<float>(application.ScreenHeight())) {
        EngineEventSystemExtensions::TerminateDragging(eventData);
        EndStep(eventData);
        return;
    }
    auto parent = Platform::RefCast<Platform::RectTransform>(DraggedRectTransform->Parent());
    Platform::Vector2 local;
    if (parent && Platform::Ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                      *parent, position, eventData.PressEventCamera(), local)) {
        // Puts the middle of the rectangle, not its pivot, under the pointer. A 100 by 60 object
        // with its pivot in the lower left corner has its centre at (50, 30), so a pointer at
        // (200, 100) gives the position (150, 70).
        const Platform::Vector2 center = DraggedRectTransform->GetRect().Center();
        DraggedRectTransform->SetLocalPosition({local.x - center.x, local.y - center.y, 0});
    }
}

void Draggable::OnEndDrag(Platform::Ui::PointerEventData& eventData) {
    EndStep(eventData);
}

void Draggable::EndStep(const Platform::Ui::PointerEventData& eventData, bool evenIfRefused) {
    if (!dragging_ && !evenIfRefused) {
        return;
    }
    // Cleared before the handler runs, so a handler that disables this component does not make
    // OnDisable complete the source with false.
    dragging_ = false;
    // This copy shares its result with the member but stays bound to this drop, even if a later
    // drag replaces the member.
    Platform::TaskCompletionSource<bool> source = DraggingCompletedSource;
    try {
        if (OnDraggingEnded) {
            // Ray-cast while the dragged object still lets ray-casts through, so it is not among the hits.
            const HitObjects hits = EngineEventSystemExtensions::RaycastSceneObjects(eventData);
            OnDraggingEnded(hits, source);
            // The owner may answer inside the handler or keep the source for later; only the
            // second case needs the timeout.
            if (!source.GetTask().IsCompleted()) {
                (void)CompleteLate(source, Logger, GetName());
            }
        } else {
            source.TrySetResult(true);
        }
    } catch (...) {
        Log::LogError(Logger, "Drop handler failed: " + Platform::CaptureCurrentException()->ToString(),
                      "OnEndDrag");
        source.TrySetResult(false);
    }
    SetBlocksRaycasts(true);
}

// Ends a running drag without asking the owner: there is no ray-cast and no OnDraggingEnded, and
// whoever waits gets false.
void Draggable::OnDisable() {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    SetBlocksRaycasts(true);
    DraggingCompletedSource.TrySetResult(false);
}

Platform::Task<bool> Draggable::DragTo(Platform::Vector2 targetWorldPosition,
                                       Platform::CancellationToken ct) {
    // Keeps the object alive until the wait is over, even if the caller lets go of it meanwhile.
    const std::shared_ptr<Platform::Object> keepAlive = shared_from_this();
    const Platform::Camera* camera = nullptr;
    if (ViewRef<IUIRoot> root = GameView::ActiveUIRoot()) {
        camera = root->MainCamera().Get();
    }
    Platform::Ui::EventSystem* eventSystem = Platform::Ui::EventSystem::Current();
    const Platform::Vector3 center =
        DraggedRectTransform->TransformPoint(Platform::Vector3(DraggedRectTransform->GetRect().Center()));
    Platform::Ui::PointerEventData begin(eventSystem);
    begin.Position = Platform::Ui::RectTransformUtility::WorldToScreenPoint(camera, center);
    begin.PressPosition = begin.Position;
    begin.PointerDrag = SceneObjectRef();
    Platform::Ui::PointerEventData end(eventSystem);
    end.Position = Platform::Ui::RectTransformUtility::WorldToScreenPoint(
        camera, {targetWorldPosition.x, targetWorldPosition.y, 0});
    end.PressPosition = begin.Position;
    end.PointerDrag = begin.PointerDrag;
    OnBeginDrag(begin);
    // A refused begin still hands the target's hits to the owner, who decides on the current source.
    EndStep(end, true);
    // The token reaches this wait alone; the drop itself stays with the owner or the timeout.
    Platform::Task<bool> wait =
        Shared::TaskExtension::WithCancel(WaitUntilDraggingEnded(), ct, Platform::String("DragTo"));
    co_return co_await wait;
}

}  // namespace Korvel::Views::Engine
