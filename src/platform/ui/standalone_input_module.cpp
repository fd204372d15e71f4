/*
 * Turns each frame's touches, mouse state and keys into events on scene objects. Process drives
 * it: the selected object gets its update event, then touches or else the mouse are handled, then
 * navigation keys if the update event was not used. Each pointer is refreshed and ray-cast first,
 * then goes through press and release, hover, and drag, with the steps communicating through
 * fields of its PointerEventData. That data is kept by pointer id between frames, which is how a
 * release finds what was pressed and a drag knows where it began.
 */
#include "platform/ui/standalone_input_module.h"

#include <cmath>

#include "platform/engine/scene_object.h"

namespace Platform::Ui {

// Finds or creates the state for a pointer id; created reports a first sighting. The map owns the
// data through unique_ptr, so references already handed out stay valid while other pointers are
// added, as ProcessMouseEvent needs when it holds three at once.
PointerEventData& StandaloneInputModule::GetPointerData(int id, bool& created) {
    auto found = pointerData_.find(id);
    created = found == pointerData_.end();
    if (created) {
        auto data = std::make_unique<PointerEventData>(GetEventSystem());
        data->PointerId = id;
        found = pointerData_.emplace(id, std::move(data)).first;
    }
    return *found->second;
}

PointerEventData* StandaloneInputModule::GetPointerEventData(int pointerId) const {
    const auto found = pointerData_.find(pointerId);
    return found != pointerData_.end() ? found->second.get() : nullptr;
}

void StandaloneInputModule::RemovePointerData(const PointerEventData& data) {
    // Must come before the erase, which destroys the data and would leave inputPointerEvent_
    // dangling. The caller's reference is dead afterwards too.
    if (inputPointerEvent_ == &data) {
        inputPointerEvent_ = nullptr;
    }
    pointerData_.erase(data.PointerId);
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetPointerEventData(pointerId);
    // An untracked id reads as not over anything, which includes a finger that has been lifted,
    // since its data is removed on release.
    return data != nullptr && static_cast<bool>(data->PointerEnter);
}

void StandaloneInputModule::DeactivateModule() {
    ClearSelection();
}

void StandaloneInputModule::ClearSelection() {
    BaseEventData& baseEventData = GetBaseEventData();
    for (auto& [id, data] : pointerData_) {
        // Objects still hovered get their exit while the pointer data exists; clearing the map
        // first would lose the record of what was entered.
        HandlePointerExitAndEnter(*data, {});
    }
    pointerData_.clear();
    inputPointerEvent_ = nullptr;
    if (EventSystem* eventSystem = GetEventSystem()) {
        eventSystem->SetSelectedGameObject({}, &baseEventData);
    }
}

// The press common to touches and mouse buttons: pointer down up the hierarchy, the click count,
// and the object that may be dragged.
void StandaloneInputModule::PressPointer(PointerEventData& pointerEvent,
                                         const Ref<SceneObject>& currentOverGo) {
    Ref<SceneObject> newPressed =
        ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::PointerDownHandler);
    const Ref<SceneObject> newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // With no pointer-down handler found, the click handler stands in as the pressed object, so it
    // still takes part in click counting and receives the pointer-up.
    if (!newPressed) {
        newPressed = newClick;
    }
    const float time = UnscaledTime();
    // The gap is measured from the previous press, so ClickTime may only be overwritten further
    // down. Presses on one target at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, because the last
    // gap of 0.4 exceeds DoubleClickTime. A different target restarts at 1.
    if (newPressed == pointerEvent.LastPress) {
        pointerEvent.ClickCount =
            time - pointerEvent.ClickTime < DoubleClickTime ? pointerEvent.ClickCount + 1 : 1;
    } else {
        pointerEvent.ClickCount = 1;
    }
    pointerEvent.SetPointerPress(newPressed);
    pointerEvent.RawPointerPress = currentOverGo;
    pointerEvent.PointerClick = newClick;
    pointerEvent.ClickTime = time;
    // Only a candidate for dragging: Dragging stays false until ProcessDrag sees enough movement.
    // The candidate is told at once, so it can prepare before any begin-drag.
    pointerEvent.PointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (pointerEvent.PointerDrag) {
        ExecuteEvents::Execute(pointerEvent.PointerDrag, pointerEvent,
                               ExecuteEvents::InitializePotentialDrag);
    }
    inputPointerEvent_ = &pointerEvent;
}

