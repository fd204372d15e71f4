/*
 * Keeps one debug window controller tied to the active game instance and opens it on request.
 * Update watches for a change of instance, drops what belonged to the old one through Detach and
 * builds the new set through Attach. The load_ task doubles as the state between these calls: not
 * valid means nothing was tried for this instance, and a finished task with a false result means
 * the window was refused. Opening needs a load that finished with true.
 */
#include "devtools/debug_window_host.h"

#include "app/bootstrap.h"
#include "app/engine_game_instance_view.h"
#include "app/game_environments.h"
#include "data/i_database.h"
#include "foundation/korvel_logger_extensions.h"
#include "progression/i_ad_streak_service.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"

namespace Korvel::Views::Engine {

namespace {

namespace Log = Services::KorvelLoggerExtensions;

// The shared pointers are taken by value so the coroutine keeps controller and view alive across
// its waits, even if Detach clears the host's own references meanwhile.
Platform::Task<> OpenRun(std::shared_ptr<DebugWindowController> controller, std::shared_ptr<GameView> gameView,
                         Platform::CancellationToken ct) {
    // Read once, before hiding, so that the menu shown again at the end is the one that was hidden
    // here. With no view or no active menu the window opens alone.
    const std::shared_ptr<IMenuController> menu = gameView ? gameView->ActiveMenu : nullptr;
    if (menu) {
        co_await menu->Hide(ct);
    }
    co_await controller->Show(ct);
    // Must follow Show: on a hidden window this wait ends at once and the menu would return too
    // early.
    co_await controller->WaitForWindowHide(ct);
    if (menu) {
        co_await menu->Show(ct);
    }
}

}  // namespace

DebugWindowHost::DebugWindowHost() {
    RegisterDebugWindowPrefabComponents();
}

DebugWindowHost::~DebugWindowHost() {
    Detach();
}

bool DebugWindowHost::AllowsDebugWindow(const Services::KorvelGameEnvironment& environment) {
    // Matches the development environment and types derived from it; every other environment is
    // refused.
    return dynamic_cast<const Services::DevelopmentGameEnvironment*>(&environment) != nullptr;
}

void DebugWindowHost::Update() {
    Services::Bootstrap* bootstrap = Services::Bootstrap::Instance();
    const std::shared_ptr<Services::GameInstance> instance = bootstrap ? bootstrap->ActiveGameInstance : nullptr;
    if (instance != instance_.lock()) {
        Detach();
        instance_ = instance;
    }
    // Built as soon as the game view exists, so the window opens while start-up still waits (for the
    // privacy tap, say), not only once the instance has initialised.
    if (instance && !controller_ && !load_.IsValid() && instance->ActiveEnvironment && instance->ActiveView) {
        Attach(instance);
    }
}

void DebugWindowHost::Attach(const std::shared_ptr<Services::GameInstance>& instance) {
    const auto environment = instance->ActiveEnvironment;
    const auto view = std::dynamic_pointer_cast<Services::EngineGameInstanceView>(instance->ActiveView);
    if (!environment || !view) {
        // A finished false result makes load_ valid, so Update does not try again each frame;
        // Detach clears it for the next instance.
        load_ = Platform::FromResult(false);
        return;
    }
    const auto dependencies = view->View()->GetViewControllerDependencies();
    if (!AllowsDebugWindow(*environment)) {
        Log::LogMessage(dependencies->Logger, "The debug window is not available in the production environment",
                        "DebugWindowHost");
        load_ = Platform::FromResult(false);
        return;
    }
    DebugWindowServices services;
    services.PlayerService = environment->TryResolve<Services::IPlayerService>();
    services.AdStreakService = environment->TryResolve<Services::IAdStreakService>();
    services.MergeQuestService = environment->TryResolve<Services::IMergeQuestService>();
    services.AsyncDatabase = environment->TryResolve<Shared::IAsynchronousDatabase>();
    // Settled before the board is built, because the board receives this same pointer.
    if (!services.AsyncDatabase) {
        services.AsyncDatabase = dependencies->Database;
    }
    services.Board = std::make_shared<DatabaseDebugBoard>(Models::MergeBoardModel::MetaMergeBoard,
                                                          dependencies->MergeService, dependencies->Database,
                                                          services.AsyncDatabase);
    controller_ = std::make_shared<DebugWindowController>(dependencies, dependencies->UIRoot, view->View()->GetAllMenus(),
                                                          std::move(services));
    gameView_ = view->View();
    // Not awaited: the task is kept, and requests to open are turned away until it completes.
    load_ = controller_->Load(instance->CT());
    inputModule_ = dependencies->UIRoot ? dependencies->UIRoot->InputModule() : ViewRef<IKorvelInputModule>();
    if (inputModule_) {
        inputModule_->AddDebugButtonListener(Handler());
    }
}

void DebugWindowHost::Detach() {
    if (inputModule_) {
        inputModule_->RemoveDebugButtonListener(Handler());
    }
    inputModule_ = nullptr;
    // Unload runs only after a finished load, including one that failed or gave false. With a load
    // still running, only the host's reference is dropped.
    if (controller_ && load_.IsValid() && load_.IsCompleted()) {
        controller_->Unload();
    }
    controller_ = nullptr;
    gameView_.reset();
    load_ = {};
}

Platform::Task<> DebugWindowHost::OpenDebugWindowAndWaitForHide(Platform::CancellationToken ct) {
    // Result is read last, once the load is known to have completed without a fault.
    if (!controller_ || !load_.IsValid() || !load_.IsCompleted() || load_.IsFaulted() || !load_.Result()) {
        return Platform::CompletedTask();
    }
    if (controller_->IsShown()) {
        Log::LogMessage(controller_->GetDependencies()->Logger, "Trying to open debug window while it is already open",
                        "OpenDebugWindowAndWaitForHide");
        return Platform::CompletedTask();
    }
    return OpenRun(controller_, gameView_.lock(), std::move(ct));
}

}  // namespace Korvel::Views::Engine
