#pragma once

#include <functional>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/delegate.h"
#include "platform/runtime/time_span.h"
#include "views/element_interfaces.h"

namespace Korvel::Views::Engine {

// A per-frame handler, and a pause handler of (paused, token).
using UpdateHandler = Platform::Delegate<void(Platform::CancellationToken)>;
using PauseHandler = Platform::Delegate<void(bool, Platform::CancellationToken)>;

// Handlers run every frame, synchronously, in registration order; each is present at most once.
class IUpdateListener {
public:
    virtual ~IUpdateListener() = default;
    // Removes an equal handler first, then appends.
    virtual void AddListener(UpdateHandler listener) = 0;
    virtual void RemoveListener(const UpdateHandler& listener) = 0;
};

// Handlers run when the application is paused or resumed; each is present at most once.
class IPauseListener {
public:
    virtual ~IPauseListener() = default;
    virtual void AddListener(PauseHandler listener) = 0;
    virtual void RemoveListener(const PauseHandler& listener) = 0;
};

// Listeners run when the application regains focus (refocus) or loses it (unfocus), with the
// interactable element's rules: all start together, a new change while they run is refused.
class IRefocusListener : public virtual IInteractableElement {};
class IUnfocusListener : public virtual IInteractableElement {};

// A quit condition's answer: quit now, do not quit, or quit after a delay.
struct ShouldQuitInfo {
    bool ShouldQuit = false;
    Platform::TimeSpan Delay{};

    static ShouldQuitInfo Quit() { return {true, Platform::TimeSpan()}; }
    static ShouldQuitInfo DontQuit() { return {false, Platform::TimeSpan()}; }
    static ShouldQuitInfo Quit(Platform::TimeSpan delay) { return {true, delay}; }
    bool operator==(const ShouldQuitInfo&) const = default;
};

using QuitCondition = std::function<ShouldQuitInfo()>;

// Answers the platform's quit request through an optional condition.
class IApplicationQuitHandler {
public:
    virtual ~IApplicationQuitHandler() = default;
    // Empty when no condition is set: the application quits at once.
    virtual const QuitCondition& ShouldQuit() const = 0;
    virtual void SetShouldQuit(QuitCondition condition) = 0;
    // Quits without asking the condition.
    virtual void ForceQuit() = 0;
    // Quits after `delay` of game time; each call schedules its own quit.
    virtual void ForceQuit(Platform::TimeSpan delay) = 0;
};

}  // namespace Korvel::Views::Engine
