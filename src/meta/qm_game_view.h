#pragma once

#include <memory>
#include <string>

#include "meta/game_view_factory.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "views/game_view.h"

namespace Korvel::Views::Engine {

// The framework's game view with the game's service bundle.
class QmGameView final : public GameView {
public:
    using GameView::GameView;

protected:
    // Resolves the framework's services and the game's progression services, in the bundle's order.
    std::shared_ptr<ViewControllerDependencies> CreateViewControllerDependencies(
        std::shared_ptr<Services::GameEnvironment> environment, std::shared_ptr<Services::Engine::IAssetService> assets,
        ViewRef<IUIRoot> uiRoot) override;
};

// The game's view factory: its one menu is the meta menu.
class QmEngineGameViewFactory : public EngineGameViewFactory {
public:
    static constexpr const char* InitialMenuName = "QmMetaGameMenuController";

    QmEngineGameViewFactory() { Name = "QmEngineGameViewFactory"; }

    // Handed to the meta menus the default list makes.
    std::shared_ptr<IQmMetaMenuTutorial> Tutorial;

protected:
    GameView::MenuFactories CreateDefaultMenuControllerFactories() override;
    Platform::String GetInitialMenu() override { return InitialMenuName; }
    // An empty list simply means the defaults.
    std::string EmptyMenuListMessage() const override { return ""; }
    std::string NullMenuEntryMessage() const override {
        return "Menu list contains null elements. Please remove them. Creating default menu list";
    }
    std::shared_ptr<GameView> ConstructGameView(std::shared_ptr<Services::GameEnvironment> environment,
                                                GameView::MenuFactories menus, Platform::String initialMenu,
                                                std::shared_ptr<Services::Engine::IAssetService> assets,
                                                ViewRef<IUIRoot> uiRoot, Platform::CancellationToken ct) override;
};

}  // namespace Korvel::Views::Engine
