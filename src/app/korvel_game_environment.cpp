/*
 * Holds the services of one game run: it lists their factories, lets the container build them,
 * then loads local content, synchronises and loops until cancelled. InitializeDependencies has to
 * come first, since the service accessors go through Resolve, which throws while there is no
 * container. Factories pull what they need from the container they are given.
 * InitializeLocalContent, Initialize and Run end alike: a cancellation clears both state flags and
 * answers true, while another exception clears them, is logged and answers false. A static pointer
 * tracks the environment constructed last.
 */
#include "app/korvel_game_environment.h"

#include "backend/account_service.h"
#include "backend/backend_database.h"
#include "backend/inventory_service.h"
#include "content/localization_interfaces.h"
#include "content/localization_service.h"
#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "board/merge_service.h"
#include "monetization/acquisition_data_service.h"
#include "monetization/analytics_aggregation_service.h"
#include "monetization/appsflyer_analytics_service.h"
#include "monetization/engine_ads_service.h"
#include "monetization/firebase_analytics_service.h"
#include "monetization/i_ad_service.h"
#include "monetization/json_lines_analytics_service.h"
#include "monetization/notification_service.h"
#include "platform/engine/application.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/frame_scheduler.h"
#include "services/service_dependencies.h"
#include "views/sound_service.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

namespace {

// Returns a reference to the static pointer, so callers assign through it as well as read it. The
// pointer owns nothing; the destructor and Dispose have to clear it.
KorvelGameEnvironment*& ActivePrimary() {
    static KorvelGameEnvironment* active = nullptr;
    return active;
}

// Records each registration's instance as it is completed, so the build order can be read back.
DependencyList Observed(const DependencyList& list, std::vector<std::string>& order) {
    DependencyList observed;
    observed.reserve(list.size());
    for (const auto& entry : list) {
        const ServiceType* type = &entry->Type();
        DependencyFactory factory = entry->Factory();
        observed.push_back(std::make_shared<DependencyInfo<>>(
            type,
            [type, factory, &order](IDependencyService& container) {
                std::shared_ptr<void> instance = factory(container);
                // The name is added after the factory has returned, so whatever the factory
                // resolved on the way stands earlier: the logger comes before the cache, whose
                // factory asks for it. A factory that throws adds no name. The vector is captured
                // by reference and must outlive the container's use of these factories.
                order.push_back(type->Name);
                return instance;
            },
            entry->IsLazy()));
    }
    return observed;
}

}  // namespace

KorvelGameEnvironment::KorvelGameEnvironment(std::shared_ptr<GameEnvironmentDependencies> dependencies)
    : GenericDependencies(std::move(dependencies)) {
    // The check reads the member because the parameter has already been moved from. It must stay
    // ahead of the assignment to ActivePrimary: no destructor runs for an object whose constructor
    // throws, so the static would be left pointing at an environment that never came to exist.
    if (!GenericDependencies) {
        throw Platform::ArgumentNullException("dependencies");
    }
    ActivePrimary() = this;
    IsInitialized = false;
    PredefinedJsonSettings::SetDefaultSettings();
}

KorvelGameEnvironment::~KorvelGameEnvironment() {
    // Covers an environment that is freed without Dispose; otherwise the static pointer would
    // dangle. The comparison keeps a newer environment in place.
    if (ActivePrimary() == this) {
        ActivePrimary() = nullptr;
    }
}

KorvelGameEnvironment* KorvelGameEnvironment::ActivePrimaryEnvironment() {
    return ActivePrimary();
}

void KorvelGameEnvironment::Dispose() {
    // A newer environment may already be the active one; it stays.
    if (ActivePrimary() == this) {
        ActivePrimary() = nullptr;
    }
}

std::string KorvelGameEnvironment::TypeName() const {
    // typeid of the dereferenced this gives the dynamic type, so a derived environment logs under
    // its own name without overriding anything.
    return CSharpSimpleName(typeid(*this));
}

