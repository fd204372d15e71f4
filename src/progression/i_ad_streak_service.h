#pragma once

#include <cstdint>
#include <memory>

#include "foundation/option.h"
#include "platform/runtime/array.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "progression/player_configuration_models.h"
#include "progression/progression_events.h"
#include "views/listener_collection.h"

namespace Korvel::Services {

// The three rewarded-advert streaks: one advert per press, paid through the player service.
class IAdStreakService {
public:
    virtual ~IAdStreakService() = default;

    // Creates the missing streak records.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
    virtual std::shared_ptr<Views::ListenerSubscription<Models::AdStreakEventData>> SubscribeToAdStreakEvents(
        Views::Listener<Models::AdStreakEventData> listener) = 0;
    // Shows the streak's advert and pays its step; false when cooling down or the advert failed.
    virtual Platform::Task<bool> TryStartOrContinueStreak(Platform::String adStreakId,
                                                          Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> ResetAdStreak(Platform::String adStreakId,
                                               Platform::CancellationToken ct) = 0;
    // Moves the streak's start and cooldown end earlier, each only while it stays positive.
    virtual Platform::Task<bool> ReduceAdStreakCooldown(Platform::String adStreakId,
                                                        Platform::TimeSpan amount,
                                                        Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Shared::Option<Platform::Array<Models::AdStreakConfiguration>>> LoadConfigurations(
        Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
