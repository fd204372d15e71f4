/*
 * Keeps the player's missions: it loads their configuration asset, restores or creates the
 * progress records, unlocks missions whose condition is met, and runs the cycle of start, wait and
 * claim. SynchronizeWithServers has to run first, because it fills the clock, the configurations
 * and the cached progress that the other methods read. A change made by starting or claiming goes
 * through StoreChange, which replaces the cached record, tells the listeners and then saves.
 * Methods that await take the cache again afterwards where they are about to change it, since
 * another call may have altered it meanwhile.
 */
#include "progression/mission_service.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions.h"
#include "foundation/task_extension.h"
#include "platform/runtime/format.h"

namespace Korvel::Services {

using Models::MissionConfiguration;
using Models::MissionModel;
using Models::MissionProgressModel;
using Shared::TaskExtension::WithCancel;

// Only stores the services. The time model, the configurations and the cached progress stay at
// their defaults until SynchronizeWithServers fills them.
MissionService::MissionService(std::shared_ptr<Engine::IAssetService> assetService,
                               std::shared_ptr<ISavingService> savingService,
                               std::shared_ptr<Shared::IKorvelLogger> logger,
                               std::shared_ptr<IAnalyticsAggregationService> analytics,
                               std::shared_ptr<Shared::ISynchronousDatabase> database,
                               std::shared_ptr<IMergeService> mergeService)
    : AssetService(std::move(assetService)),
      SavingService(std::move(savingService)),
      Logger(std::move(logger)),
      Analytics(std::move(analytics)),
      Database(std::move(database)),
      MergeService(std::move(mergeService)) {}

Platform::Task<bool> MissionService::LoadConfigurations(Platform::CancellationToken ct) {
    MissionConfigurations =
        co_await WithCancel(AssetService->LoadAsset<Models::Engine::MissionConfigurations>(
                                Models::Engine::MissionConfigurations::AssetId, ct, true),
                            ct, Platform::String("LoadConfigurations"));
    // An asset with an empty mission list counts as loaded; a null asset or a null list does not.
    co_return MissionConfigurations != nullptr && !MissionConfigurations->AllMissions.IsNull();
}

Platform::List<MissionConfiguration> MissionService::GetAllMissionConfigurations() const {
    // Gives callers an empty list in place of null, so they can loop without a check of their own
    // before or after a failed load.
    if (!MissionConfigurations || MissionConfigurations->AllMissions.IsNull()) {
        return Platform::List<MissionConfiguration>::Empty();
    }
    return MissionConfigurations->AllMissions;
}

Platform::Task<bool> MissionService::SynchronizeWithServers(Platform::CancellationToken ct) {
    // Read before the first await, as CurrentTrueTime works from this model and both StartMission
    // and HasMissionCompleted depend on it.
    TimeModel = Database->GetOrDefault<Models::TimeModel>("TimeModel", "SynchronizeWithServers");
    const bool loaded =
        co_await WithCancel(LoadConfigurations(ct), ct, Platform::String("SynchronizeWithServers"));
    if (!loaded) {
        // Without missions the rest of the game plays on; the records stay as they were saved.
        KorvelLoggerExtensions::LogError(Logger, "Could not load mission configurations",
                                         "SynchronizeWithServers");
        co_return true;
    }
    // Needs the configurations loaded above: for a player without saved progress the new records
    // are made from the asset's missions, and without them an empty record would be saved.
    co_await WithCancel(GetProgressModel(ct), ct, Platform::String("SynchronizeWithServers"));
    co_await WithCancel(CreateAndUnlockAvailableMissions(ct), ct);
    co_return true;
}

// The first configuration with the id wins. On a miss the output is reset to a default
// configuration, so nothing the caller had in it survives a false result.
bool MissionService::TryGetMissionConfiguration(const Platform::String& id,
                                                MissionConfiguration& missionConfiguration) {
    for (const MissionConfiguration& configuration : GetAllMissionConfigurations()) {
        if (configuration.Id == id) {
            missionConfiguration = configuration;
            return true;
        }
    }
    missionConfiguration = MissionConfiguration();
    return false;
}

MissionProgressModel MissionService::CreateNewProgressModel() {
    MissionProgressModel progress(Platform::List<MissionModel>::Empty());
    // Records are only created here. Raising the open ones to level 1 is left to
    // CreateAndUnlockAvailableMissions.
    for (const MissionConfiguration& configuration : GetAllMissionConfigurations()) {
        progress.AddModel(configuration.Id);
        KorvelLoggerExtensions::LogWarning(Logger, "Created MissionModel " + configuration.Id,
                                           "CreateNewProgressModel");
    }
    return progress;
}

Platform::Task<MissionProgressModel> MissionService::GetProgressModel(Platform::CancellationToken ct) {
    // The cache wins over the device once it is filled; a cache still at its default means nothing
    // has been loaded yet.
    if (!Shared::SharedExtensions::IsDefault(CachedMissionProgressModel)) {
        co_return CachedMissionProgressModel;
    }
    const Shared::Option<MissionProgressModel> saved = co_await WithCancel(
        SavingService->GetSavedData<MissionProgressModel>(MissionProgressModel::PreferencesId, ct), ct,
        Platform::String("GetProgressModel"));
    // Checked again because another caller may have filled or even changed the cache during the
    // read. Assigning the saved value now would throw that change away.
    if (!Shared::SharedExtensions::IsDefault(CachedMissionProgressModel)) {
        co_return CachedMissionProgressModel;
    }
    if (saved.HasValue() && !Shared::SharedExtensions::IsDefault(saved.Value())) {
        CachedMissionProgressModel = saved.Value();
        co_return CachedMissionProgressModel;
    }
    MissionProgressModel created = CreateNewProgressModel();
    KorvelLoggerExtensions::LogWarning(Logger,
                                       Platform::Format("NewPlayerModel MissionModelCount {0}",
                                                        static_cast<int32_t>(created.MissionModels.size())),
                                       "GetProgressModel");
    // Saving also fills the cache, so the next call returns this record and does not create
    // another.
    co_await WithCancel(SaveProgressModel(created, ct), ct, Platform::String("GetProgressModel"));
    co_return created;
}

Platform::Task<bool> MissionService::SaveProgressModel(MissionProgressModel missionModels,
                                                       Platform::CancellationToken ct) {
    // The cache is replaced before the write is awaited, so a failed or cancelled write still
    // leaves the new state in memory.
    CachedMissionProgressModel = missionModels;
    co_await WithCancel(SavingService->SaveData(missionModels, ct, false), ct);
    co_return true;
}

Platform::Task<> MissionService::CreateAndUnlockAvailableMissions(Platform::CancellationToken ct) {
    co_await WithCancel(GetProgressModel(ct), ct, Platform::String("CreateAndUnlockAvailableMissions"));
    // Works on its own copy, taken after the await; the cache keeps the old state until the whole
    // pass is done.
    MissionProgressModel progress = CachedMissionProgressModel;
    for (const MissionConfiguration& configuration : GetAllMissionConfigurations()) {
        // Covers missions added to the asset after the progress was saved. Existing records keep
        // their level and times.
        if (!progress.HasMissionModel(configuration.Id)) {
            progress.AddModel(configuration.Id);
        }
    }
    // The ids are copied first because UpdateMissionModel moves a changed record to the end of the
    // list, which would upset a loop running over that list.
    std::vector<Platform::String> ids;
    for (const MissionModel& model : progress.MissionModels) {
        ids.push_back(model.Id());
    }
    for (const Platform::String& id : ids) {
        MissionModel model = progress.GetMissionModel(id);
        if (model.Unlocked()) {
            continue;
        }
        MissionConfiguration configuration;
        // A record whose mission has left the asset is kept as it is, not removed.
        if (!TryGetMissionConfiguration(id, configuration)) {
            KorvelLoggerExtensions::LogWarning(Logger, "No configuration for mission " + id + ", skipped",
                                               "CreateAndUnlockAvailableMissions");
            continue;
        }
        if (configuration.UnlockMissionLevel != 0) {
            if (!progress.HasMissionModel(configuration.UnlockMissionId)) {
                KorvelLoggerExtensions::LogWarning(
                    Logger,
                    "Mission " + id + " is unlocked by the unknown mission " + configuration.UnlockMissionId,
                    "CreateAndUnlockAvailableMissions");
                continue;
            }
            // Levels are read from the working copy, so a mission unlocked earlier in this pass
            // already counts. With UnlockMissionLevel 3 the other mission must be claimed twice
            // after its unlock: 1 to 2, then 2 to 3.
            if (progress.GetMissionModel(configuration.UnlockMissionId).Level <
                configuration.UnlockMissionLevel) {
                continue;
            }
        }
        model.Level = 1;
        progress.UpdateMissionModel(model);
    }
    // One write covers all added and unlocked records, and it happens even when nothing changed.
    // It does not pass through StoreChange, so the status listeners are not called.
    co_await WithCancel(SaveProgressModel(std::move(progress), ct), ct,
                        Platform::String("CreateAndUnlockAvailableMissions"));
}

Platform::Task<Platform::List<MissionModel>> MissionService::GetUnlockedMissionModels(
    Platform::CancellationToken ct) {
    const MissionProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("GetUnlockedMissionModels"));
    Platform::List<MissionModel> unlocked = Platform::List<MissionModel>::Empty();
    for (const MissionModel& model : progress.MissionModels) {
        // Running missions are included; only those at level 0 are left out.
        if (model.Unlocked()) {
            unlocked.push_back(model);
        }
    }
    co_return unlocked;
}

