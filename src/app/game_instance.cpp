/*
 * Carries one game from start-up through its run to disposal, driving an environment and, unless
 * headless, a view. Initialize wraps InitializeSteps and turns its outcome into a bool that also
 * completes InitializationTaskSource, on which IsInitialized and WaitUntilInitialized rely. Run
 * uses the environment and view that start-up created, so it has to follow a successful
 * Initialize. Start-up and run share one cancellation source, which Dispose and the exception
 * paths of Initialize and Run cancel. Loading steps form a chain in LatestRecordedLoadingStepInfo,
 * each one made from the step before.
 */
#include "app/game_instance.h"

#include "app/bootstrap.h"
#include "backend/i_account_service.h"
#include "data/database_extensions.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "foundation/task_extension_retries.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;
using InstanceSteps = AnalyticsEvent::GameLoadingStep::DefaultStep::GameInstance;

namespace {

constexpr const char* InitializeCaller = "GameInstance:Initialize";

// Drops the result so that a Task<T> fits where a plain Task<> is expected. An exception of the
// inner task still comes through, and a caller that needs the value keeps its own handle to that
// task.
template <typename T>
Platform::Task<> Completion(Platform::Task<T> task) {
    co_await task;
}

}  // namespace

GameInstance::GameInstance(std::shared_ptr<Services::GameEnvironmentFactory> gameEnvironmentFactory,
                           std::shared_ptr<IGameInstanceViewFactory> gameViewFactory,
                           Platform::CancellationTokenSource cancellationTokenSource, bool runHeadlessly)
    : CancellationTokenSource(std::move(cancellationTokenSource)),
      GameEnvironmentFactory(std::move(gameEnvironmentFactory)),
      GameViewFactory(std::move(gameViewFactory)),
      Logger(Engine::KorvelLogger::Create()),
      RunHeadlessly(runHeadlessly) {
    // Tests the members, because the parameters were moved from in the initialiser list and would
    // be null here even for valid input.
    if (!GameEnvironmentFactory) {
        throw Platform::ArgumentException("gameEnvironmentFactory");
    }
    if (!GameViewFactory) {
        throw Platform::ArgumentException("gameViewFactory");
    }
}

bool GameInstance::IsInitialized() const {
    const auto task = InitializationTaskSource.GetTask();
    // Checking for completion first means that Result() is not touched while start-up is pending.
    // A finished but failed start holds false, so it does not count as initialised either.
    return task.IsCompletedSuccessfully() && task.Result();
}

void GameInstance::LogInitialize() const {
    Platform::EngineLog::Info("Game instance initialization:");
    Platform::EngineLog::Info("Current game environment factory: " + GameEnvironmentFactory->TypeName());
    Platform::EngineLog::Info("Current game view factory: " + GameViewFactory->TypeName());
    Platform::EngineLog::Info(std::string("Run Headlessly: ") + (RunHeadlessly ? "True" : "False"));
}

void GameInstance::LogPrettifiedException(const Platform::ExceptionPtr& error, const std::string& caller) {
    const std::string prefix = "GameInstance:" + caller;
    // The logging overload is chosen by static type, so an aggregate has to be cast to reach its
    // own overload. The error must not be null, since both branches dereference it.
    if (const auto* aggregate = dynamic_cast<const Platform::AggregateException*>(error.get())) {
        Log::LogPrettifiedException(Logger, prefix, *aggregate);
    } else {
        Log::LogPrettifiedException(Logger, prefix, *error);
    }
}

