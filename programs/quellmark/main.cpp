#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/presenter/mixer_audio_output.h"
#include "platform/presenter/presenter.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"

namespace {

namespace Log = Korvel::Services::KorvelLoggerExtensions;
namespace Presentation = Platform::Presentation;

Platform::Task<> Boot(std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger) {
    Log::LogMessageBlue(logger, "Frame scheduler running", "Boot");
    co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(50));
    Log::LogMessageGreen(
        logger,
        "Booted after " + std::to_string(Platform::FrameScheduler::Current().FrameCount()) + " frames",
        "Boot");
}

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::filesystem::path screenshot;
    int width = 1080;
    int height = 1920;
    std::filesystem::path data;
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
            } else if (arg == "--data" && hasValue) {
                options.data = args[++i];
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
            } else {
                std::cerr << "quellmark: unknown option " << arg << "\n"
                          << "usage: quellmark [--headless] [--frames N] [--screenshot FILE] [--size WxH] "
                             "[--data DIR]\n";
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

}  // namespace

int main(int argc, char** argv) {
    Platform::CommandLine::Set(argc, argv);
    Options options;
    if (!ParseOptions(Platform::CommandLine::GetCommandLineArgs(), options)) {
        return 2;
    }
    Platform::SystemClock clock;
    Platform::FrameScheduler scheduler(clock);
    Platform::FrameScheduler::Scope scope(scheduler);
    Platform::Scene scene(scheduler);
    Platform::Scene::Scope sceneScope(scene);
    Platform::Input input;
    Platform::Input::Scope inputScope(input);
    auto logger = Korvel::Services::Engine::KorvelLogger::Create();

    // A window where a display exists; offscreen when headless and a screenshot is wanted.
    std::unique_ptr<Presentation::Presenter> presenter;
    const bool window = !options.headless && Presentation::Presenter::DisplayAvailable();
    if (window || !options.screenshot.empty()) {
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
    }

    // Where the engine's audio sources play: the mixer beside a window, silence headless.
    std::unique_ptr<Presentation::AudioOutput> audio =
        presenter && presenter->Mode() == Presentation::PresenterMode::Window
            ? Presentation::MixerAudioOutput::OpenOrSilent()
            : std::make_unique<Presentation::SilentAudioOutput>();

    Platform::Task<> boot = Boot(logger);
    int frame = 0;
    auto running = [&] {
        if (options.frames) {
            return frame < *options.frames;
        }
        if (presenter && presenter->Mode() == Presentation::PresenterMode::Window) {
            return true;
        }
        return !boot.IsCompleted();
    };
    bool open = true;
    while (open && running()) {
        if (presenter) {
            open = presenter->PumpEvents(input, nullptr, &scene);
        }
        scheduler.RunFrame();
        ++frame;
        if (presenter) {
            presenter->Draw(scene);
            const bool last = !open || !running();
            if (last && !options.screenshot.empty()) {
                if (presenter->SaveScreenshot(options.screenshot)) {
                    std::cout << "Screenshot written to "
                              << std::filesystem::absolute(options.screenshot).string() << "\n";
                } else {
                    Log::LogError(logger,
                                  "The screenshot could not be written to " + options.screenshot.string(),
                                  "main");
                }
            }
            presenter->Present();
        }
        input.EndFrame();
    }
    if (boot.IsFaulted()) {
        Log::LogError(logger, boot.Exception()->ToString(), "main");
        return 1;
    }
    return 0;
}
