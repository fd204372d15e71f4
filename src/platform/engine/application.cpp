/*
 * Tracks frame times, focus, pause and quitting for the running application and lets other code
 * find it through Current. A scheduler callback measures each frame and then gives the preference
 * store its chance to save. Focus and pause changes go first to the scene and then, when the
 * application is leaving the foreground, to the store. A Scope installs an application as the
 * current one and puts the previous one back when it ends.
 */
#include "platform/engine/application.h"

#include "platform/engine/engine_log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/runtime/guid.h"

namespace Platform {

namespace {

Application*& InstalledApplication() {
    static Application* installed = nullptr;
    return installed;
}

}  // namespace

Application::Application(ApplicationSettings settings, PreferenceStore& preferences,
                         FrameScheduler& scheduler)
    : settings_(std::move(settings)), preferences_(preferences), scheduler_(scheduler) {
    // The callback captures this, so the destructor has to remove it by its id before the object
    // goes away.
    callbackId_ = scheduler_.AddFrameCallback([this] {
        const TimeSpan now = scheduler_.GetClock().Monotonic();
        if (!started_) {
            started_ = true;
            firstFrame_ = now;
            deltaTime_ = TimeSpan{};
        } else {
            // firstFrame_ + frameTime_ is the clock reading of the previous frame, so this must
            // run before frameTime_ is overwritten. With a first frame at 10 s, a frameTime_ of 2
            // s and now at 12.5 s, the delta is 0.5 s and the new frameTime_ 2.5 s.
            deltaTime_ = now - (firstFrame_ + frameTime_);
        }
        frameTime_ = now - firstFrame_;
        // What the game changed reaches the file within a bound: a kill loses at most that much.
        preferences_.SaveIfDue(now);
        desktopOpener_.Reap();
    });
}

Application::~Application() {
    scheduler_.RemoveFrameCallback(callbackId_);
    if (InstalledApplication() == this) {
        InstalledApplication() = nullptr;
    }
}

void Application::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (settings_.OpenUrl) {
        settings_.OpenUrl(url);
    } else {
        desktopOpener_.Open(url);
    }
}

std::string Application::DeviceUniqueIdentifier() {
    std::string id = preferences_.GetString(DeviceIdKey);
    if (id.empty()) {
        id = Guid::NewGuid().ToString();
        preferences_.SetString(DeviceIdKey, id);
        // Saved at once instead of waiting for SaveIfDue, so that a process ended early does not
        // come back with another id.
        preferences_.Save();
    }
    return id;
}

Rect Application::SafeArea() const {
    // One side of 0 or less is enough to fall back to the whole screen, which is also what
    // SetScreenSize gives when called without a safe area.
    if (settings_.SafeArea.width <= 0 || settings_.SafeArea.height <= 0) {
        return Rect(0, 0, static_cast<float>(settings_.ScreenWidth),
                    static_cast<float>(settings_.ScreenHeight));
    }
    return settings_.SafeArea;
}

void Application::SetScreenSize(int width, int height, Rect safeArea) {
    settings_.ScreenWidth = width;
    settings_.ScreenHeight = height;
    settings_.SafeArea = safeArea;
}

float Application::Time() const {
    return static_cast<float>(frameTime_.TotalSeconds());
}
float Application::DeltaTime() const {
    return static_cast<float>(deltaTime_.TotalSeconds());
}

void Application::SetFocus(bool focused, Scene* scene) {
    // A repeated call with the same state stops here, so the scene hears of changes only.
    if (focused_ == focused) {
        return;
    }
    focused_ = focused;
    if (scene != nullptr) {
        scene->SendApplicationFocus(focused);
    }
    // An application out of focus may be ended without a word (a phone reclaiming it, the player
    // closing it from the task list): what it holds goes to the file now.
    if (!focused) {
        preferences_.SaveChanges();
    }
}

void Application::SetPause(bool paused, Scene* scene) {
    if (paused_ == paused) {
        return;
    }
    paused_ = paused;
    if (scene != nullptr) {
        scene->SendApplicationPause(paused);
    }
    if (paused) {
        preferences_.SaveChanges();
    }
}

bool Application::Quit(Scene* scene) {
    // The loop walks a copy, so a handler may add or remove handlers without invalidating the
    // iteration; such changes count from the next Quit.
    for (const auto& handler : std::vector(wantsToQuit_)) {
        try {
            if (!handler()) {
                // Leaves before quitRequested_ is set and before the scene is told, so a refused
                // quit leaves no trace there; later handlers are not asked.
                return false;
            }
        } catch (...) {
            const ExceptionPtr error = CaptureCurrentException();
            EngineLog::Error(error ? error->ToString() : std::string("A quit handler failed."));
        }
    }
    quitRequested_ = true;
    if (scene != nullptr) {
        scene->SendApplicationQuit();
    }
    return true;
}

Application& Application::Current() {
    if (Application* application = InstalledApplication()) {
        return *application;
    }
    throw InvalidOperationException("No application is running on this thread.");
}

bool Application::HasCurrent() {
    return InstalledApplication() != nullptr;
}

// The previous application is remembered before it is replaced, so scopes can nest as long as they
// end in reverse order.
Application::Scope::Scope(Application& application) : previous_(InstalledApplication()) {
    InstalledApplication() = &application;
}
Application::Scope::~Scope() {
    InstalledApplication() = previous_;
}

}  // namespace Platform