// Task form of the overload above. Nothing is awaited and the token is unused, since it serves
// what is already loaded.
Platform::Task<Platform::List<MissionConfiguration>> MissionService::GetAllMissionConfigurations(
    Platform::CancellationToken) {
    return Platform::FromResult(GetAllMissionConfigurations());
}

bool MissionService::CanMissionBeStarted(const MissionModel& model) {
    return model.Unlocked() && !model.InProgress;
}

Platform::Task<> MissionService::StoreChange(MissionModel model, Platform::CancellationToken ct) {
    // Starts from the current cache and not from the caller's earlier snapshot, so changes to
    // other missions in between are kept.
    MissionProgressModel progress = CachedMissionProgressModel;
    progress.UpdateMissionModel(model);
    // Must come before the listeners are called: they receive only the id, and one that asks for
    // the progress has to find the new record.
    CachedMissionProgressModel = progress;
    MissionStatusChangeListeners.Invoke(model.Id(), ct);
    co_await WithCancel(SaveProgressModel(std::move(progress), ct), ct, Platform::String("StoreChange"));
}

Platform::Task<> MissionService::StartMission(Platform::String id, Platform::CancellationToken ct) {
    const MissionProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("StartMission"));
    MissionModel model = progress.GetMissionModel(id);
    // A running mission is left alone, so a repeated start does not push its end time back.
    if (model.InProgress) {
        co_return;
    }
    if (!model.Unlocked()) {
        KorvelLoggerExtensions::LogWarning(Logger, "Mission " + id + " is locked and cannot be started",
                                           "StartMission");
        co_return;
    }
    MissionConfiguration configuration;
    // Looked up before the record is touched; a missing configuration throws with the progress
    // unchanged.
    if (!TryGetMissionConfiguration(id, configuration)) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    // The clock is read once for both times, so end minus start is exactly the configured
    // duration.
    const Platform::DateTime now = CurrentTrueTime();
    model.InProgress = true;
    model.MissionStartTime = now;
    // The cast makes the product 64-bit. A duration of 0 gives an end equal to the start, which
    // HasMissionCompleted accepts at once.
    model.MissionEndTime =
        now + Platform::TimeSpan::FromTicks(static_cast<int64_t>(configuration.DurationSeconds) *
                                            Platform::TimeSpan::TicksPerSecond);
    co_await WithCancel(StoreChange(std::move(model), ct), ct);
}

