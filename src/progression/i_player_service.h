#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/option.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "progression/player_configuration_models.h"
#include "progression/progression_events.h"
#include "views/listener_collection.h"

namespace Korvel::Services {

// The player's progression: resources, energy recharge, experience and levels, the daily reward
// chest. Every operation that changes the player record answers after the record has been written.
class IPlayerService {
public:
    virtual ~IPlayerService() = default;

    // Creates or completes the player record, starts the energy recharge once, ensures the chest record.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
    // Adds experience and resolves at most one level-up; a negative amount is refused (true).
    virtual Platform::Task<bool> GiveExperience(int32_t amount, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> QuestCompleted(Platform::String questConfigurationId,
                                                Platform::CancellationToken ct) = 0;
    // Gives (amount > 0) or takes (amount < 0) and saves the player. A take beyond the balance is
    // refused with false and changes nothing.
    virtual Platform::Task<bool> GiveTakeResource(Platform::String id, int32_t amount,
                                                  Platform::CancellationToken ct,
                                                  bool updateRechargeTime) = 0;
    virtual Platform::Task<bool> TryClaimDailyReward(Platform::String id, Platform::CancellationToken ct) = 0;
    // (gems cover the refill, the refill's price in gems); (false, 0) without configuration or gems.
    virtual Platform::Task<std::pair<bool, int32_t>> CanRefillEnergyWithHC(
        Platform::CancellationToken ct) = 0;
    virtual void SetLevelUpPopupBlocker(Platform::Task<bool> blockerTask) = 0;
    // Finishes once every blocker registered before the call has finished.
    virtual Platform::Task<bool> GetLevelUpPopupBlocker(Platform::CancellationToken ct) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<Models::LevelUpData>> SubscribeToLevelUpEvent(
        Views::Listener<Models::LevelUpData> listener) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<Models::ResourceChangedData>>
    SubscribeToResourceChangedEvent(Views::Listener<Models::ResourceChangedData> listener) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<Models::DailyRewardData>>
    SubscribeToDailyRewardClaimedEvent(Views::Listener<Models::DailyRewardData> listener) = 0;
    virtual Platform::Task<Shared::Option<Models::PlayerConfigurationModel>> LoadConfigurations(
        Platform::CancellationToken ct) = 0;
    // Writes the player record to the device whatever the tutorial state.
    virtual Platform::Task<bool> SaveCurrentState(Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
