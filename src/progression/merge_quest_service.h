#pragma once

#include <memory>
#include <vector>

#include "board/i_merge_service.h"
#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"

namespace Korvel::Services {

// The merge quest rules over the meta board. The progress record lives in memory as the only copy
// and reaches the device after each change, but only once the first-time tutorial has ended; the
// tutorial stores what it made with SaveCurrentState.
class MergeQuestService final : public IMergeQuestService {
public:
    static constexpr const char* MetaMergeBoardId = "MetaMergeBoard";
    static constexpr const char* FtueCompletedKey = "ftuecompleted";
    static constexpr const char* TutorialCompletedKey = "tutorialcompleted";
    static constexpr const char* LastTutorialQuestId = "TutorialMergeQuest6";

    // The analytics service and the database are held for later use and not called.
    MergeQuestService(std::shared_ptr<Engine::IAssetService> assetService,
                      std::shared_ptr<ISavingService> savingService,
                      std::shared_ptr<Shared::IKorvelLogger> logger,
                      std::shared_ptr<IAnalyticsAggregationService> analytics,
                      std::shared_ptr<Shared::ISynchronousDatabase> database,
                      std::shared_ptr<IMergeService> mergeService,
                      std::shared_ptr<IPlayerService> playerService);

    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    std::shared_ptr<Views::ListenerSubscription<Models::MergeQuestCompleteData>>
    SubscribeToMergeQuestCompletedEvent(Views::Listener<Models::MergeQuestCompleteData> listener) override;
    std::shared_ptr<Views::ListenerSubscription<Models::MergeQuestStatusData>>
    SubscribeToMergeQuestStatusEvent(Views::Listener<Models::MergeQuestStatusData> listener) override;
    Platform::Task<Platform::List<Models::MergeQuestModel>> GetActiveMergeQuests(
        Platform::CancellationToken ct) override;
    Models::MergeQuestConfiguration GetConfiguration(const Platform::String& id) override;
    Platform::Task<bool> TryCompletingMergeQuest(Platform::String questId,
                                                 Platform::CancellationToken ct) override;
    Platform::Task<> MergeQuestStatusChanged(Platform::CancellationToken ct) override;
    Platform::Task<bool> IsItemNeededInActiveQuests(Platform::String configurationId,
                                                    Platform::CancellationToken ct) override;
    Platform::Task<> SaveCurrentState(Platform::CancellationToken ct) override;
    Platform::Task<Platform::String> GetCurrentCarConfigurationId(Platform::CancellationToken ct) override;
    Platform::Task<bool> AreQuestsWithCarIdCompleted(Platform::String id,
                                                     Platform::CancellationToken ct) override;
    Platform::Task<bool> IsCarCollectionLocked(Models::CarCollectionConfiguration configuration,
                                               Platform::CancellationToken ct) override;
    Platform::Task<bool> IsQuestCompleted(Platform::String questId, Platform::CancellationToken ct) override;
    Platform::Task<Platform::List<Platform::String>> GetCompletableActiveQuests(
        Platform::CancellationToken ct) override;
    Platform::Task<float> GetCurrentCarProgress(Platform::CancellationToken ct) override;

    // Whether the asset is present and not default.
    Platform::Task<bool> LoadConfigurations(Platform::CancellationToken ct);
    // The cached record, else the saved one, else a new one.
    Platform::Task<Models::MergeQuestProgressModel> GetProgressModel(Platform::CancellationToken ct);
    static Models::MergeQuestProgressModel CreateNewProgressModel();
    // Caches at once; writes to the device only after the tutorial.
    Platform::Task<bool> SaveProgressModel(Models::MergeQuestProgressModel model,
                                           Platform::CancellationToken ct);
    Platform::Task<> CreateAndUnlockAvailableQuests(Platform::CancellationToken ct);
    // Appends the quest to `progress` when it is neither active nor completed and every non-empty
    // prerequisite is completed.
    static bool TryStartMergeQuest(const Models::MergeQuestConfiguration& configuration,
                                   Models::MergeQuestProgressModel& progress);
    Platform::Task<bool> CheckTutorialCompletion(Platform::CancellationToken ct);
    // The quest is active and the free items cover every entry of its list, repeats counted.
    static bool CanQuestBeCompleted(const Models::MergeQuestProgressModel& progress,
                                    const Models::MergeQuestModel& quest,
                                    const std::vector<Models::MergeItemModel>& mergeItems);
    static Platform::List<Platform::String> GetCompletableActiveQuests(
        const Models::MergeQuestProgressModel& progress,
        const std::vector<Models::MergeItemModel>& mergeItems);
    static bool CanAnyQuestBeCompleted(const Models::MergeQuestProgressModel& progress,
                                       const std::vector<Models::MergeQuestModel>& quests,
                                       const std::vector<Models::MergeItemModel>& mergeItems);

    const std::shared_ptr<Engine::IAssetService> AssetService;
    const std::shared_ptr<ISavingService> SavingService;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    const std::shared_ptr<IAnalyticsAggregationService> Analytics;
    const std::shared_ptr<Shared::ISynchronousDatabase> Database;
    const std::shared_ptr<IMergeService> MergeService;
    const std::shared_ptr<IPlayerService> PlayerService;

    std::shared_ptr<Models::Engine::MergeQuestConfigurations> MergeQuestConfigurations;
    Models::MergeQuestProgressModel CachedMergeQuestProgressModel;
    Views::ListenerCollection<Models::MergeQuestCompleteData> MergeQuestCompletedListeners;
    Views::ListenerCollection<Models::MergeQuestStatusData> MergeQuestStatusListeners;

private:
    // InvalidOperationException while the asset is missing.
    const Models::Engine::MergeQuestConfigurations& Quests() const;
    const Models::MergeQuestConfiguration* FindConfiguration(const Platform::String& id) const;
    // The items on the meta board's cells; the holder never counts.
    Platform::Task<std::vector<Models::MergeItemModel>> ReadBoardItems(Platform::CancellationToken ct);
};

}  // namespace Korvel::Services
