#include "quellmark/quellmark_program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/bootstrap.h"
#include "app/game_view_factory_asset.h"
#include "app/inline_sprite_atlases.h"
#include "app/start_scene.h"
#include "backend/game_cloud_functions.h"
#include "devtools/debug_window_host.h"
#include "devtools/firebase_windows.h"
#include "foundation/command_line_arguments.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/assets.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/presenter/mixer_audio_output.h"
#include "platform/presenter/presenter.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "platform/sdk/backend/embedded_backend.h"
#include "platform/sdk/docstore/document_store.h"
#include "platform/sdk/remoteconfig/remote_config.h"
#include "platform/sdk/backend/remote_backend.h"
#include "platform/sdk/notifications/notification_center.h"

namespace {

namespace Log = Korvel::Services::KorvelLoggerExtensions;
namespace Presentation = Platform::Presentation;

namespace App = Korvel::Services;

// Boots the start scene and follows its bootstrap until start-up has ended: 0 once the game is
// initialised and its initial menu is there, 1 when start-up failed (the reason is logged).
Platform::Task<int> StartGame(Platform::Addressables& content, App::StartScene::Options sceneOptions,
                              std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger) {
    Platform::Ref<Platform::SceneObject> scene;
    try {
        scene = App::StartScene::Instantiate(co_await App::StartScene::Load(content, sceneOptions, {}));
    } catch (const std::exception& error) {
        Log::LogError(logger, error.what(), "StartGame");
        co_return 1;
    }
    App::Bootstrap* bootstrap = App::StartScene::FindBootstrap(*scene);
    while (true) {
        co_await Platform::NextFrame();
        if (bootstrap->StartTask().IsFaulted()) {
            const auto error = bootstrap->StartTask().Exception();
            Log::LogError(logger, error->GetBaseException(error)->Message(), "StartGame");
            co_return 1;
        }
        const auto created = bootstrap->GameInstanceCreatedSource.GetTask();
        if (created.IsCompleted() && !created.Result()) {
            co_return 1;
        }
        if (const auto instance = bootstrap->ActiveGameInstance) {
            const auto initialized = instance->InitializationTaskSource.GetTask();
            if (initialized.IsCompleted()) {
                if (!initialized.Result()) {
                    co_return 1;
                }
                break;
            }
        }
    }
    if (!bootstrap->RunHeadlessly) {
        // The game view loaded its initial menu during start-up.
        co_return 0;
    }
    // A headless instance builds no view: its initial menu must at least be in the content.
    const auto viewFactory =
        std::dynamic_pointer_cast<App::EngineGameViewFactoryAsset>(bootstrap->CurrentViewFactory);
    const std::string menu = viewFactory ? viewFactory->InitialMenu.Value() : std::string();
    const std::string key = viewFactory ? viewFactory->InitialMenuTemplate.Value() : std::string();
    Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SceneObject>(key);
    while (!handle.IsDone()) {
        co_await Platform::NextFrame();
    }
    if (handle.Status() != Platform::AsyncOperationStatus::Succeeded) {
        Log::LogError(logger,
                      "The initial menu " + menu + " is missing: its template \"" + key +
                          "\" could not be loaded: " + handle.Error(),
                      "StartGame");
        co_return 1;
    }
    content.Release(handle);
    Log::LogMessageGreen(logger, "Initial menu " + menu + " is ready", "StartGame");
    co_return 0;
}

// The debug scene instead of the game: its windows try the document store and the remote
// configuration. 0 once it is up, 1 when it could not be loaded.
Platform::Task<int> StartDebugScene(Platform::Addressables& content,
                                    std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger) {
    try {
        co_await Korvel::Hacks::StartDebugScene(content);
    } catch (const std::exception& error) {
        Log::LogError(logger, error.what(), "StartDebugScene");
        co_return 1;
    }
    co_return 0;
}

struct Options {
    bool headless = false;
    // "Start" (the game) or "Debug" (the debug scene).
    std::string scene = "Start";
    std::optional<int> frames;
    std::filesystem::path screenshot;
    int width = 1080;
    int height = 1920;
    std::filesystem::path data;
    // A backend host's address; empty runs the embedded backend.
    std::string backend;
};

// The default persistent data folder: $XDG_DATA_HOME/quellmark, else ~/.local/share/quellmark.
std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "quellmark";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "quellmark";
}

