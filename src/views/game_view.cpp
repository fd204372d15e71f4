/*
 * Drives the game's menus from start-up to disposal. Construct fills AllMenus, Initialize loads
 * the initial menu and makes it active, and Run shows it and then loops, turning each menu change
 * request into a transition, so the three have to be called in that order. Reset and
 * NavigateToMenu can change menus from outside the loop; they share TransitionToMenu with it, and
 * the loop notices through ActiveMenu, the state they have in common. The view's own token, ct_,
 * runs through loading, showing and transitions, and its cancellation is what makes Run answer
 * true.
 */
#include "views/game_view.h"

#include "backend/i_inventory_service.h"
#include "board/i_merge_service.h"
#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "foundation/task_extension.h"
#include "monetization/analytics_event.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "monetization/i_notification_service.h"
#include "platform/engine/tween_settings.h"
#include "platform/runtime/frame_scheduler.h"
#include "views/game_environment.h"
#include "views/i_ui_root.h"
#include "views/menu_controller.h"
#include "views/sound_service.h"
#include "views/view_controller_dependencies.h"

namespace Korvel::Views::Engine {

namespace {

using Services::KorvelLoggerExtensions::LogError;
using Services::KorvelLoggerExtensions::LogLoadTime;
using Services::KorvelLoggerExtensions::LogPrettifiedException;
using Services::KorvelLoggerExtensions::LogStartLoad;
using Services::KorvelLoggerExtensions::LogWarning;
using Shared::TaskExtension::WithCancel;

// A service the environment may not have (adverts and notifications have no subsystem here yet).
template <typename T>
std::shared_ptr<T> ResolveOptional(Services::GameEnvironment& environment) {
    // Only platform exceptions turn into null, so whoever uses a service resolved this way has to
    // check for null first.
    try {
        return environment.Resolve<T>();
    } catch (const Platform::Exception&) {
        return nullptr;
    }
}

std::string CallerFullName(const GameView& view, const std::string& caller) {
    return Shared::SharedExtensions::GetCallerFullName(view, caller);
}

// Logs an error ending a game-view operation. A cancellation writes nothing.
void LogFailure(const GameView& view, const std::shared_ptr<Shared::IKorvelLogger>& logger,
                const std::string& caller, const std::exception_ptr& error) {
    // Rethrowing lets the handlers sort the stored error by type. The cancellation handler must
    // stay first, because the next one would catch cancellations too and log them. The pointer
    // must hold an exception.
    try {
        std::rethrow_exception(error);
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& exception) {
        LogPrettifiedException(logger, CallerFullName(view, caller), exception, caller);
    } catch (const std::exception& exception) {
        LogError(logger, CallerFullName(view, caller) + " " + exception.what(), caller);
    }
}

}  // namespace

GameView::GameView(Platform::String initialMenu,
                   std::shared_ptr<Services::Engine::IAssetService> assetService, ViewRef<IUIRoot> uiRoot,
                   Models::GlobalAnimationData globalAnimationData, Platform::CancellationToken ct)
    : Logger(Services::Engine::KorvelLogger::Create()) {
    // The token is published before it is moved into ct_, and the root is copied into the field
    // before the parameter is moved on; swapping either pair would hand over a moved-from value.
    PublishViewCancellationToken(ct);
    InitialMenu = std::move(initialMenu);
    ct_ = std::move(ct);
    UIRoot = uiRoot;
    PublishActiveUIRoot(std::move(uiRoot));
    GlobalAnimationData = globalAnimationData;
    AssetService = std::move(assetService);
}

GameView::~GameView() = default;

void GameView::Construct(std::shared_ptr<Services::GameEnvironment> environment,
                         const MenuFactories& factories) {
    // Built before the loop because every factory receives the same dependencies object.
    ViewControllerDependenciesField =
        CreateViewControllerDependencies(std::move(environment), AssetService, UIRoot);
    for (const auto& factory : factories) {
        std::shared_ptr<IMenuController> controller =
            factory->Create(ViewControllerDependenciesField, UIRoot ? UIRoot->ScreenParent() : nullptr);
        // The key is the short name of the controller's concrete type. InitialMenu, the ids given
        // to NavigateToMenu and the types requested in RunLoop are all looked up by it, so
        // renaming a controller class changes the id that finds it.
        const std::string name = Platform::ShortTypeName(typeid(*controller));
        // try_emplace keeps the first entry, so two controllers with the same short type name stop
        // construction here instead of one silently hiding the other.
        if (!AllMenus.try_emplace(name, controller).second) {
            throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                              name);
        }
    }
    Platform::TweenSettings::SetGlobalTimeScale(GlobalAnimationData.AnimationSpeed());
}

