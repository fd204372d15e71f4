#pragma once

#include <functional>
#include <memory>

#include "content/engine_interfaces.h"
#include "data/account_models.h"
#include "platform/engine/input.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/delegate.h"
#include "platform/runtime/task.h"
#include "views/listener_collection.h"

namespace Korvel::Views::Engine {

using Models::Engine::DragData;
using Models::Engine::PinchData;

// A handler of the debug gesture (the D key, a three-finger tap, or MakeDebugInput).
using DebugButtonHandler = Platform::Delegate<Platform::Task<>(Platform::CancellationToken)>;
// Answers whether a press on the object (the wrapper of nothing when nothing was hit) may go ahead.
using InputFilter = std::function<bool(std::shared_ptr<Services::Engine::ISceneObject>)>;

// The UI input switch. Input is on while it is allowed and no blocker is open, so one blocker
// closing (or AllowInputs(true)) never turns input back on under another that is still open.
class InputSwitch {
public:
    bool ShouldAllowInputs() const { return allowed_ && blockers_ == 0; }
    void SetAllowed(bool allowed) { allowed_ = allowed; }
    bool Allowed() const { return allowed_; }
    int Blockers() const { return blockers_; }
    void AddBlocker() { ++blockers_; }
    void RemoveBlocker() {
        if (blockers_ > 0) {
            --blockers_;
        }
    }

private:
    bool allowed_ = true;
    int blockers_ = 0;
};

// Turns input off until disposed (or destroyed); disposing twice releases once. Put it in a scope
// that also ends on errors and cancellation, so a failed step never leaves input off.
class ScopedInputDisabler {
public:
    explicit ScopedInputDisabler(std::weak_ptr<InputSwitch> inputSwitch)
        : InputModule(std::move(inputSwitch)) {
        if (auto target = InputModule.lock()) {
            target->AddBlocker();
        }
    }
    ScopedInputDisabler(ScopedInputDisabler&& other) noexcept : InputModule(std::move(other.InputModule)) {
        other.InputModule.reset();
    }
    ScopedInputDisabler& operator=(ScopedInputDisabler&& other) noexcept {
        if (this != &other) {
            Dispose();
            InputModule = std::move(other.InputModule);
            other.InputModule.reset();
        }
        return *this;
    }
    ScopedInputDisabler(const ScopedInputDisabler&) = delete;
    ScopedInputDisabler& operator=(const ScopedInputDisabler&) = delete;
    ~ScopedInputDisabler() { Dispose(); }

    void Dispose() {
        if (auto target = InputModule.lock()) {
            target->RemoveBlocker();
        }
        InputModule.reset();
    }

    // The switch of the module it blocks; empty once disposed.
    std::weak_ptr<InputSwitch> InputModule;
};

// The game's UI input module as the UI root hands it out.
class IKorvelInputModule {
public:
    virtual ~IKorvelInputModule() = default;

    virtual ScopedInputDisabler DisableInputsInScope() = 0;
    virtual void AllowInputs(bool shouldAllowInputs) = 0;
    virtual bool ShouldAllowInputs() const = 0;
    virtual void SetInputFilter(InputFilter filter) = 0;
    virtual void ResetFilter() = 0;
    // Removes an equal handler first, then appends.
    virtual void AddDebugButtonListener(DebugButtonHandler action) = 0;
    virtual void RemoveDebugButtonListener(const DebugButtonHandler& action) = 0;
    // Whether the key went down in this frame.
    virtual bool HasKeyDownInput(Platform::KeyCode keyCode) const {
        return Platform::Input::Current().GetKeyDown(keyCode);
    }
    virtual bool HasDebugInput() = 0;
    // The next debug check fires once.
    virtual void MakeDebugInput() = 0;

    virtual IListenerCollection<PinchData>& PinchStartEvent() = 0;
    virtual IListenerCollection<PinchData>& PinchMovedEvent() = 0;
    virtual IListenerCollection<PinchData>& PinchEndEvent() = 0;
    virtual IListenerCollection<DragData>& DragStartEvent() = 0;
    virtual IListenerCollection<DragData>& DragMovedEvent() = 0;
    virtual IListenerCollection<DragData>& DragEndEvent() = 0;
};

}  // namespace Korvel::Views::Engine
