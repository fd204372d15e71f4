/*
 * Turns the engine's update, pause, focus and quit callbacks into calls on registered handlers.
 * The update and pause listeners walk a copy of their handler list and pass each handler the same
 * token, taken from the source that Awake sets up. The focus listeners hand over to the inherited
 * InvokeListeners. The quit handler hooks into the application in Awake and answers requests in
 * HandleWantsToQuit, where an earlier ForceQuit outranks the condition.
 */
#include "views/application_listeners.h"

#include <algorithm>

#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/scene.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "views/game_view.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

namespace {

// Adding a handler again moves it to the end: with A and B registered, adding A gives B, A.
template <typename Handler>
void AddOnce(std::vector<Handler>& handlers, Handler handler) {
    std::erase(handlers, handler);
    handlers.push_back(std::move(handler));
}

}  // namespace

// --- UpdateListener

UpdateListener::UpdateListener(const UpdateListener& other) : Platform::ComponentOf<UpdateListener>(other) {}

void UpdateListener::AddListener(UpdateHandler listener) {
    AddOnce(updateEvent_, std::move(listener));
}

void UpdateListener::RemoveListener(const UpdateHandler& listener) {
    std::erase(updateEvent_, listener);
}

void UpdateListener::Awake() {
    globalCTSource_ = CreateViewLinkedSource(ctSource_);
}

void UpdateListener::Update() {
    // Skips copying the list on frames with nothing to call.
    if (updateEvent_.empty()) {
        return;
    }
    const Platform::CancellationToken token = globalCTSource_.Token();
    // A handler that removes itself or another must not shift the walk.
    for (const UpdateHandler& handler : std::vector<UpdateHandler>(updateEvent_)) {
        // Because the walk uses a copy, a handler removed during it still runs this frame, and one
        // added during it first runs on the next.
        handler(token);
    }
}

// --- PauseListener

PauseListener::PauseListener(const PauseListener& other) : Platform::ComponentOf<PauseListener>(other) {}

void PauseListener::AddListener(PauseHandler listener) {
    AddOnce(pauseEvent_, std::move(listener));
}

void PauseListener::RemoveListener(const PauseHandler& listener) {
    std::erase(pauseEvent_, listener);
}

void PauseListener::Awake() {
    globalCTSource_ = CreateViewLinkedSource(ctSource_);
}

void PauseListener::OnApplicationPause(bool paused) {
    // Without handlers the pause is not logged either.
    if (pauseEvent_.empty()) {
        return;
    }
    Platform::EngineLog::Info(
        Platform::Format("{0}: \"{1}\"", "OnApplicationPause", paused ? "True" : "False"));
    const Platform::CancellationToken token = globalCTSource_.Token();
    for (const PauseHandler& handler : std::vector<PauseHandler>(pauseEvent_)) {
        handler(paused, token);
    }
}

// --- Focus listeners

void RefocusListener::OnApplicationFocus(bool focused) {
    // The result of InvokeListeners is dropped, so the engine callback does not wait for the
    // listeners to finish.
    if (focused) {
        (void)InvokeListeners(SceneObject()->Id());
    }
}

void UnfocusListener::OnApplicationFocus(bool focused) {
    if (!focused) {
        (void)InvokeListeners(SceneObject()->Id());
    }
}

// --- ApplicationQuitHandler

ApplicationQuitHandler::ApplicationQuitHandler() : Logger(Services::Engine::KorvelLogger::Create()) {}

// The condition, the force flag and the hook are not copied, so a copy answers quit requests only
// after its own Awake and starts with no condition.
ApplicationQuitHandler::ApplicationQuitHandler(const ApplicationQuitHandler& other)
    : Platform::ComponentOf<ApplicationQuitHandler>(other),
      Logger(Services::Engine::KorvelLogger::Create()) {}

void ApplicationQuitHandler::Awake() {
    // Keeps a repeated Awake from adding a second hook and asking the condition twice per request.
    if (hook_) {
        return;
    }
    hook_ = std::make_shared<Hook>(Hook{this});
    Platform::Application::Current().AddWantsToQuit([hook = std::weak_ptr<Hook>(hook_)] {
        const std::shared_ptr<Hook> alive = hook.lock();
        // A hook whose component is gone answers true, so a destroyed handler never holds up
        // quitting.
        return !alive || alive->Handler == nullptr || alive->Handler->HandleWantsToQuit();
    });
}

// From here on the weak pointer in the registered callback finds nothing to lock.
void ApplicationQuitHandler::OnDestroy() {
    if (hook_) {
        hook_->Handler = nullptr;
        hook_.reset();
    }
}

bool ApplicationQuitHandler::HandleWantsToQuit() {
    const Platform::String caller("HandleWantsToQuit");
    Log::LogMessage(Logger, "Application wants to quit, handling quit conditions", caller);
    // Must come before the condition. If the condition answers with a 5 s delay, this request is
    // refused and ForceQuit runs 5 s later; asking again then could bring another delay, and the
    // application would never quit.
    if (isForceQuitting_) {
        Log::LogMessage(Logger, "Game is force quitting, not checking for quit conditions", caller);
        Log::LogMessage(Logger, WillQuitLogMessage, caller);
        return true;
    }
    if (!shouldQuit_) {
        Log::LogMessage(Logger, WillQuitLogMessage, caller);
        return true;
    }
    const ShouldQuitInfo answer = shouldQuit_();
    if (!answer.ShouldQuit) {
        Log::LogMessage(Logger, WillNotQuitLogMessage, caller);
        return false;
    }
    // A zero or negative delay falls through and quits now.
    if (answer.Delay > Platform::TimeSpan()) {
        Log::LogMessage(Logger, WillQuitWithCondition, caller);
        ForceQuit(answer.Delay);
        return false;
    }
    Log::LogMessage(Logger, WillQuitLogMessage, caller);
    return true;
}

void ApplicationQuitHandler::ForceQuit() {
    Log::LogMessage(Logger, "Force quitting application", "ForceQuit");
    // Set before Quit, so a request raised from within that call already sees it. Nothing here
    // clears it again.
    isForceQuitting_ = true;
    Platform::Application::Current().Quit(Platform::Scene::HasCurrent() ? &Platform::Scene::Current()
                                                                        : nullptr);
}

void ApplicationQuitHandler::ForceQuit(Platform::TimeSpan delay) {
    Log::LogMessage(Logger,
                    Platform::Format("Force quitting application in {0} seconds", delay.TotalSeconds()),
                    "ForceQuit");
    (void)ForceQuitAfter(delay);
}

Platform::Task<> ApplicationQuitHandler::ForceQuitAfter(Platform::TimeSpan delay) {
    // The engine's delayed call ends with its component, so the wait holds the component weakly.
    const std::weak_ptr<Platform::Object> self = weak_from_this();
    co_await Platform::Delay(delay);
    const std::shared_ptr<Platform::Object> alive = self.lock();
    // The pointer may still lock after the engine has freed the object, so both are checked. A
    // component that goes away during the wait cancels its quit.
    if (alive && !alive->IsFreed()) {
        ForceQuit();
    }
}

}  // namespace Korvel::Views::Engine
