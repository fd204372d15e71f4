/*
 * Declares the core game menu as an interface, a component and a controller, with a factory for
 * the controller. The component holds the button reference and hands it out through ICoreGameMenu,
 * so the controller works on the interface and not on the component. Once instantiated, the
 * controller listens to that button and changes back to the meta menu on a press.
 */
#pragma once

#include <memory>

#include "meta/default_meta_menu.h"
#include "platform/engine/object.h"
#include "views/menu_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The framework's core game menu: one button back to the default meta menu, whose trophy road
// leads here.
class ICoreGameMenu : public virtual IMenu {
public:
    virtual ViewRef<IButtonElement> BackToMenuButton() = 0;
};

class CoreGameMenu final : public Platform::ComponentOf<CoreGameMenu, Menu<CoreGameMenu>>,
                           public virtual ICoreGameMenu {
public:
    ViewRef<IButtonElement> BackToMenuButton() override {
        return ViewRef<IButtonElement>(BackToMenuButtonField);
    }

    // Has to be set before the controller instantiates, as the listener is added through it.
    Platform::Ref<ButtonElement> BackToMenuButtonField;

    // Shows the visitor the reference this class adds; a new reference field belongs here as well.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(BackToMenuButtonField);
    }
};

class CoreGameMenuController : public MenuController<ICoreGameMenu> {
public:
    CoreGameMenuController(std::shared_ptr<ViewControllerDependencies> dependencies,
                           std::shared_ptr<Services::Engine::ITransform> viewParent)
        : MenuController(std::move(dependencies), std::move(viewParent)) {}

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    // The back button: asks for the meta menu.
    Platform::Task<bool> LoadMainMenu(Platform::String id, Platform::CancellationToken ct);
};

class CoreGameMenuFactory final : public MenuControllerFactory<CoreGameMenuController> {
public:
    std::shared_ptr<IMenuController> Create(
        std::shared_ptr<ViewControllerDependencies> dependencies,
        std::shared_ptr<Services::Engine::ITransform> transform) override {
        return std::make_shared<CoreGameMenuController>(std::move(dependencies), std::move(transform));
    }
};

}  // namespace Korvel::Views::Engine