// False (with a message) for an unknown flag or a malformed value.
bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        try {
            if (arg == "--headless") {
                options.headless = true;
            } else if (arg == "--frames" && hasValue) {
                options.frames = std::stoi(args[++i]);
            } else if (arg == "--screenshot" && hasValue) {
                options.screenshot = args[++i];
            } else if (arg == "--scene" && hasValue) {
                options.scene = args[++i];
                if (options.scene != "Start" && options.scene != "Debug") {
                    throw std::invalid_argument(options.scene);
                }
            } else if (arg == "--data" && hasValue) {
                options.data = args[++i];
            } else if (arg == "--backend" && hasValue) {
                options.backend = args[++i];
            } else if (arg == "--size" && hasValue) {
                const std::string size = args[++i];
                const size_t x = size.find('x');
                if (x == std::string::npos) {
                    throw std::invalid_argument(size);
                }
                options.width = std::stoi(size.substr(0, x));
                options.height = std::stoi(size.substr(x + 1));
                if (options.width <= 0 || options.height <= 0) {
                    throw std::invalid_argument(size);
                }
            } else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
                // A typed argument ("-Name value"), read where it is used.
                if (hasValue) {
                    ++i;
                }
            } else {
                std::cerr << "quellmark: unknown option " << arg << "\n"
                          << "usage: quellmark [--headless] [--frames N] [--screenshot FILE] [--size WxH] "
                             "[--data DIR] [--scene Start|Debug] [--backend URL] [-GameEnvironmentFactoryName NAME] "
                             "[-GameViewFactoryName NAME]\n";
                return false;
            }
        } catch (const std::exception&) {
            std::cerr << "quellmark: bad value for " << arg << "\n";
            return false;
        }
    }
    if (options.data.empty()) {
        options.data = DefaultDataFolder();
    }
    return true;
}

std::unique_ptr<Platform::Clock> MakeClock(const Quellmark::ProgramSettings& settings) {
    if (settings.SteppedFrame) {
        // From the system's now, so that a later start on the same data folder is later.
        return std::make_unique<Platform::ManualClock>(Platform::SystemClock().UtcNow());
    }
    return std::make_unique<Platform::SystemClock>();
}

Platform::ApplicationSettings ApplicationSettingsFor(const Options& options) {
    Platform::ApplicationSettings settings;
    settings.PersistentDataPath = options.data;
    settings.ScreenWidth = options.width;
    settings.ScreenHeight = options.height;
    return settings;
}

const std::filesystem::path& MadeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

}  // namespace

