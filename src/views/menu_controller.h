#pragma once

#include <memory>
#include <typeinfo>

#include "views/i_korvel_input_module.h"
#include "views/view_controller.h"

namespace Korvel::Views {

// A whole-screen menu: its controller asks the game view for another menu by controller type.
class IMenuController : public virtual IViewController {
public:
    // Completes with the controller type of the first menu requested since the view was made.
    virtual Platform::Task<const std::type_info*> WaitForMenuChangeRequest(
        Platform::CancellationToken ct) = 0;
    // A fresh request source, so the next wait waits again: the game view calls it when it could
    // not follow a request.
    virtual void RenewMenuChangeRequest() = 0;
};

// Id = the short name of TView; the view is instantiated under the given parent on Load.
template <typename TView>
class MenuController : public ViewController<TView>, public virtual IMenuController {
public:
    ~MenuController() override { RemoveDebugListener(); }

    Platform::Task<const std::type_info*> WaitForMenuChangeRequest(Platform::CancellationToken) final {
        return request_.GetTask();
    }
    void RenewMenuChangeRequest() final { request_ = {}; }

protected:
    MenuController(std::shared_ptr<ViewControllerDependencies> dependencies,
                   std::shared_ptr<Services::Engine::ITransform> viewParent)
        : ViewController<TView>(std::move(dependencies), Platform::String(Detail::ShortName(typeid(TView))),
                                std::move(viewParent)) {}

    Platform::Task<bool> OnInstantiate(Platform::CancellationToken) override {
        request_ = {};
        if (auto input = InputModule()) {
            input->AddDebugButtonListener(DebugDelegate());
        }
        return Platform::FromResult(true);
    }
    void OnUnload() override { RemoveDebugListener(); }

    // A source completed already keeps its first request.
    void ChangeMenu(const std::type_info& targetMenuType) { request_.TrySetResult(&targetMenuType); }
    template <typename TMenuController>
    void ChangeMenu() {
        ChangeMenu(typeid(TMenuController));
    }

    // No debug window exists in this game, so the debug gesture opens nothing.
    Platform::Task<> OpenDebugWindowAndWaitForHide(Platform::CancellationToken) {
        return Platform::CompletedTask();
    }

private:
    void RemoveDebugListener() {
        if (auto input = InputModule()) {
            input->RemoveDebugButtonListener(DebugDelegate());
        }
    }
    ViewRef<Engine::IKorvelInputModule> InputModule() const {
        auto root = this->UIRoot();
        return root ? root->InputModule() : ViewRef<Engine::IKorvelInputModule>();
    }
    Engine::DebugButtonHandler DebugDelegate() {
        return Engine::DebugButtonHandler::Bind(this, &MenuController::OpenDebugWindowAndWaitForHide);
    }

    Platform::TaskCompletionSource<const std::type_info*> request_;
};

// Makes one kind of menu controller from the view factory's list.
class IMenuControllerFactory {
public:
    virtual ~IMenuControllerFactory() = default;
    virtual std::shared_ptr<IMenuController> Create(
        std::shared_ptr<ViewControllerDependencies> dependencies,
        std::shared_ptr<Services::Engine::ITransform> transform) = 0;
    virtual const std::type_info& GetControllerType() const = 0;
};

template <typename T>
class MenuControllerFactory : public IMenuControllerFactory {
public:
    const std::type_info& GetControllerType() const final { return typeid(T); }
};

}  // namespace Korvel::Views