void StandaloneInputModule::DeselectIfSelectionChanged(const Ref<SceneObject>& currentOverGo,
                                                       BaseEventData& pointerEvent) {
    EventSystem* eventSystem = GetEventSystem();
    if (eventSystem == nullptr) {
        return;
    }
    const Ref<SceneObject> selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    // A press whose select handler is not the current selection clears that selection. Nothing new
    // is selected here; that is left to the handlers of the press, which run afterwards in
    // PressPointer.
    if (selectHandler != eventSystem->CurrentSelectedGameObject()) {
        eventSystem->SetSelectedGameObject({}, &pointerEvent);
    }
}

bool StandaloneInputModule::ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold,
                                            bool useDragThreshold) {
    if (!useDragThreshold) {
        return true;
    }
    // Compares squares to avoid a square root. With a threshold of 10, a move of (6, 8) gives 100
    // >= 100 and starts the drag.
    return (pressPosition - currentPosition).SqrMagnitude() >= threshold * threshold;
}

void StandaloneInputModule::Process() {
    EventSystem* eventSystem = GetEventSystem();
    if (eventSystem == nullptr || (!eventSystem->IsFocused() && ShouldIgnoreEventsOnNoFocus())) {
        return;
    }
    // A used update event suppresses the navigation below, but not the pointer handling. A used
    // move event in turn suppresses submit and cancel.
    bool usedEvent = SendUpdateEventToSelectedObject();
    // Touches take precedence: the mouse is read only in a frame without them, so one gesture is
    // not handled twice.
    if (!ProcessTouchEvents() && GetInput().MousePresent) {
        ProcessMouseEvent();
    }
    if (eventSystem->SendNavigationEvents) {
        if (!usedEvent) {
            usedEvent = SendMoveEventToSelectedObject();
        }
        if (!usedEvent) {
            SendSubmitEventToSelectedObject();
        }
    }
}

PointerEventData& StandaloneInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed,
                                                                  bool& released) {
    bool created = false;
    PointerEventData& data = GetPointerData(touch.FingerId, created);
    data.Reset();
    // A finger seen for the first time counts as pressed whatever its phase, so the press fields
    // are filled in even when its Began was never observed. If that first phase is Ended, pressed
    // and released are both true.
    pressed = created || touch.Phase == TouchPhase::Began;
    released = touch.Phase == TouchPhase::Canceled || touch.Phase == TouchPhase::Ended;
    if (created) {
        data.Position = touch.Position;
    }
    // Taken before Position is overwritten, since it needs the previous frame's position. A new
    // press has no earlier position to compare with and gets zero.
    data.Delta = pressed ? Vector2() : touch.Position - data.Position;
    data.Position = touch.Position;
    data.Button = InputButton::Left;
    if (touch.Phase == TouchPhase::Canceled) {
        // A cancelled touch is over nothing, so its release finds no object under the finger to
        // click or drop on.
        data.PointerCurrentRaycast = {};
    } else if (EventSystem* eventSystem = GetEventSystem()) {
        eventSystem->RaycastAll(data, RaycastResultCache);
        data.PointerCurrentRaycast = FindFirstRaycast(RaycastResultCache);
        // This buffer is also used by the mouse path, so it is emptied once the first hit has been
        // taken.
        RaycastResultCache.clear();
    }
    return data;
}

