#pragma once

#include <memory>
#include <string>

#include "app/game_environment_factory.h"
#include "app/korvel_game_environment.h"
#include "content/i_asset_service.h"
#include "data/database_extensions.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/analytics_event.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"

namespace Korvel::Services {

// What one game instance needs of its game view: the splash, loading and privacy screens during
// start-up, the initial menu, the menu loop, and the UI root's input, spinner and focus and pause
// events.
class IGameInstanceView {
public:
    virtual ~IGameInstanceView() = default;

    virtual void UpdateLoadingProgress(float value) = 0;
    virtual void SetTechnicalPlayerInfo(const TechnicalPlayerInfo& info) = 0;
    virtual Platform::Task<bool> TryLoadDebugMenu(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AnimateSplashScreen() = 0;
    virtual Platform::Task<bool> ShowLoadingScreen() = 0;
    virtual Platform::Task<> ShowAndWaitPrivacyPolicy() = 0;
    virtual Platform::Task<bool> TryEnableDebugWindowWhileWaiting(Platform::Task<bool> task,
                                                                  Platform::CancellationToken ct) = 0;
    // Loads the initial menu; false when it cannot be loaded.
    virtual Platform::Task<bool> Initialize() = 0;
    virtual Platform::Task<bool> Run() = 0;
    virtual Platform::Task<> Reset(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> AcceptPrivacyPolicy(Platform::CancellationToken ct) = 0;
    virtual void AllowInputs(bool allowed) = 0;
    virtual Platform::Task<bool> ShowLoadingSpinnerWhileWaiting(Platform::Task<> task,
                                                                Platform::CancellationToken ct,
                                                                bool gracePeriod) = 0;
    // The listeners stay registered as long as the UI root lives.
    virtual void AddRefocusListener(
        std::function<Platform::Task<bool>(Platform::CancellationToken)> listener) = 0;
    virtual void AddPauseListener(std::function<void(bool)> listener) = 0;
    virtual void Dispose() = 0;
};

// Builds the asset service and the game view of a game instance.
class IGameInstanceViewFactory {
public:
    virtual ~IGameInstanceViewFactory() = default;
    virtual std::string TypeName() const = 0;
    virtual std::shared_ptr<Engine::IAssetService> CreateAssetService() = 0;
    virtual Platform::Task<std::shared_ptr<IGameInstanceView>> CreateGameView(
        std::shared_ptr<KorvelGameEnvironment> environment, Platform::CancellationToken ct) = 0;
};

class Bootstrap;

// One run of the game: builds the environment and the game view in a fixed order with loading-step
// reports, then runs the environment loop beside the menu loop until cancelled.
class GameInstance : public std::enable_shared_from_this<GameInstance> {
public:
    using LoadingStepInfo = AnalyticsEvent::GameLoadingStep::GameLoadingStepInfo;

    GameInstance(std::shared_ptr<Services::GameEnvironmentFactory> gameEnvironmentFactory,
                 std::shared_ptr<IGameInstanceViewFactory> gameViewFactory,
                 Platform::CancellationTokenSource cancellationTokenSource, bool runHeadlessly);
    virtual ~GameInstance() = default;

    // The loading sequence. Every exit completes the initialisation signal: true only on success.
    // A cancellation answers false, so the bootstrap does not run a half-built instance.
    Platform::Task<bool> Initialize();
    Platform::Task<bool> Run();
    Platform::Task<bool> WaitUntilInitialized(Platform::TimeSpan timeout, Platform::CancellationToken ct);
    Platform::Task<bool> OnAppRefocus(Platform::CancellationToken ct);
    void OnPause(bool pauseStatus);
    virtual Platform::Task<> ViewReset(Platform::CancellationToken ct);
    Platform::Task<bool> WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct);
    Platform::Task<bool> AcceptPrivacyPolicy(Platform::CancellationToken ct);
    std::shared_ptr<KorvelGameEnvironment> GetActiveEnvironment(const std::string& caller) const;
    std::shared_ptr<IGameInstanceView> GetActiveView(const std::string& caller) const;
    virtual void Dispose();

    // Switches a feature-flag singleton of the running environment at run time.
    template <Shared::Detail::Record T>
        requires std::is_base_of_v<Shared::IFeatureFlag, T>
    Platform::Task<bool> ToggleFeatureFlag(bool enabled, Platform::CancellationToken ct) {
        return ToggleFeatureFlagRun<T>(weak_from_this().lock(), enabled, std::move(ct));
    }
    Platform::Task<bool> ToggleFeatureFlag(Shared::ModelType type, bool enabled, Platform::CancellationToken ct);
    // The next loading step, recorded as the latest without being sent.
    LoadingStepInfo IncrementLoadingStepBeforeAnalytics(float loadingProgress, Platform::String nextStepName);

    bool IsInitialized() const;
    Platform::CancellationToken CT() const { return CancellationTokenSource.Token(); }

    Platform::CancellationTokenSource CancellationTokenSource;
    std::shared_ptr<Services::GameEnvironmentFactory> GameEnvironmentFactory;
    std::shared_ptr<IGameInstanceViewFactory> GameViewFactory;
    Platform::TaskCompletionSource<bool> InitializationTaskSource;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    bool RunHeadlessly = false;
    std::shared_ptr<KorvelGameEnvironment> ActiveEnvironment;
    std::shared_ptr<IGameInstanceView> ActiveView;
    LoadingStepInfo LatestRecordedLoadingStepInfo;

private:
    template <typename T>
    static Platform::Task<bool> ToggleFeatureFlagRun(std::shared_ptr<GameInstance> self, bool enabled,
                                                     Platform::CancellationToken ct) {
        const auto database = self->GetActiveEnvironment("ToggleFeatureFlag")->Resolve<Shared::ISynchronousDatabase>();
        co_return co_await Shared::DatabaseExtensions::ToggleFeatureFlag<T>(*database, enabled, ct);
    }
    Platform::Task<bool> InitializeSteps();
    void SendAndIncrementLoadingStep(float currentStepLoadingProgress, Platform::String nextStepName);
    void SendLastLoadingStep();
    void LogPrettifiedException(const Platform::ExceptionPtr& error, const std::string& caller);
    void LogInitialize() const;
};

}  // namespace Korvel::Services
