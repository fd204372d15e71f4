#pragma once

#include <memory>
#include <string>

#include "devtools/debug_window_controller.h"
#include "platform/runtime/task.h"
#include "views/game_view.h"

namespace Korvel::Services {
class GameInstance;
class KorvelGameEnvironment;
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {

// Gives the running game a debug window in development environments: it follows the bootstrap's
// game instance, builds the window for each new instance once its game view exists, and opens it on
// the debug gesture (the D key, a touch with three fingers down). A production environment gets
// none, so no debug action is reachable there. Call Update once per frame; the host must outlive
// the frames it is updated in.
class DebugWindowHost {
public:
    DebugWindowHost();
    ~DebugWindowHost();
    DebugWindowHost(const DebugWindowHost&) = delete;
    DebugWindowHost& operator=(const DebugWindowHost&) = delete;

    void Update();

    // Development environments, the editor's included.
    static bool AllowsDebugWindow(const Services::KorvelGameEnvironment& environment);

    // The current instance's window; null before it is built and in production.
    const std::shared_ptr<DebugWindowController>& Controller() const { return controller_; }
    // Opens the window and waits until it is hidden; the menu under it is hidden meanwhile.
    Platform::Task<> OpenDebugWindowAndWaitForHide(Platform::CancellationToken ct);

private:
    void Attach(const std::shared_ptr<Services::GameInstance>& instance);
    void Detach();
    DebugButtonHandler Handler() { return DebugButtonHandler::Bind(this, &DebugWindowHost::OpenDebugWindowAndWaitForHide); }

    std::weak_ptr<Services::GameInstance> instance_;
    std::shared_ptr<DebugWindowController> controller_;
    std::weak_ptr<GameView> gameView_;
    ViewRef<IKorvelInputModule> inputModule_;
    Platform::Task<bool> load_;
};

}  // namespace Korvel::Views::Engine
