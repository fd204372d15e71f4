#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "app/game_environment_dependencies.h"
#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "content/localization_interfaces.h"
#include "data/account_models.h"
#include "data/i_database.h"
#include "data/in_memory_cache.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "monetization/analytics_event.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/ui/font_asset.h"
#include "services/dependency_service.h"
#include "services/result.h"
#include "views/game_environment.h"

namespace Korvel::Services {

class IAnalyticsAggregationService;
class ServiceDependencies;
class IMergeService;
class ISoundService;
class IAccountService;
class IInventoryService;
class IAdService;
class IAcquisitionDataService;
class INotificationService;
class IAnalyticsService;

// The service side of one game instance: the container with every registered service and the
// lifecycle the game instance drives (local content, privacy check, start-up synchronisation, the
// environment loop). The framework's and the game's environments differ only in what they register
// and in their own synchronisation step.
class KorvelGameEnvironment : public GameEnvironment {
public:
    using LoadingStepInfo = AnalyticsEvent::GameLoadingStep::GameLoadingStepInfo;

    explicit KorvelGameEnvironment(std::shared_ptr<GameEnvironmentDependencies> dependencies);
    ~KorvelGameEnvironment() override;
    KorvelGameEnvironment(const KorvelGameEnvironment&) = delete;
    KorvelGameEnvironment& operator=(const KorvelGameEnvironment&) = delete;

    // The most recently constructed environment that is not disposed; null when there is none.
    static KorvelGameEnvironment* ActivePrimaryEnvironment();

    // Builds the container over CreateDependencyList, which creates every registered service.
    void InitializeDependencies(std::shared_ptr<Engine::IAssetService> assetService);

    using GameEnvironment::Resolve;
    std::shared_ptr<void> Resolve(const ServiceType& type) override;
    std::shared_ptr<const IGameEnvironmentDependencies> Dependencies() const override {
        return GenericDependencies;
    }

    // The registered service, or null for one that is left out of this build's registration.
    template <typename T>
    std::shared_ptr<T> TryResolve() {
        return IsRegistered(ServiceTypeOf<T>()) ? Resolve<T>() : nullptr;
    }
    bool IsRegistered(const ServiceType& type) const;

    // Clears ActivePrimaryEnvironment when it is this one; services are not disposed.
    virtual void Dispose();
    virtual Platform::Task<bool> InitializeLocalContent(Platform::CancellationToken ct);
    virtual Platform::Task<bool> Initialize(Platform::CancellationToken ct);
    virtual Platform::Task<bool> ShouldShowPrivacyPolicy(Platform::CancellationToken ct);
    virtual Platform::Task<bool> Run(Platform::CancellationToken ct);
    virtual DependencyList CreateDependencyList(std::shared_ptr<Engine::IAssetService> assetService);
    virtual Platform::Task<> Reset(Platform::CancellationToken ct);
    virtual void OnPause(bool pauseState);
    virtual Shared::Option<TechnicalPlayerInfo> GetTechnicalPlayerInfo();

    virtual Platform::Task<bool> CustomSynchronizeServices(Platform::CancellationToken ct);
    virtual Models::DeviceModel GetDeviceModel();
    virtual Models::StoreModel GetStartingStore();
    virtual Platform::Task<Result<Models::AccountModel>> Login(
        Models::AcquisitionSourceModel acquisitionSourceModel, Platform::CancellationToken ct);
    // The one-time wipe of the device's player records, keeping the account and the analytics
    // consent; true when it completes.
    virtual Platform::Task<bool> CheckLocalDataMigration(Platform::CancellationToken ct);

    Platform::Task<> LoadFromDisk(Platform::CancellationToken ct);
    Platform::Task<> SaveToDisk(Models::AnalyticsModel analytics, Models::AccountModel account,
                                Platform::CancellationToken ct);
    // The start-up order; false only when the login failed.
    Platform::Task<bool> SynchronizeServices(Platform::CancellationToken ct);
    Platform::Task<bool> SynchronizeLocalConfigurations(Platform::CancellationToken ct);
    Platform::Task<bool> SynchronizeNotificationService(Platform::CancellationToken ct);
    AdConfiguration GetAdConfig() const { return GenericDependencies->GetAdConfiguration(); }
    NetworkConfig GetNetworkConfig() const;