void KorvelGameEnvironment::InitializeDependencies(std::shared_ptr<Engine::IAssetService> assetService) {
    // Both lists are cleared before CreateDependencyList runs, because an override may call
    // LeaveOut from there; clearing afterwards would lose those names. A second call thus starts
    // with fresh lists and does not append to the old ones.
    missingServices_.clear();
    creationOrder_.clear();
    const DependencyList list = CreateDependencyList(std::move(assetService));
    registered_.clear();
    for (const auto& entry : list) {
        registered_.insert(entry->Type().Index);
    }
    // The member is assigned only when the container's constructor has returned. A factory that
    // runs during a first build must therefore resolve through its argument, as the environment's
    // own Resolve would still throw.
    DependencyService = std::make_shared<Services::DependencyService>(Observed(list, creationOrder_));
    // The warnings wait until here because Logger() is itself resolved from the new container.
    for (const std::string& missing : missingServices_) {
        Log::LogWarning(Logger(),
                        missing + " is left out of the registration: its subsystem is not built yet",
                        "InitializeDependencies");
    }
}

std::shared_ptr<void> KorvelGameEnvironment::Resolve(const ServiceType& type) {
    if (!DependencyService) {
        throw Platform::InvalidOperationException(
            "Unable to call resolve before DependencyService has been created. Make sure "
            "InitializeDependencies "
            "has been run");
    }
    return DependencyService->Resolve(type);
}

bool KorvelGameEnvironment::IsRegistered(const ServiceType& type) const {
    // Looks at the registration list only, not at what the container is able to build.
    // InMemoryDatabase, for instance, is resolved in CreateDatabase but has no entry in the base
    // list, so the answer for it is false.
    return registered_.contains(type.Index);
}

std::shared_ptr<Shared::IKorvelLogger> KorvelGameEnvironment::Logger() {
    return Resolve<Shared::IKorvelLogger>();
}

std::shared_ptr<Shared::ISynchronousDatabase> KorvelGameEnvironment::Database() {
    return Resolve<Shared::ISynchronousDatabase>();
}

std::shared_ptr<ISavingService> KorvelGameEnvironment::SavingService() {
    return Resolve<ISavingService>();
}

std::shared_ptr<IAnalyticsAggregationService> KorvelGameEnvironment::Analytics() {
    return Resolve<IAnalyticsAggregationService>();
}

Models::TimeModel KorvelGameEnvironment::TimeModel() {
    // Fetched from the database on each call and not cached, so a time model stored later is seen
    // by the next caller.
    return Database()->GetSingleton<Models::TimeModel>("TimeModel");
}

NetworkConfig KorvelGameEnvironment::GetNetworkConfig() const {
    return GenericDependencies->GetNetworkingConfigurationAsset()->GetNetworkConfig();
}

void KorvelGameEnvironment::LogPrettifiedException(const Platform::ExceptionPtr& error,
                                                   const std::string& caller) {
    const std::string prefix = TypeName() + ":" + caller;
    // The overload is picked by static type, so an aggregate has to be cast first or it would be
    // logged as a plain exception. The error must not be null, since the other branch dereferences
    // it.
    if (const auto* aggregate = dynamic_cast<const Platform::AggregateException*>(error.get())) {
        Log::LogPrettifiedException(Logger(), prefix, *aggregate);
    } else {
        Log::LogPrettifiedException(Logger(), prefix, *error);
    }
}

void KorvelGameEnvironment::ReportProgress(float value) {
    // Without a progress object the report is dropped, so an environment can start with nobody
    // listening.
    if (const auto progress = LoadingProgress()) {
        progress->Report(value);
    }
}

// ---- Lifecycle ----

