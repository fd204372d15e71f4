#pragma once

#include <map>
#include <memory>

#include "platform/ui/event_system.h"

namespace Platform::Ui {

// How a mouse button changed this frame.
enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

struct MouseButtonEventData {
    FramePressState ButtonState = FramePressState::NotChanged;
    PointerEventData* ButtonData = nullptr;

    bool PressedThisFrame() const {
        return ButtonState == FramePressState::Pressed || ButtonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const {
        return ButtonState == FramePressState::Released || ButtonState == FramePressState::PressedAndReleased;
    }
};

// Touch and mouse to pointer events: enter/exit, down/up/click, drag begin/drag/end with the
// event system's threshold, drop and scroll; plus update, move and submit to the selected object.
// Pointer state lives across frames, one PointerEventData per finger or mouse button; a released
// finger's data is removed.
//
// Subclasses extend it at the virtual steps: Process (the whole frame), ProcessTouchEvents,
// ProcessTouchPress, ProcessMouseEvent, ProcessMousePress, ProcessMove and ProcessDrag.
class StandaloneInputModule : public BaseInputModule {
public:
    static constexpr int MouseLeftId = -1;
    static constexpr int MouseRightId = -2;
    static constexpr int MouseMiddleId = -3;
    // Presses closer together than this (unscaled seconds) on the same target count as one
    // multi-click.
    static constexpr float DoubleClickTime = 0.3f;

    StandaloneInputModule() = default;
    StandaloneInputModule(const StandaloneInputModule& other) : BaseInputModule(other) {}
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<StandaloneInputModule>(*this);
    }
    std::string TypeName() const override { return "StandaloneInputModule"; }

    void Process() override;
    void DeactivateModule() override;
    bool IsPointerOverGameObject(int pointerId) const override;

    // The object under the mouse at the last mouse processing.
    const Ref<SceneObject>& CurrentFocusedGameObject() const { return currentFocusedGameObject_; }
    // The pointer event of the last processed press or release; null before the first.
    PointerEventData* InputPointerEvent() const { return inputPointerEvent_; }
    // The tracked state of a pointer; null when it is not tracked.
    PointerEventData* GetPointerEventData(int pointerId) const;

protected:
    // The platform ignores input while the application has no focus.
    virtual bool ShouldIgnoreEventsOnNoFocus() const { return true; }
    // True when there were touches this frame.
    virtual bool ProcessTouchEvents();
    virtual void ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released);
    virtual void ProcessMouseEvent(int id = 0);
    virtual void ProcessMousePress(MouseButtonEventData& data);
    virtual void ProcessMove(PointerEventData& pointerEvent);
    virtual void ProcessDrag(PointerEventData& pointerEvent);

    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();

    // The tracked data of a touch, refreshed with this frame's position and ray-cast.
    PointerEventData& GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
    void RemovePointerData(const PointerEventData& data);
    void ClearSelection();
    void DeselectIfSelectionChanged(const Ref<SceneObject>& currentOverGo, BaseEventData& pointerEvent);
    void PressPointer(PointerEventData& pointerEvent, const Ref<SceneObject>& currentOverGo);
    static bool ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold,
                                bool useDragThreshold);

    void SetCurrentFocusedGameObject(Ref<SceneObject> object) {
        currentFocusedGameObject_ = std::move(object);
    }
    void SetInputPointerEvent(PointerEventData* pointerEvent) { inputPointerEvent_ = pointerEvent; }

private:
    PointerEventData& GetPointerData(int id, bool& created);
    FramePressState StateForMouseButton(int button) const;

    std::map<int, std::unique_ptr<PointerEventData>> pointerData_;
    Ref<SceneObject> currentFocusedGameObject_;
    PointerEventData* inputPointerEvent_ = nullptr;
};

}  // namespace Platform::Ui
