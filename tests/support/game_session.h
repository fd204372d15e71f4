#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "app/start_scene.h"
#include "devtools/debug_window_host.h"
#include "foundation/korvel_logger.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/backend/embedded_backend.h"
#include "support/input_driver.h"
#include "views/game_view.h"

namespace Testing {

// One start of the whole game in this process, as the program runs it, over a data folder that
// outlives it: the start scene over the committed assets, the embedded backend in the folder, a
// manual clock stepped one frame at a time and an input driver for a player's touches. Destroying
// the session, or `Shutdown`, is the player quitting: the preferences are saved as the program
// saves them, and a later `Boot` is the next start.
class GameSession {
public:
    static constexpr Platform::TimeSpan FrameTime = Platform::TimeSpan(Platform::TimeSpan::TicksPerMillisecond * 16);

    GameSession(const std::filesystem::path& dataFolder, Platform::DateTime utcStart);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // How the next Boot reaches a backend; the embedded one over the data folder by default.
    void SetBackendStarter(std::function<void()> start) { startBackend_ = std::move(start); }
    void StartEmbeddedBackend();
    // Runs before every frame: a game that waits on something outside the process waits here.
    void SetBeforeFrame(std::function<void()> beforeFrame) { beforeFrame_ = std::move(beforeFrame); }

    // Runs the start scene, with the environment factory named (the scene's own when empty), until
    // start-up has ended, accepting the privacy policy whenever it shows; true when the game
    // instance initialised.
    bool Boot(const std::string& environmentFactory = "");
    // Only the first step of Boot: the start scene is in place and the game starts on the next
    // frames, leaving the player's taps to the test.
    bool Start(const std::string& environmentFactory = "");
    bool PolicyAccepted() const { return policyAccepted_; }
    void Shutdown();

    void Frame();
    void Frames(int count);

    std::shared_ptr<Korvel::Services::GameInstance> Instance() const;
    std::shared_ptr<Korvel::Views::Engine::GameView> View() const;
    Platform::DateTime UtcNow() const { return clock_.UtcNow(); }

    // The first object with the name that is active in the scene, or null.
    static Platform::Ref<Platform::SceneObject> Find(const std::string& name);

    Platform::PreferenceStore& Preferences() { return preferences_; }
    Platform::Application& App() { return application_; }
    InputDriver& Driver() { return driver_; }
    Platform::Scene& GetScene() { return scene_; }
    Korvel::Views::Engine::DebugWindowHost& Host() { return host_; }
    // The embedded backend of the last Boot; null for another backend.
    const std::shared_ptr<Platform::Sdk::Backend::BackendEmulator>& Backend() const { return backend_; }

private:
    std::filesystem::path folder_;
    Platform::ManualClock clock_;
    Platform::FrameScheduler scheduler_{clock_};
    Platform::FrameScheduler::Scope schedulerScope_{scheduler_};
    Platform::PreferenceStore preferences_;
    Platform::PreferenceStore::Scope preferencesScope_{preferences_};
    Platform::Application application_;
    Platform::Application::Scope applicationScope_{application_};
    Platform::Scene scene_{scheduler_};
    Platform::Scene::Scope sceneScope_{scene_};
    Platform::Input input_;
    Platform::Input::Scope inputScope_{input_};
    std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger_ = Korvel::Services::Engine::KorvelLogger::Create();
    Platform::Addressables content_;
    Platform::Addressables::Scope contentScope_{content_};
    std::shared_ptr<Platform::Sdk::Backend::BackendEmulator> backend_;
    Korvel::Views::Engine::DebugWindowHost host_;
    InputDriver driver_;
    Platform::Ref<Platform::SceneObject> sceneObject_;
    Korvel::Services::Bootstrap* bootstrap_ = nullptr;
    bool policyAccepted_ = false;
    std::function<void()> startBackend_;
    std::function<void()> beforeFrame_;
};

}  // namespace Testing
