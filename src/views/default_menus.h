#pragma once

#include <memory>

#include "platform/engine/object.h"
#include "views/menu_controller.h"
#include "views/ui_elements.h"
#include "views/view_kinds.h"

namespace Korvel::Views::Engine {

// The framework's default pair of menus: the meta menu and the core game menu, each with one
// button that asks for the other.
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

    Platform::Ref<ButtonElement> BackToMenuButtonField;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(BackToMenuButtonField);
    }
};

class IMetaGameMenu : public virtual IMenu {
public:
    virtual ViewRef<IButtonElement> PlayButton() = 0;
    // The side-by-side meta windows and the button that slides to the merge board; a menu without
    // them has no windows.
    virtual Platform::Ref<Platform::RectTransform> WindowParent() { return {}; }
    virtual ViewRef<IButtonElement> BoardButton() { return {}; }
};

class MetaGameMenu final : public Platform::ComponentOf<MetaGameMenu, Menu<MetaGameMenu>>,
                           public virtual IMetaGameMenu {
public:
    ViewRef<IButtonElement> PlayButton() override { return ViewRef<IButtonElement>(PlayButtonField); }
    Platform::Ref<Platform::RectTransform> WindowParent() override { return WindowParentField; }
    ViewRef<IButtonElement> BoardButton() override { return ViewRef<IButtonElement>(BoardButtonField); }

    Platform::Ref<ButtonElement> PlayButtonField;
    Platform::Ref<Platform::RectTransform> WindowParentField;
    Platform::Ref<ButtonElement> BoardButtonField;

    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(PlayButtonField);
        visitor.Visit(WindowParentField);
        visitor.Visit(BoardButtonField);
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

class MetaGameMenuController : public MenuController<IMetaGameMenu> {
public:
    MetaGameMenuController(std::shared_ptr<ViewControllerDependencies> dependencies,
                           std::shared_ptr<Services::Engine::ITransform> viewParent)
        : MenuController(std::move(dependencies), std::move(viewParent)) {}

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    // The merge window, one window width to the right, when the menu has a window parent.
    ViewControllerList CreateSubViewControllers() override;
    // The play button: asks for the core game menu.
    Platform::Task<bool> LoadCoreGame(Platform::String id, Platform::CancellationToken ct);
    // The board button: slides the windows so that the merge window is on screen.
    Platform::Task<bool> ShowBoard(Platform::String id, Platform::CancellationToken ct);
};

class CoreGameMenuFactory final : public MenuControllerFactory<CoreGameMenuController> {
public:
    std::shared_ptr<IMenuController> Create(
        std::shared_ptr<ViewControllerDependencies> dependencies,
        std::shared_ptr<Services::Engine::ITransform> transform) override {
        return std::make_shared<CoreGameMenuController>(std::move(dependencies), std::move(transform));
    }
};

class MetaGameMenuFactory final : public MenuControllerFactory<MetaGameMenuController> {
public:
    std::shared_ptr<IMenuController> Create(
        std::shared_ptr<ViewControllerDependencies> dependencies,
        std::shared_ptr<Services::Engine::ITransform> transform) override {
        return std::make_shared<MetaGameMenuController>(std::move(dependencies), std::move(transform));
    }
};

}  // namespace Korvel::Views::Engine
