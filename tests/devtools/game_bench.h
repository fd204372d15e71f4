#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "app/engine_game_instance_view.h"
#include "app/start_scene.h"
#include "backend/game_cloud_functions.h"
#include "devtools/debug_window_host.h"
#include "foundation/korvel_logger.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/presenter/presenter.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "platform/sdk/backend/embedded_backend.h"
#include "support/frame_fixture.h"
#include "support/input_driver.h"
#include "support/temp_folder.h"

namespace Testing {

// The whole game as the program starts it, in this process: the start scene over the committed
// assets, the embedded backend in a fresh data folder, the debug window host updated every frame,
// and an input driver that plays a player's touches and keys.
class GameBench : public FrameFixture {
protected:
    GameBench() {
        settings.PersistentDataPath = folder.Path();
        // A player past the first-time tutorial, whose intro and blocker would cover the screen; the
        // device counts as migrated already, since the migration of a new install resets the flag.
        preferences.SetInt("ftuecompleted", 1);
        preferences.SetString("PlayerDataMigration", application.Version());
    }

    ~GameBench() override { Shutdown(); }

    // Ends the game as quitting does; the data folder and the preferences stay for a later Boot.
    void Shutdown() {
        if (sceneObject) {
            Platform::Destroy(sceneObject);
            sceneObject = {};
            RunFrames(2);
        }
        bootstrap = nullptr;
        Korvel::Services::Bootstrap::ResetInstance();
        Korvel::Views::Engine::GameView::ResetViewState();
        Platform::Sdk::Backend::BackendSdk::InstallProcessWide(Platform::Sdk::Backend::BackendSdk{});
        Platform::Sdk::Backend::BackendSettings::Static().Reset();
        Platform::Sdk::Backend::StaticPlayer() = Platform::Sdk::Backend::AuthenticationContext{};
    }

    // The backend the game boots against: by default the embedded one over the data folder.
    virtual void StartBackend() {
        backend = Platform::Sdk::Backend::StartEmbeddedBackend(
            {.DataFolder = folder.Path(), .SeedFolder = std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend",
             .FrameClock = &clock});
        Korvel::Services::GameCloudFunctions::Serve(*backend, logger);
    }
    // Before every frame; a bench whose game waits on something outside the process waits here.
    virtual void BeforeFrame() {}

    // One frame as the program runs it.
    void Frame() {
        BeforeFrame();
        RunFrames(1);
        host.Update();
        input.EndFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    // Starts the start scene with the environment factory named (the scene's own when empty) and
    // runs until start-up has ended, accepting the privacy policy as a player would.
    bool Boot(const std::string& environmentFactory = "") {
        StartBackend();
        Korvel::Services::StartScene::Options options;
        if (!environmentFactory.empty()) {
            options.EnvironmentFactoryName = Platform::String(environmentFactory);
        }
        auto load = Korvel::Services::StartScene::Load(content, options, {});
        if (!RunUntilComplete(load, 100)) {
            return false;
        }
        sceneObject = Korvel::Services::StartScene::Instantiate(load.Result());
        bootstrap = Korvel::Services::StartScene::FindBootstrap(*sceneObject);
        for (int frame = 0; frame < 3000; ++frame) {
            Frame();
            const auto instance = bootstrap->ActiveGameInstance;
            if (frame % 30 == 0 && Find("AcceptButton")) {
                driver.TapOn("AcceptButton");
            }
            if (instance && instance->InitializationTaskSource.GetTask().IsCompleted()) {
                Frames(10);
                return instance->InitializationTaskSource.GetTask().Result();
            }
        }
        ADD_FAILURE() << "start-up had not ended";
        return false;
    }

    // Draws the screen offscreen into the build folder's screenshots/.
    void Shoot(const std::string& name) {
        if (!presenter) {
            presenter = std::make_unique<Platform::Presentation::Presenter>(Platform::Presentation::PresenterSettings{
                Platform::Presentation::PresenterMode::Offscreen, 1080, 1920});
        }
        presenter->Draw(scene);
        const std::filesystem::path directory = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(directory);
        EXPECT_TRUE(presenter->SaveScreenshot(directory / (name + ".png")));
    }

    std::shared_ptr<Korvel::Services::GameInstance> Instance() const { return bootstrap->ActiveGameInstance; }
    std::shared_ptr<Korvel::Views::Engine::GameView> View() const {
        return std::dynamic_pointer_cast<Korvel::Services::EngineGameInstanceView>(Instance()->ActiveView)->View();
    }

    // The first active object of the scene with the name, or null.
    static Platform::Ref<Platform::SceneObject> Find(const std::string& name) {
        return Platform::Scene::Current().Find(name);
    }

    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::PreferenceStore::Scope preferencesScope{preferences};
    Platform::ApplicationSettings settings;
    Platform::Application application{[this] {
                                          settings.PersistentDataPath = folder.Path();
                                          return settings;
                                      }(),
                                      preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger = Korvel::Services::Engine::KorvelLogger::Create();
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    Platform::Addressables::Scope contentScope{content};
    std::shared_ptr<Platform::Sdk::Backend::BackendEmulator> backend;
    Korvel::Views::Engine::DebugWindowHost host;
    Testing::InputDriver driver{input, [this] {
                                    BeforeFrame();
                                    RunFrames(1);
                                    host.Update();
                                }};
    Platform::Ref<Platform::SceneObject> sceneObject;
    Korvel::Services::Bootstrap* bootstrap = nullptr;
    std::unique_ptr<Platform::Presentation::Presenter> presenter;
};

}  // namespace Testing