std::shared_ptr<ViewControllerDependencies> GameView::CreateViewControllerDependencies(
    std::shared_ptr<Services::GameEnvironment> environment,
    std::shared_ptr<Services::Engine::IAssetService> assets, ViewRef<IUIRoot> uiRoot) {
    // An exception from any plain Resolve leaves this method and ends Construct before a menu is
    // created. Adverts and notifications go through ResolveOptional and may be null in the result.
    auto database = environment->Resolve<Shared::ISynchronousDatabase>();
    auto logger = environment->Resolve<Shared::IKorvelLogger>();
    auto analytics = environment->Resolve<Services::IAnalyticsAggregationService>();
    auto inventory = environment->Resolve<Services::IInventoryService>();
    auto localization = environment->Resolve<RichTextLocalizationService>();
    auto merge = environment->Resolve<Services::IMergeService>();
    auto saving = environment->Resolve<Services::ISavingService>();
    auto ads = ResolveOptional<Services::IAdService>(*environment);
    auto sound = environment->Resolve<Services::ISoundService>();
    auto notifications = ResolveOptional<Services::INotificationService>(*environment);
    return std::make_shared<ViewControllerDependencies>(std::move(assets), database, logger, analytics,
                                                        std::move(uiRoot), inventory, localization, merge,
                                                        saving, ads, sound, notifications);
}

void GameView::ReportProgress(float progress) {
    // The update is posted, not made inside this call. The weak pointer keeps a queued update from
    // prolonging the view's life: if the view is gone by then, the callback does nothing.
    Platform::FrameScheduler::Current().Post([weak = weak_from_this(), progress] {
        if (auto self = weak.lock()) {
            self->UpdateLoadingProgress(progress);
        }
    });
}

void GameView::UpdateLoadingProgress(float progress) {
    if (UIRoot) {
        UIRoot->UpdateLoadingProgress(progress, ct_, true);
    }
}

Platform::Task<bool> GameView::Initialize() {
    // The coroutine takes the shared pointer as a parameter, so its frame keeps the view alive
    // until the run ends. This requires the view to be owned by a shared pointer already; Run,
    // Reset, NavigateToMenu and the privacy policy step work the same way.
    return InitializeRun(shared_from_this());
}

