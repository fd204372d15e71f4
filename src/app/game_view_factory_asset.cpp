/*
 * Gives a game instance its asset service and its game view. The inner view factory is made and
 * set up on the first request, then kept for later ones. CreateGameView hands that factory and the
 * environment to a static coroutine, which awaits the framework's view and wraps it together with
 * the active UI root.
 */
#include "app/game_view_factory_asset.h"

#include "app/engine_game_instance_view.h"
#include "content/engine_addressable_asset_service.h"
#include "foundation/korvel_logger.h"
#include "meta/game_view_factory.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

std::shared_ptr<Engine::IAssetService> EngineGameViewFactoryAsset::CreateAssetService() {
    return std::make_shared<Engine::EngineAddressableAssetService>(Engine::KorvelLogger::Create());
}

Platform::Task<std::shared_ptr<IGameInstanceView>> EngineGameViewFactoryAsset::CreateGameView(
    std::shared_ptr<KorvelGameEnvironment> environment, Platform::CancellationToken ct) {
    return CreateRun(ViewFactory(), std::move(environment), std::move(ct));
}

std::shared_ptr<Views::Engine::EngineGameViewFactory> EngineGameViewFactoryAsset::ViewFactory() {
    // InitialMenu is copied over only here, when the factory is made; changing the field after the
    // first CreateGameView call has no effect on it.
    if (!viewFactory_) {
        viewFactory_ = MakeViewFactory();
        viewFactory_->Name = Platform::String(TypeName());
        viewFactory_->InitialMenu = InitialMenu;
        viewFactory_->SetAnimationSpeed(1);
    }
    return viewFactory_;
}

std::shared_ptr<Views::Engine::EngineGameViewFactory> EngineGameViewFactoryAsset::MakeViewFactory() const {
    return std::make_shared<Views::Engine::EngineGameViewFactory>();
}

Platform::Task<std::shared_ptr<IGameInstanceView>> EngineGameViewFactoryAsset::CreateRun(
    std::shared_ptr<Views::Engine::EngineGameViewFactory> factory, std::shared_ptr<KorvelGameEnvironment> environment,
    Platform::CancellationToken ct) {
    std::shared_ptr<Views::Engine::GameView> view = co_await factory->CreateGameView(std::move(environment), ct);
    // The UI root comes from a static accessor and not from the view, so it is read after the
    // awaited creation has finished.
    co_return std::make_shared<EngineGameInstanceView>(view, Views::Engine::GameView::ActiveUIRoot());
}

}  // namespace Korvel::Services

KORVEL_DEFINE_TYPE(Korvel::Services::EngineGameViewFactoryAsset, "Korvel.Services.EngineGameViewFactoryAsset",
            "Korvel.Services") {
    type.Base<Platform::ScriptableObject>()
        .Field("InitialMenu", &Self::InitialMenu)
        .Field("InitialMenuTemplate", &Self::InitialMenuTemplate);
}

KORVEL_SCRIPTABLE(Korvel::Services::EngineGameViewFactoryAsset);
