/*
 * Builds a game view in one coroutine: it settles the menus and the initial menu, checks them and
 * the animation speed, gets a UI root template, instantiates it and passes everything to
 * ConstructGameView. A bad menu list or speed is logged and replaced by defaults, while a missing
 * initial menu, template or root component throws. Subclasses change the outcome through the
 * virtual hooks, which CreateRun calls on the factory it was started from. The factory has to stay
 * alive until the returned task has finished.
 */
#include "meta/game_view_factory.h"

#include "content/engine_addressable_asset_service.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "meta/default_menus.h"
#include "meta/menu_prefab_components.h"
#include "views/game_environment.h"
#include "views/i_ui_root.h"
#include "views/ui_root.h"

namespace Korvel::Views::Engine {

namespace {
using Services::KorvelLoggerExtensions::LogError;
}

// The function-local static is created on the first call and then shared by every factory
// instance.
std::shared_ptr<Shared::IKorvelLogger> EngineGameViewFactory::Logger() {
    static const std::shared_ptr<Shared::IKorvelLogger> logger = Services::Engine::KorvelLogger::Create();
    return logger;
}

// Uses the dynamic type, so a derived factory appears under its own name in the error texts.
std::string EngineGameViewFactory::TypeName() const {
    return Platform::ShortTypeName(typeid(*this));
}

// CreateRun takes this list together with GetInitialMenu, so an override of one has to fit the
// other.
GameView::MenuFactories EngineGameViewFactory::CreateDefaultMenuControllerFactories() {
    return {std::make_shared<MetaGameMenuFactory>(), std::make_shared<CoreGameMenuFactory>()};
}

Platform::String EngineGameViewFactory::GetInitialMenu() {
    return "MetaGameMenuController";
}

std::shared_ptr<Services::Engine::IAssetService> EngineGameViewFactory::CreateAssetService() {
    return std::make_shared<Services::Engine::EngineAddressableAssetService>(
        Services::Engine::KorvelLogger::Create());
}

void EngineGameViewFactory::SetAnimationSpeed(float speed) {
    GlobalAnimationData.SetAnimationSpeed(speed);
}

std::shared_ptr<GameView> EngineGameViewFactory::ConstructGameView(
    std::shared_ptr<Services::GameEnvironment> environment, GameView::MenuFactories menus,
    Platform::String initialMenu, std::shared_ptr<Services::Engine::IAssetService> assets,
    ViewRef<IUIRoot> uiRoot, Platform::CancellationToken ct) {
    return GameView::Create<GameView>(std::move(environment), std::move(menus), std::move(initialMenu),
                                      std::move(assets), std::move(uiRoot), GlobalAnimationData,
                                      std::move(ct));
}

Platform::Task<std::shared_ptr<GameView>> EngineGameViewFactory::CreateGameView(
    std::shared_ptr<Services::GameEnvironment> gameEnvironment, Platform::CancellationToken ct) {
    return CreateRun(this, std::move(gameEnvironment), std::move(ct));
}

// Takes the environment and token by value so that the coroutine frame keeps them across the
// template load; self is a plain pointer and keeps nothing alive.
Platform::Task<std::shared_ptr<GameView>> EngineGameViewFactory::CreateRun(
    EngineGameViewFactory* self, std::shared_ptr<Services::GameEnvironment> environment,
    Platform::CancellationToken ct) {
    const std::string typeName = self->TypeName();
    const std::string asset = self->Name.IsNull() ? std::string() : self->Name.Value();
    GameView::MenuFactories menus;
    Platform::String initialMenu;
    if (self->UseDefaultMenus) {
        menus = self->CreateDefaultMenuControllerFactories();
        initialMenu = self->GetInitialMenu();
    } else if (!self->Menus || self->Menus->empty()) {
        // An empty message only silences the log line; the defaults are used either way.
        if (const std::string message = self->EmptyMenuListMessage(); !message.empty()) {
            LogError(Logger(), message, "CreateGameView");
        }
        menus = self->CreateDefaultMenuControllerFactories();
        initialMenu = self->GetInitialMenu();
    } else {
        bool hasNull = false;
        for (const auto& menu : *self->Menus) {
            hasNull = hasNull || !menu;
        }
        // One null entry discards the whole configured list and InitialMenu with it: three menus
        // with one null become the default list and GetInitialMenu.
        if (hasNull) {
            LogError(Logger(), self->NullMenuEntryMessage(), "CreateGameView");
            menus = self->CreateDefaultMenuControllerFactories();
            initialMenu = self->GetInitialMenu();
        } else {
            menus = *self->Menus;
            initialMenu = self->InitialMenu;
        }
    }
    if (initialMenu.IsNullOrEmpty()) {
        throw Platform::GeneralException(
            typeName + " in asset " + asset +
            " has no initial menu defined and therefore it cannot proceed. Please "
            "choose an initial menu to load");
    }
    // Repeats the check for all branches, because an overridden
    // CreateDefaultMenuControllerFactories can itself return an empty list or a null entry.
    bool usable = !menus.empty();
    for (const auto& menu : menus) {
        usable = usable && menu != nullptr;
    }
    if (!usable) {
        throw Platform::GeneralException(
            typeName + " in asset " + asset +
            " the available menus are incorrectly defined. Please configure menus "
            "correctly either through " +
            typeName + ".CreateDefaultMenuControllerFactories or using inspector window.");
    }
    // Written as a negated comparison so that NaN is caught too: 0, -2 and NaN become 1, while 0.5
    // stays. The value is corrected in the factory itself, since ConstructGameView reads it from
    // there.
    if (!(self->GlobalAnimationData.animationSpeed > 0)) {
        LogError(Logger(),
                 typeName + " in asset " + asset + " has animation speed equal or less than 0. Setting to 1.",
                 "CreateGameView");
        self->GlobalAnimationData.animationSpeed = 1;
    }
    RegisterMenuPrefabComponents();
    std::shared_ptr<Services::Engine::IAssetService> assets = self->CreateAssetService();
    std::shared_ptr<Platform::SceneObject> rootTemplate = self->UIRootTemplate;
    // The coroutine awaits only on this path; a template set directly skips the load.
    if (!rootTemplate) {
        rootTemplate = co_await assets->LoadViewAsset<Platform::SceneObject>(self->UIRootTemplateKey, ct);
    }
    const std::string templateName = rootTemplate ? rootTemplate->Name() : self->UIRootTemplateKey.Value();
    if (!rootTemplate) {
        throw Platform::NullReferenceException(templateName + " missing IUIRoot Component");
    }
    // The root's elements link their tokens when they wake, so the new token goes out first.
    GameView::PublishViewCancellationToken(ct);
    Platform::Ref<Platform::SceneObject> instance = Platform::SceneObject::Instantiate(*rootTemplate);
    ViewRef<IUIRoot> uiRoot = GetComponentAs<IUIRoot>(*instance);
    if (!uiRoot) {
        throw Platform::NullReferenceException(templateName + " missing IUIRoot Component");
    }
    // Passes the environment without moving it, as the call below still needs it.
    uiRoot->Initialize(environment);
    co_return self->ConstructGameView(std::move(environment), std::move(menus), std::move(initialMenu),
                                      std::move(assets), std::move(uiRoot), ct);
}

}  // namespace Korvel::Views::Engine
