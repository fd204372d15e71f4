#pragma once

#include <memory>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "progression/mission_models.h"
#include "views/listener_collection.h"

namespace Korvel::Services {

// Timed missions with levels. A mission unlocks at start-up, runs for its duration on the trusted
// clock once started, and pays its reward items onto the meta board when claimed after that.
class IMissionService {
public:
    virtual ~IMissionService() = default;

    // Creates the missing records and unlocks what can be unlocked; a missing configuration is
    // logged and skipped.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
    virtual bool TryGetMissionConfiguration(const Platform::String& id,
                                            Models::MissionConfiguration& missionConfiguration) = 0;
    virtual Platform::Task<> CreateAndUnlockAvailableMissions(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Models::MissionProgressModel> GetProgressModel(Platform::CancellationToken ct) = 0;
    // A new list of the unlocked records, in list order.
    virtual Platform::Task<Platform::List<Models::MissionModel>> GetUnlockedMissionModels(
        Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Platform::List<Models::MissionConfiguration>> GetAllMissionConfigurations(
        Platform::CancellationToken ct) = 0;
    // Starts an unlocked mission that is not running; a locked one stays as it is.
    virtual Platform::Task<> StartMission(Platform::String id, Platform::CancellationToken ct) = 0;
    // Whether the trusted clock has reached the mission's end time; fails for an unknown id.
    virtual Platform::Task<bool> HasMissionCompleted(Platform::String modelId,
                                                     Platform::CancellationToken ct) = 0;
    // The listener gets the mission id after each start and each claim.
    virtual std::shared_ptr<Views::ListenerSubscription<Platform::String>>
    SubscribeToMissionStatusChangeEvent(Views::Listener<Platform::String> listener) = 0;
    // Starts a mission that is not running (false); once its time is up, adds its reward items to
    // the board and raises its level (true). The level rises only when the items were added.
    virtual Platform::Task<bool> TryToClaimMissionReward(Platform::String id,
                                                         Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
