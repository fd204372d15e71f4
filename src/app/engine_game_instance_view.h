/*
 * Declares the adapter through which a game instance reaches its game view and UI root. It holds
 * both for its whole life and adds no state of its own, so what a call does depends on those two
 * objects.
 */
#pragma once

#include <memory>

#include "app/game_instance.h"
#include "views/game_view.h"
#include "views/i_ui_root.h"

namespace Korvel::Services {

// The game view and its UI root as one game instance drives them.
class EngineGameInstanceView final : public IGameInstanceView {
public:
    // The view must not be null, since calls are forwarded to it unchecked. An empty uiRoot is
    // accepted and turns off the calls that need it.
    EngineGameInstanceView(std::shared_ptr<Views::Engine::GameView> view, Views::ViewRef<Views::Engine::IUIRoot> uiRoot);

    void UpdateLoadingProgress(float value) override;
    void SetTechnicalPlayerInfo(const TechnicalPlayerInfo& info) override;
    Platform::Task<bool> TryLoadDebugMenu(Platform::CancellationToken ct) override;
    Platform::Task<bool> AnimateSplashScreen() override;
    Platform::Task<bool> ShowLoadingScreen() override;
    Platform::Task<> ShowAndWaitPrivacyPolicy() override;
    Platform::Task<bool> TryEnableDebugWindowWhileWaiting(Platform::Task<bool> task,
                                                          Platform::CancellationToken ct) override;
    Platform::Task<bool> Initialize() override;
    Platform::Task<bool> Run() override;
    Platform::Task<> Reset(Platform::CancellationToken ct) override;
    Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) override;
    Platform::Task<bool> AcceptPrivacyPolicy(Platform::CancellationToken ct) override;
    // Nothing happens once the UI root is gone.
    void AllowInputs(bool allowed) override;
    // With the UI root's refocus grace period; without a UI root, only the wait.
    Platform::Task<bool> ShowLoadingSpinnerWhileWaiting(Platform::Task<> task, Platform::CancellationToken ct,
                                                        bool gracePeriod) override;
    // Both listener methods drop the listener when there is no UI root; it is not registered
    // later, so they have to be called while the root exists.
    void AddRefocusListener(std::function<Platform::Task<bool>(Platform::CancellationToken)> listener) override;
    void AddPauseListener(std::function<void(bool)> listener) override;
    void Dispose() override;

    const std::shared_ptr<Views::Engine::GameView>& View() const { return view_; }

private:
    // Shared ownership keeps the game view alive at least as long as this object.
    std::shared_ptr<Views::Engine::GameView> view_;
    // Tested before each use, as it can be empty.
    Views::ViewRef<Views::Engine::IUIRoot> uiRoot_;
};

}  // namespace Korvel::Services
