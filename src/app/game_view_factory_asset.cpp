#include "app/game_view_factory_asset.h"

#include "content/engine_addressable_asset_service.h"
#include "foundation/korvel_logger.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

std::shared_ptr<Engine::IAssetService> EngineGameViewFactoryAsset::CreateAssetService() {
    return std::make_shared<Engine::EngineAddressableAssetService>(Engine::KorvelLogger::Create());
}

Platform::Task<std::shared_ptr<IGameInstanceView>> EngineGameViewFactoryAsset::CreateGameView(
    std::shared_ptr<KorvelGameEnvironment> environment, Platform::CancellationToken ct) {
    (void)environment;
    (void)ct;
    throw Platform::NotSupportedException("The game view is not part of this build yet: start headless");
    co_return nullptr;
}

}  // namespace Korvel::Services
