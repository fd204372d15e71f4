#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/ui/pointer_event_data.h"

namespace Platform::Ui {

// The contracts a component implements to receive UI events. The event system looks them up on
// the enabled, active components of the object it targets.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

#define PLATFORM_UI_HANDLER(Interface, Method, Data)       \
    class Interface : public virtual IEventSystemHandler { \
    public:                                                \
        virtual void Method(Data& eventData) = 0;          \
    };

PLATFORM_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
PLATFORM_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
PLATFORM_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
PLATFORM_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
PLATFORM_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
PLATFORM_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
PLATFORM_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
PLATFORM_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
PLATFORM_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
PLATFORM_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
PLATFORM_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
PLATFORM_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
PLATFORM_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
PLATFORM_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
PLATFORM_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
PLATFORM_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
PLATFORM_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef PLATFORM_UI_HANDLER

// One kind of event: which contract receives it and through which member.
template <typename Handler, typename Data>
struct EventFunction {
    void (Handler::*Method)(Data&);
};

// Sends events to objects and up their hierarchy.
namespace ExecuteEvents {

inline constexpr EventFunction<IPointerEnterHandler, PointerEventData> PointerEnterHandler{
    &IPointerEnterHandler::OnPointerEnter};
inline constexpr EventFunction<IPointerExitHandler, PointerEventData> PointerExitHandler{
    &IPointerExitHandler::OnPointerExit};
inline constexpr EventFunction<IPointerDownHandler, PointerEventData> PointerDownHandler{
    &IPointerDownHandler::OnPointerDown};
inline constexpr EventFunction<IPointerUpHandler, PointerEventData> PointerUpHandler{
    &IPointerUpHandler::OnPointerUp};
inline constexpr EventFunction<IPointerClickHandler, PointerEventData> PointerClickHandler{
    &IPointerClickHandler::OnPointerClick};
inline constexpr EventFunction<IInitializePotentialDragHandler, PointerEventData> InitializePotentialDrag{
    &IInitializePotentialDragHandler::OnInitializePotentialDrag};
inline constexpr EventFunction<IBeginDragHandler, PointerEventData> BeginDragHandler{
    &IBeginDragHandler::OnBeginDrag};
inline constexpr EventFunction<IDragHandler, PointerEventData> DragHandler{&IDragHandler::OnDrag};
inline constexpr EventFunction<IEndDragHandler, PointerEventData> EndDragHandler{&IEndDragHandler::OnEndDrag};
inline constexpr EventFunction<IDropHandler, PointerEventData> DropHandler{&IDropHandler::OnDrop};
inline constexpr EventFunction<IScrollHandler, PointerEventData> ScrollHandler{&IScrollHandler::OnScroll};
inline constexpr EventFunction<IUpdateSelectedHandler, BaseEventData> UpdateSelectedHandler{
    &IUpdateSelectedHandler::OnUpdateSelected};
inline constexpr EventFunction<ISelectHandler, BaseEventData> SelectHandler{&ISelectHandler::OnSelect};
inline constexpr EventFunction<IDeselectHandler, BaseEventData> DeselectHandler{
    &IDeselectHandler::OnDeselect};
inline constexpr EventFunction<IMoveHandler, AxisEventData> MoveHandler{&IMoveHandler::OnMove};
inline constexpr EventFunction<ISubmitHandler, BaseEventData> SubmitHandler{&ISubmitHandler::OnSubmit};
inline constexpr EventFunction<ICancelHandler, BaseEventData> CancelHandler{&ICancelHandler::OnCancel};

// A handler that throws is reported to the engine log; the other handlers still run.
void ReportHandlerError(const Component& handler, std::exception_ptr error);

// The enabled components of `object` (active in the hierarchy) that implement Handler.
template <typename Handler>
std::vector<std::shared_ptr<Component>> Handlers(const SceneObject& object) {
    std::vector<std::shared_ptr<Component>> found;
    if (!object.ActiveInHierarchy()) {
        return found;
    }
    for (const auto& component : object.Components()) {
        if (dynamic_cast<Handler*>(component.get()) != nullptr && component->Enabled() &&
            !component->IsDestroyRequested()) {
            found.push_back(component);
        }
    }
    return found;
}

template <typename Handler>
bool CanHandleEvent(const SceneObject& object) {
    return !Handlers<Handler>(object).empty();
}

// Calls the event on every handler of `target`; true when there was at least one.
template <typename Handler, typename Data>
bool Execute(const Ref<SceneObject>& target, Data& eventData, EventFunction<Handler, Data> function) {
    const SceneObject* object = target.Get();
    if (object == nullptr) {
        return false;
    }
    const auto handlers = Handlers<Handler>(*object);
    for (const auto& component : handlers) {
        if (!component->IsActiveAndEnabled() || component->IsDestroyRequested()) {
            continue;
        }
        try {
            (dynamic_cast<Handler&>(*component).*function.Method)(eventData);
        } catch (...) {
            ReportHandlerError(*component, std::current_exception());
        }
    }
    return !handlers.empty();
}

// The first object from `root` upwards with a handler for the event; null when none.
template <typename Handler>
Ref<SceneObject> GetEventHandler(const Ref<SceneObject>& root) {
    for (const SceneObject* object = root.Get(); object != nullptr; object = object->Parent()) {
        if (CanHandleEvent<Handler>(*object)) {
            return RefTo(*object);
        }
    }
    return {};
}

// Sends the event to the first object from `root` upwards that handles it; returns that object.
template <typename Handler, typename Data>
Ref<SceneObject> ExecuteHierarchy(const Ref<SceneObject>& root, Data& eventData,
                                  EventFunction<Handler, Data> function) {
    Ref<SceneObject> handler = GetEventHandler<Handler>(root);
    if (handler) {
        Execute(handler, eventData, function);
    }
    return handler;
}

}  // namespace ExecuteEvents

}  // namespace Platform::Ui
