#include "app/qm_game_view_factory_asset.h"

#include "meta/qm_meta_ftue_screens.h"

namespace Korvel::Services {

std::shared_ptr<Views::Engine::EngineGameViewFactory> QmEngineGameViewFactoryAsset::MakeViewFactory() const {
    auto factory = std::make_shared<Views::Engine::QmEngineGameViewFactory>();
    // A new player's first show of the meta menu plays the tutorial.
    factory->Tutorial = std::make_shared<Views::Engine::QmMetaMenuFtue>();
    return factory;
}

}  // namespace Korvel::Services

KORVEL_DEFINE_TYPE(Korvel::Services::QmEngineGameViewFactoryAsset, "Korvel.Services.QmEngineGameViewFactoryAsset",
                   "Korvel.Services") {
    type.Base<Korvel::Services::EngineGameViewFactoryAsset>();
}

KORVEL_SCRIPTABLE(Korvel::Services::QmEngineGameViewFactoryAsset);
