#pragma once

#include <memory>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "progression/car_collection_configurations.h"
#include "progression/merge_quest_models.h"
#include "views/listener_collection.h"

namespace Korvel::Services {

// The merge quests: which are active, whether the meta board can complete one, what completing
// one does, and what they say about cars. It never changes the board: the listeners of the
// completed event remove the consumed items.
class IMergeQuestService {
public:
    virtual ~IMergeQuestService() = default;

    // Loads the quests and starts every quest whose prerequisites are completed.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<Models::MergeQuestCompleteData>>
    SubscribeToMergeQuestCompletedEvent(Views::Listener<Models::MergeQuestCompleteData> listener) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<Models::MergeQuestStatusData>>
    SubscribeToMergeQuestStatusEvent(Views::Listener<Models::MergeQuestStatusData> listener) = 0;
    // In start order; callers only read it.
    virtual Platform::Task<Platform::List<Models::MergeQuestModel>> GetActiveMergeQuests(
        Platform::CancellationToken ct) = 0;
    // InvalidOperationException when no quest has the id.
    virtual Models::MergeQuestConfiguration GetConfiguration(const Platform::String& id) = 0;
    // False (nothing changed) when the board cannot complete the active quest; fails, changing
    // nothing, when the quest is not active or the board cannot be read.
    virtual Platform::Task<bool> TryCompletingMergeQuest(Platform::String questId,
                                                         Platform::CancellationToken ct) = 0;
    // Publishes the completable quests; never fails (errors are logged).
    virtual Platform::Task<> MergeQuestStatusChanged(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> IsItemNeededInActiveQuests(Platform::String configurationId,
                                                            Platform::CancellationToken ct) = 0;
    // Writes the progress to the device whatever the tutorial state.
    virtual Platform::Task<> SaveCurrentState(Platform::CancellationToken ct) = 0;
    // The car of the first active quest; fails when no quest is active.
    virtual Platform::Task<Platform::String> GetCurrentCarConfigurationId(Platform::CancellationToken ct) = 0;
    // True once every quest naming the car is completed; a car that no quest names is not restored.
    virtual Platform::Task<bool> AreQuestsWithCarIdCompleted(Platform::String id,
                                                             Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> IsCarCollectionLocked(Models::CarCollectionConfiguration configuration,
                                                       Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> IsQuestCompleted(Platform::String questId,
                                                  Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Platform::List<Platform::String>> GetCompletableActiveQuests(
        Platform::CancellationToken ct) = 0;
    // 0 when no quest is active.
    virtual Platform::Task<float> GetCurrentCarProgress(Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