Platform::Task<bool> MissionService::HasMissionCompleted(Platform::String modelId,
                                                         Platform::CancellationToken ct) {
    const MissionProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("HasMissionCompleted"));
    // The end moment itself counts: with a start at 12:00:00 and 90 seconds, 12:01:29 gives false
    // and 12:01:30 gives true. InProgress is not looked at, so callers have to test it themselves.
    co_return CurrentTrueTime() >= progress.GetMissionModel(modelId).MissionEndTime;
}

// Returns true only after the reward was added and the level raised. An idle mission is started
// instead and a running one is left to run, both with false.
Platform::Task<bool> MissionService::TryToClaimMissionReward(Platform::String id,
                                                             Platform::CancellationToken ct) {
    const MissionProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("TryToClaimMissionReward"));
    if (!progress.GetMissionModel(id).InProgress) {
        co_await WithCancel(StartMission(id, ct), ct);
        co_return false;
    }
    if (!co_await WithCancel(HasMissionCompleted(id, ct), ct, Platform::String("TryToClaimMissionReward"))) {
        co_return false;
    }
    MissionConfiguration configuration;
    if (!TryGetMissionConfiguration(id, configuration)) {
        throw Platform::InvalidOperationException("No configuration for mission " + id.Value());
    }
    // One claim at a time, or a second press during the board write would pay twice.
    if (!claiming_.insert(id.Value()).second) {
        co_return false;
    }
    // Once the reward is on its way to the board the claim is seen through, cancelled or not: items
    // that landed with the mission still running would be paid again by the next claim.
    const Platform::CancellationToken uncancelled;
    Result<Models::MergeBoardChangedDTO> added;
    try {
        added = co_await MergeService->AddMergeItems(MetaMergeBoardId, configuration.DropTable.RollDrops(),
                                                     uncancelled);
    } catch (...) {
        // A leftover id would make every later claim of this mission be refused for as long as the
        // service lives.
        claiming_.erase(id.Value());
        throw;
    }
    // Released for a failed result as well. The mission is then still in progress with its end
    // time passed, so the next claim tries again.
    claiming_.erase(id.Value());
    if (added.ResultType != Shared::ResultType::Succeeded) {
        KorvelLoggerExtensions::LogError(
            Logger, "The reward of mission " + id + " could not be added: " + added.DeveloperErrorMessage,
            "TryToClaimMissionReward");
        co_return false;
    }
    // Read from the cache again, because the snapshot taken at the start may be outdated after the
    // board write.
    MissionModel model = CachedMissionProgressModel.GetMissionModel(id);
    model.InProgress = false;
    // Claiming at level 1 gives level 2. With InProgress cleared the mission is idle again, and
    // the next call of this method starts another round.
    ++model.Level;
    co_await StoreChange(std::move(model), uncancelled);
    co_return true;
}

std::shared_ptr<Views::ListenerSubscription<Platform::String>>
MissionService::SubscribeToMissionStatusChangeEvent(Views::Listener<Platform::String> listener) {
    return MissionStatusChangeListeners.Add(std::move(listener));
}

}  // namespace Korvel::Services
