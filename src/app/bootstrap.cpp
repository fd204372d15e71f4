/*
 * Starts the game when the scene's bootstrap has its first frame, and lets other code wait for,
 * reset or tear down the running instance. Start leads through FirstFrame, which admits one live
 * bootstrap, to InitializeAndRunGame, which builds the GameInstance, publishes it, initialises it
 * and sets it running. The waiting methods are tied to that run by GameInstanceCreatedSource, a
 * signal that ResetGameInstance swaps for a new one. The cancellation source may be replaced at
 * the start of a run, so its token has to be read after the run has begun.
 */
#include "app/bootstrap.h"

#include "foundation/exception_extensions.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "foundation/task_extension_retries.h"
#include "monetization/analytics_event.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

namespace {

Platform::Ref<Bootstrap>& InstanceRef() {
    static Platform::Ref<Bootstrap> instance;
    return instance;
}

}  // namespace

Bootstrap::Bootstrap() : Logger(Engine::KorvelLogger::Create()) {}

// The members are listed by hand so that the copy does not take over the other object's
// ActiveGameInstance, cancellation source, signal or start task. A new serialised field must be
// added here too, or copies silently get its default.
Bootstrap::Bootstrap(const Bootstrap& other)
    : ComponentOf(other),
      CurrentEnvironmentFactory(other.CurrentEnvironmentFactory),
      CurrentViewFactory(other.CurrentViewFactory),
      CurrentEnvironmentFactoryName(other.CurrentEnvironmentFactoryName),
      CurrentViewFactoryName(other.CurrentViewFactoryName),
      InitialCamera(other.InitialCamera),
      RunHeadlessly(other.RunHeadlessly),
      Logger(Engine::KorvelLogger::Create()) {}

// A bootstrap whose destruction was requested counts as absent although the slot still refers to
// it, so the next one to start can take its place.
Bootstrap* Bootstrap::Instance() {
    Bootstrap* instance = InstanceRef().Get();
    return instance != nullptr && !instance->IsDestroyRequested() ? instance : nullptr;
}

void Bootstrap::ResetInstance() {
    InstanceRef() = nullptr;
}

void Bootstrap::Start() {
    startTask_ = FirstFrame();
}

Platform::Task<> Bootstrap::FirstFrame() {
    // A second bootstrap leaves here, before it touches the shared slot, the game's starting time
    // or a game instance.
    if (Instance() != nullptr && Instance() != this) {
        Log::LogError(Logger, "Bootstrap instance already exists. Destroying this one.");
        Platform::Destroy(Platform::RefTo(*this));
        co_return;
    }
    AnalyticsEvent::GameLoaded::AssignGameStartingTime();
    InstanceRef() = Platform::RefTo(*this);
    Log::LogMessageBlue(Logger, "BootstrapStart");
    co_await InitializeAndRunGame();
}

