#pragma once

#include <vector>

#include "platform/engine/input.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/vector.h"
#include "views/i_korvel_input_module.h"
#include "views/listener_collection.h"

namespace Korvel::Views::Engine {

// The raw touch gestures and the debug gesture of the input module, checked once per frame: a
// two-finger pinch, a one-finger drag (a pinch drags too, by its first touch), and the debug
// gesture that runs the registered debug handlers.
class KorvelInputGestures {
public:
    // One frame's checks over `input`; `allowInputs` is the module's switch, `deltaTime` the
    // frame's time in seconds, `ct` the token every listener and handler receives.
    void CheckFrame(const Platform::Input& input, bool allowInputs, float deltaTime,
                    Platform::CancellationToken ct);

    void PinchCheck(const Platform::Input& input, bool allowInputs, float deltaTime,
                    Platform::CancellationToken ct);
    void DragCheck(const Platform::Input& input, bool allowInputs, float deltaTime,
                   Platform::CancellationToken ct);
    // Runs the handlers in order when the debug gesture happened; answers the last handler's task.
    Platform::Task<> DebugCheck(const Platform::Input& input, Platform::CancellationToken ct);

    bool HasDebugInput(const Platform::Input& input);
    void MakeDebugInput() { ForceOpenDebugMenu = true; }
    void AddDebugButtonListener(DebugButtonHandler action);
    void RemoveDebugButtonListener(const DebugButtonHandler& action);

    ListenerCollection<PinchData> OnPinchStartEvent;
    ListenerCollection<PinchData> OnPinchMovedEvent;
    ListenerCollection<PinchData> OnPinchEndEvent;
    ListenerCollection<DragData> OnDragStartEvent;
    ListenerCollection<DragData> OnDragMovedEvent;
    ListenerCollection<DragData> OnDragEndEvent;
    float LastPinchDistance = 0;
    Platform::Vector2 LastDragPosition;
    bool ForceOpenDebugMenu = false;
    std::vector<DebugButtonHandler> OnDebugButton;
};

}  // namespace Korvel::Views::Engine
