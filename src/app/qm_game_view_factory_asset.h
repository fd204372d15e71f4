/*
 * Names the menu the game opens with and supplies, through MakeViewFactory, the factory for its
 * views.
 */
#pragma once

#include <memory>
#include <string>

#include "app/game_view_factory_asset.h"
#include "meta/qm_game_view.h"

namespace Korvel::Services {

// The start scene's view factory asset of the game.
class QmEngineGameViewFactoryAsset final : public EngineGameViewFactoryAsset {
public:
    QmEngineGameViewFactoryAsset() {
        // Both members are inherited, so they are assigned in the body; a member initialiser list
        // cannot name them.
        InitialMenu = Views::Engine::QmEngineGameViewFactory::InitialMenuName;
        InitialMenuTemplate = "IQmMetaGameMenu";
    }
    std::string TypeName() const override { return "QmEngineGameViewFactory"; }

protected:
    std::shared_ptr<Views::Engine::EngineGameViewFactory> MakeViewFactory() const override;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::QmEngineGameViewFactoryAsset);