Platform::Task<> Bootstrap::InitializeAndRunGame() {
    // Holds the object across the awaits below, which use its members after resuming, even if the
    // scene drops it meanwhile.
    const std::shared_ptr<Platform::Object> keep = shared_from_this();
    // This run answers its own instance's signal: a reset replaces the signal for the next instance,
    // and the end of an abandoned run must not answer that one.
    Platform::TaskCompletionSource<bool> created = GameInstanceCreatedSource;
    Log::LogMessageBlue(Logger, "Bootstrap:InitializeAndRunGame");
    // Both factory checks stand before the try block, so a missing factory leaves this method as
    // an exception and is not logged below.
    if (!CurrentEnvironmentFactory) {
        throw Platform::NullReferenceException("Bootstrap had no CurrentEnvironmentFactory");
    }
    if (!CurrentViewFactory) {
        throw Platform::NullReferenceException("Bootstrap had no CurrentViewFactory");
    }
    // A cancelled source cannot be used again: a run on it would be cancelled from the start.
    // After a reset with such a source, the member therefore holds a different one from the source
    // passed in.
    if (!CancellationTokenSource || CancellationTokenSource->IsCancellationRequested()) {
        CancellationTokenSource = Platform::CancellationTokenSource();
    }
    // The run keeps its own copy, so a later reset that assigns the member does not change which
    // token this run listens to.
    const Platform::CancellationTokenSource source = *CancellationTokenSource;
    const auto instance =
        std::make_shared<GameInstance>(CurrentEnvironmentFactory, CurrentViewFactory, source, RunHeadlessly);
    // Must be set before the signal is completed, because WaitUntilInitialized reads
    // ActiveGameInstance as soon as its wait ends.
    ActiveGameInstance = instance;
    // Reports creation, not initialisation: waiters are released here, before Initialize has even
    // been called.
    created.TrySetResult(true);
    Log::LogMessageGreen(Logger, "ActiveGameInstance created.");

    Platform::ExceptionPtr error;
    bool cancelled = false;
    try {
        const bool initialized = co_await WithCancel(instance->Initialize(), source.Token(),
                                                     Platform::String("InitializeAndRunGame"));
        // Reached whether Initialize gave true or false, so the start-up camera stays on while
        // initialisation is awaited.
        if (InitialCamera) {
            InitialCamera->SetActive(false);
        }
        // Run is started but not awaited, so this task can complete while the game goes on.
        if (initialized) {
            (void)WithCancel(instance->Run(), source.Token(), Platform::String("InitializeAndRunGame"));
        } else {
            Log::LogError(Logger, "Bootstrap failed to initialize.");
            created.TrySetResult(false);
        }
    } catch (const Platform::OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    if (cancelled) {
        Log::LogMessageYellow(Logger, MakeYellow("Bootstrap:InitializeAndRunGame was Cancelled."));
        created.TrySetResult(false);
    } else if (error) {
        Log::LogError(Logger, Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(
                                  error, "Bootstrap:InitializeAndRunGame"));
        created.TrySetResult(false);
    }
}

// The caller's name only serves the message: with "Shop" and no instance it reads: Caller "Shop"
// got ActiveGameInstance while it's null. Code that can do without an instance uses
// GetActiveGameInstanceOption, which gives None instead.
std::shared_ptr<GameInstance> Bootstrap::GetActiveGameInstance(const std::string& caller) const {
    if (!ActiveGameInstance) {
        throw Platform::GeneralException("Caller \"" + caller + "\" got ActiveGameInstance while it's null");
    }
    return ActiveGameInstance;
}

Shared::Option<std::shared_ptr<GameInstance>> Bootstrap::GetActiveGameInstanceOption() const {
    return ActiveGameInstance ? Shared::Option<std::shared_ptr<GameInstance>>(ActiveGameInstance)
                              : Shared::Option<std::shared_ptr<GameInstance>>::None();
}

Platform::Task<bool> Bootstrap::WaitUntilInstanceCreated(Platform::TimeSpan timeout,
                                                         Platform::CancellationToken ct) {
    // The signal's own value: false when start-up ended without an instance or the wait timed out.
    co_return co_await WithCancel(
        Shared::TaskExtension::WithExceptionCatching(
            Shared::TaskExtension::WithTimeout(GameInstanceCreatedSource.GetTask(), timeout, ct,
                                               Platform::String("WaitUntilInstanceCreated")),
            Logger, ct, Platform::String("WaitUntilInstanceCreated")),
        ct, Platform::String("WaitUntilInstanceCreated"));
}

// The timeout is handed whole to both stages, so with 10 seconds creation may take up to 10 and
// initialisation then gets its own 10. The first stage's result is not used; whether an instance
// exists decides.
Platform::Task<bool> Bootstrap::WaitUntilInitialized(Platform::TimeSpan timeout,
                                                     Platform::CancellationToken ct) {
    co_await WithCancel(WaitUntilInstanceCreated(timeout, ct), ct, Platform::String("WaitUntilInitialized"));
    if (!ActiveGameInstance) {
        co_return false;
    }
    co_return co_await WithCancel(ActiveGameInstance->WaitUntilInitialized(timeout, ct), ct,
                                  Platform::String("WaitUntilInitialized"));
}

Platform::Task<bool> Bootstrap::ResetGameInstance(Platform::CancellationTokenSource ctSource,
                                                  Platform::TimeSpan timeOut) {
    const std::shared_ptr<Platform::Object> keep = shared_from_this();
    // Releases those still waiting on the old signal with false; if it was already completed, this
    // changes nothing. It must precede the next line, after which the old signal can no longer be
    // reached from here.
    GameInstanceCreatedSource.TrySetResult(false);
    GameInstanceCreatedSource = Platform::TaskCompletionSource<bool>();
    if (ActiveGameInstance) {
        ActiveGameInstance->Dispose();
        ActiveGameInstance = nullptr;
    }
    // For these two frames there is no active instance: GetActiveGameInstance throws, and new
    // waiters wait on the new signal.
    co_await Platform::NextFrame();
    co_await Platform::NextFrame();
    CancellationTokenSource = ctSource;
    // Its synchronous part puts a fresh source in place before this goes on.
    (void)InitializeAndRunGame();
    co_return co_await WaitUntilInitialized(timeOut, CancellationTokenSource->Token());
}

// Completing the signal frees callers still waiting for an instance, and cancelling makes a
// pending initialisation end in the cancelled branch of InitializeAndRunGame. A duplicate that
// FirstFrame turned away has no source yet, hence the check.
void Bootstrap::OnDestroy() {
    Log::LogMessageYellow(Logger, "Destroying Bootstrap");
    GameInstanceCreatedSource.TrySetResult(false);
    if (CancellationTokenSource) {
        CancellationTokenSource->Cancel();
    }
}

}  // namespace Korvel::Services