Platform::Task<bool> KorvelGameEnvironment::InitializeLocalContent(Platform::CancellationToken ct) {
    // Each step keeps the environment: a reset frees it while the abandoned steps still run on.
    const auto keep = weak_from_this().lock();
    Platform::ExceptionPtr error;
    try {
        const Platform::DateTime start = Log::LogStartLoad(Logger(), "InitializeLocalContent");
        co_await LoadFromDisk(ct);
        const bool result = co_await SynchronizeLocalConfigurations(ct);
        // Whatever the configuration did: the trusted clock is the device clock until a server time is
        // stored.
        const Platform::DateTime now = Platform::DateTime::UtcNow();
        // One reading serves for both arguments, so the two times are identical at the start; two
        // separate UtcNow calls could differ slightly. Run later reads this model for its session
        // event.
        co_await WithCancel(Database()->Upsert(Models::TimeModel(now, now), ct, "InitializeLocalContent"),
                            ct);
        if (result) {
            Log::LogLoadTime(Logger(), start, "InitializeLocalContent");
            co_return true;
        }
        Log::LogError(Logger(), TypeName() + ":InitializeLocalContent failed");
        co_return false;
    } catch (const Platform::OperationCanceledException&) {
        // Cancellation does not count as a failure here: nothing is logged and the answer is true.
        // True alone therefore does not prove that the content was loaded; a caller that needs to
        // know has to look at its token too.
        IsInitialized = false;
        IsRunning = false;
        co_return true;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    // Reached only through the catch-all above, as the other paths have returned by now, so error
    // is set.
    IsInitialized = false;
    IsRunning = false;
    LogPrettifiedException(error, "InitializeLocalContent");
    co_return false;
}

Platform::Task<> KorvelGameEnvironment::LoadFromDisk(Platform::CancellationToken ct) {
    // lock() yields null and does not throw when no shared_ptr owns the environment. In that case
    // nothing is kept alive, and the owner must outlast the coroutine.
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "LoadFromDisk");
    // An exception from the read is not caught here; it passes to InitializeLocalContent, which
    // logs it and answers false. The load time is logged only after a completed read.
    co_await SavingService()->ForceReadDataFromDisk(ct, GenericDependencies->GetModelsToBeAddedOnDisk(),
                                                    GenericDependencies->GetKeysToBeRemovedFromDisk());
    Log::LogLoadTime(Logger(), start, "LoadFromDisk");
}

Platform::Task<> KorvelGameEnvironment::SaveToDisk(Models::AnalyticsModel analytics,
                                                   Models::AccountModel account,
                                                   Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "SaveToDisk");
    const auto saving = SavingService();
    // Both models are handed to the saving service before the single forced write, which is not
    // reached if either step throws. The models are by-value parameters, so the coroutine holds
    // its own copies across the awaits.
    co_await WithCancel(saving->SaveData(analytics, ct, false), ct);
    co_await WithCancel(saving->SaveData(account, ct, false), ct);
    co_await saving->ForceWriteDataToDisk(ct);
    Log::LogLoadTime(Logger(), start, "SaveToDisk");
}

Platform::Task<bool> KorvelGameEnvironment::ShouldShowPrivacyPolicy(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Shared::Option<Models::AnalyticsModel> saved =
        co_await SavingService()->GetSingletonSavedData<Models::AnalyticsModel>(ct);
    // Only the presence of a saved analytics model counts, not its contents: none saved gives
    // true, and a saved one gives false whatever its values are.
    co_return !saved.HasValue();
}

