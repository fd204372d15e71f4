#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/subscription.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "views/element_interfaces.h"
#include "views/view.h"

namespace Korvel::Views::Engine {

// Base of every element: a view whose id may be set at run time.
class Element : public View<>, public virtual IElement {
public:
    // Warns when the template had already chosen the id, then sets it in every case.
    void SetId(Platform::String id) override;

protected:
    Element() = default;
    Element(const Element&) = default;
};

// Turns a widget event into an asynchronous fan-out: every listener starts with (message, token)
// before any is awaited. A new event while the last run's listeners still run is refused with a
// warning, or, with AutoCancelOnPress, cancels them and starts a new run after one frame.
// Listener errors are logged, never thrown.
class InteractableElement : public Element, public virtual IInteractableElement {
public:
    // Serialised.
    bool AutoCancelOnPress = false;

    const std::vector<ElementListener>& Listeners() override;
    void AddListener(ElementListener listener) override;
    std::shared_ptr<Shared::ISubscription> CreateSubscription(ElementListener listener) override;
    void RemoveListener(const ElementListener& listener) override;
    // Forgets the running listeners and cancels the token they were given.
    void CancelOnGoingTasks() override;
    // Clears the listeners and the running tasks only: the object stays.
    void Dispose() override;

    const std::vector<Platform::Task<bool>>& OngoingTasks() const { return ongoingTasks_; }

    // A listener's place on the element; Enable adds it, Disable and Dispose remove it.
    class ButtonSubscription final : public Shared::ISubscription {
    public:
        ButtonSubscription(ViewRef<IInteractableElement> element, ElementListener listener)
            : InteractableElement(std::move(element)), Listener(std::move(listener)) {}
        void Enable() override;
        void Disable() override;
        void Toggle(bool enable) override { enable ? Enable() : Disable(); }
        void Dispose() override {
            Disable();
            disposed_ = true;
        }
        bool IsEnabled() const override { return enabled_ && static_cast<bool>(InteractableElement); }
        bool IsDisposed() const override { return disposed_; }

        // Held weakly: a subscription outliving its element does nothing.
        ViewRef<IInteractableElement> InteractableElement;
        ElementListener Listener;

    private:
        bool enabled_ = true;
        bool disposed_ = false;
    };

protected:
    InteractableElement();
    // Fresh sources and no listeners; the serialised flag is kept.
    InteractableElement(const InteractableElement& other);

    void OnCreated() override;
    virtual void OnAwake() {}
    // Hooks the widget's event.
    virtual void AssignInternalListener() = 0;

    Platform::CancellationToken CT() const { return globalCTSource_.Token(); }
    // Runs the listeners as described above; completes when the run has ended.
    Platform::Task<> InvokeListeners(Platform::String message);
    // The joint wait of Press and SelectOption: the running tasks under the element's token, then
    // true when every task still listed completed with true (an empty list gives true).
    Platform::Task<bool> AwaitOngoingTasks(Platform::String caller);

private:
    std::vector<ElementListener>& EnsureListeners();

    std::vector<Platform::Task<bool>> ongoingTasks_;
    Platform::CancellationTokenSource ctSource_;
    Platform::CancellationTokenSource globalCTSource_;
    std::optional<std::vector<ElementListener>> listeners_;
    // Counts runs, so a cancelled run that ends late leaves its successor's tasks alone.
    uint64_t runGeneration_ = 0;
};

}  // namespace Korvel::Views::Engine
