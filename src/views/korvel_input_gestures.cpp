/*
 * Turns the touches and keys of one frame into pinch, drag and debug events. CheckFrame runs the
 * three checks in that order and passes the same token to each. LastPinchDistance and
 * LastDragPosition carry the previous measurement from frame to frame, so movement is reported as
 * the change since the last event. Blocking input stops pinch and drag and resets both values, but
 * leaves the debug gesture working.
 */
#include "views/korvel_input_gestures.h"

#include <algorithm>

#include "platform/engine/engine_log.h"
#include "views/listener_lifetime.h"

namespace Korvel::Views::Engine {

namespace {

using Platform::TouchPhase;

bool AnyInPhase(const Platform::Touch& a, const Platform::Touch& b, TouchPhase phase) {
    return a.Phase == phase || b.Phase == phase;
}

// A debug handler's failure ends the frame's detached debug step; it reaches the engine's log.
Platform::Task<> ReportFailure(Platform::Task<> task) {
    // Cancellation counts as a normal end and is dropped without a log entry.
    try {
        co_await task;
    } catch (const Platform::OperationCanceledException&) {
    } catch (...) {
        Platform::EngineLog::Error(Platform::CaptureCurrentException()->ToString());
    }
}

}  // namespace

void KorvelInputGestures::CheckFrame(const Platform::Input& input, bool allowInputs, float deltaTime,
                                     Platform::CancellationToken ct) {
    PinchCheck(input, allowInputs, deltaTime, ct);
    DragCheck(input, allowInputs, deltaTime, ct);
    // With no handler registered the check is skipped, so a pending ForceOpenDebugMenu is not used
    // up here.
    if (!OnDebugButton.empty()) {
        (void)ReportFailure(DebugCheck(input, ct));
    }
}

void KorvelInputGestures::PinchCheck(const Platform::Input& input, bool allowInputs, float deltaTime,
                                     Platform::CancellationToken ct) {
    if (input.TouchCount() != 2 || !allowInputs) {
        LastPinchDistance = 0;
        return;
    }
    const Platform::Touch& touch0 = input.GetTouch(0);
    const Platform::Touch& touch1 = input.GetTouch(1);
    const Platform::Vector2 p0 = touch0.Position;
    const Platform::Vector2 p1 = touch1.Position;
    const float distance = (p1 - p0).Magnitude();
    // The order of the tests sets the priority: if one finger lands while the other moves, the
    // frame is a start and sets the baseline for later moves.
    if (AnyInPhase(touch0, touch1, TouchPhase::Began)) {
        LastPinchDistance = distance;
        OnPinchStartEvent.Invoke(PinchData(p0, p1, 0, 0), ct);
    } else if (AnyInPhase(touch0, touch1, TouchPhase::Moved)) {
        // Signed: going from 100 to 130 gives 30, and closing back to 100 gives -30. With a
        // deltaTime of 0.02 the scaled value for 30 is 0.6.
        const float unscaled = distance - LastPinchDistance;
        LastPinchDistance = distance;
        OnPinchMovedEvent.Invoke(PinchData(p0, p1, unscaled * deltaTime, unscaled), ct);
    } else if (AnyInPhase(touch0, touch1, TouchPhase::Ended)) {
        LastPinchDistance = 0;
        OnPinchEndEvent.Invoke(PinchData(p0, p1, 0, 0), ct);
    }
}

void KorvelInputGestures::DragCheck(const Platform::Input& input, bool allowInputs, float deltaTime,
                                    Platform::CancellationToken ct) {
    // Any finger count from one up passes and only touch 0 is followed, so two fingers can raise
    // pinch and drag events in the same frame.
    if (input.TouchCount() < 1 || !allowInputs) {
        LastDragPosition = {};
        return;
    }
    const Platform::Touch& touch = input.GetTouch(0);
    const Platform::Vector2 position = touch.Position;
    switch (touch.Phase) {
        case TouchPhase::Began:
            OnDragStartEvent.Invoke(DragData(position, {}, 0, 0), ct);
            LastDragPosition = position;
            break;
        case TouchPhase::Moved: {
            // Never negative; direction has to come from the two positions. Moving from (0, 0) to
            // (3, 4) gives 5, or 0.1 scaled by a deltaTime of 0.02.
            const float distance = (position - LastDragPosition).Magnitude();
            OnDragMovedEvent.Invoke(DragData(position, LastDragPosition, distance * deltaTime, distance), ct);
            // Updated after the event, which still needs the previous position.
            LastDragPosition = position;
            break;
        }
        case TouchPhase::Ended:
            OnDragEndEvent.Invoke(DragData(position, LastDragPosition, 0, 0), ct);
            LastDragPosition = {};
            break;
        // No event is sent and LastDragPosition stays, so after a rest the next move is measured
        // from where the finger stopped.
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
}

bool KorvelInputGestures::HasDebugInput(const Platform::Input& input) {
    // The request is cleared as it is read, so asking has a side effect and a second call does not
    // see it again.
    if (ForceOpenDebugMenu) {
        ForceOpenDebugMenu = false;
        return true;
    }
    if (input.GetKeyDown(Platform::KeyCode::D)) {
        return true;
    }
    const int count = input.TouchCount();
    // Testing for Began makes a held gesture fire once: with three fingers down, only in the frame
    // where GetTouch(2) began.
    return count > 2 && input.GetTouch(count - 1).Phase == TouchPhase::Began;
}

Platform::Task<> KorvelInputGestures::DebugCheck(const Platform::Input& input,
                                                 Platform::CancellationToken ct) {
    if (!HasDebugInput(input)) {
        return Platform::CompletedTask();
    }
    Platform::Task<> last = Platform::CompletedTask();
    // Handlers may register or unregister while they start, so the loop walks a copy, which lives
    // until the loop ends. They start in list order without waiting for one another.
    for (const DebugButtonHandler& handler : std::vector<DebugButtonHandler>(OnDebugButton)) {
        last = Views::Detail::StartHeld(handler, ct);
    }
    return last;
}

void KorvelInputGestures::AddDebugButtonListener(DebugButtonHandler action) {
    // Without this, a handler added twice would start twice for one gesture.
    std::erase(OnDebugButton, action);
    OnDebugButton.push_back(std::move(action));
}

void KorvelInputGestures::RemoveDebugButtonListener(const DebugButtonHandler& action) {
    std::erase(OnDebugButton, action);
}

}  // namespace Korvel::Views::Engine
