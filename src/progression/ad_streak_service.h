/*
 * Declares the service that ties the streak rules to the database, the advert service, the
 * player's resources and the save file. Its operations are coroutines that report success as a
 * bool, and they take ids and records by value because a reference could dangle while they are
 * suspended. The service keeps no streak state of its own: records live in the database, and the
 * only thing that changes here is the set of listeners.
 */
#pragma once

#include <memory>

#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_ad_service.h"
#include "progression/ad_streak_models.h"
#include "progression/i_ad_streak_service.h"
#include "progression/i_player_service.h"

namespace Korvel::Services {

// The advert streaks. A press reads the configuration, then the record; after the advert it reads
// the record again and applies the step to what is stored then, so overlapping presses each count.
class AdStreakService final : public IAdStreakService {
public:
    // Joined with the streak id to name the advert placement, for example
    // StoreAdStreak_QmCashAdStreak.
    static constexpr const char* AdPlacementPrefix = "StoreAdStreak_";

    AdStreakService(std::shared_ptr<Engine::IAssetService> assetService,
                    std::shared_ptr<ISavingService> savingService,
                    std::shared_ptr<Shared::IKorvelLogger> logger,
                    std::shared_ptr<Shared::ISynchronousDatabase> database,
                    std::shared_ptr<IAdService> adService, std::shared_ptr<IPlayerService> playerService);

    // Creates the missing streak records, provided the configurations can be loaded.
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override;
    std::shared_ptr<Views::ListenerSubscription<Models::AdStreakEventData>> SubscribeToAdStreakEvents(
        Views::Listener<Models::AdStreakEventData> listener) override;
    Platform::Task<bool> TryStartOrContinueStreak(Platform::String adStreakId,
                                                  Platform::CancellationToken ct) override;
    Platform::Task<bool> ResetAdStreak(Platform::String adStreakId, Platform::CancellationToken ct) override;
    // Shifts the start of a running streak as well as the end of the cooldown.
    Platform::Task<bool> ReduceAdStreakCooldown(Platform::String adStreakId, Platform::TimeSpan amount,
                                                Platform::CancellationToken ct) override;
    Platform::Task<Shared::Option<Platform::Array<Models::AdStreakConfiguration>>> LoadConfigurations(
        Platform::CancellationToken ct) override;

    Platform::Task<bool> SaveAdStreakData(Models::AdStreakModel model, Platform::CancellationToken ct);
    Models::AdStreakModel GetModel(const Platform::String& id) const;
    // Logs an error and returns false when the option is empty; callers must not go on to use the
    // array then.
    bool TryHandleConfiguration(const Shared::Option<Platform::Array<Models::AdStreakConfiguration>>& option,
                                Platform::Array<Models::AdStreakConfiguration>& configurations) const;

    const std::shared_ptr<Engine::IAssetService> AssetService;
    const std::shared_ptr<ISavingService> SavingService;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    const std::shared_ptr<Shared::ISynchronousDatabase> Database;
    const std::shared_ptr<IAdService> AdService;
    const std::shared_ptr<IPlayerService> PlayerService;
    // Told about a step only after it has been saved, paid and written to disk.
    Views::ListenerCollection<Models::AdStreakEventData> AdStreakEventListeners;

private:
    Platform::DateTime TrueNow() const;
};

}  // namespace Korvel::Services