    std::shared_ptr<Shared::KorvelProgress> LoadingProgress() const {
        return GenericDependencies->GetProgress();
    }
    std::shared_ptr<Shared::IKorvelLogger> Logger();
    std::shared_ptr<Shared::ISynchronousDatabase> Database();
    std::shared_ptr<ISavingService> SavingService();
    std::shared_ptr<IAnalyticsAggregationService> Analytics();
    Models::TimeModel TimeModel();

    // The services this build leaves out of the registration, by interface name, in list order.
    const std::vector<std::string>& MissingServices() const { return missingServices_; }
    // The registered types in the order their instances were completed while the container was
    // built (aliases included, after their main type).
    const std::vector<std::string>& CreationOrder() const { return creationOrder_; }

    std::shared_ptr<IDependencyService> DependencyService;
    std::shared_ptr<GameEnvironmentDependencies> GenericDependencies;
    bool IsInitialized = false;
    bool IsRunning = false;
    Platform::Task<> HeartBeatTask;
    Platform::Task<bool> KeepAdsLoadedTask;
    LoadingStepInfo LatestRecordedLoadingStepInfo;

protected:
    // Names a registration this build cannot make because its subsystem is not built yet.
    void LeaveOut(std::string interfaceName) { missingServices_.push_back(std::move(interfaceName)); }
    // The environment's type name, the prefix of its log lines.
    std::string TypeName() const;

    virtual std::shared_ptr<ServiceDependencies> CreateServiceDependencies(IDependencyService& service);
    virtual std::shared_ptr<Shared::ISynchronousDatabase> CreateDatabase(IDependencyService& service);
    virtual std::shared_ptr<Shared::ICache> CreateCache(IDependencyService& service);
    virtual std::shared_ptr<ISavingService> CreateSavingService(IDependencyService& service);
    virtual std::shared_ptr<Shared::IKorvelLogger> CreateLoggerService(IDependencyService& service);
    virtual std::shared_ptr<IAnalyticsAggregationService> CreateAnalyticsAggregationService(
        IDependencyService& service);
    // The aggregation service's back-ends, in fan-out order.
    virtual std::vector<std::shared_ptr<IAnalyticsService>> CreateAnalyticsServices(IDependencyService& service);
    virtual std::shared_ptr<IAcquisitionDataService> CreateAcquisitionDataService(IDependencyService& service);
    virtual std::shared_ptr<INotificationService> CreateNotificationService(IDependencyService& service);
    virtual std::shared_ptr<ILocalizationService<Platform::Ui::FontAssetPtr>> CreateLocalizationService(
        IDependencyService& service);
    virtual std::shared_ptr<IMergeService> CreateMergeService(IDependencyService& service);
    virtual std::shared_ptr<IAccountService> CreateAccountService(IDependencyService& service);
    virtual std::shared_ptr<IInventoryService> CreateInventoryService(IDependencyService& service);
    virtual std::shared_ptr<ISoundService> CreateSoundService(IDependencyService& service);
    virtual std::shared_ptr<IAdService> CreateAdService(IDependencyService& service);
    virtual Platform::Task<> InitializeLocalizationService(Platform::CancellationToken ct);

    void LogPrettifiedException(const Platform::ExceptionPtr& error, const std::string& caller);

private:
    Platform::Task<Models::AcquisitionSourceModel> SynchronizeAppsFlyer(Platform::CancellationToken ct);
    Platform::Task<> SynchronizeAnalytics(Models::AnalyticsModel analytics, bool isNewAccount,
                                          bool requiredPlayerCreationThisSession,
                                          Platform::CancellationToken ct);
    Platform::Task<bool> SynchronizeAssetService(Platform::CancellationToken ct);
    Platform::Task<> SynchronizeLocalization(Platform::CancellationToken ct);
    Platform::Task<bool> SynchronizeAds(Platform::String analyticsId, Platform::CancellationToken ct);
    void SendAndIncrementLoadingStep(float currentStepLoadingProgress, Platform::String nextStepName);
    void SendLastLoadingStep();
    void ReportProgress(float value);

    std::vector<std::string> missingServices_;
    std::vector<std::string> creationOrder_;
    std::unordered_set<std::type_index> registered_;
};

}  // namespace Korvel::Services