Platform::Task<bool> KorvelGameEnvironment::Initialize(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    Platform::ExceptionPtr error;
    try {
        const Platform::DateTime start = Log::LogStartLoad(Logger(), "Initialize");
        ReportProgress(0.4F);
        const bool result = co_await SynchronizeServices(ct);
        if (!result) {
            Log::LogError(Logger(), TypeName() + ":Initialize failed");
            co_return false;
        }
        ReportProgress(0.9F);
        // Set only after the synchronisation has answered true, so a failed login does not mark
        // the environment as initialised.
        IsInitialized = true;
        Log::LogLoadTime(Logger(), start, "Initialize");
        co_return true;
    } catch (const Platform::OperationCanceledException&) {
        IsInitialized = false;
        IsRunning = false;
        co_return true;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    IsInitialized = false;
    IsRunning = false;
    LogPrettifiedException(error, "Initialize");
    co_return false;
}

Platform::Task<bool> KorvelGameEnvironment::Run(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    Platform::ExceptionPtr error;
    try {
        // Sent before IsRunning is set. If the time model or the analytics service cannot be
        // obtained, the exception ends Run with false and the running flag is never raised.
        Analytics()->SendEvent(AnalyticsEvent::SessionStarted(TimeModel().CurrentTrueTime()));
        IsRunning = true;
        // The loop has no exit of its own and does no work; it keeps the task pending until an
        // exception, normally the cancellation, leaves it. A 16 ms delay makes at most about 62
        // turns a second (1000 / 16 = 62.5).
        while (true) {
            co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(16), ct);
            // Ends the loop even when the delay completed normally and the token was cancelled
            // just afterwards.
            ct.ThrowIfCancellationRequested();
        }
    } catch (const Platform::OperationCanceledException&) {
        IsInitialized = false;
        IsRunning = false;
        co_return true;
    } catch (...) {
        error = Platform::CaptureCurrentException();
    }
    IsInitialized = false;
    IsRunning = false;
    LogPrettifiedException(error, "Run");
    co_return false;
}

void KorvelGameEnvironment::OnPause(bool pauseState) {
    // An environment that leaves the ad service out ignores the pause. So does one that has not
    // run InitializeDependencies yet: nothing is registered, TryResolve gives null, and the throw
    // in Resolve is not reached.
    if (const auto ads = TryResolve<IAdService>()) {
        ads->TogglePause(pauseState);
    }
}

Platform::Task<> KorvelGameEnvironment::Reset(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    // The deletion has to come first, or it would wipe what the two synchronisations store. Unlike
    // Initialize, this method catches nothing, so errors and cancellation reach the caller.
    co_await WithCancel(Database()->DeleteAll(ct, "Reset"), ct);
    co_await WithCancel(SynchronizeLocalConfigurations(ct), ct);
    co_await WithCancel(SynchronizeServices(ct), ct);
}

Shared::Option<TechnicalPlayerInfo> KorvelGameEnvironment::GetTechnicalPlayerInfo() {
    const auto account =
        Database()->GetOrDefault<Models::AccountModel>("AccountModel", "GetTechnicalPlayerInfo");
    // An account without a third-party player id gives None, just like no account at all, so a
    // caller that receives a value can rely on a non-empty id.
    if (account == Models::AccountModel{} || account.ThirdPartyServicePlayerId.IsNullOrEmpty()) {
        return Shared::Option<TechnicalPlayerInfo>::None();
    }
    return Shared::Option<TechnicalPlayerInfo>(TechnicalPlayerInfo{account.ThirdPartyServicePlayerId});
}

// Also called by the analytics factory while the container is being built, so an override must not
// resolve services through the environment. With no current application the fields keep their
// defaults.
Models::DeviceModel KorvelGameEnvironment::GetDeviceModel() {
    Models::DeviceModel device;
    if (Platform::Application::HasCurrent()) {
        auto& application = Platform::Application::Current();
        device.DeviceId = application.DeviceUniqueIdentifier();
        device.HardwareModel = application.DeviceModel();
        device.OperatingSystem = application.OperatingSystem();
    }
    return device;
}

Models::StoreModel KorvelGameEnvironment::GetStartingStore() {
    return GenericDependencies->GetStartingStore();
}

// The step a derived environment overrides for its own services; the base has nothing to
// synchronise and answers true.
Platform::Task<bool> KorvelGameEnvironment::CustomSynchronizeServices(Platform::CancellationToken ct) {
    (void)ct;
    co_return true;
}

// ---- Registration ----