bool StandaloneInputModule::ProcessTouchEvents() {
    // Copied: handlers may change the input (a test driver, a presenter feeding the next frame).
    const std::vector<Touch> touches = GetInput().Touches;
    for (const Touch& touch : touches) {
        // Indirect touches produce no pointer events, yet they count in the return value, so a
        // frame holding only these skips the mouse as well.
        if (touch.Type == TouchType::Indirect) {
            continue;
        }
        bool pressed = false;
        bool released = false;
        PointerEventData& pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        // A lifted finger has already had its end-drag and exit in ProcessTouchPress, so it gets
        // no further move or drag. Removing its data lets a later touch with the same id start as
        // new.
        if (!released) {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        } else {
            RemovePointerData(pointer);
        }
    }
    return !touches.empty();
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released) {
    const Ref<SceneObject> currentOverGo = pointerEvent.PointerCurrentRaycast.GameObject;
    if (pressed) {
        pointerEvent.EligibleForClick = true;
        pointerEvent.Delta = {};
        pointerEvent.Dragging = false;
        pointerEvent.UseDragThreshold = true;
        pointerEvent.PressPosition = pointerEvent.Position;
        pointerEvent.PointerPressRaycast = pointerEvent.PointerCurrentRaycast;
        DeselectIfSelectionChanged(currentOverGo, pointerEvent);
        // A finger does not hover before it lands, so the enter is sent here, ahead of the
        // pointer-down in PressPointer.
        if (pointerEvent.PointerEnter != currentOverGo) {
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
            pointerEvent.PointerEnter = currentOverGo;
        }
        PressPointer(pointerEvent, currentOverGo);
    }
    if (released) {
        // Release order matters: pointer-up, click, drop, end-drag. The fields each step reads are
        // cleared only after it has run.
        ExecuteEvents::Execute(pointerEvent.PointerPress(), pointerEvent, ExecuteEvents::PointerUpHandler);
        const Ref<SceneObject> clickHandler =
            ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // A click needs the release to land on the same click handler as the press, and no drag
        // that cancelled the press in between.
        if (pointerEvent.PointerClick && pointerEvent.PointerClick == clickHandler &&
            pointerEvent.EligibleForClick) {
            ExecuteEvents::Execute(pointerEvent.PointerClick, pointerEvent,
                                   ExecuteEvents::PointerClickHandler);
        }
        // Drop goes to what is under the finger and comes before end-drag, while PointerDrag still
        // names the dragged object.
        if (pointerEvent.PointerDrag && pointerEvent.Dragging) {
            ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::DropHandler);
        }
        pointerEvent.EligibleForClick = false;
        pointerEvent.SetPointerPress({});
        pointerEvent.RawPointerPress = {};
        pointerEvent.PointerClick = {};
        if (pointerEvent.PointerDrag && pointerEvent.Dragging) {
            ExecuteEvents::Execute(pointerEvent.PointerDrag, pointerEvent, ExecuteEvents::EndDragHandler);
        }
        pointerEvent.Dragging = false;
        pointerEvent.PointerDrag = {};
        // A lifted finger no longer hovers, so the hovered object gets its exit with the release.
        ExecuteEvents::ExecuteHierarchy(pointerEvent.PointerEnter, pointerEvent,
                                        ExecuteEvents::PointerExitHandler);
        pointerEvent.PointerEnter = {};
        // Short-lived for touches: ProcessTouchEvents then calls RemovePointerData, which resets
        // this to null.
        inputPointerEvent_ = &pointerEvent;
    }
}

FramePressState StandaloneInputModule::StateForMouseButton(int button) const {
    const Input& input = GetInput();
    const bool pressed = input.GetMouseButtonDown(button);
    const bool released = input.GetMouseButtonUp(button);
    // A press and release within one frame is its own state, so a quick click is not reduced to
    // just one of the two.
    if (pressed && released) {
        return FramePressState::PressedAndReleased;
    }
    if (pressed) {
        return FramePressState::Pressed;
    }
    return released ? FramePressState::Released : FramePressState::NotChanged;
}

