#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/account_models.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "views/game_view.h"

namespace Korvel::Services {
class GameEnvironment;
namespace Engine {
class IAssetService;
}
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {

// Turns a game environment into a running game view; the game instance calls it.
class GameViewFactory {
public:
    static constexpr const char* MenuPrefix = "Game Views/";

    virtual ~GameViewFactory() = default;
    // Completes at once with a game view whose UI root is instantiated and initialised.
    virtual Platform::Task<std::shared_ptr<GameView>> CreateGameView(
        std::shared_ptr<Services::GameEnvironment> gameEnvironment, Platform::CancellationToken ct) = 0;
    // A new asset service on every call; the environment's services and the views get one each.
    virtual std::shared_ptr<Services::Engine::IAssetService> CreateAssetService() = 0;
    // A speed of 0 or less is stored as 1.
    virtual void SetAnimationSpeed(float speed) = 0;
};

// The framework's view factory: the configured menus, or the default meta and core game menus.
class EngineGameViewFactory : public GameViewFactory {
public:
    // The asset's name, used in its error texts.
    Platform::String Name = "EngineGameViewFactory";
    // The UI root's template; when none is set, the template of UIRootTemplateKey is loaded through
    // the view asset service.
    std::shared_ptr<Platform::SceneObject> UIRootTemplate;
    Platform::String UIRootTemplateKey = "UIRoot";
    Models::GlobalAnimationData GlobalAnimationData;
    Platform::String InitialMenu;
    bool UseDefaultMenus = true;
    // Absent and empty are both a misconfiguration when UseDefaultMenus is off.
    std::optional<GameView::MenuFactories> Menus;

    Platform::Task<std::shared_ptr<GameView>> CreateGameView(
        std::shared_ptr<Services::GameEnvironment> gameEnvironment, Platform::CancellationToken ct) override;
    std::shared_ptr<Services::Engine::IAssetService> CreateAssetService() override;
    void SetAnimationSpeed(float speed) override;

    static std::shared_ptr<Shared::IKorvelLogger> Logger();

protected:
    virtual GameView::MenuFactories CreateDefaultMenuControllerFactories();
    virtual Platform::String GetInitialMenu();
    // The error line of a missing or empty menu list; a game that treats that list as "use the
    // defaults" logs nothing (empty).
    virtual std::string EmptyMenuListMessage() const {
        return "Menu list is null or empty while UseDefaultMenus is off. Creating default menu list.";
    }
    virtual std::string NullMenuEntryMessage() const {
        return "Menu list contains null elements while UseDefaultMenus is off. Please remove them. Creating "
               "default menu list";
    }
    // The game view itself; a game's factory builds its own kind here.
    virtual std::shared_ptr<GameView> ConstructGameView(
        std::shared_ptr<Services::GameEnvironment> environment, GameView::MenuFactories menus,
        Platform::String initialMenu, std::shared_ptr<Services::Engine::IAssetService> assets,
        ViewRef<IUIRoot> uiRoot, Platform::CancellationToken ct);

private:
    static Platform::Task<std::shared_ptr<GameView>> CreateRun(
        EngineGameViewFactory* self, std::shared_ptr<Services::GameEnvironment> environment,
        Platform::CancellationToken ct);
    std::string TypeName() const;
};

}  // namespace Korvel::Views::Engine
