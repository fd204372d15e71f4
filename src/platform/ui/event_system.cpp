/*
 * Turns each frame's input into UI events through one event system and one input module. Enabled
 * systems share a list whose last entry is current, and just that one acts in Update: it refreshes
 * the modules on its object, switches the active one if needed, then lets it process input.
 * Modules use the helpers here to work out hits, hover changes and event data. Ray-casting gathers
 * hits from the enabled ray-casters and sorts them front-most first, the order FindFirstRaycast
 * relies on.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/graphic_raycaster.h"

namespace Platform::Ui {

namespace {

std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

}  // namespace

Ref<SceneObject> BaseEventData::SelectedObject() const {
    return eventSystem_ != nullptr ? eventSystem_->CurrentSelectedGameObject() : Ref<SceneObject>();
}

namespace {
const Camera* CameraOf(const RaycastResult& result) {
    return result.Module != nullptr ? result.Module->EventCamera() : nullptr;
}
}  // namespace

const Camera* PointerEventData::EnterEventCamera() const {
    return CameraOf(PointerCurrentRaycast);
}
const Camera* PointerEventData::PressEventCamera() const {
    return CameraOf(PointerPressRaycast);
}

void ExecuteEvents::ReportHandlerError(const Component& handler, std::exception_ptr error) {
    const ExceptionPtr captured = CaptureException(error);
    EngineLog::Error(handler.TypeName() + " on " + handler.GetName() + " failed handling a UI event: " +
                     (captured ? captured->ToString() : std::string("unknown error")));
}

EventSystem* EventSystem::Current() {
    const auto& systems = EnabledSystems();
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::OnEnable() {
    // Removing first keeps each system in the list once and moves a re-enabled one to the end,
    // where Current looks.
    std::erase(EnabledSystems(), this);
    EnabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    // The list holds bare pointers, so the entry must go. If this system was the last, the one
    // enabled before it becomes current again.
    std::erase(EnabledSystems(), this);
    if (currentModule_ != nullptr) {
        currentModule_->DeactivateModule();
        currentModule_ = nullptr;
    }
}

void EventSystem::Start() {
    if (FirstSelectedGameObject) {
        SetSelectedGameObject(FirstSelectedGameObject);
    }
}

// Handlers told of the change may call back into this method, so selecting_ turns such calls away
// with a logged error. Choosing the object already selected sends nothing.
void EventSystem::SetSelectedGameObject(Ref<SceneObject> selected, BaseEventData* pointer) {
    if (selecting_) {
        EngineLog::Error("Attempting to select " + (selected ? selected->Name() : std::string("null")) +
                         " while already selecting an object.");
        return;
    }
    if (selected == selected_) {
        return;
    }
    selecting_ = true;
    BaseEventData own(this);
    BaseEventData& eventData = pointer != nullptr ? *pointer : own;
    try {
        // The old object is told while it is still the selected one, and the new one once
        // selected_ points to it, so each handler finds its own object in
        // CurrentSelectedGameObject.
        ExecuteEvents::Execute(selected_, eventData, ExecuteEvents::DeselectHandler);
        selected_ = std::move(selected);
        ExecuteEvents::Execute(selected_, eventData, ExecuteEvents::SelectHandler);
    } catch (...) {
        // Left set, the flag would make every later selection fail.
        selecting_ = false;
        throw;
    }
    selecting_ = false;
}

bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    if (a.SortingLayer != b.SortingLayer) {
        return a.SortingLayer > b.SortingLayer;
    }
    if (a.SortingOrder != b.SortingOrder) {
        return a.SortingOrder > b.SortingOrder;
    }
    // Depths compare just within one ray-caster. Between two different ones Sequence decides, so
    // distance and index matter only for hits of equal depth from the same ray-caster, or when one
    // module is null.
    if (a.Module == b.Module && a.Depth != b.Depth) {
        return a.Depth > b.Depth;
    }
    if (a.Module != b.Module && a.Module != nullptr && b.Module != nullptr) {
        // Canvases of equal layer and order draw in the order their ray-casters were enabled.
        return a.Module->Sequence() > b.Module->Sequence();
    }
    if (a.Distance != b.Distance) {
        return a.Distance < b.Distance;
    }
    return a.Index < b.Index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (const GraphicRaycaster* raycaster : GraphicRaycaster::EnabledRaycasters()) {
        if (raycaster->IsActiveAndEnabled()) {
            raycaster->Raycast(eventData, results);
        }
    }
    std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

void EventSystem::UpdateModules() {
    BaseInputModule* chosen = nullptr;
    for (const auto& module : GetSceneObject().GetComponents<BaseInputModule>()) {
        if (!module->IsActiveAndEnabled()) {
            continue;
        }
        // Every enabled module is refreshed, even after one is chosen. The first willing one wins,
        // so component order sets the priority.
        module->UpdateModule();
        if (chosen == nullptr && module->ShouldActivateModule()) {
            chosen = module.Get();
        }
    }
    if (chosen != currentModule_) {
        if (currentModule_ != nullptr) {
            currentModule_->DeactivateModule();
        }
        // DeactivateModule runs while the old module is still current, and ActivateModule once the
        // new one is.
        currentModule_ = chosen;
        if (currentModule_ != nullptr) {
            currentModule_->ActivateModule();
        }
    }
}

void EventSystem::Update() {
    if (Current() != this) {
        return;
    }
    UpdateModules();
    if (currentModule_ != nullptr) {
        currentModule_->Process();
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    return currentModule_ != nullptr && currentModule_->IsPointerOverGameObject(pointerId);
}

EventSystem* BaseInputModule::GetEventSystem() const {
    if (Ref<EventSystem> own = GetComponent<EventSystem>()) {
        return own.Get();
    }
    return EventSystem::Current();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& candidate : candidates) {
        if (candidate.GameObject) {
            return candidate;
        }
    }
    return {};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    // Squared lengths are compared, so no root is needed: with a dead zone of 0.6, (0.5, 0.3)
    // gives 0.34 < 0.36 and no move. (0.5, 0.5) passes, and the tie goes to the vertical axis,
    // giving Up.
    if (Vector2(x, y).SqrMagnitude() < deadZone * deadZone) {
        return MoveDirection::None;
    }
    if (std::abs(x) > std::abs(y)) {
        return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    }
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

Ref<SceneObject> BaseInputModule::FindCommonRoot(const Ref<SceneObject>& a, const Ref<SceneObject>& b) {
    for (const SceneObject* first = a.Get(); first != nullptr; first = first->Parent()) {
        // For each object from a upwards the whole chain of b is searched, so the first match is
        // the nearest, and a itself is returned when b lies beneath it.
        for (const SceneObject* second = b.Get(); second != nullptr; second = second->Parent()) {
            if (first == second) {
                return RefTo(*first);
            }
        }
    }
    return {};
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data,
                                                const Ref<SceneObject>& newEnterTarget) {
    if (!newEnterTarget || !data.PointerEnter) {
        // A copy is walked because an exit handler may change Hovered. The recorded list serves
        // even when PointerEnter is empty and leaves no hierarchy to climb.
        for (const Ref<SceneObject>& hovered : std::vector(data.Hovered)) {
            ExecuteEvents::Execute(hovered, data, ExecuteEvents::PointerExitHandler);
        }
        data.Hovered.clear();
        if (!newEnterTarget) {
            data.PointerEnter = {};
            return;
        }
    }
    if (data.PointerEnter == newEnterTarget && newEnterTarget) {
        return;
    }
    // Objects above both keep their hover state. Moving from A/B/C to A/B/D gives root B, so C
    // gets exit and D gets enter. With no common root both chains run to the top.
    const Ref<SceneObject> commonRoot = FindCommonRoot(data.PointerEnter, newEnterTarget);
    if (data.PointerEnter) {
        for (SceneObject* object = data.PointerEnter.Get(); object != nullptr; object = object->Parent()) {
            if (commonRoot.Get() == object) {
                break;
            }
            const Ref<SceneObject> ref = RefTo(*object);
            ExecuteEvents::Execute(ref, data, ExecuteEvents::PointerExitHandler);
            std::erase(data.Hovered, ref);
        }
    }
    data.PointerEnter = newEnterTarget;
    for (SceneObject* object = newEnterTarget.Get(); object != nullptr && object != commonRoot.Get();
         object = object->Parent()) {
        const Ref<SceneObject> ref = RefTo(*object);
        ExecuteEvents::Execute(ref, data, ExecuteEvents::PointerEnterHandler);
        data.Hovered.push_back(ref);
    }
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
    // The one stored object is reset and handed out by reference, so the next call overwrites what
    // an earlier caller still holds.
    axisEventData_ = AxisEventData(GetEventSystem());
    axisEventData_.MoveVector = {x, y};
    axisEventData_.MoveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return axisEventData_;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
    baseEventData_ = BaseEventData(GetEventSystem());
    return baseEventData_;
}

float BaseInputModule::UnscaledTime() const {
    if (Application::HasCurrent()) {
        return Application::Current().Time();
    }
    if (FrameScheduler::HasCurrent()) {
        return static_cast<float>(FrameScheduler::Current().GetClock().Monotonic().TotalSeconds());
    }
    return 0;
}

}  // namespace Platform::Ui
