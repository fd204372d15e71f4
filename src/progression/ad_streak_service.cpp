/*
 * Runs the advert streaks: loads their configuration, checks and updates the stored record, shows
 * the advert and pays the reward. The public operations first load the configurations and return
 * false if that fails. They then work on a copy of the record, which counts only once
 * SaveAdStreakData has stored it. A press tests the step on one copy, shows the advert, and
 * applies the step to a freshly read copy before it saves, pays, writes to disk and tells the
 * listeners, in that order.
 */
#include "progression/ad_streak_service.h"

#include "data/account_models.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/format.h"
#include "progression/player_configuration.h"
#include "progression/player_service.h"

namespace Korvel::Services {

using Models::AdStreakConfiguration;
using Models::AdStreakModel;
using Shared::Option;
using Shared::TaskExtension::WithCancel;
using Configurations = Platform::Array<AdStreakConfiguration>;

namespace {

// The result points into the given array, so it must not outlive it. If two entries share an id,
// the first one wins.
const AdStreakConfiguration* FindConfiguration(const Configurations& configurations,
                                               const Platform::String& id) {
    if (configurations.IsNull()) {
        return nullptr;
    }
    for (const AdStreakConfiguration& configuration : configurations) {
        if (configuration.ID == id) {
            return &configuration;
        }
    }
    return nullptr;
}

// Missing steps count as 0, which makes a press stop at its progress check, before any step is
// indexed.
int32_t StepCount(const AdStreakConfiguration& configuration) {
    return configuration.Steps.IsNull() ? 0 : static_cast<int32_t>(configuration.Steps.size());
}

// Applies one advert to the record: starts the streak or continues it. False while cooling down.
bool CountAdvert(AdStreakModel& model, const AdStreakConfiguration& configuration, Platform::DateTime now) {
    // An idle record starts a new streak, including one whose window and cooldown have both passed
    // with old progress still stored.
    if (model.CanStartStreak(configuration, now)) {
        return model.TryStartStreak(configuration, now);
    }
    if (model.IsStreakActive(configuration, now)) {
        return model.TryContinueAndMaybeEndStreak(configuration, now);
    }
    return false;
}

}  // namespace

AdStreakService::AdStreakService(std::shared_ptr<Engine::IAssetService> assetService,
                                 std::shared_ptr<ISavingService> savingService,
                                 std::shared_ptr<Shared::IKorvelLogger> logger,
                                 std::shared_ptr<Shared::ISynchronousDatabase> database,
                                 std::shared_ptr<IAdService> adService,
                                 std::shared_ptr<IPlayerService> playerService)
    : AssetService(std::move(assetService)),
      SavingService(std::move(savingService)),
      Logger(std::move(logger)),
      Database(std::move(database)),
      AdService(std::move(adService)),
      PlayerService(std::move(playerService)) {}

// The time comes from the TimeModel record in the database, so the window and cooldown are
// measured on that clock.
Platform::DateTime AdStreakService::TrueNow() const {
    return Database->GetSingleton<Models::TimeModel>("TimeModel").CurrentTrueTime();
}

// Returns the record by value; changes to it are lost unless it is saved.
AdStreakModel AdStreakService::GetModel(const Platform::String& id) const {
    return Database->GetOrDefault<AdStreakModel>(id, "GetModel");
}

Platform::Task<Option<Configurations>> AdStreakService::LoadConfigurations(Platform::CancellationToken ct) {
    std::shared_ptr<Models::Engine::PlayerConfiguration> asset =
        co_await WithCancel(AssetService->LoadAsset<Models::Engine::PlayerConfiguration>(
                                PlayerService::PlayerConfigurationId, ct, true),
                            ct, Platform::String("LoadConfigurations"));
    // A missing asset and an asset with a default configuration are treated alike. The array
    // inside a filled option may still be null, which FindConfiguration handles.
    if (!asset || Shared::SharedExtensions::IsNullOrDefault(asset->Configuration)) {
        co_return Option<Configurations>::None();
    }
    co_return Option<Configurations>(asset->Configuration.AdStreakConfigurations);
}

bool AdStreakService::TryHandleConfiguration(const Option<Configurations>& option,
                                             Configurations& configurations) const {
    configurations = option.Value();
    if (!option.HasValue()) {
        KorvelLoggerExtensions::LogError(Logger, "Could not load ad streak configurations",
                                         "TryHandleConfiguration");
        return false;
    }
    return true;
}

Platform::Task<bool> AdStreakService::SaveAdStreakData(AdStreakModel model, Platform::CancellationToken ct) {
    Platform::Task<> write = Database->Upsert(model, ct, "SaveAdStreakData");
    // The database is written in any case; the saving service gets the record only once the flag
    // under FtueCompletedKey is non-zero.
    const bool toDevice =
        Platform::PreferenceStore::Current().GetInt(PlayerService::FtueCompletedKey, 0) != 0;
    co_await WithCancel(write, ct);
    if (toDevice) {
        co_await WithCancel(SavingService->SaveData(model, ct, false), ct);
    }
    co_return true;
}

Platform::Task<bool> AdStreakService::SynchronizeWithServers(Platform::CancellationToken ct) {
    const Option<Configurations> loaded = co_await LoadConfigurations(ct);
    Configurations configurations;
    if (!TryHandleConfiguration(loaded, configurations)) {
        co_return false;
    }
    // Creates a record, with its ID filled in, for each streak that has none yet. Existing records
    // are left alone, so repeated calls do not reset progress.
    for (const char* id : AdStreakModel::AllAdStreaks) {
        if (Shared::SharedExtensions::IsDefault(GetModel(id))) {
            co_await SaveAdStreakData(AdStreakModel(id), ct);
        }
    }
    co_return true;
}

std::shared_ptr<Views::ListenerSubscription<Models::AdStreakEventData>>
AdStreakService::SubscribeToAdStreakEvents(Views::Listener<Models::AdStreakEventData> listener) {
    return AdStreakEventListeners.Add(std::move(listener));
}

Platform::Task<bool> AdStreakService::TryStartOrContinueStreak(Platform::String adStreakId,
                                                               Platform::CancellationToken ct) {
    const Option<Configurations> loaded = co_await LoadConfigurations(ct);
    Configurations configurations;
    if (!TryHandleConfiguration(loaded, configurations)) {
        co_return false;
    }
    const AdStreakConfiguration* found = FindConfiguration(configurations, adStreakId);
    if (found == nullptr) {
        KorvelLoggerExtensions::LogError(
            Logger, "Could not find ad streak configuration with id " + adStreakId.Value(),
            "TryStartOrContinueStreak");
        co_return false;
    }
    // A copy, so nothing after the advert depends on the pointer into the array.
    const AdStreakConfiguration configuration = *found;
    const int32_t steps = StepCount(configuration);
    AdStreakModel model = GetModel(adStreakId);
    // Read once and used for both the check and the final count.
    Platform::DateTime now = TrueNow();
    const int32_t progress = model.GetProgress(configuration, now);
    if (progress >= steps) {
        KorvelLoggerExtensions::LogError(Logger,
                                         Platform::Format("AdStreakModel {0} has invalid progress {1}, {2}",
                                                          adStreakId, model.Progress, progress),
                                         "TryStartOrContinueStreak");
        co_return false;
    }
    // A trial run on this local copy: it refuses a press during the cooldown before an advert is
    // shown. The copy is then thrown away, so an advert that is not completed costs the player no
    // step.
    if (!CountAdvert(model, configuration, now)) {
        co_return false;
    }
    const Result<VideoAdShowResult> advert =
        co_await WithCancel(AdService->SafeShowRewardedVideoAd(AdPlacementPrefix + adStreakId.Value(), ct),
                            ct, Platform::String("TryStartOrContinueStreak"));
    // Nothing has been saved so far, so leaving here keeps the stored record as it was.
    if (advert.ResultType != Shared::ResultType::Succeeded) {
        co_return false;
    }
    // The advert took frames: count it on the record as it is now, but at the time of the press, so
    // an advert that ends after the window closed still pays the step it was offered for.
    model = GetModel(adStreakId);
    // Two overlapping presses on an idle streak both pass the trial. The first to finish stores
    // progress 1; the second then finds 1 here and continues to 2, so each is paid for its own
    // step. If the streak has ended meanwhile and is cooling down, the count fails and nothing is
    // paid.
    const int32_t before = model.GetProgress(configuration, now);
    if (before >= steps || !CountAdvert(model, configuration, now)) {
        co_return false;
    }
    // The progress before this advert is the index of its step: 0 for the first advert, 1 for the
    // second. The check above keeps it below the step count.
    const int32_t reward = configuration.Steps[static_cast<std::size_t>(before)].RewardAmount;
    co_await SaveAdStreakData(model, ct);
    co_await WithCancel(PlayerService->GiveTakeResource(configuration.ResourceID, reward, ct, false), ct,
                        Platform::String("TryStartOrContinueStreak"));
    // The player watched a whole advert for this: the step and the reward go to the file now, not
    // with the next timed write.
    co_await WithCancel(SavingService->ForceWriteDataToDisk(ct), ct);
    // Built from the earlier progress and not from the record, because the last step sets the
    // record back to 0. The third advert of three still reports a move from 2 to 3.
    AdStreakEventListeners.Invoke(
        Models::AdStreakEventData(adStreakId, configuration.ResourceID, reward, before, before + 1, steps),
        ct);
    co_return true;
}

Platform::Task<bool> AdStreakService::ResetAdStreak(Platform::String adStreakId,
                                                    Platform::CancellationToken ct) {
    const Option<Configurations> loaded = co_await LoadConfigurations(ct);
    Configurations configurations;
    if (!TryHandleConfiguration(loaded, configurations) ||
        FindConfiguration(configurations, adStreakId) == nullptr) {
        co_return false;
    }
    AdStreakModel model = GetModel(adStreakId);
    // The record may be a default one that was never stored, so the ID is filled in before saving.
    model.ID = adStreakId;
    model.Reset();
    co_await SaveAdStreakData(model, ct);
    co_return true;
}

Platform::Task<bool> AdStreakService::ReduceAdStreakCooldown(Platform::String adStreakId,
                                                             Platform::TimeSpan amount,
                                                             Platform::CancellationToken ct) {
    const Option<Configurations> loaded = co_await LoadConfigurations(ct);
    Configurations configurations;
    if (!TryHandleConfiguration(loaded, configurations) ||
        FindConfiguration(configurations, adStreakId) == nullptr) {
        co_return false;
    }
    AdStreakModel model = GetModel(adStreakId);
    model.ID = adStreakId;
    // Both times move back together, which keeps the distance between window and cooldown. A
    // running streak therefore loses time as well: one started at 12:00 and reduced by ten minutes
    // counts as started at 11:50.
    for (int64_t* ticks : {&model.StreakStartedTimeTicks, &model.CooldownEndTimeTicks}) {
        int64_t moved = 0;
        // Each time is changed only if the result neither overflows nor drops to 0 or below. A
        // cleared start time of 0 thus stays 0 when a positive amount is taken off.
        if (!__builtin_sub_overflow(*ticks, amount.Ticks, &moved) && moved > 0) {
            *ticks = moved;
        }
    }
    co_await SaveAdStreakData(model, ct);
    co_return true;
}

}  // namespace Korvel::Services
