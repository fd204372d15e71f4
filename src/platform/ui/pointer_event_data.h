#pragma once

#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/vector.h"

namespace Platform::Ui {

class EventSystem;
class GraphicRaycaster;

// One hit of a ray-cast: the object, who found it and where it sorts. Results are ordered front-most
// first.
struct RaycastResult {
    Ref<SceneObject> GameObject;
    const GraphicRaycaster* Module = nullptr;
    float Distance = 0;
    // Place in the result list.
    int Index = 0;
    // Draw order within its canvas: later drawn is higher.
    int Depth = 0;
    int SortingLayer = 0;
    int SortingOrder = 0;
    Vector2 ScreenPosition;
    Vector3 WorldPosition;

    bool IsValid() const { return Module != nullptr && static_cast<bool>(GameObject); }
    void Clear() { *this = RaycastResult(); }
};

enum class MoveDirection { Left, Up, Right, Down, None };

// What every event carries: whether a handler used it, and the event system it came from.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : eventSystem_(eventSystem) {}
    virtual ~BaseEventData() = default;

    bool Used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    EventSystem* GetEventSystem() const { return eventSystem_; }
    // The event system's selected object; null without an event system.
    Ref<SceneObject> SelectedObject() const;

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

// A navigation event: the direction pressed.
class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 MoveVector;
    MoveDirection MoveDir = MoveDirection::None;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// The state of one pointer (a finger or a mouse button) as the input module tracks it across
// frames, handed to every pointer handler.
class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int PointerId = -1;
    InputButton Button = InputButton::Left;
    Vector2 Position;
    Vector2 Delta;
    Vector2 PressPosition;
    Vector2 ScrollDelta;
    // Unscaled seconds of the last click, and how many clicks came in quick succession.
    float ClickTime = 0;
    int ClickCount = 0;
    bool EligibleForClick = false;
    bool UseDragThreshold = true;
    bool Dragging = false;

    // The object the pointer is over (that received pointer-enter), and every object entered.
    Ref<SceneObject> PointerEnter;
    std::vector<Ref<SceneObject>> Hovered;
    // The object that would receive the click at release, and the raw object hit at press.
    Ref<SceneObject> RawPointerPress;
    Ref<SceneObject> PointerClick;
    // The object receiving drag events; clearing it stops them for this pointer.
    Ref<SceneObject> PointerDrag;

    RaycastResult PointerCurrentRaycast;
    RaycastResult PointerPressRaycast;

    // The object that received pointer-down; setting it keeps the previous one as LastPress.
    const Ref<SceneObject>& PointerPress() const { return pointerPress_; }
    void SetPointerPress(Ref<SceneObject> object) {
        if (pointerPress_ == object) {
            return;
        }
        LastPress = pointerPress_;
        pointerPress_ = std::move(object);
    }
    Ref<SceneObject> LastPress;

    // The cameras of the canvases hit (null for screen-space canvases).
    const Camera* EnterEventCamera() const;
    const Camera* PressEventCamera() const;

    bool IsPointerMoving() const { return Delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return ScrollDelta.SqrMagnitude() > 0; }

private:
    Ref<SceneObject> pointerPress_;
};

}  // namespace Platform::Ui