DependencyList KorvelGameEnvironment::CreateDependencyList(
    std::shared_ptr<Engine::IAssetService> assetService) {
    using DependencyExtensions::Register;
    // The lambdas hold a raw this, so the list and its factories must not be called after the
    // environment is gone. They call virtual Create methods, so a derived class can replace one
    // service without rebuilding the list.
    DependencyList list;
    // Stands first although its factory needs the logger, database, analytics and cache registered
    // further down: these are resolved on demand, so the list does not have to follow the
    // dependencies.
    Register<ServiceDependencies>(
        list, [this](IDependencyService& s) { return CreateServiceDependencies(s); }, false);
    Register<Shared::IAsynchronousDatabase, Shared::ISynchronousDatabase>(
        list, [this](IDependencyService& s) { return CreateDatabase(s); }, false);
    Register<ILocalizationService<>, ILocalizationService<Platform::Ui::FontAssetPtr>>(
        list, [this](IDependencyService& s) { return CreateLocalizationService(s); }, false);
    Register<Shared::IKorvelLogger>(
        list, [this](IDependencyService& s) { return CreateLoggerService(s); }, false);
    Register<IAnalyticsAggregationService>(
        list, [this](IDependencyService& s) { return CreateAnalyticsAggregationService(s); }, false);
    Register<IAccountService>(
        list, [this](IDependencyService& s) { return CreateAccountService(s); }, false);
    Register<IInventoryService>(
        list, [this](IDependencyService& s) { return CreateInventoryService(s); }, false);
    Register<Shared::ICache>(
        list, [this](IDependencyService& s) { return CreateCache(s); }, false);
    // The one service made outside the environment: the lambda keeps a shared pointer and returns
    // that same instance whenever it is called.
    Register<Engine::IAssetService>(
        list, [assetService](IDependencyService&) { return assetService; }, false);
    Register<ISavingService>(
        list, [this](IDependencyService& s) { return CreateSavingService(s); }, false);
    Register<IMergeService>(
        list, [this](IDependencyService& s) { return CreateMergeService(s); }, false);
    Register<IAcquisitionDataService>(
        list, [this](IDependencyService& s) { return CreateAcquisitionDataService(s); }, false);
    Register<IAdService>(
        list, [this](IDependencyService& s) { return CreateAdService(s); }, false);
    Register<ISoundService>(
        list, [this](IDependencyService& s) { return CreateSoundService(s); }, false);
    Register<INotificationService>(
        list, [this](IDependencyService& s) { return CreateNotificationService(s); }, false);
    return list;
}

std::shared_ptr<ServiceDependencies> KorvelGameEnvironment::CreateServiceDependencies(
    IDependencyService& service) {
    auto logger = service.Resolve<Shared::IKorvelLogger>();
    auto database = service.Resolve<Shared::ISynchronousDatabase>();
    auto analytics = service.Resolve<IAnalyticsAggregationService>();
    auto cache = service.Resolve<Shared::ICache>();
    // The version is an empty string when no application is current.
    const std::string version =
        Platform::Application::HasCurrent() ? Platform::Application::Current().Version() : std::string();
    return std::make_shared<ServiceDependencies>(version, database, cache, logger, analytics);
}

std::shared_ptr<Shared::ISynchronousDatabase> KorvelGameEnvironment::CreateDatabase(
    IDependencyService& service) {
    // Built by the container from its constructor, so the concrete type and both interfaces are one object.
    return service.Resolve<InMemoryDatabase>();
}

std::shared_ptr<IAdService> KorvelGameEnvironment::CreateAdService(IDependencyService& service) {
    // C++ does not fix the order in which these arguments are evaluated, so the order of the three
    // Resolve calls may vary. Factories that resolve into locals first, as CreateSavingService
    // does, have a fixed order.
    return Engine::EngineAdsService::CreateOrDisabled(GetAdConfig(), service.Resolve<Shared::IKorvelLogger>(),
                                                      service.Resolve<IAnalyticsAggregationService>(),
                                                      service.Resolve<ISavingService>());
}

std::shared_ptr<Shared::ICache> KorvelGameEnvironment::CreateCache(IDependencyService& service) {
    return std::make_shared<InMemoryCache>(service.Resolve<Shared::IKorvelLogger>());
}

std::shared_ptr<ISavingService> KorvelGameEnvironment::CreateSavingService(IDependencyService& service) {
    auto database = service.Resolve<Shared::ISynchronousDatabase>();
    auto logger = service.Resolve<Shared::IKorvelLogger>();
    return std::make_shared<Engine::SavingService>(database, logger, GenericDependencies->GetProjectName());
}

