#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/account_models.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/dictionary.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "views/view_ref.h"

namespace Korvel::Services {
class GameEnvironment;
namespace Engine {
class IAssetService;
}
}  // namespace Korvel::Services

namespace Korvel::Shared {
class IKorvelLogger;
}

namespace Korvel::Views {
class IMenuController;
class IMenuControllerFactory;
class ViewControllerDependencies;
}  // namespace Korvel::Views

namespace Korvel::Views::Engine {

class IUIRoot;

// The view side of one game instance: every menu controller, the active menu, the shared service
// bundle and the menu loop; it fronts the UI root for the start-up screens. Build it through
// Create. Its operations keep the game view alive while they run.
class GameView : public std::enable_shared_from_this<GameView> {
public:
    using MenuFactories = std::vector<std::shared_ptr<IMenuControllerFactory>>;

    // Builds a TGameView (GameView or a game's own, which may override
    // CreateViewControllerDependencies) and then its bundle and menus. A second controller of the
    // same type throws ArgumentException.
    template <typename TGameView = GameView>
    static std::shared_ptr<TGameView> Create(std::shared_ptr<Services::GameEnvironment> environment,
                                             MenuFactories menuControllerFactories,
                                             Platform::String initialMenu,
                                             std::shared_ptr<Services::Engine::IAssetService> assetService,
                                             ViewRef<IUIRoot> uiRoot,
                                             Models::GlobalAnimationData globalAnimationData,
                                             Platform::CancellationToken ct) {
        auto view = std::make_shared<TGameView>(std::move(initialMenu), std::move(assetService),
                                                std::move(uiRoot), globalAnimationData, std::move(ct));
        view->Construct(std::move(environment), menuControllerFactories);
        return view;
    }

    // Steps of construction that need no virtual call; use Create.
    GameView(Platform::String initialMenu, std::shared_ptr<Services::Engine::IAssetService> assetService,
             ViewRef<IUIRoot> uiRoot, Models::GlobalAnimationData globalAnimationData,
             Platform::CancellationToken ct);
    virtual ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    virtual Platform::Task<bool> AnimateSplashScreen();
    virtual Platform::Task<bool> ShowLoadingScreen();
    virtual Platform::Task<> ShowAndWaitPrivacyPolicy();
    // Loads the initial menu. False when it cannot be loaded, on an error and on cancellation.
    virtual Platform::Task<bool> Initialize();
    // The menu loop; ends only by an error (false) or cancellation (true).
    virtual Platform::Task<bool> Run();
    virtual Platform::Task<> Reset(Platform::CancellationToken ct);
    Platform::Task<> NavigateToMenu(Platform::String menuId);

    Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct);
    Platform::Task<bool> AcceptPrivacyPolicy(Platform::CancellationToken ct);
    void UpdateLoadingProgress(float progress);
    // There is no debug window in this game: false, and the task awaited under the token.
    Platform::Task<bool> TryLoadDebugMenu(Platform::CancellationToken ct);
    Platform::Task<> TryEnableDebugWindowWhileWaiting(Platform::Task<> awaitedTask,
                                                      Platform::CancellationToken ct);
    Platform::Task<bool> TryEnableDebugWindowWhileWaiting(Platform::Task<bool> awaitedTask,
                                                          Platform::CancellationToken ct);
    // Disposes the UI root, unloads the active menu and releases unused assets.
    void Dispose();

    template <typename TViewController>
    std::shared_ptr<TViewController> GetMenuController() const {
        const std::string name = Platform::ShortTypeName(typeid(TViewController));
        auto found = AllMenus.find(name);
        if (found == AllMenus.end()) {
            throw Platform::NullReferenceException(name + " not found in AllMenus");
        }
        auto typed = std::dynamic_pointer_cast<TViewController>(found->second);
        if (!typed) {
            throw Platform::InvalidCastException();
        }
        return typed;
    }

    std::shared_ptr<IMenuController> ActiveMenu;
    const Platform::Dictionary<std::string, std::shared_ptr<IMenuController>>& GetAllMenus() const {
        return AllMenus;
    }
    std::shared_ptr<ViewControllerDependencies> GetViewControllerDependencies() const {
        return ViewControllerDependenciesField;
    }
    Platform::CancellationToken CT() const { return ct_; }

    // Process-wide view state: the token and UI root of the most recently constructed game view,
    // through which components created inside its templates find them. Nothing clears them when a
    // game view is disposed.
    // The empty token (never cancelled) until a game view has published one.
    static Platform::CancellationToken ViewCancellationToken() { return State().Token; }
    // None until a game view has been constructed; reads as none once that root has been freed.
    static ViewRef<IUIRoot> ActiveUIRoot() { return State().UIRoot; }

    // Publishes the token of the game view about to be built. The view factory calls it before it
    // instantiates the UI root's template, so that the root's components wake linked to the new
    // token rather than the previous game view's cancelled one; the constructor publishes it again.
    static void PublishViewCancellationToken(Platform::CancellationToken token) {
        State().Token = std::move(token);
    }
    // Written by the game view's constructor.
    static void PublishActiveUIRoot(ViewRef<IUIRoot> uiRoot) { State().UIRoot = std::move(uiRoot); }

    // Back to the state before any game view, for tests and a process that starts over.
    static void ResetViewState() { State() = {}; }

protected:
    virtual std::shared_ptr<ViewControllerDependencies> CreateViewControllerDependencies(
        std::shared_ptr<Services::GameEnvironment> environment,
        std::shared_ptr<Services::Engine::IAssetService> assets, ViewRef<IUIRoot> uiRoot);

    std::shared_ptr<Services::Engine::IAssetService> AssetService;
    Models::GlobalAnimationData GlobalAnimationData;
    Platform::String InitialMenu;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    ViewRef<IUIRoot> UIRoot;
    Platform::Dictionary<std::string, std::shared_ptr<IMenuController>> AllMenus;
    std::shared_ptr<ViewControllerDependencies> ViewControllerDependenciesField;

private:
    struct ViewState {
        Platform::CancellationToken Token;
        ViewRef<IUIRoot> UIRoot;
    };
    static ViewState& State() {
        static ViewState state;
        return state;
    }

    void Construct(std::shared_ptr<Services::GameEnvironment> environment, const MenuFactories& factories);
    // Reports reach UpdateLoadingProgress at the next frame, in report order.
    void ReportProgress(float progress);
    static Platform::Task<> TransitionToMenu(std::shared_ptr<GameView> self,
                                             std::shared_ptr<IMenuController> newMenu);
    static Platform::Task<bool> InitializeRun(std::shared_ptr<GameView> self);
    static Platform::Task<bool> RunLoop(std::shared_ptr<GameView> self);
    static Platform::Task<> ResetRun(std::shared_ptr<GameView> self, Platform::CancellationToken ct);
    static Platform::Task<> NavigateRun(std::shared_ptr<GameView> self, Platform::String menuId);
    static Platform::Task<> PrivacyRun(std::shared_ptr<GameView> self);

    Platform::CancellationToken ct_;
};

// The cancellation source of a component that wakes now: linked to `own` and to the published view
// token when one is set, else to `own` alone, so cancelling `own` always reaches the holders. A
// view token that is already cancelled (the previous game view's, after a reset) is not linked to,
// so the component does not start out cancelled.
Platform::CancellationTokenSource CreateViewLinkedSource(const Platform::CancellationTokenSource& own);

}  // namespace Korvel::Views::Engine
