#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/pointer_event_data.h"

namespace Platform::Ui {

class BaseInputModule;
class GraphicRaycaster;

// Routes input to the UI: once a frame its Update lets the active input module (a component on
// the same object) turn input into events. It holds the selected object, the application's focus
// and the drag threshold, and ray-casts through every enabled graphic ray-caster.
class EventSystem : public ComponentOf<EventSystem> {
public:
    // Pixels a pointer must move from its press before a drag begins.
    int PixelDragThreshold = 10;
    bool SendNavigationEvents = true;
    Ref<SceneObject> FirstSelectedGameObject;

    // The most recently enabled event system; null when none is enabled.
    static EventSystem* Current();

    const Ref<SceneObject>& CurrentSelectedGameObject() const { return selected_; }
    // Deselects the old object and selects the new one (each told through its handlers). A call
    // made while a selection change is being delivered is ignored.
    void SetSelectedGameObject(Ref<SceneObject> selected, BaseEventData* pointer = nullptr);
    bool AlreadySelecting() const { return selecting_; }

    // Whether the application has the focus; events are not processed without it.
    bool IsFocused() const { return hasFocus_; }

    // Every hit under the event's position, front-most first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Orders hits front-most first: sorting layer, then order, then draw order.
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

    BaseInputModule* CurrentInputModule() const { return currentModule_; }
    // Lets the modules refresh and picks the active one.
    void UpdateModules();
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void VisitReferences(ReferenceVisitor& visitor) override {
        visitor.Visit(FirstSelectedGameObject);
        visitor.Visit(selected_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override { hasFocus_ = focused; }

private:
    Ref<SceneObject> selected_;
    bool selecting_ = false;
    bool hasFocus_ = true;
    BaseInputModule* currentModule_ = nullptr;
};

// Base of input modules: turns this frame's input into UI events when the event system asks.
class BaseInputModule : public Behaviour {
public:
    // Called once a frame on the active module.
    virtual void Process() = 0;
    virtual bool ShouldActivateModule() const { return IsActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsPointerOverGameObject(int pointerId) const {
        (void)pointerId;
        return false;
    }

    EventSystem* GetEventSystem() const;
    // The input this module reads; the installed one by default.
    virtual Input& GetInput() const { return Input::Current(); }

    // The front-most valid hit; an empty result when there is none.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
    // The nearest object both are under; null when none.
    static Ref<SceneObject> FindCommonRoot(const Ref<SceneObject>& a, const Ref<SceneObject>& b);

protected:
    BaseInputModule() = default;
    BaseInputModule(const BaseInputModule& other) : Behaviour(other) {}

    // Sends exit to what the pointer left and enter to what it is now over, along the hierarchy
    // up to their common root.
    void HandlePointerExitAndEnter(PointerEventData& currentPointerData,
                                   const Ref<SceneObject>& newEnterTarget);
    AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);
    BaseEventData& GetBaseEventData();
    // Unscaled seconds of the frame, for double-click timing.
    float UnscaledTime() const;

    std::vector<RaycastResult> RaycastResultCache;

private:
    AxisEventData axisEventData_;
    BaseEventData baseEventData_;
};

}  // namespace Platform::Ui
