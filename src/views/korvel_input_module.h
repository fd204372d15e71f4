#pragma once

#include <memory>

#include "platform/ui/standalone_input_module.h"
#include "views/i_korvel_input_module.h"
#include "views/korvel_input_gestures.h"

namespace Korvel::Views::Engine {

// The game's UI input module: the platform's pointer module with a counted input switch, a filter
// that can refuse a press by the object under the finger, the raw pinch and drag gestures and the
// debug gesture, checked every frame.
class KorvelInputModule final
    : public Platform::ComponentOf<KorvelInputModule, Platform::Ui::StandaloneInputModule>,
      public virtual IKorvelInputModule {
public:
    KorvelInputModule() = default;
    // A copy has its own switch, sources and gesture state, and no filter or handlers.
    KorvelInputModule(const KorvelInputModule& other);

    ScopedInputDisabler DisableInputsInScope() override { return ScopedInputDisabler(inputSwitch_); }
    void AllowInputs(bool shouldAllowInputs) override { inputSwitch_->SetAllowed(shouldAllowInputs); }
    bool ShouldAllowInputs() const override { return inputSwitch_->ShouldAllowInputs(); }
    void SetInputFilter(InputFilter filter) override { filter_ = std::move(filter); }
    void ResetFilter() override { filter_ = nullptr; }
    void AddDebugButtonListener(DebugButtonHandler action) override {
        gestures_.AddDebugButtonListener(std::move(action));
    }
    void RemoveDebugButtonListener(const DebugButtonHandler& action) override {
        gestures_.RemoveDebugButtonListener(action);
    }
    bool HasKeyDownInput(Platform::KeyCode keyCode) const override { return GetInput().GetKeyDown(keyCode); }
    bool HasDebugInput() override { return gestures_.HasDebugInput(GetInput()); }
    void MakeDebugInput() override { gestures_.MakeDebugInput(); }

    IListenerCollection<PinchData>& PinchStartEvent() override { return gestures_.OnPinchStartEvent; }
    IListenerCollection<PinchData>& PinchMovedEvent() override { return gestures_.OnPinchMovedEvent; }
    IListenerCollection<PinchData>& PinchEndEvent() override { return gestures_.OnPinchEndEvent; }
    IListenerCollection<DragData>& DragStartEvent() override { return gestures_.OnDragStartEvent; }
    IListenerCollection<DragData>& DragMovedEvent() override { return gestures_.OnDragMovedEvent; }
    IListenerCollection<DragData>& DragEndEvent() override { return gestures_.OnDragEndEvent; }

    // While input is off nothing is processed but the releases that end drags in progress.
    void Process() override;

    const KorvelInputGestures& Gestures() const { return gestures_; }
    const InputSwitch& Switch() const { return *inputSwitch_; }

protected:
    void Awake() override;
    // The per-frame gesture checks.
    void Update() override;
    void ProcessTouchPress(Platform::Ui::PointerEventData& pointerEvent, bool pressed,
                           bool released) override;
    void ProcessMousePress(Platform::Ui::MouseButtonEventData& data) override;

private:
    // True when the installed filter refuses a press on the object.
    bool Refused(const Platform::Ref<Platform::SceneObject>& object) const;
    // A release always ends its gesture: pointer-up and end-drag, but no click and no drop.
    void EndReleasedGestures();
    void EndGesture(Platform::Ui::PointerEventData& pointerEvent, Platform::Vector2 position);

    std::shared_ptr<InputSwitch> inputSwitch_ = std::make_shared<InputSwitch>();
    Platform::CancellationTokenSource ctSource_;
    Platform::CancellationTokenSource globalCTSource_;
    InputFilter filter_;
    KorvelInputGestures gestures_;
};

}  // namespace Korvel::Views::Engine
