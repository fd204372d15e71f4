#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/url_opener.h"
#include "platform/runtime/delegate.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/rect.h"
#include "platform/runtime/time_span.h"

namespace Platform {

class PreferenceStore;
class Scene;

enum class RuntimePlatform { LinuxPlayer, LinuxEditor, Android, IPhonePlayer };

// What the application and device report about themselves; a setting of the program or the test.
struct ApplicationSettings {
    std::string Identifier = "com.korvel.quellmark";
    std::string Version = "0.1.0";
    RuntimePlatform Platform = RuntimePlatform::LinuxPlayer;
    bool IsEditor = false;
    std::filesystem::path PersistentDataPath;
    std::string DeviceModel = "Headless";
    std::string OperatingSystem = "Linux";
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    // Empty means the whole screen.
    Rect SafeArea{};
    // Where an opened link goes once it is recorded; empty: the desktop's opener.
    std::function<void(const std::string& url)> OpenUrl;
};

// The application and the device it runs on: identity, frame rate, screen, frame timing, focus and
// pause, quit requests and opened links (recorded, and opened on the desktop where there is one).
class Application {
public:
    // Hooks frame timing into the scheduler (construct it before the scene, so that Update reads the
    // current frame's time); the preference store keeps the device id. Every frame writes the
    // store's changes that have waited PreferenceStore::SaveDelay; losing focus or pausing writes
    // them at once, after the scene has heard of it.
    Application(ApplicationSettings settings, PreferenceStore& preferences, FrameScheduler& scheduler);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& Identifier() const { return settings_.Identifier; }
    const std::string& Version() const { return settings_.Version; }
    RuntimePlatform Platform() const { return settings_.Platform; }
    bool IsEditor() const { return settings_.IsEditor; }
    const std::filesystem::path& PersistentDataPath() const { return settings_.PersistentDataPath; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int rate) { targetFrameRate_ = rate; }

    // A UUID made on first use and kept (and saved) in the preference store.
    std::string DeviceUniqueIdentifier();
    const std::string& DeviceModel() const { return settings_.DeviceModel; }
    const std::string& OperatingSystem() const { return settings_.OperatingSystem; }

    int ScreenWidth() const { return settings_.ScreenWidth; }
    int ScreenHeight() const { return settings_.ScreenHeight; }
    Rect SafeArea() const;
    void SetScreenSize(int width, int height, Rect safeArea = {});

    // Seconds since the first frame began, as of the current frame; and the time between the last
    // two frames.
    float Time() const;
    float DeltaTime() const;

    bool IsFocused() const { return focused_; }
    bool IsPaused() const { return paused_; }
    // Sets the state and forwards it to the scene's components (when a scene is given).
    void SetFocus(bool focused, Scene* scene = nullptr);
    void SetPause(bool paused, Scene* scene = nullptr);

    // Quit asks the handlers in order; the first answering false cancels it. A handler that throws
    // is reported to the engine log and counts as no objection. Returns whether quitting goes ahead.
    void AddWantsToQuit(Delegate<bool()> handler) { wantsToQuit_.push_back(std::move(handler)); }
    // Removes every registration of the handler (by its identity).
    void RemoveWantsToQuit(const Delegate<bool()>& handler) { std::erase(wantsToQuit_, handler); }
    bool Quit(Scene* scene = nullptr);
    bool QuitRequested() const { return quitRequested_; }
    // Records the link and hands it on (the setting's opener, else the desktop's); never waits.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    const DesktopUrlOpener& DesktopOpener() const { return desktopOpener_; }

    static Application& Current();
    static bool HasCurrent();
    // False without a current application (a plain test).
    static bool CurrentIsEditor() { return HasCurrent() && Current().IsEditor(); }
    class Scope {
    public:
        explicit Scope(Application& application);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Application* previous_;
    };

    static constexpr const char* DeviceIdKey = "Platform.DeviceUniqueIdentifier";

private:
    ApplicationSettings settings_;
    PreferenceStore& preferences_;
    FrameScheduler& scheduler_;
    FrameScheduler::CallbackId callbackId_;
    int targetFrameRate_ = -1;
    bool focused_ = true;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool started_ = false;
    TimeSpan firstFrame_{};
    TimeSpan frameTime_{};
    TimeSpan deltaTime_{};
    std::vector<Delegate<bool()>> wantsToQuit_;
    std::vector<std::string> openedUrls_;
    DesktopUrlOpener desktopOpener_;
};

}  // namespace Platform
