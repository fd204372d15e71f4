#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/cancellation.h"
#include "progression/i_player_service.h"
#include "progression/player_models.h"

namespace Korvel::Services {

// The player's progression state in the database, written whole by each operation. Every operation
// loads the configuration before it reads the record, and then reads, changes and writes the record
// without waiting in between, so operations that overlap (a recharge tick and a spend in one frame)
// never lose each other's changes.
class PlayerService final : public IPlayerService {
public:
    static constexpr const char* PlayerConfigurationId = "PlayerConfiguration";
    static constexpr const char* FtueCompletedKey = "ftuecompleted";
    static constexpr const char* DailyRewardAdPlacement = "StoreDailyRewardClaim";

    PlayerService(std::shared_ptr<Engine::IAssetService> assetService,
                  std::shared_ptr<ISavingService> savingService,
                  std::shared_ptr<Shared::IKorvelLogger> logger,
                  std::shared_ptr<IAnalyticsAggregationService> analytics,
                  std::shared_ptr<Shared::ISynchronousDatabase> database,
                  std::shared_ptr<IAdService> adService);
    ~PlayerService() override;

    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    Platform::Task<bool> GiveExperience(int32_t amount, Platform::CancellationToken ct) override;
    Platform::Task<bool> QuestCompleted(Platform::String questConfigurationId,
                                        Platform::CancellationToken ct) override;
    Platform::Task<bool> GiveTakeResource(Platform::String id, int32_t amount, Platform::CancellationToken ct,
                                          bool updateRechargeTime) override;
    Platform::Task<bool> TryClaimDailyReward(Platform::String id, Platform::CancellationToken ct) override;
    Platform::Task<std::pair<bool, int32_t>> CanRefillEnergyWithHC(Platform::CancellationToken ct) override;
    void SetLevelUpPopupBlocker(Platform::Task<bool> blockerTask) override;
    Platform::Task<bool> GetLevelUpPopupBlocker(Platform::CancellationToken ct) override;
    std::shared_ptr<Views::ListenerSubscription<Models::LevelUpData>> SubscribeToLevelUpEvent(
        Views::Listener<Models::LevelUpData> listener) override;
    std::shared_ptr<Views::ListenerSubscription<Models::ResourceChangedData>> SubscribeToResourceChangedEvent(
        Views::Listener<Models::ResourceChangedData> listener) override;
    std::shared_ptr<Views::ListenerSubscription<Models::DailyRewardData>> SubscribeToDailyRewardClaimedEvent(
        Views::Listener<Models::DailyRewardData> listener) override;
    Platform::Task<Shared::Option<Models::PlayerConfigurationModel>> LoadConfigurations(
        Platform::CancellationToken ct) override;
    Platform::Task<bool> SaveCurrentState(Platform::CancellationToken ct) override;

    Models::PlayerModel GetPlayerModel() const;
    bool TryHandleConfiguration(const Shared::Option<Models::PlayerConfigurationModel>& option,
                                Models::PlayerConfigurationModel& configuration) const;
    static void RefreshPlayerModel(Models::PlayerModel& player,
                                   const Models::PlayerConfigurationModel& configuration);
    // Writes to the database at once; to the device only once the tutorial is done.
    Platform::Task<bool> SavePlayerData(Models::PlayerModel player, Platform::CancellationToken ct);
    Platform::Task<bool> SaveDailyRewardData(Models::StoreDailyRewardModel model,
                                             Platform::CancellationToken ct);
    // The recharge loop of one resource; runs until the token is cancelled.
    Platform::Task<bool> ReplenishResource(Platform::String resourceId, Platform::CancellationToken ct);
    // Changes the record (not stored); raises the event and reports to analytics before the caller writes.
    Models::PlayerModel GiveTakeResource(Models::PlayerModel player,
                                         const Models::PlayerConfigurationModel& configuration,
                                         const Platform::String& id, int32_t amount,
                                         Platform::CancellationToken ct, bool updateRechargeTime);
    // Fills the resource to its recharge maximum; the units added (0 at or above it).
    std::pair<Models::PlayerModel, int32_t> GiveResourceToReplenishMax(
        Models::PlayerModel player, const Models::PlayerConfigurationModel& configuration,
        const Platform::String& id, Platform::CancellationToken ct);
    Models::PlayerModel ResolveLevelUp(Models::PlayerModel player,
                                       const Models::PlayerConfigurationModel& configuration,
                                       Platform::CancellationToken ct);
    void UpdateResourceToAnalytics(const Models::QmResourceModel& resource);
    bool UpdateResourcesToAnalytics(const Models::PlayerModel& player);

    const std::shared_ptr<Engine::IAssetService> AssetService;
    const std::shared_ptr<ISavingService> SavingService;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    const std::shared_ptr<IAnalyticsAggregationService> Analytics;
    const std::shared_ptr<Shared::ISynchronousDatabase> Database;
    const std::shared_ptr<IAdService> AdService;

    Views::ListenerCollection<Models::LevelUpData> LevelUpEventListeners;
    Views::ListenerCollection<Models::ResourceChangedData> ResourceChangedEventListeners;
    Views::ListenerCollection<Models::DailyRewardData> DailyRewardClaimedEventListeners;
    std::optional<Platform::Task<bool>> ReplenishEnergyTask;
    std::optional<Platform::CancellationTokenSource> ReplenishEnergyCts;
    std::vector<Platform::Task<bool>> LevelUpPopupBlockers;

    // The trusted time, from the database's TimeModel.
    Platform::DateTime TrueNow() const;

private:
    static bool IsTutorialCompleted();
    std::optional<Platform::CancellationTokenSource> replenishLinkedCts_;
};

}  // namespace Korvel::Services