Platform::Task<bool> GameView::InitializeRun(std::shared_ptr<GameView> self) {
    const Platform::DateTime start = LogStartLoad(self->Logger, "Initialize");
    std::exception_ptr failure;
    try {
        // An unknown initial menu throws inside the try, so the caller sees a logged error and
        // false, not an exception.
        auto found = self->AllMenus.find(self->InitialMenu.Value());
        if (found == self->AllMenus.end()) {
            throw Platform::KeyNotFoundException("The given key '" + self->InitialMenu.Value() +
                                                 "' was not present in the dictionary.");
        }
        std::shared_ptr<IMenuController> menu = found->second;
        const bool loaded =
            co_await WithCancel(menu->Load(self->ct_), self->ct_, Platform::String("Initialize"));
        if (!loaded) {
            LogError(self->Logger,
                     "Unable to Initialize GameView because initial menu " + self->InitialMenu.Value() +
                         " failed to load",
                     "Initialize");
            co_return false;
        }
        // Set only after a successful load; RunLoop relies on this when it takes a null ActiveMenu
        // to mean that Initialize did not succeed.
        self->ActiveMenu = menu;
        self->ReportProgress(1.0f);
        LogLoadTime(self->Logger, start, "Initialize");
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled start-up did not load its menu: answering true would let the game go on without one.
    LogFailure(*self, self->Logger, "Initialize", failure);
    co_return false;
}

Platform::Task<bool> GameView::Run() {
    return RunLoop(shared_from_this());
}

Platform::Task<bool> GameView::RunLoop(std::shared_ptr<GameView> self) {
    const Platform::CancellationToken ct = self->ct_;
    std::exception_ptr failure;
    try {
        if (!self->ActiveMenu) {
            throw Platform::NullReferenceException("Run before a successful Initialize: no active menu.");
        }
        // Hiding the loading screen starts only once Show has finished.
        co_await WithCancel(self->ActiveMenu->Show(ct), ct, Platform::String("Run"));
        co_await WithCancel(self->UIRoot->HideLoadingScreen(ct, true), ct, Platform::String("Run"));
        if (auto quitHandler = self->UIRoot->ApplicationQuitHandler()) {
            // The handler installed here agrees to every quit request without asking the menu.
            quitHandler->SetShouldQuit([] { return ShouldQuitInfo::Quit(); });
        }
        self->ViewControllerDependenciesField->AnalyticsService->SendEvent(
            Services::AnalyticsEvent::GameLoaded(Platform::DateTime::UtcNow()));
        while (true) {
            // The loop follows the active menu and its current request, also when a navigation or
            // a reset from outside changed them (a menu that came back after a refused one was made
            // anew): waiting on an old request would leave every button dead.
            const std::shared_ptr<IMenuController> waitingOn = self->ActiveMenu;
            // This handle is kept to be compared later: a menu that renewed its request returns a
            // task that no longer equals this one, which is how replaced() notices.
            const Platform::Task<const std::type_info*> request = waitingOn->WaitForMenuChangeRequest(ct);
            // Everything is captured by value, since the condition is handed to a wait that
            // evaluates it outside this statement.
            const auto replaced = [self, waitingOn, request, ct] {
                return self->ActiveMenu != waitingOn || !(waitingOn->WaitForMenuChangeRequest(ct) == request);
            };
            std::function<bool()> answeredOrReplaced = [request, replaced] {
                return request.IsCompleted() || replaced();
            };
            Platform::Task<> waited = Shared::TaskExtension::WaitUntil(std::move(answeredOrReplaced), ct);
            co_await waited;
            // Replacement is tested before the answer is read. If the old menu's request completed
            // and navigation also changed the menu, the old answer is dropped and the loop starts
            // again with the new menu.
            if (replaced()) {
                continue;
            }
            // The wait ended without a replacement, so the request has completed and this only
            // fetches its result.
            const std::type_info* requested = co_await WithCancel(request, ct, Platform::String("Run"));
            const std::string name = Platform::ShortTypeName(*requested);
            auto found = self->AllMenus.find(name);
            if (found == self->AllMenus.end()) {
                // A bad request must not end the menu loop for good: the player stays where they are.
                LogError(self->Logger, name + " not found in AllMenus", "Run");
                // Without a new request, the next turn would find the same completed one and log
                // this error again without pause.
                self->ActiveMenu->RenewMenuChangeRequest();
                continue;
            }
            // Caught here and not left to TransitionToMenu, which would also warn and return but
            // would not renew the request.
            if (found->second == self->ActiveMenu) {
                LogWarning(self->Logger, "Trying to change menu " + name + " which is already active", "Run");
                self->ActiveMenu->RenewMenuChangeRequest();
                continue;
            }
            co_await TransitionToMenu(self, found->second);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The loop has no normal exit, so this point is reached only through an exception. With ct
    // cancelled, the answer is true and nothing is logged, whatever the exception was. With ct
    // still live, a fault is logged and the answer is false.
    const bool cancelled = ct.IsCancellationRequested();
    if (!cancelled) {
        LogFailure(*self, self->Logger, "Run", failure);
    }
    co_return cancelled;
}

Platform::Task<> GameView::TransitionToMenu(std::shared_ptr<GameView> self,
                                            std::shared_ptr<IMenuController> newMenu) {
    const Platform::CancellationToken ct = self->ct_;
    std::shared_ptr<IMenuController> previous = self->ActiveMenu;
    // NavigateToMenu can arrive here with the menu that is already active. Going on would unload
    // that menu and load it again.
    if (newMenu == previous) {
        LogWarning(self->Logger,
                   "Trying to change menu " + Platform::ShortTypeName(typeid(*previous)) +
                       " which is already active",
                   "TransitionToMenu");
        co_return;
    }
    co_await WithCancel(self->UIRoot->ShowLoadingScreen(ct), ct, Platform::String("TransitionToMenu"));
    const Platform::DateTime start = LogStartLoad(self->Logger, newMenu->Id());
    // The old menu is unloaded before the unused assets are released and before the new menu
    // loads, so the two are not loaded side by side. The price is that falling back to the old
    // menu needs a fresh Load.
    if (previous) {
        previous->Unload();
    }
    self->AssetService->UnloadUnusedAssets();
    self->ReportProgress(0.5f);
    bool loaded = false;
    try {
        loaded = co_await WithCancel(newMenu->Load(ct), ct, Platform::String("TransitionToMenu"));
    } catch (...) {
        // Cancellation of the view must end the transition, so it is rethrown. Any other exception
        // leaves loaded false and joins the path of a load that answered false. The reload below
        // sits outside the handler because co_await is not allowed inside a catch block.
        if (ct.IsCancellationRequested()) {
            throw;
        }
        // A load that faults (a missing template) is a load that did not succeed.
        LogFailure(*self, self->Logger, "TransitionToMenu", std::current_exception());
    }
    if (!loaded && previous) {
        // Showing a menu that did not load would leave the player on a broken screen.
        LogError(self->Logger,
                 "Unable to load menu " + newMenu->Id().Value() + ", staying on " + previous->Id().Value(),
                 "TransitionToMenu");
        // The refused menu is unloaded first, in case it loaded partly. Pointing newMenu at the
        // previous menu lets the remaining steps serve both outcomes: if B fails while leaving A,
        // A is loaded again, becomes active and is shown.
        newMenu->Unload();
        co_await WithCancel(previous->Load(ct), ct, Platform::String("TransitionToMenu"));
        newMenu = previous;
    }
    LogLoadTime(self->Logger, start, newMenu->Id());
    // Assigned before the awaits below, so a loop waiting on the old menu can notice the change
    // while the loading screen is still being hidden.
    self->ActiveMenu = newMenu;
    self->ReportProgress(1.0f);
    co_await WithCancel(self->UIRoot->HideLoadingScreen(ct, true), ct, Platform::String("TransitionToMenu"));
    co_await WithCancel(self->ActiveMenu->Show(ct), ct, Platform::String("TransitionToMenu"));
}

Platform::Task<> GameView::Reset(Platform::CancellationToken ct) {
    return ResetRun(shared_from_this(), ct);
}

Platform::Task<> GameView::ResetRun(std::shared_ptr<GameView> self, Platform::CancellationToken ct) {
    auto found = self->AllMenus.find(self->InitialMenu.Value());
    // Unlike NavigateRun, which logs an unknown id and returns, a missing initial menu surfaces as
    // an exception when the returned task is awaited.
    if (found == self->AllMenus.end()) {
        throw Platform::KeyNotFoundException("The given key '" + self->InitialMenu.Value() +
                                             "' was not present in the dictionary.");
    }
    if (found->second == self->ActiveMenu) {
        co_await WithCancel(found->second->Reset(self->ct_), self->ct_, Platform::String("Reset"));
    } else {
        // The caller's ct governs only this wait; the transition itself observes the view's ct_.
        co_await WithCancel(TransitionToMenu(self, found->second), ct);
    }
}

Platform::Task<> GameView::NavigateToMenu(Platform::String menuId) {
    return NavigateRun(shared_from_this(), std::move(menuId));
}

Platform::Task<> GameView::NavigateRun(std::shared_ptr<GameView> self, Platform::String menuId) {
    auto found = self->AllMenus.find(menuId.Value());
    if (found == self->AllMenus.end()) {
        LogError(self->Logger,
                 CallerFullName(*self, "NavigateToMenu") + " could not find Menu of id " + menuId.Value() +
                     " to navigate to.",
                 "NavigateToMenu");
        co_return;
    }
    co_await TransitionToMenu(self, found->second);
}

Platform::Task<bool> GameView::AnimateSplashScreen() {
    return UIRoot->AnimateSplashScreen(true, GlobalAnimationData, ct_);
}

Platform::Task<bool> GameView::ShowLoadingScreen() {
    // A member coroutine holds no more than a raw this pointer, so this local keeps the view alive
    // across the await.
    auto self = shared_from_this();
    co_await WithCancel(self->UIRoot->ShowLoadingScreen(self->ct_), self->ct_,
                        Platform::String("ShowLoadingScreen"));
    co_return true;
}

Platform::Task<> GameView::ShowAndWaitPrivacyPolicy() {
    return PrivacyRun(shared_from_this());
}

Platform::Task<> GameView::PrivacyRun(std::shared_ptr<GameView> self) {
    // Sent before the wait, so the event goes out even if the player never finishes with the
    // policy.
    self->ViewControllerDependenciesField->AnalyticsService->SendEvent(
        Services::AnalyticsEvent::GameLoadedBeforePrivacyPolicy(Platform::DateTime::UtcNow()));
    co_await WithCancel(
        self->UIRoot->ShowAndWaitPrivacyPolicy(self->ViewControllerDependenciesField, self->ct_), self->ct_,
        Platform::String("ShowAndWaitPrivacyPolicy"));
}

Platform::Task<bool> GameView::WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) {
    // Both the UI root and the wait around it get the caller's token, not ct_; AcceptPrivacyPolicy
    // does the same.
    return WithCancel(UIRoot->WaitUntilPrivacyPolicyIsShown(ct), ct,
                      Platform::String("WaitUntilPrivacyPolicyIsShown"));
}

Platform::Task<bool> GameView::AcceptPrivacyPolicy(Platform::CancellationToken ct) {
    return WithCancel(UIRoot->PressAcceptPrivacyPolicyButton(ct), ct,
                      Platform::String("AcceptPrivacyPolicy"));
}

Platform::Task<bool> GameView::TryLoadDebugMenu(Platform::CancellationToken) {
    return Platform::FromResult(false);
}

Platform::Task<> GameView::TryEnableDebugWindowWhileWaiting(Platform::Task<> awaitedTask,
                                                            Platform::CancellationToken ct) {
    // The task is passed through under ct; the overload below differs in carrying a bool result.
    return WithCancel(std::move(awaitedTask), ct);
}

Platform::Task<bool> GameView::TryEnableDebugWindowWhileWaiting(Platform::Task<bool> awaitedTask,
                                                                Platform::CancellationToken ct) {
    return WithCancel(std::move(awaitedTask), ct, Platform::String("TryEnableDebugWindowWhileWaiting"));
}

void GameView::Dispose() {
    if (UIRoot) {
        UIRoot->Dispose();
    }
    // Only the active menu needs unloading here, since TransitionToMenu unloads the ones it
    // leaves. Assets are released last, after the menu has let go of its own.
    if (ActiveMenu) {
        ActiveMenu->Unload();
    }
    if (AssetService) {
        AssetService->UnloadUnusedAssets();
    }
}

Platform::CancellationTokenSource CreateViewLinkedSource(const Platform::CancellationTokenSource& own) {
    const Platform::CancellationToken viewToken = GameView::ViewCancellationToken();
    // A view token that is already cancelled is left out, because linking to it would create a
    // source that is cancelled from the start. With a live view token, cancelling either one
    // cancels the result.
    if (!viewToken.CanBeCanceled() || viewToken.IsCancellationRequested()) {
        return Platform::CancellationTokenSource::CreateLinkedTokenSource({own.Token()});
    }
    return Platform::CancellationTokenSource::CreateLinkedTokenSource({own.Token(), viewToken});
}

}  // namespace Korvel::Views::Engine
