/*
 * Lets a game instance drive the screen through one interface by passing each call on to the game
 * view or to the UI root. Loading, privacy policy, debug and run calls go straight to the game
 * view, which must therefore exist. Input, player info, spinner and listener calls go to the UI
 * root, which may be missing; they then do nothing, or for the spinner just wait.
 */
#include "app/engine_game_instance_view.h"

#include "views/i_korvel_input_module.h"
#include "views/ui_root.h"

namespace Korvel::Services {

namespace {

// Turns a task without a result into one that yields true once it completes; if the task throws,
// the exception passes through the await and true is not returned.
Platform::Task<bool> Waited(Platform::Task<> task) {
    co_await task;
    co_return true;
}

}  // namespace

EngineGameInstanceView::EngineGameInstanceView(std::shared_ptr<Views::Engine::GameView> view,
                                               Views::ViewRef<Views::Engine::IUIRoot> uiRoot)
    : view_(std::move(view)), uiRoot_(std::move(uiRoot)) {}

void EngineGameInstanceView::UpdateLoadingProgress(float value) {
    view_->UpdateLoadingProgress(value);
}

void EngineGameInstanceView::SetTechnicalPlayerInfo(const TechnicalPlayerInfo& info) {
    // Without a UI root the info is dropped, not stored for later.
    if (uiRoot_) {
        uiRoot_->SetTechnicalPlayerInfo(info);
    }
}

Platform::Task<bool> EngineGameInstanceView::TryLoadDebugMenu(Platform::CancellationToken ct) {
    return view_->TryLoadDebugMenu(std::move(ct));
}

Platform::Task<bool> EngineGameInstanceView::AnimateSplashScreen() {
    return view_->AnimateSplashScreen();
}

Platform::Task<bool> EngineGameInstanceView::ShowLoadingScreen() {
    return view_->ShowLoadingScreen();
}

Platform::Task<> EngineGameInstanceView::ShowAndWaitPrivacyPolicy() {
    return view_->ShowAndWaitPrivacyPolicy();
}

Platform::Task<bool> EngineGameInstanceView::TryEnableDebugWindowWhileWaiting(Platform::Task<bool> task,
                                                                              Platform::CancellationToken ct) {
    return view_->TryEnableDebugWindowWhileWaiting(std::move(task), std::move(ct));
}

Platform::Task<bool> EngineGameInstanceView::Initialize() {
    return view_->Initialize();
}

Platform::Task<bool> EngineGameInstanceView::Run() {
    return view_->Run();
}

Platform::Task<> EngineGameInstanceView::Reset(Platform::CancellationToken ct) {
    return view_->Reset(std::move(ct));
}

Platform::Task<bool> EngineGameInstanceView::WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) {
    return view_->WaitUntilPrivacyPolicyIsShown(std::move(ct));
}

Platform::Task<bool> EngineGameInstanceView::AcceptPrivacyPolicy(Platform::CancellationToken ct) {
    return view_->AcceptPrivacyPolicy(std::move(ct));
}

void EngineGameInstanceView::AllowInputs(bool allowed) {
    if (!uiRoot_) {
        return;
    }
    // The input module is optional as well, so a UI root without one leaves the input state as it
    // is.
    if (auto input = uiRoot_->InputModule()) {
        input->AllowInputs(allowed);
    }
}

Platform::Task<bool> EngineGameInstanceView::ShowLoadingSpinnerWhileWaiting(Platform::Task<> task,
                                                                            Platform::CancellationToken ct,
                                                                            bool gracePeriod) {
    // The caller's task is still awaited here, so work depending on it keeps its order. The token
    // and the grace period have no effect on this path.
    if (!uiRoot_) {
        return Waited(std::move(task));
    }
    // With gracePeriod false a default TimeSpan, which is zero, is passed in place of the UI
    // root's own period.
    return uiRoot_->ShowLoadingSpinnerWhileWaiting(
        std::move(task), std::move(ct),
        gracePeriod ? Views::Engine::UIRoot::DefaultGracePeriod() : Platform::TimeSpan());
}

void EngineGameInstanceView::AddRefocusListener(
    std::function<Platform::Task<bool>(Platform::CancellationToken)> listener) {
    if (!uiRoot_) {
        return;
    }
    if (auto refocus = uiRoot_->RefocusListener()) {
        // The UI root's listener type also carries a string, which is dropped here; the token and
        // the resulting task are passed through. The lambda owns the listener, so it outlives this
        // call.
        refocus->AddListener(Views::Engine::ElementListener(
            [listener = std::move(listener)](Platform::String, Platform::CancellationToken ct) {
                return listener(std::move(ct));
            }));
    }
}

void EngineGameInstanceView::AddPauseListener(std::function<void(bool)> listener) {
    if (!uiRoot_) {
        return;
    }
    // The handler receives a token too, but the listener takes only the paused flag, so
    // cancellation does not reach it.
    if (auto pause = uiRoot_->PauseListener()) {
        pause->AddListener(Views::Engine::PauseHandler(
            [listener = std::move(listener)](bool paused, Platform::CancellationToken) { listener(paused); }));
    }
}

// Disposes the game view only; the UI root is left untouched.
void EngineGameInstanceView::Dispose() {
    view_->Dispose();
}

}  // namespace Korvel::Services