namespace Quellmark {

// Declared in the order the wiring needs them: each scope and service outlives what uses it.
struct Program::State {
    Options options;
    ProgramSettings settings;
    std::unique_ptr<Platform::Clock> clock = MakeClock(settings);
    Platform::FrameScheduler scheduler{*clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::PreferenceStore preferences{MadeFolder(options.data)};
    Platform::PreferenceStore::Scope preferencesScope{preferences};
    Platform::Application application{ApplicationSettingsFor(options), preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger = Korvel::Services::Engine::KorvelLogger::Create();
    std::unique_ptr<Presentation::Presenter> presenter;
    std::unique_ptr<Presentation::AudioOutput> audio;
    std::shared_ptr<Platform::Sdk::Backend::BackendEmulator> backend;
    std::shared_ptr<Platform::Sdk::Backend::RemoteBackend> remoteBackend;
    std::shared_ptr<Platform::Sdk::Notifications::NotificationCenter> notifications;
    // Everything from the content on exists only once the backend started.
    struct Game {
        Platform::Addressables content;
        Platform::Addressables::Scope contentScope{content};
        // Atlases of sprites that texts show inline (prices, rewards), handed to the presenter once loaded.
        std::vector<Platform::AsyncOperationHandle> inlineAtlases;
        Platform::Task<int> boot;
        // Development starts get the debug window on the debug gesture; production starts never do.
        Korvel::Views::Engine::DebugWindowHost debugWindows;
        explicit Game(Platform::FrameScheduler& scheduler) : content(scheduler) {}
    };
    std::unique_ptr<Game> game;
    int frame = 0;
    bool open = true;
    bool screenshotFailed = false;
    bool backendFailed = false;

    State(Options parsed, ProgramSettings given) : options(std::move(parsed)), settings(given) {
        OpenPresenter();
        // Where the engine's audio sources play: the mixer beside a window, silence headless.
        audio = presenter && presenter->Mode() == Presentation::PresenterMode::Window
                    ? Presentation::MixerAudioOutput::OpenOrSilent()
                    : std::make_unique<Presentation::SilentAudioOutput>();
        // The backend the game talks to: a host over HTTP when one is named, else one in this
        // process over a file in the data folder.
        try {
            if (!options.backend.empty()) {
                remoteBackend =
                    Platform::Sdk::Backend::StartRemoteBackend({.BaseAddress = options.backend}, "Quellmark");
            } else {
                backend = Platform::Sdk::Backend::StartEmbeddedBackend(
                    {.DataFolder = options.data, .SeedFolder = Platform::AssetRoot() / "backend"});
            }
        } catch (const std::exception& error) {
            Log::LogError(logger, std::string("The backend could not start: ") + error.what(), "main");
            backendFailed = true;
            return;
        }
        InstallServices();
        StartGameOrScene();
    }

    // A window where a display exists (or the driver asks for one); offscreen when headless and a
    // screenshot is wanted.
    void OpenPresenter() {
        const bool window =
            !options.headless && (settings.AlwaysWindow || Presentation::Presenter::DisplayAvailable());
        if (!window && options.screenshot.empty()) {
            return;
        }
        try {
            presenter = std::make_unique<Presentation::Presenter>(Presentation::PresenterSettings{
                window ? Presentation::PresenterMode::Window : Presentation::PresenterMode::Offscreen,
                options.width, options.height});
        } catch (const std::exception& error) {
            Log::LogError(logger, error.what(), "main");
            if (window && !options.screenshot.empty()) {
                presenter = std::make_unique<Presentation::Presenter>(Presentation::PresenterSettings{
                    Presentation::PresenterMode::Offscreen, options.width, options.height});
            }
        }
        if (presenter) {
            presenter->SetParticleSource(Presentation::Presenter::UiParticleSource());
        }
    }

    void InstallServices() {
        // The analytics, attribution and notification stand-ins keep what they record in the data folder.
        Platform::Sdk::Analytics::AnalyticsSdk::InstallProcessWide(
            std::make_shared<Platform::Sdk::Analytics::AnalyticsSdk>(options.data));
        Platform::Sdk::Attribution::AttributionSdk::InstallProcessWide(
            std::make_shared<Platform::Sdk::Attribution::AttributionSdk>(options.data));
        notifications = std::make_shared<Platform::Sdk::Notifications::NotificationCenter>(
            options.data, Platform::Sdk::Notifications::ShowDesktopNotification);
        Platform::Sdk::Notifications::NotificationCenter::InstallProcessWide(notifications);
        // The document store and remote configuration live in the embedded backend's file too (with
        // a remote backend, in a file of their own in the data folder); the remote configuration's
        // cache beside the other files of the data folder.
        const std::filesystem::path developerStores =
            backend ? backend->Settings().DatabaseFile : options.data / "developer-stores.sqlite";
        Platform::Sdk::DocStore::DocumentStore::InstallProcessWide(
            std::make_shared<Platform::Sdk::DocStore::DocumentStore>(developerStores));
        Platform::Sdk::RemoteConfig::RemoteConfig::InstallProcessWide(
            std::make_shared<Platform::Sdk::RemoteConfig::RemoteConfig>(developerStores, options.data));
        // The game's requests run as the backend's cloud functions, on the backend's side of this process.
        if (backend) {
            Korvel::Services::GameCloudFunctions::Serve(*backend, logger);
        }
    }

    void StartGameOrScene() {
        game = std::make_unique<Game>(scheduler);
        if (presenter) {
            for (const std::string& atlas : Korvel::Services::InlineSpriteAtlases()) {
                game->inlineAtlases.push_back(game->content.LoadAssetAsync<Platform::SpriteAtlas>(atlas));
            }
        }
        // The factories are the start scene's unless the command line names others.
        App::StartScene::Options sceneOptions;
        sceneOptions.RunHeadlessly = options.headless;
        if (Korvel::Services::GameEnvironmentFactoryNameArgument::HasValidValue()) {
            sceneOptions.EnvironmentFactoryName =
                Korvel::Services::GameEnvironmentFactoryNameArgument::GetOrDefaultValue();
        }
        if (Korvel::Services::GameViewFactoryNameArgument::HasValidValue()) {
            sceneOptions.ViewFactoryName = Korvel::Services::GameViewFactoryNameArgument::GetOrDefaultValue();
        }
        game->boot = options.scene == "Debug" ? StartDebugScene(game->content, logger)
                                              : StartGame(game->content, sceneOptions, logger);
    }

    bool Running() const {
        if (options.frames) {
            return frame < *options.frames;
        }
        if (presenter && presenter->Mode() == Presentation::PresenterMode::Window) {
            return true;
        }
        return !game->boot.IsCompleted();
    }
    // A failed start-up ends the run at once, whatever else was asked.
    bool Failed() const {
        return game->boot.IsCompleted() && !game->boot.IsFaulted() && game->boot.Result() != 0;
    }
    bool Continues() const { return open && Running() && !Failed(); }

    void RunFrame() {
        if (presenter) {
            // The application hears of closing, focus and resizing, and sets the window's frame rate.
            open = presenter->PumpEvents(input, &application, &scene);
        }
        if (auto* stepped = dynamic_cast<Platform::ManualClock*>(clock.get()); stepped && settings.SteppedFrame) {
            stepped->Advance(*settings.SteppedFrame);
        }
        scheduler.RunFrame();
        game->debugWindows.Update();
        notifications->Update(clock->UtcNow());
        for (auto& handle : game->inlineAtlases) {
            if (handle.IsValid() && handle.IsDone()) {
                if (auto atlas = std::dynamic_pointer_cast<Platform::SpriteAtlas>(handle.Result())) {
                    presenter->AddInlineSpriteAtlas(Platform::Ref<Platform::SpriteAtlas>(atlas));
                }
                handle = {};
            }
        }
        ++frame;
        if (presenter) {
            presenter->Draw(scene);
            if (!Continues() && !options.screenshot.empty()) {
                if (presenter->SaveScreenshot(options.screenshot)) {
                    std::cout << "Screenshot written to " << std::filesystem::absolute(options.screenshot).string()
                              << "\n";
                } else {
                    Log::LogError(logger,
                                  "The screenshot could not be written to " + options.screenshot.string(), "main");
                    screenshotFailed = true;
                }
            }
            presenter->Present();
            if (!settings.SteppedFrame) {
                presenter->WaitForNextFrame();
            }
        }
        input.EndFrame();
    }

    int Status() {
        const Platform::Task<int>& boot = game->boot;
        if (boot.IsFaulted()) {
            Log::LogError(logger, boot.Exception()->ToString(), "main");
            return 1;
        }
        if (screenshotFailed) {
            return 1;
        }
        if (!boot.IsCompleted()) {
            // With a view, start-up may be waiting on the player (the privacy policy on a first start).
            if (frame == 0 || !options.headless) {
                return 0;
            }
            Log::LogError(logger, "Start-up had not ended after " + std::to_string(frame) + " frames", "main");
            return 1;
        }
        return boot.Result();
    }
};

Program::Program(const std::vector<std::string>& args, ProgramSettings settings) {
    Platform::CommandLine::Set(args);
    Options options;
    if (!ParseOptions(Platform::CommandLine::GetCommandLineArgs(), options)) {
        ended_ = true;
        exitStatus_ = 2;
        return;
    }
    state_ = std::make_unique<State>(std::move(options), settings);
    if (state_->backendFailed) {
        ended_ = true;
        exitStatus_ = 1;
    }
}

Program::~Program() = default;

bool Program::Frame() {
    if (ended_) {
        return false;
    }
    if (!state_->Continues()) {
        Finish();
        return false;
    }
    state_->RunFrame();
    return true;
}

void Program::Finish() {
    ended_ = true;
    state_->preferences.Save();
    exitStatus_ = state_->Status();
}

int Program::Run() {
    while (Frame()) {
    }
    return exitStatus_;
}

Platform::Presentation::Presenter* Program::GetPresenter() const {
    return state_ ? state_->presenter.get() : nullptr;
}

Platform::Scene* Program::GetScene() const {
    return state_ ? &state_->scene : nullptr;
}

std::filesystem::path Program::DataFolder() const {
    return state_ ? state_->options.data : std::filesystem::path();
}

int Program::FrameCount() const {
    return state_ ? state_->frame : 0;
}

}  // namespace Quellmark
