#pragma once

#include <memory>
#include <string>

#include "app/game_instance.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Views::Engine {
class EngineGameViewFactory;
}

namespace Korvel::Services {

// The view factory asset the start scene names: the asset service of each game instance and the
// game view with its initial menu.
class EngineGameViewFactoryAsset : public Platform::ScriptableObject, public IGameInstanceViewFactory {
public:
    // The menu controller the menu loop starts with.
    Platform::String InitialMenu = "MetaGameMenuController";
    // The content key of that menu's template.
    Platform::String InitialMenuTemplate = "IMetaGameMenu";

    std::string TypeName() const override { return "EngineGameViewFactory"; }
    // A new addressable asset service on every call.
    std::shared_ptr<Engine::IAssetService> CreateAssetService() override;
    // The framework's engine view factory builds the UI root and the game view with the default menus.
    Platform::Task<std::shared_ptr<IGameInstanceView>> CreateGameView(
        std::shared_ptr<KorvelGameEnvironment> environment, Platform::CancellationToken ct) override;

protected:
    // The view factory the asset configures; a game's asset makes its own kind.
    virtual std::shared_ptr<Views::Engine::EngineGameViewFactory> MakeViewFactory() const;

private:
    std::shared_ptr<Views::Engine::EngineGameViewFactory> ViewFactory();
    static Platform::Task<std::shared_ptr<IGameInstanceView>> CreateRun(
        std::shared_ptr<Views::Engine::EngineGameViewFactory> factory,
        std::shared_ptr<KorvelGameEnvironment> environment, Platform::CancellationToken ct);

    std::shared_ptr<Views::Engine::EngineGameViewFactory> viewFactory_;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::EngineGameViewFactoryAsset);