void StandaloneInputModule::ProcessMouseEvent(int id) {
    (void)id;
    const Input& input = GetInput();
    bool created = false;
    PointerEventData& left = GetPointerData(MouseLeftId, created);
    left.Reset();
    // Seeds the position on the first frame; otherwise the delta would be a jump from the default
    // position to the cursor.
    if (created) {
        left.Position = input.MousePosition;
    }
    left.Delta = input.MousePosition - left.Position;
    left.Position = input.MousePosition;
    left.ScrollDelta = input.MouseScrollDelta;
    left.Button = InputButton::Left;
    if (EventSystem* eventSystem = GetEventSystem()) {
        eventSystem->RaycastAll(left, RaycastResultCache);
        left.PointerCurrentRaycast = FindFirstRaycast(RaycastResultCache);
        RaycastResultCache.clear();
    }
    // The other buttons share the left button's position and hit.
    PointerEventData& right = GetPointerData(MouseRightId, created);
    PointerEventData& middle = GetPointerData(MouseMiddleId, created);
    for (auto [data, button] :
         {std::pair{&right, InputButton::Right}, std::pair{&middle, InputButton::Middle}}) {
        data->Reset();
        data->Position = left.Position;
        data->Delta = left.Delta;
        // Scrolling is reported through the left pointer alone, so the other two carry none.
        data->ScrollDelta = {};
        data->Button = button;
        data->PointerCurrentRaycast = left.PointerCurrentRaycast;
    }

    // Set before the press, move and drag handlers run, so they see this frame's object.
    currentFocusedGameObject_ = left.PointerCurrentRaycast.GameObject;
    MouseButtonEventData leftData{StateForMouseButton(0), &left};
    ProcessMousePress(leftData);
    // Runs after the press step, so a left press still sees last frame's hover state. The other
    // buttons have no move step, which keeps hover events from being sent three times.
    ProcessMove(left);
    ProcessDrag(left);
    MouseButtonEventData rightData{StateForMouseButton(1), &right};
    ProcessMousePress(rightData);
    ProcessDrag(right);
    MouseButtonEventData middleData{StateForMouseButton(2), &middle};
    ProcessMousePress(middleData);
    ProcessDrag(middle);

    // The test is on the squared length, so scrolls of up to about 0.001 are ignored.
    if (std::abs(left.ScrollDelta.SqrMagnitude()) > 1e-6f) {
        const Ref<SceneObject> scrollHandler =
            ExecuteEvents::GetEventHandler<IScrollHandler>(left.PointerCurrentRaycast.GameObject);
        ExecuteEvents::ExecuteHierarchy(scrollHandler, left, ExecuteEvents::ScrollHandler);
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData& data) {
    PointerEventData& pointerEvent = *data.ButtonData;
    const Ref<SceneObject> currentOverGo = pointerEvent.PointerCurrentRaycast.GameObject;
    // Two separate tests rather than an else: for PressedAndReleased both blocks run, press first,
    // and the release uses the targets just recorded.
    if (data.PressedThisFrame()) {
        pointerEvent.EligibleForClick = true;
        pointerEvent.Delta = {};
        pointerEvent.Dragging = false;
        pointerEvent.UseDragThreshold = true;
        pointerEvent.PressPosition = pointerEvent.Position;
        pointerEvent.PointerPressRaycast = pointerEvent.PointerCurrentRaycast;
        DeselectIfSelectionChanged(currentOverGo, pointerEvent);
        PressPointer(pointerEvent, currentOverGo);
    }
    if (data.ReleasedThisFrame()) {
        ExecuteEvents::Execute(pointerEvent.PointerPress(), pointerEvent, ExecuteEvents::PointerUpHandler);
        const Ref<SceneObject> clickHandler =
            ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // The press must have begun on this same click handler and not been cancelled by
        // ProcessDrag; pressing one button and releasing over another clicks neither.
        if (pointerEvent.PointerClick && pointerEvent.PointerClick == clickHandler &&
            pointerEvent.EligibleForClick) {
            ExecuteEvents::Execute(pointerEvent.PointerClick, pointerEvent,
                                   ExecuteEvents::PointerClickHandler);
        }
        if (pointerEvent.PointerDrag && pointerEvent.Dragging) {
            ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::DropHandler);
        }
        // The press is forgotten before end-drag is sent, but PointerDrag and Dragging must
        // survive until then because they decide whether it is sent and to whom.
        pointerEvent.EligibleForClick = false;
        pointerEvent.SetPointerPress({});
        pointerEvent.RawPointerPress = {};
        pointerEvent.PointerClick = {};
        if (pointerEvent.PointerDrag && pointerEvent.Dragging) {
            ExecuteEvents::Execute(pointerEvent.PointerDrag, pointerEvent, ExecuteEvents::EndDragHandler);
        }
        pointerEvent.Dragging = false;
        pointerEvent.PointerDrag = {};
        // When the object under the cursor differs from the recorded one, hover is rebuilt from
        // nothing: leave everything, then enter the current object. Unlike a finger, the mouse
        // goes on hovering after release.
        if (currentOverGo != pointerEvent.PointerEnter) {
            HandlePointerExitAndEnter(pointerEvent, {});
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
        inputPointerEvent_ = &pointerEvent;
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& pointerEvent) {
    HandlePointerExitAndEnter(pointerEvent, pointerEvent.PointerCurrentRaycast.GameObject);
}

void StandaloneInputModule::ProcessDrag(PointerEventData& pointerEvent) {
    // A still pointer sends no drag events, even in the middle of a drag.
    if (!pointerEvent.IsPointerMoving() || !pointerEvent.PointerDrag) {
        return;
    }
    EventSystem* eventSystem = GetEventSystem();
    const float threshold =
        eventSystem != nullptr ? static_cast<float>(eventSystem->PixelDragThreshold) : 0.0f;
    // The threshold matters only for starting. Once Dragging is set, moving back close to the
    // press position does not stop the drag.
    if (!pointerEvent.Dragging && ShouldStartDrag(pointerEvent.PressPosition, pointerEvent.Position,
                                                  threshold, pointerEvent.UseDragThreshold)) {
        ExecuteEvents::Execute(pointerEvent.PointerDrag, pointerEvent, ExecuteEvents::BeginDragHandler);
        pointerEvent.Dragging = true;
    }
    if (pointerEvent.Dragging) {
        // A drag cancels the press: the pressed object gets its pointer-up now and no click.
        if (pointerEvent.PointerPress() != pointerEvent.PointerDrag) {
            ExecuteEvents::Execute(pointerEvent.PointerPress(), pointerEvent,
                                   ExecuteEvents::PointerUpHandler);
            pointerEvent.EligibleForClick = false;
            pointerEvent.SetPointerPress({});
            pointerEvent.RawPointerPress = {};
        }
        // A begin-drag handler may have terminated the drag (cleared the drag target).
        if (pointerEvent.PointerDrag) {
            ExecuteEvents::Execute(pointerEvent.PointerDrag, pointerEvent, ExecuteEvents::DragHandler);
        }
    }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* eventSystem = GetEventSystem();
    if (eventSystem == nullptr || !eventSystem->CurrentSelectedGameObject()) {
        return false;
    }
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(eventSystem->CurrentSelectedGameObject(), data,
                           ExecuteEvents::UpdateSelectedHandler);
    // True when a handler marked the event as used; Process then skips navigation for this frame.
    return data.Used();
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
    const Input& input = GetInput();
    float x = 0;
    float y = 0;
    // Opposite keys pressed in the same frame cancel out: right and left give x = 0, and with no
    // vertical key no event is sent.
    x += input.GetKeyDown(KeyCode::RightArrow) ? 1.0f : 0.0f;
    x -= input.GetKeyDown(KeyCode::LeftArrow) ? 1.0f : 0.0f;
    y += input.GetKeyDown(KeyCode::UpArrow) ? 1.0f : 0.0f;
    y -= input.GetKeyDown(KeyCode::DownArrow) ? 1.0f : 0.0f;
    if (x == 0 && y == 0) {
        return false;
    }
    EventSystem* eventSystem = GetEventSystem();
    AxisEventData& data = GetAxisEventData(x, y, 0.6f);
    if (eventSystem != nullptr && data.MoveDir != MoveDirection::None) {
        ExecuteEvents::Execute(eventSystem->CurrentSelectedGameObject(), data, ExecuteEvents::MoveHandler);
    }
    return data.Used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* eventSystem = GetEventSystem();
    if (eventSystem == nullptr || !eventSystem->CurrentSelectedGameObject()) {
        return false;
    }
    const Input& input = GetInput();
    BaseEventData& data = GetBaseEventData();
    if (input.GetKeyDown(KeyCode::Return)) {
        ExecuteEvents::Execute(eventSystem->CurrentSelectedGameObject(), data, ExecuteEvents::SubmitHandler);
    }
    // Not an alternative to Return: if both went down this frame, both events are sent with the
    // same data. The selection is read again because a submit handler may have changed it.
    if (input.GetKeyDown(KeyCode::Escape)) {
        ExecuteEvents::Execute(eventSystem->CurrentSelectedGameObject(), data, ExecuteEvents::CancelHandler);
    }
    return data.Used();
}

}  // namespace Platform::Ui
