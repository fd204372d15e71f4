#pragma once

#include <memory>
#include <set>
#include <string>

#include "board/i_merge_service.h"
#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "data/account_models.h"
#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "progression/i_mission_service.h"

namespace Korvel::Services {

// The missions of the player. The progress record lives in memory as the only copy and is written
// to the device after every change, tutorial or not. Times come from the trusted clock as the
// database held it at start-up, advanced by the device clock.
class MissionService final : public IMissionService {
public:
    static constexpr const char* MetaMergeBoardId = "MetaMergeBoard";

    // The analytics service is held for later use and not called.
    MissionService(std::shared_ptr<Engine::IAssetService> assetService,
                   std::shared_ptr<ISavingService> savingService,
                   std::shared_ptr<Shared::IKorvelLogger> logger,
                   std::shared_ptr<IAnalyticsAggregationService> analytics,
                   std::shared_ptr<Shared::ISynchronousDatabase> database,
                   std::shared_ptr<IMergeService> mergeService);

    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    bool TryGetMissionConfiguration(const Platform::String& id,
                                    Models::MissionConfiguration& missionConfiguration) override;
    Platform::Task<> CreateAndUnlockAvailableMissions(Platform::CancellationToken ct) override;
    Platform::Task<Models::MissionProgressModel> GetProgressModel(Platform::CancellationToken ct) override;
    Platform::Task<Platform::List<Models::MissionModel>> GetUnlockedMissionModels(
        Platform::CancellationToken ct) override;
    Platform::Task<Platform::List<Models::MissionConfiguration>> GetAllMissionConfigurations(
        Platform::CancellationToken ct) override;
    Platform::Task<> StartMission(Platform::String id, Platform::CancellationToken ct) override;
    Platform::Task<bool> HasMissionCompleted(Platform::String modelId,
                                             Platform::CancellationToken ct) override;
    std::shared_ptr<Views::ListenerSubscription<Platform::String>> SubscribeToMissionStatusChangeEvent(
        Views::Listener<Platform::String> listener) override;
    Platform::Task<bool> TryToClaimMissionReward(Platform::String id,
                                                 Platform::CancellationToken ct) override;

    // Whether the asset is present and not default.
    Platform::Task<bool> LoadConfigurations(Platform::CancellationToken ct);
    // One locked record per configured mission, in asset order.
    Models::MissionProgressModel CreateNewProgressModel();
    Platform::Task<bool> SaveProgressModel(Models::MissionProgressModel missionModels,
                                           Platform::CancellationToken ct);
    // Unlocked and not running.
    static bool CanMissionBeStarted(const Models::MissionModel& model);
    // The asset's missions; none while the asset is missing.
    Platform::List<Models::MissionConfiguration> GetAllMissionConfigurations() const;
    bool TryGetCMissionConfiguration(const Platform::String& id,
                                     Models::MissionConfiguration& configuration) {
        return TryGetMissionConfiguration(id, configuration);
    }
    Platform::DateTime CurrentTrueTime() const { return TimeModel.CurrentTrueTime(); }

    const std::shared_ptr<Engine::IAssetService> AssetService;
    const std::shared_ptr<ISavingService> SavingService;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    const std::shared_ptr<IAnalyticsAggregationService> Analytics;
    const std::shared_ptr<Shared::ISynchronousDatabase> Database;
    const std::shared_ptr<IMergeService> MergeService;

    Views::ListenerCollection<Platform::String> MissionStatusChangeListeners;
    Models::TimeModel TimeModel;
    std::shared_ptr<Models::Engine::MissionConfigurations> MissionConfigurations;
    Models::MissionProgressModel CachedMissionProgressModel;

private:
    // Stores the changed record in memory at once, tells the listeners, then writes the device.
    Platform::Task<> StoreChange(Models::MissionModel model, Platform::CancellationToken ct);
    // Missions whose reward is being added; a second claim meanwhile is refused.
    std::set<std::string> claiming_;
};

}  // namespace Korvel::Services
