/*
 * Runs the whole game inside a test process, one 16 ms frame at a time. Start readies a backend,
 * analytics and the start scene, and Boot builds on it by stepping frames until the game
 * instance's initialization task completes. A frame comes either from the session itself or from
 * the input driver's callback, and both move the same clock, scheduler and debug window host.
 * Shutdown destroys the scene object first and then resets process-wide state, so that the next
 * session does not inherit it.
 */
#include "support/game_session.h"

#include <gtest/gtest.h>

#include "app/engine_game_instance_view.h"
#include "backend/game_cloud_functions.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/backend/backend_sdk.h"

namespace Testing {

namespace {

Platform::ApplicationSettings SettingsFor(const std::filesystem::path& folder) {
    Platform::ApplicationSettings settings;
    settings.PersistentDataPath = folder;
    return settings;
}

}  // namespace

// Members are built in the order of their declaration, so clock_, scheduler_ and preferences_
// exist before application_ and content_ take them. The driver's lambda reads beforeFrame_, which
// is declared after driver_, so it must not run during construction.
GameSession::GameSession(const std::filesystem::path& dataFolder, Platform::DateTime utcStart)
    : folder_(dataFolder),
      clock_(utcStart),
      preferences_(dataFolder),
      application_(SettingsFor(dataFolder), preferences_, scheduler_),
      content_(KORVEL_TEST_ASSETS_DIR, scheduler_),
      driver_(input_, [this] {
          // There is no EndFrame in this callback because InputDriver::Frame calls it straight
          // afterwards.
          if (beforeFrame_) {
              beforeFrame_();
          }
          clock_.Advance(FrameTime);
          scheduler_.RunFrame();
          host_.Update();
      }) {}

GameSession::~GameSession() {
    Shutdown();
}

// Runs again from the destructor after an explicit call; the emptied sceneObject_ keeps the scene
// from being destroyed twice.
void GameSession::Shutdown() {
    if (sceneObject_) {
        Platform::Destroy(sceneObject_);
        sceneObject_ = {};
        // These frames let teardown work run while the bootstrap singleton and the SDKs are still
        // installed.
        Frames(2);
    }
    // The pointer was found in the scene object just destroyed; once it is null, Instance and View
    // return null instead of following it.
    bootstrap_ = nullptr;
    preferences_.Save();
    Korvel::Services::Bootstrap::ResetInstance();
    Korvel::Views::Engine::GameView::ResetViewState();
    Platform::Sdk::Backend::BackendSdk::InstallProcessWide(Platform::Sdk::Backend::BackendSdk{});
    Platform::Sdk::Backend::BackendSettings::Static().Reset();
    Platform::Sdk::Backend::StaticPlayer() = Platform::Sdk::Backend::AuthenticationContext{};
    Platform::Sdk::Analytics::AnalyticsSdk::InstallProcessWide(std::make_shared<Platform::Sdk::Analytics::AnalyticsSdk>());
    // A later start initialises its adverts anew, as a new process would.
    Platform::Sdk::Ads::MediationSdk::InstallProcessWide(nullptr);
}

// The clock moves before the scheduler that was built on it, and EndFrame comes last so that the
// scheduler and the host still see this frame's input.
void GameSession::Frame() {
    if (beforeFrame_) {
        beforeFrame_();
    }
    clock_.Advance(FrameTime);
    scheduler_.RunFrame();
    host_.Update();
    input_.EndFrame();
}

void GameSession::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void GameSession::StartEmbeddedBackend() {
    // Sharing clock_ ties the backend's time to the stepped frames instead of the wall clock.
    backend_ = Platform::Sdk::Backend::StartEmbeddedBackend(
        {.DataFolder = folder_, .SeedFolder = std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend",
         .FrameClock = &clock_});
    Korvel::Services::GameCloudFunctions::Serve(*backend_, logger_);
}

bool GameSession::Boot(const std::string& environmentFactory) {
    if (!Start(environmentFactory)) {
        return false;
    }
    // The limit is 3000 passes, at least 48 seconds of game time; each TapOn adds two frames of
    // its own.
    for (int frame = 0; frame < 3000; ++frame) {
        Frame();
        if (frame % 30 == 0 && Find("AcceptButton")) {
            driver_.TapOn("AcceptButton");
            policyAccepted_ = true;
        }
        // Null until the bootstrap has made its game instance, so the early passes just step on.
        const auto instance = bootstrap_->ActiveGameInstance;
        if (instance && instance->InitializationTaskSource.GetTask().IsCompleted()) {
            Frames(10);
            return instance->InitializationTaskSource.GetTask().Result();
        }
    }
    ADD_FAILURE() << "start-up had not ended";
    return false;
}

bool GameSession::Start(const std::string& environmentFactory) {
    if (startBackend_) {
        startBackend_();
    } else {
        StartEmbeddedBackend();
    }
    // The analytics stand-in keeps what the game reports in the data folder, as in the program.
    Platform::Sdk::Analytics::AnalyticsSdk::InstallProcessWide(
        std::make_shared<Platform::Sdk::Analytics::AnalyticsSdk>(folder_));
    Korvel::Services::StartScene::Options options;
    if (!environmentFactory.empty()) {
        options.EnvironmentFactoryName = Platform::String(environmentFactory);
    }
    auto load = Korvel::Services::StartScene::Load(content_, options, {});
    // Loading advances through the scheduler given to content_, so frames have to run here; after
    // 100 of them the load counts as failed.
    for (int frame = 0; frame < 100 && !load.IsCompleted(); ++frame) {
        Frame();
    }
    if (!load.IsCompleted() || load.IsFaulted()) {
        ADD_FAILURE() << "the start scene did not load";
        return false;
    }
    sceneObject_ = Korvel::Services::StartScene::Instantiate(load.Result());
    bootstrap_ = Korvel::Services::StartScene::FindBootstrap(*sceneObject_);
    return bootstrap_ != nullptr;
}

std::shared_ptr<Korvel::Services::GameInstance> GameSession::Instance() const {
    return bootstrap_ ? bootstrap_->ActiveGameInstance : nullptr;
}

std::shared_ptr<Korvel::Views::Engine::GameView> GameSession::View() const {
    const auto instance = Instance();
    // The cast gives null when the active view is of another type, and so does View.
    const auto view = instance ? std::dynamic_pointer_cast<Korvel::Services::EngineGameInstanceView>(instance->ActiveView)
                               : nullptr;
    return view ? view->View() : nullptr;
}

Platform::Ref<Platform::SceneObject> GameSession::Find(const std::string& name) {
    return Platform::Scene::Current().Find(name);
}

}  // namespace Testing