// Each way out completes InitializationTaskSource, so that waiters are released. Cancellation
// gives false without a log entry, an exception gives false after logging and cancelling, and
// otherwise the result of the steps is passed on.
Platform::Task<bool> GameInstance::Initialize() {
    // A reset frees the instance while its start-up or run still ends: they keep it until then.
    const auto keep = weak_from_this().lock();
    bool result = false;
    Platform::ExceptionPtr error;
    try {
        result = co_await InitializeSteps();
    } catch (const Platform::OperationCanceledException&) {
        // A cancelled start-up is no start: waiters hear false and nothing runs the instance.
        InitializationTaskSource.TrySetResult(false);
        co_return false;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    if (error) {
        LogPrettifiedException(error, "Initialize");
        // Stops whatever start-up left running on the shared token, such as the splash animation's
        // wait. This happens before the waiters are told.
        CancellationTokenSource.Cancel();
        InitializationTaskSource.TrySetResult(false);
        co_return false;
    }
    // An ordinary false is logged but, unlike an exception, leaves the token uncancelled.
    if (!result) {
        Log::LogError(Logger, std::string(InitializeCaller) + " failed");
    }
    // Waiters learn the outcome at once instead of sitting out their time-out.
    InitializationTaskSource.TrySetResult(result);
    co_return result;
}

// Returns false when the local content, the environment or the view reports failure; other errors
// leave as exceptions for Initialize to handle. The order matters: the environment must have its
// dependencies before anything is resolved, and the view is created over that environment.
Platform::Task<bool> GameInstance::InitializeSteps() {
    const Platform::CancellationToken ct = CT();
    // Whole milliseconds since the recorded game start; a start 2.4 seconds ago gives 2400.
    const int32_t loadingTime = Shared::SharedExtensions::Round(
        (Platform::DateTime::UtcNow() - AnalyticsEvent::GameLoaded::GameStartingTime()).TotalMilliseconds());
    LatestRecordedLoadingStepInfo =
        InstanceSteps::GameBooted(0, loadingTime, true, InstanceSteps::BeforeEnvironment);
    // Copied because the member is overwritten by the next step before this one can be sent.
    const LoadingStepInfo booted = LatestRecordedLoadingStepInfo;
    Platform::EngineLog::Info("Starting new Game Instance");
    LogInitialize();
    if (Platform::Application::HasCurrent()) {
        Platform::Application::Current().SetTargetFrameRate(120);
    }
    // The callback is handed to the environment factory, so a strong pointer here could keep the
    // instance alive through its own environment. Reports made before ActiveView is set are
    // dropped, as they are in a headless run.
    std::weak_ptr<GameInstance> weakSelf = weak_from_this();
    auto progress = std::make_shared<Shared::KorvelProgress>([weakSelf](float value) {
        if (auto self = weakSelf.lock(); self && self->ActiveView) {
            self->ActiveView->UpdateLoadingProgress(value);
        }
    });
    const auto assetService = GameViewFactory->CreateAssetService();
    LatestRecordedLoadingStepInfo =
        LatestRecordedLoadingStepInfo.CreateNextStep(0, true, InstanceSteps::CreateEnvironment);
    const LoadingStepInfo beforeEnvironment = LatestRecordedLoadingStepInfo;
    ActiveEnvironment = GameEnvironmentFactory->CreateEnvironment(progress);
    // Has to come before the first Resolve below.
    ActiveEnvironment->InitializeDependencies(assetService);
    // Analytics exist only now, so the first two steps go out late.
    const auto analytics = ActiveEnvironment->Resolve<IAnalyticsAggregationService>();
    analytics->SendEvent(booted.Step);
    analytics->SendEvent(beforeEnvironment.Step);

    SendAndIncrementLoadingStep(0, InstanceSteps::InitializeLocalContent);
    if (!co_await WithCancel(ActiveEnvironment->InitializeLocalContent(ct), ct,
                             Platform::String("Initialize"))) {
        co_return false;
    }
    // Both start as completed tasks, so the awaits near the end need no special case for a
    // headless run or for a splash that was not played.
    Platform::Task<bool> splash = Platform::FromResult(true);
    Platform::Task<bool> loadingScreen = Platform::FromResult(true);
    SendAndIncrementLoadingStep(0, InstanceSteps::CreateView);
    if (!RunHeadlessly) {
        ActiveView = co_await WithCancel(GameViewFactory->CreateGameView(ActiveEnvironment, ct), ct,
                                         Platform::String("Initialize"));
        // The player info may be absent this early; the same query is repeated after the
        // environment has been initialised.
        if (auto info = ActiveEnvironment->GetTechnicalPlayerInfo(); info.HasValue()) {
            ActiveView->SetTechnicalPlayerInfo(info.Value());
        }
        progress->Report(0.25F);
        (void)WithCancel(ActiveView->TryLoadDebugMenu(ct), ct, Platform::String("Initialize"));
        const bool showPolicy = co_await WithCancel(ActiveEnvironment->ShouldShowPrivacyPolicy(ct), ct,
                                                    Platform::String("Initialize"));
        // The animation is started here and awaited only at the end, so it plays while loading
        // continues. When the policy has to be shown, no splash runs.
        if (!showPolicy) {
            splash = WithCancel(ActiveView->AnimateSplashScreen(), ct, Platform::String("Initialize"));
        }
        loadingScreen = ActiveView->ShowLoadingScreen();
        SendAndIncrementLoadingStep(0.25F, InstanceSteps::PrivacyPolicyAccept);
        if (showPolicy) {
            // Holds the wait, not the view, so an abandoned wait keeps nothing of the view alive.
            auto accepted = [](Platform::Task<> shown) -> Platform::Task<bool> {
                // The task is a parameter rather than a capture. Parameters are kept in the
                // coroutine frame, whereas a capture would be destroyed with the temporary lambda
                // at the end of the statement, before the wait resumes.
                co_await shown;
                co_return true;
            }(ActiveView->ShowAndWaitPrivacyPolicy());
            co_await WithCancel(ActiveView->TryEnableDebugWindowWhileWaiting(accepted, ct), ct,
                                Platform::String("Initialize"));
            // The loading time left for the game excludes the player's reading of the policy.
            AnalyticsEvent::GameLoaded::AssignGameLoadingStartingTime();
        }
    }
    progress->Report(0.35F);
    SendAndIncrementLoadingStep(0.35F, InstanceSteps::EnvironmentInitialize);
    const Platform::DateTime start = Log::LogStartLoad(Logger, InitializeCaller);
    // The call starts the environment's initialisation. With a view, the variable is then replaced
    // by an outer wait around the same task, so the single await below serves both modes.
    Platform::Task<bool> environmentTask =
        WithCancel(ActiveEnvironment->Initialize(ct), ct, Platform::String("Initialize"));
    if (!RunHeadlessly) {
        environmentTask = WithCancel(ActiveView->TryEnableDebugWindowWhileWaiting(environmentTask, ct), ct,
                                     Platform::String("Initialize"));
    }
    if (!co_await environmentTask) {
        co_return false;
    }
    SendAndIncrementLoadingStep(0.9F, InstanceSteps::ViewInitialize);
    if (!RunHeadlessly) {
        if (auto info = ActiveEnvironment->GetTechnicalPlayerInfo(); info.HasValue()) {
            ActiveView->SetTechnicalPlayerInfo(info.Value());
        }
        // View initialisation begins only after the environment has reported success.
        const bool viewReady =
            co_await WithCancel(ActiveView->TryEnableDebugWindowWhileWaiting(ActiveView->Initialize(), ct),
                                ct, Platform::String("Initialize"));
        if (!viewReady) {
            co_return false;
        }
    }
    // Measured from before the environment's initialisation, so it covers environment and view but
    // not the remaining animations.
    Log::LogLoadTime(Logger, start, InitializeCaller);
    // Only completion counts for these two; their bool results are ignored. Full progress is
    // reported once both are over.
    co_await splash;
    co_await loadingScreen;
    progress->Report(1.0F);
    SendLastLoadingStep();
    Platform::EngineLog::Info("Initialization successful!");
    co_return true;
}

// Needs an environment whose dependencies are ready. The member is updated last, so if resolving
// or sending throws, the record stays at the previous step.
void GameInstance::SendAndIncrementLoadingStep(float currentStepLoadingProgress,
                                               Platform::String nextStepName) {
    LoadingStepInfo next = LatestRecordedLoadingStepInfo.CreateNextStep(currentStepLoadingProgress, true,
                                                                        std::move(nextStepName));
    ActiveEnvironment->Resolve<IAnalyticsAggregationService>()->SendEvent(next.Step);
    LatestRecordedLoadingStepInfo = std::move(next);
}

// Advances the record without sending anything, so it also works while no environment exists.
GameInstance::LoadingStepInfo GameInstance::IncrementLoadingStepBeforeAnalytics(float loadingProgress,
                                                                               Platform::String nextStepName) {
    LatestRecordedLoadingStepInfo =
        LatestRecordedLoadingStepInfo.CreateNextStep(loadingProgress, true, std::move(nextStepName));
    return LatestRecordedLoadingStepInfo;
}

Platform::Task<bool> GameInstance::ToggleFeatureFlag(Shared::ModelType type, bool enabled,
                                                     Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    // The call below takes the database by reference, so this local has to live until the await
    // finishes. Without an active environment, the exception reaches the caller through the
    // returned task.
    const auto database = GetActiveEnvironment("ToggleFeatureFlag")->Resolve<Shared::ISynchronousDatabase>();
    co_return co_await Shared::DatabaseExtensions::ToggleFeatureFlag(*database, type, enabled, ct);
}

void GameInstance::SendLastLoadingStep() {
    const LoadingStepInfo last = LatestRecordedLoadingStepInfo.CreateNextStep(1.0F, true, "NONE");
    ActiveEnvironment->Resolve<IAnalyticsAggregationService>()->SendEvent(last.Step);
    // Clears the chain once the closing step is sent, so nothing of this start-up carries over
    // into a later step.
    LatestRecordedLoadingStepInfo = LoadingStepInfo();
}

// Yields true when environment and view both end with true, and also on cancellation; any other
// exception is logged and gives false. This differs from Initialize, where cancellation means
// false.
Platform::Task<bool> GameInstance::Run() {
    const auto keep = weak_from_this().lock();
    const Platform::CancellationToken ct = CT();
    Platform::ExceptionPtr error;
    try {
        Platform::Task<bool> environmentTask =
            WithCancel(ActiveEnvironment->Run(ct), ct, Platform::String("Run"));
        if (RunHeadlessly) {
            // Awaited inside the try block, so a headless run gets the same exception handling as
            // one with a view.
            co_return co_await environmentTask;
        }
        Platform::Task<bool> viewTask = WithCancel(ActiveView->Run(), ct, Platform::String("Run"));
        std::weak_ptr<GameInstance> weakSelf = weak_from_this();
        // The instance owns the view, so a strong pointer in its listeners would form a cycle and
        // neither would be freed. Once the instance is gone, a refocus simply answers true.
        ActiveView->AddRefocusListener([weakSelf](Platform::CancellationToken token) -> Platform::Task<bool> {
            if (auto self = weakSelf.lock()) {
                return self->OnAppRefocus(token);
            }
            return Platform::FromResult(true);
        });
        ActiveView->AddPauseListener([weakSelf](bool paused) {
            if (auto self = weakSelf.lock()) {
                self->OnPause(paused);
            }
        });
        co_await WithCancel(Shared::TaskExtension::WhenAll(ct, environmentTask, viewTask), ct);
        // Both tasks have finished by now, so Result() has a value to read. An environment ending
        // with true and a view ending with false give false.
        co_return environmentTask.Result() && viewTask.Result();
    } catch (const Platform::OperationCanceledException&) {
        co_return true;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    LogPrettifiedException(error, "Run");
    // Signals the shared token so that the work which did not fail can stop too.
    CancellationTokenSource.Cancel();
    co_return false;
}

Platform::Task<bool> GameInstance::OnAppRefocus(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    // A local copy makes sure that the view whose input is blocked is also the one that gets it
    // back.
    const auto view = ActiveView;
    bool resetting = false;
    Platform::ExceptionPtr error;
    try {
        const auto logger = ActiveEnvironment->Resolve<Shared::IKorvelLogger>();
        const auto accounts = ActiveEnvironment->Resolve<IAccountService>();
        view->AllowInputs(false);
        Log::LogMessageYellow(logger, "App Refocus trying to ping AccountService");
        // The ping is kept in its own variable because the spinner only waits for completion; the
        // result is read from it afterwards.
        Platform::Task<Result<Models::TimeModel>> ping =
            WithCancel(accounts->GetTime(ct), ct, Platform::String("OnAppRefocus"));
        co_await WithCancel(view->ShowLoadingSpinnerWhileWaiting(Completion(ping), ct, true), ct,
                            Platform::String("OnAppRefocus"));
        const Result<Models::TimeModel> result = ping.Result();
        // Only an authentication error ends the session. A ping that returns a different error
        // falls into the else branch, and play continues.
        if (result.IsError() && result.ResultType == Shared::ResultType::NotAuthenticated) {
            Log::LogMessageYellow(logger, "Session expired, resetting game instance.");
            accounts->ForgetAllCredentials();
            resetting = true;
            // The reset is started but not awaited, so this call returns while the replacement is
            // under way.
            if (Bootstrap* bootstrap = Bootstrap::Instance()) {
                (void)bootstrap->ResetGameInstance(CancellationTokenSource,
                                                   Platform::TimeSpan::FromSeconds(10));
            }
        } else {
            Log::LogMessageYellow(logger, "Session not expired, continuing session.");
        }
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    // The old instance stays blocked while it is replaced; every other way out gives input back.
    if (!resetting && view) {
        view->AllowInputs(true);
    }
    // Rethrown only after input has been restored. Cancellation takes this path too, because the
    // handler above catches everything.
    if (error) {
        error->Throw();
    }
    co_return true;
}

void GameInstance::OnPause(bool pauseStatus) {
    // A pause that arrives before the environment exists is ignored.
    if (!ActiveEnvironment) {
        return;
    }
    Log::LogMessageYellow(ActiveEnvironment->Resolve<Shared::IKorvelLogger>(),
                          std::string("App pause \"") + (pauseStatus ? "True" : "False") + "\"");
    ActiveEnvironment->OnPause(pauseStatus);
}

Platform::Task<bool> GameInstance::WaitUntilInitialized(Platform::TimeSpan timeout,
                                                        Platform::CancellationToken ct) {
    // The time limit applies to the shared start-up task. A start that fails completes that task
    // with false, so the limit matters only while Initialize is unfinished or has not been called.
    co_return co_await WithCancel(
        Shared::TaskExtension::WithExceptionCatching(
            Shared::TaskExtension::WithTimeout(InitializationTaskSource.GetTask(), timeout, ct,
                                               Platform::String("WaitUntilInitialized")),
            Logger, ct, Platform::String("WaitUntilInitialized")),
        ct, Platform::String("WaitUntilInitialized"));
}

Platform::Task<> GameInstance::ViewReset(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    Log::LogMessageBlue(Logger, "View Reset Start GameInstance");
    // A headless instance has no view, so this throws through the returned task and the closing
    // log line is not written.
    co_await GetActiveView("ViewReset")->Reset(ct);
    Log::LogMessageGreen(Logger, "View Reset Done GameInstance");
}

Platform::Task<bool> GameInstance::WaitUntilPrivacyPolicyIsShown(Platform::CancellationToken ct) {
    // This is not a coroutine, so a missing view throws straight from the call instead of through
    // the task. AcceptPrivacyPolicy behaves the same way.
    return GetActiveView("WaitUntilPrivacyPolicyIsShown")->WaitUntilPrivacyPolicyIsShown(ct);
}

Platform::Task<bool> GameInstance::AcceptPrivacyPolicy(Platform::CancellationToken ct) {
    return GetActiveView("AcceptPrivacyPolicy")->AcceptPrivacyPolicy(ct);
}

// Hands out shared ownership, so the environment stays alive for as long as the caller holds the
// pointer. The caller's name goes into the error text.
std::shared_ptr<KorvelGameEnvironment> GameInstance::GetActiveEnvironment(const std::string& caller) const {
    if (!ActiveEnvironment) {
        throw Platform::GeneralException("Caller \"" + caller + "\" got ActiveEnvironment while it's null");
    }
    return ActiveEnvironment;
}

std::shared_ptr<IGameInstanceView> GameInstance::GetActiveView(const std::string& caller) const {
    if (!ActiveView) {
        throw Platform::GeneralException("Caller \"" + caller + "\" got ActiveView while it's null");
    }
    return ActiveView;
}

void GameInstance::Dispose() {
    // Cancelling first lets running work see the token before its environment and view are
    // disposed. The null checks cover a headless instance and one disposed before start-up got
    // that far. The pointers stay set afterwards, so a non-null member does not mean that the
    // object is still in use.
    CancellationTokenSource.Cancel();
    if (ActiveEnvironment) {
        ActiveEnvironment->Dispose();
    }
    if (ActiveView) {
        ActiveView->Dispose();
    }
}

}  // namespace Korvel::Services