std::shared_ptr<Shared::IKorvelLogger> KorvelGameEnvironment::CreateLoggerService(
    IDependencyService& service) {
    (void)service;
    return Engine::KorvelLogger::Create();
}

std::shared_ptr<IAnalyticsAggregationService> KorvelGameEnvironment::CreateAnalyticsAggregationService(
    IDependencyService& service) {
    auto logger = service.Resolve<Shared::IKorvelLogger>();
    auto database = service.Resolve<Shared::ISynchronousDatabase>();
    // The logger, database and saving service must not ask for analytics in turn; such a ring
    // could never be completed. CreateSavingService keeps to this by resolving just the database
    // and the logger.
    auto saving = service.Resolve<ISavingService>();
    return std::make_shared<AnalyticsAggregationService>(CreateAnalyticsServices(service), GetDeviceModel(), logger,
                                                         database, saving, false);
}

std::vector<std::shared_ptr<IAnalyticsService>> KorvelGameEnvironment::CreateAnalyticsServices(
    IDependencyService& service) {
    auto logger = service.Resolve<Shared::IKorvelLogger>();
    return {std::make_shared<Engine::FirebaseAnalyticsService>(logger),
            std::make_shared<Engine::AppsflyerAnalyticsService>(logger)};
}

std::shared_ptr<IAcquisitionDataService> KorvelGameEnvironment::CreateAcquisitionDataService(
    IDependencyService& service) {
    return std::make_shared<Engine::AcquisitionDataService>(service.Resolve<Shared::IKorvelLogger>(),
                                                            service.Resolve<Shared::IAsynchronousDatabase>(),
                                                            GetNetworkConfig());
}

std::shared_ptr<INotificationService> KorvelGameEnvironment::CreateNotificationService(IDependencyService& service) {
    return std::make_shared<Engine::NotificationService>(service.Resolve<Engine::IAssetService>(),
                                                         service.Resolve<Shared::IKorvelLogger>());
}

std::shared_ptr<ILocalizationService<Platform::Ui::FontAssetPtr>>
KorvelGameEnvironment::CreateLocalizationService(IDependencyService& service) {
    auto logger = service.Resolve<Shared::IKorvelLogger>();
    auto data = GenericDependencies->GetLocalizationData();
    // Stops with a clear message before the dereference below; the localisation data is required,
    // and there is no fallback for it.
    if (!data) {
        throw Platform::NullReferenceException("The environment has no localisation data");
    }
    return KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(
        logger, *data, GenericDependencies->GetLocalizationAsset());
}

std::shared_ptr<IMergeService> KorvelGameEnvironment::CreateMergeService(IDependencyService& service) {
    // Registered in development; the production environments let the container build it.
    return std::make_shared<MergeService>(service.Resolve<ServiceDependencies>(), GetNetworkConfig(),
                                          service.Resolve<BackendDatabase>());
}

std::shared_ptr<IAccountService> KorvelGameEnvironment::CreateAccountService(IDependencyService& service) {
    // Read once, when the service is created; without a current application the account service
    // gets an empty device id.
    const std::string deviceId = Platform::Application::HasCurrent()
                                     ? Platform::Application::Current().DeviceUniqueIdentifier()
                                     : std::string();
    return std::make_shared<AccountService>(service.Resolve<ServiceDependencies>(), GetNetworkConfig(),
                                            service.Resolve<BackendDatabase>(), deviceId, 60);
}

std::shared_ptr<IInventoryService> KorvelGameEnvironment::CreateInventoryService(
    IDependencyService& service) {
    return std::make_shared<InventoryService>(service.Resolve<ServiceDependencies>(), GetNetworkConfig(),
                                              service.Resolve<BackendDatabase>());
}

std::shared_ptr<ISoundService> KorvelGameEnvironment::CreateSoundService(IDependencyService& service) {
    return std::make_shared<SoundService>(service.Resolve<Shared::IKorvelLogger>());
}

}  // namespace Korvel::Services
