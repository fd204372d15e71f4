/*
 * Runs the player's progression: balances, timed energy recharge, experience and levels, quest
 * counts and the daily chest. Most operations follow one path: load the configuration, read the
 * record from the database, change a local copy, refresh its derived level requirement and save
 * it. Reading after the load matters, because other operations may save while it is awaited.
 * SynchronizeWithServers has to run first, since it creates the records the others expect and
 * starts the recharge loop. Listeners and analytics are told of changes along the way, some before
 * the save and some after it.
 */
#include "progression/player_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/account_models.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/korvel_randomizer.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_joins.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "progression/player_analytics.h"
#include "progression/player_configuration.h"

namespace Korvel::Services {

using Models::PlayerConfigurationModel;
using Models::PlayerModel;
using Models::QmResourceModel;
using Models::StoreDailyRewardModel;
using Shared::Option;
using Shared::TaskExtension::WithCancel;

namespace {

// Must equal what PlayerModel::Id returns, since the record is looked up by this id.
constexpr const char* PlayerModelId = "PlayerModel";

// The record's resources with `changed` moved to the end (or appended).
Platform::Array<QmResourceModel> WithResourceLast(const Platform::Array<QmResourceModel>& resources,
                                                  const QmResourceModel& changed) {
    // Each entry with the changed id is dropped before the new one is appended, so the id occurs
    // once afterwards. The order shifts: changing B in A, B, C gives A, C, B. A null array counts
    // as empty.
    std::vector<QmResourceModel> result;
    if (!resources.IsNull()) {
        for (const QmResourceModel& resource : resources) {
            if (resource.ID != changed.ID) {
                result.push_back(resource);
            }
        }
    }
    result.push_back(changed);
    return Platform::Array<QmResourceModel>(std::move(result));
}

// The switch has no default, so a compiler that checks enum switches can point out a forgotten
// enumerator. A value outside the list is written as its number.
std::string ResultTypeName(Shared::ResultType type) {
    switch (type) {
        case Shared::ResultType::None:
            return "None";
        case Shared::ResultType::Succeeded:
            return "Succeeded";
        case Shared::ResultType::UserCancelled:
            return "UserCancelled";
        case Shared::ResultType::GenericError:
            return "GenericError";
        case Shared::ResultType::VersionMismatch:
            return "VersionMismatch";
        case Shared::ResultType::NotAuthenticated:
            return "NotAuthenticated";
    }
    return std::to_string(static_cast<int32_t>(type));
}

// A resource the player has no entry for counts as 0, so taking from it is refused like taking
// from an empty balance.
int32_t SignedBalance(const PlayerModel& player, const Platform::String& id) {
    const Option<QmResourceModel> resource = player.GetResource(id);
    return resource.HasValue() ? resource.Value().SignedAmount() : 0;
}

}  // namespace

PlayerService::PlayerService(std::shared_ptr<Engine::IAssetService> assetService,
                             std::shared_ptr<ISavingService> savingService,
                             std::shared_ptr<Shared::IKorvelLogger> logger,
                             std::shared_ptr<IAnalyticsAggregationService> analytics,
                             std::shared_ptr<Shared::ISynchronousDatabase> database,
                             std::shared_ptr<IAdService> adService)
    : AssetService(std::move(assetService)),
      SavingService(std::move(savingService)),
      Logger(std::move(logger)),
      Analytics(std::move(analytics)),
      Database(std::move(database)),
      AdService(std::move(adService)) {}

PlayerService::~PlayerService() = default;

// Recharge and daily claims both take their current time from here, so stored and compared times
// come from the same clock.
Platform::DateTime PlayerService::TrueNow() const {
    return Database->GetSingleton<Models::TimeModel>("TimeModel").CurrentTrueTime();
}

// A missing key reads as 0, meaning not completed. The save methods use this to decide whether a
// record also goes to the saving service.
bool PlayerService::IsTutorialCompleted() {
    return Platform::PreferenceStore::Current().GetInt(FtueCompletedKey, 0) != 0;
}

// Without a stored record this yields a default one, which SynchronizeWithServers recognises and
// replaces. Changes to the returned record reach the database only through a save.
PlayerModel PlayerService::GetPlayerModel() const {
    return Database->GetOrDefault<PlayerModel>(PlayerModelId, "GetPlayerModel");
}

Platform::Task<Option<PlayerConfigurationModel>> PlayerService::LoadConfigurations(
    Platform::CancellationToken ct) {
    std::shared_ptr<Models::Engine::PlayerConfiguration> asset = co_await WithCancel(
        AssetService->LoadAsset<Models::Engine::PlayerConfiguration>(PlayerConfigurationId, ct, true), ct,
        Platform::String("LoadConfigurations"));
    // The pointer is tested first because the configuration is read through it. An asset holding
    // only a default configuration counts as not loaded.
    if (!asset || Shared::SharedExtensions::IsNullOrDefault(asset->Configuration)) {
        co_return Option<PlayerConfigurationModel>::None();
    }
    co_return Option<PlayerConfigurationModel>(asset->Configuration);
}

bool PlayerService::TryHandleConfiguration(const Option<PlayerConfigurationModel>& option,
                                           PlayerConfigurationModel& configuration) const {
    configuration = option.Value();
    // The failure is logged here, so callers need only choose their own result for it.
    if (!option.HasValue()) {
        KorvelLoggerExtensions::LogError(Logger, "Could not load player configuration",
                                         "TryHandleConfiguration");
        return false;
    }
    return true;
}

// ExperienceToNextLevel is derived from Level, so this has to run after a level change and before
// the save. With no entry for the following level it becomes empty, which GetExperiencePercentage
// reports as 0.
void PlayerService::RefreshPlayerModel(PlayerModel& player, const PlayerConfigurationModel& configuration) {
    const Option<Models::PlayerLevelConfiguration> next =
        configuration.GetLevelConfiguration(player.Level + 1);
    player.ExperienceToNextLevel =
        next.HasValue() ? Option<int32_t>(next.Value().RequiredExperience) : Option<int32_t>::None();
}

Platform::Task<bool> PlayerService::SavePlayerData(PlayerModel player, Platform::CancellationToken ct) {
    // The database write happens within the call, before anything is awaited.
    Platform::Task<> write = Database->Upsert(player, ct, "SavePlayerData");
    // Read before the first await, so the choice reflects the moment of the call even if the
    // tutorial is completed while the write is pending. Until completion the record goes to the
    // database alone.
    const bool toDevice = IsTutorialCompleted();
    co_await WithCancel(write, ct);
    if (toDevice) {
        co_await WithCancel(SavingService->SaveData(player, ct, false), ct);
    }
    co_return true;
}

// Saves the chest in the same two steps as SavePlayerData: the database in every case, then the
// saving service once the tutorial is completed.
Platform::Task<bool> PlayerService::SaveDailyRewardData(StoreDailyRewardModel model,
                                                        Platform::CancellationToken ct) {
    Platform::Task<> write = Database->Upsert(model, ct, "SaveDailyRewardData");
    const bool toDevice = IsTutorialCompleted();
    co_await WithCancel(write, ct);
    if (toDevice) {
        co_await WithCancel(SavingService->SaveData(model, ct, false), ct);
    }
    co_return true;
}

// Hands the stored player record to the saving service whatever the tutorial state, unlike
// SavePlayerData, and writes nothing to the database.
Platform::Task<bool> PlayerService::SaveCurrentState(Platform::CancellationToken ct) {
    const PlayerModel player = GetPlayerModel();
    co_await WithCancel(SavingService->SaveData(player, ct, false), ct);
    co_return true;
}

// Prepares the records and can be called again: the player, the resources and the chest are
// created only where still default or empty. Without a configuration it returns false before
// touching anything.
Platform::Task<bool> PlayerService::SynchronizeWithServers(Platform::CancellationToken ct) {
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_return false;
    }
    PlayerModel player = GetPlayerModel();
    bool modified = false;
    if (Shared::SharedExtensions::IsDefault(player)) {
        const int32_t number = Shared::KorvelRandomizer::GetRange(10000, 100000);
        player = PlayerModel(Platform::Format("Player {0}", number), configuration.StartLevel,
                             configuration.StartExperience);
        modified = true;
    }
    // Tested apart from the new-player case, so an existing record that has no resources also
    // receives the starting set.
    if (player.Resources.IsNull() || player.Resources.empty()) {
        const Option<Models::ResourceRechargeConfiguration> energy =
            configuration.GetRechargeConfiguration(QmResourceModel::EnergyResource);
        // Energy must have a recharge entry, because its starting amount comes from there. The
        // exception leaves before anything has been saved.
        if (!energy.HasValue()) {
            throw Platform::InvalidOperationException("Sequence contains no matching element");
        }
        const int32_t rechargeMax = energy.Value().RechargeMax;
        // Energy starts full, with its clock at the current time. Cash and gems get a RechargeMax
        // of 0, which GiveTakeResource treats as not recharging.
        player.Resources = Platform::Array<QmResourceModel>({
            QmResourceModel(QmResourceModel::CashResource, configuration.StartCash, 0, Platform::DateTime()),
            QmResourceModel(QmResourceModel::GemResource, configuration.StartGems, 0, Platform::DateTime()),
            QmResourceModel(QmResourceModel::EnergyResource, rechargeMax, rechargeMax, TrueNow()),
        });
        modified = true;
    }
    UpdateResourcesToAnalytics(player);
    if (modified) {
        RefreshPlayerModel(player, configuration);
        // This save must finish before the recharge loop starts: the loop reads the player from
        // the database and ends at once if it finds no energy there.
        co_await SavePlayerData(player, ct);
    }
    // While a task is held, even a finished one, another call starts no second loop, which would
    // hand out energy twice as fast.
    if (!ReplenishEnergyTask.has_value()) {
        ReplenishEnergyCts.emplace();
        // Either the service's own source or the token of the call that started the loop can stop
        // it. Both sources are members because the loop runs on after this method returns.
        replenishLinkedCts_.emplace(
            Platform::CancellationTokenSource::CreateLinkedTokenSource({ReplenishEnergyCts->Token(), ct}));
        ReplenishEnergyTask =
            ReplenishResource(QmResourceModel::EnergyResource, replenishLinkedCts_->Token());
    }
    const StoreDailyRewardModel chest = Database->GetOrDefault<StoreDailyRewardModel>(
        StoreDailyRewardModel::DailyRewardChest, "SynchronizeWithServers");
    // A new chest gets the earliest possible time for both claims, so the free claim is open at
    // once and the advert claim follows as soon as the free one is taken.
    if (Shared::SharedExtensions::IsDefault(chest)) {
        co_await SaveDailyRewardData(
            StoreDailyRewardModel(StoreDailyRewardModel::DailyRewardChest, Platform::DateTime::MinValue(),
                                  Platform::DateTime::MinValue()),
            ct);
    }
    co_return true;
}

// The saving variant: it checks that a withdrawal is covered, lets the other overload change the
// record, then writes it. A result of false means that nothing was taken.
Platform::Task<bool> PlayerService::GiveTakeResource(Platform::String id, int32_t amount,
                                                     Platform::CancellationToken ct,
                                                     bool updateRechargeTime) {
    if (amount == 0) {
        co_return true;
    }
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    // Read after the configuration has loaded, so that a change saved during the wait is not
    // overwritten by an older copy.
    PlayerModel player = GetPlayerModel();
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_await SavePlayerData(player, ct);
        co_return true;
    }
    if (amount < 0) {
        const int32_t balance = SignedBalance(player, id);
        // Widened to 64 bits so the addition cannot overflow. A balance of 5 with an amount of -7
        // gives -2 and is refused; -5 gives 0 and goes through.
        if (static_cast<int64_t>(balance) + amount < 0) {
            KorvelLoggerExtensions::LogWarning(
                Logger,
                Platform::Format("Refused to take {0} {1}: the player holds {2}",
                                 -static_cast<int64_t>(amount), id, balance),
                "GiveTakeResource");
            co_return false;
        }
    }
    player = GiveTakeResource(std::move(player), configuration, id, amount, ct, updateRechargeTime);
    co_await SavePlayerData(player, ct);
    co_return true;
}

// Changes only the record passed in and returns it, so the caller has to save the result. It does
// not check cover either: a balance of 3 with an amount of -5 becomes magnitude 2 with the
// negative flag set.
PlayerModel PlayerService::GiveTakeResource(PlayerModel player, const PlayerConfigurationModel& configuration,
                                            const Platform::String& id, int32_t amount,
                                            Platform::CancellationToken ct, bool updateRechargeTime) {
    if (amount == 0) {
        return player;
    }
    Option<QmResourceModel> existing = player.GetResource(id);
    QmResourceModel changed;
    if (existing.HasValue()) {
        changed = existing.Value();
        const int64_t sum = static_cast<int64_t>(changed.SignedAmount()) + amount;
        // The lower bound is the negated maximum, one above the smallest int32_t, because
        // Magnitude cannot represent that smallest value.
        if (sum > std::numeric_limits<int32_t>::max() || sum < -std::numeric_limits<int32_t>::max()) {
            throw Platform::OverflowException();
        }
        // Must be read before SetStackCount, which replaces the old balance.
        const bool wasFull = changed.SignedAmount() >= changed.RechargeMax;
        changed.SetStackCount(static_cast<int32_t>(sum));
        // The recharge clock starts when the resource drops below its maximum: time spent full
        // earns nothing, so a restart right after a spend must not give the spend back.
        const bool dropsBelowMaximum = changed.RechargeMax > 0 && wasFull && sum < changed.RechargeMax;
        // With a maximum of 30, going from 30 to 20 restarts the clock. Going on from 20 to 10
        // leaves it alone, so progress towards the next unit is kept unless the caller asks for a
        // new time.
        if (updateRechargeTime || dropsBelowMaximum) {
            changed.SetLastRechargeTime(TrueNow());
        }
    } else {
        KorvelLoggerExtensions::LogWarning(
            Logger,
            "Giving resource " + id.Value() + " to player that they didn't have yet - is this intended?",
            "GiveTakeResource");
        // The new entry has a RechargeMax of 0, so the drop below the maximum never applies to it.
        changed = QmResourceModel(id, amount, 0, Platform::DateTime());
    }
    player.Resources = WithResourceLast(player.Resources, changed);
    RefreshPlayerModel(player, configuration);
    // Raised before the caller saves, so a listener that calls GetPlayerModel during the event
    // still finds the old record. The data it is handed already describes the change.
    ResourceChangedEventListeners.Invoke(Models::ResourceChangedData(id, changed.Amount, amount), ct);
    UpdateResourceToAnalytics(changed);
    return player;
}

// Fills a resource up to its configured maximum and returns the record with the number of units
// added, 0 when nothing was given. Like the GiveTakeResource overload it uses, it leaves saving to
// the caller.
std::pair<PlayerModel, int32_t> PlayerService::GiveResourceToReplenishMax(
    PlayerModel player, const PlayerConfigurationModel& configuration, const Platform::String& id,
    Platform::CancellationToken ct) {
    const Option<QmResourceModel> resource = player.GetResource(id);
    if (!resource.HasValue()) {
        KorvelLoggerExtensions::LogError(
            Logger, "Attempting to replenish resource " + id.Value() + " that the player doesn't have",
            "GiveResourceToReplenishMax");
        return {std::move(player), 0};
    }
    const Option<Models::ResourceRechargeConfiguration> entry = configuration.GetRechargeConfiguration(id);
    if (!entry.HasValue()) {
        KorvelLoggerExtensions::LogError(
            Logger,
            "Attempting to replenish resource " + id.Value() +
                " that is not configured rechargeable in the Player Configuration",
            "GiveResourceToReplenishMax");
        return {std::move(player), 0};
    }
    // A maximum of 30 and a balance of 12 give 18 missing units. The signed balance makes a debt
    // count as further units, and 64 bits keep that subtraction from overflowing. A balance at or
    // above the maximum is left as it is.
    const int64_t missing = static_cast<int64_t>(entry.Value().RechargeMax) - resource.Value().SignedAmount();
    if (missing <= 0) {
        return {std::move(player), 0};
    }
    const auto units = static_cast<int32_t>(missing);
    return {GiveTakeResource(std::move(player), configuration, id, units, ct, true), units};
}

// Returns whether the gems cover the refill, together with its cost. Nothing is spent here. When
// the configuration or the gem entry is missing the cost is reported as 0, so it means something
// only if the player has a gem entry.
Platform::Task<std::pair<bool, int32_t>> PlayerService::CanRefillEnergyWithHC(
    Platform::CancellationToken ct) {
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    const PlayerModel player = GetPlayerModel();
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_return std::pair<bool, int32_t>(false, 0);
    }
    const Option<QmResourceModel> gems = player.GetResource(QmResourceModel::GemResource);
    if (!gems.HasValue()) {
        co_return std::pair<bool, int32_t>(false, 0);
    }
    const int32_t cost = configuration.EnergyRefillHCCost;
    co_return std::pair<bool, int32_t>(gems.Value().SignedAmount() >= cost, cost);
}

// Sends the balance with its sign, so a debt is not reported as a holding.
void PlayerService::UpdateResourceToAnalytics(const QmResourceModel& resource) {
    PlayerAnalytics::SetResourceProperty(*Analytics, resource.ID, resource.SignedAmount());
}

bool PlayerService::UpdateResourcesToAnalytics(const PlayerModel& player) {
    if (!player.Resources.IsNull()) {
        for (const QmResourceModel& resource : player.Resources) {
            UpdateResourceToAnalytics(resource);
        }
    }
    return true;
}

// First credits the units earned since the last recharge time, then adds one unit per interval
// until cancelled or until the resource is gone. The checks before that end the task with false,
// because without an entry, a resource or a time per unit there is nothing to pace the loop by.
Platform::Task<bool> PlayerService::ReplenishResource(Platform::String resourceId,
                                                      Platform::CancellationToken ct) {
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_return false;
    }
    const Option<Models::ResourceRechargeConfiguration> found =
        configuration.GetRechargeConfiguration(resourceId);
    if (!found.HasValue()) {
        KorvelLoggerExtensions::LogError(
            Logger,
            "Attempting to replenish resource " + resourceId.Value() +
                " that is not configured rechargeable in the Player Configuration",
            "ReplenishResource");
        co_return false;
    }
    const Models::ResourceRechargeConfiguration entry = found.Value();
    const Option<QmResourceModel> resource = GetPlayerModel().GetResource(resourceId);
    if (!resource.HasValue()) {
        KorvelLoggerExtensions::LogError(
            Logger,
            "Attempting to replenish resource " + resourceId.Value() + " that the player doesn't have",
            "ReplenishResource");
        co_return false;
    }
    Platform::TimeSpan unit;
    if (!entry.TryGetRechargeTimePerUnit(unit)) {
        // A maximum of 0 would make the unit a division by zero; the recharge is left out instead.
        KorvelLoggerExtensions::LogError(
            Logger,
            Platform::Format(
                "Recharge of {0} skipped: RechargeMax {1} and RechargeTimeSeconds {2} give no time per unit",
                resourceId, entry.RechargeMax, entry.RechargeTimeSeconds),
            "ReplenishResource");
        co_return false;
    }

    const Platform::TimeSpan elapsed = TrueNow() - resource.Value().LastRechargeTime();
    Platform::TimeSpan delay = unit - elapsed;
    // With a unit of 120 s and 300 s elapsed, delay is -180 s and the quotient 2.5, so 2 whole
    // units are due. Adding their 240 s back leaves 60 s until the third. An elapsed time of
    // exactly one unit skips this block, and the loop gives that unit after a zero delay.
    if (delay < Platform::TimeSpan()) {
        const float quotient =
            static_cast<float>(elapsed.TotalSeconds()) / static_cast<float>(unit.TotalSeconds());
        const float wholeUnits = std::floor(std::fabs(quotient));
        // Capped before the conversion, so that a very long absence cannot produce a count beyond
        // int32_t.
        const int64_t units = wholeUnits >= static_cast<float>(std::numeric_limits<int32_t>::max())
                                  ? std::numeric_limits<int32_t>::max()
                                  : static_cast<int64_t>(wholeUnits);
        // Never below 0: a balance above the maximum would otherwise give a negative room, and the
        // call below would take units away.
        const int64_t room =
            std::max<int64_t>(0, static_cast<int64_t>(entry.RechargeMax) - resource.Value().SignedAmount());
        const auto give = static_cast<int32_t>(std::min(units, room));
        // The new recharge time keeps the credited units from being counted again at the next
        // start. If give is 0, the call returns at once and leaves the time unchanged.
        co_await GiveTakeResource(resourceId, give, ct, true);
        // Uses the units due, not the units given, so the wait fits the recharge rhythm even when
        // the maximum cut the credit short.
        delay = delay + Platform::TimeSpan::FromTicks(units * unit.Ticks);
    }
    while (true) {
        co_await Platform::Delay(delay, ct);
        // Only the first wait is a remainder; the later ones last a whole unit.
        delay = unit;
        // Read anew after each wait, since the player may have spent or gained the resource
        // meanwhile. A full resource is skipped but the loop goes on, so it can serve a later
        // spend.
        const Option<QmResourceModel> current = GetPlayerModel().GetResource(resourceId);
        if (!current.HasValue()) {
            co_return false;
        }
        if (current.Value().SignedAmount() < current.Value().RechargeMax) {
            co_await GiveTakeResource(resourceId, 1, ct, true);
        }
        if (ct.IsCancellationRequested()) {
            co_return true;
        }
    }
}

Platform::Task<bool> PlayerService::GiveExperience(int32_t amount, Platform::CancellationToken ct) {
    if (amount == 0) {
        co_return true;
    }
    if (amount < 0) {
        KorvelLoggerExtensions::LogError(
            Logger, Platform::Format("Attempting to give negative experience to player: amount {0}", amount),
            "GiveExperience");
        co_return true;
    }
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    PlayerModel player = GetPlayerModel();
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_return false;
    }
    // The level-up comes before the refresh, because the requirement to store is that of the level
    // finally reached.
    player.Experience += amount;
    player = ResolveLevelUp(std::move(player), configuration, ct);
    RefreshPlayerModel(player, configuration);
    // Copied out because the record is moved into the save, while analytics is told only after
    // that save.
    const int32_t experience = player.Experience;
    co_await SavePlayerData(std::move(player), ct);
    PlayerAnalytics::SetExperience(*Analytics, experience);
    co_return true;
}

// Gains at most one level per call. Experience counts within the level: 130 with a requirement of
// 100 leaves 30 on the next level. A surplus large enough for a further level stays in Experience
// until experience is given again.
PlayerModel PlayerService::ResolveLevelUp(PlayerModel player, const PlayerConfigurationModel& configuration,
                                          Platform::CancellationToken ct) {
    const Option<Models::PlayerLevelConfiguration> next =
        configuration.GetLevelConfiguration(player.Level + 1);
    if (!next.HasValue() || player.Experience < next.Value().RequiredExperience) {
        return player;
    }
    player.Experience -= next.Value().RequiredExperience;
    // Raised before the refill, since GiveTakeResource refreshes the next requirement from Level.
    player.Level += 1;
    auto [refilled, replenished] =
        GiveResourceToReplenishMax(std::move(player), configuration, QmResourceModel::EnergyResource, ct);
    player = std::move(refilled);
    // The event carries the units really added, 0 if energy was already full. It is raised before
    // GiveExperience saves the record.
    LevelUpEventListeners.Invoke(
        Models::LevelUpData(player.Level, replenished, next.Value().RewardMergeItemIds), ct);
    PlayerAnalytics::ReportLevelUp(*Analytics, player.Level);
    return player;
}

// The quest id goes to analytics only. The record keeps just a count, so reporting the same quest
// twice counts it twice.
Platform::Task<bool> PlayerService::QuestCompleted(Platform::String questConfigurationId,
                                                   Platform::CancellationToken ct) {
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    PlayerModel player = GetPlayerModel();
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_return false;
    }
    player.QuestsCompleted += 1;
    RefreshPlayerModel(player, configuration);
    const int32_t count = player.QuestsCompleted;
    co_await SavePlayerData(std::move(player), ct);
    PlayerAnalytics::ReportQuestCompleted(*Analytics, questConfigurationId, count);
    co_return true;
}

// The task stays in the list until a GetLevelUpPopupBlocker call has waited for it.
void PlayerService::SetLevelUpPopupBlocker(Platform::Task<bool> blockerTask) {
    LevelUpPopupBlockers.push_back(std::move(blockerTask));
}

Platform::Task<bool> PlayerService::GetLevelUpPopupBlocker(Platform::CancellationToken ct) {
    if (LevelUpPopupBlockers.empty()) {
        co_return true;
    }
    // A copy, because a blocker registered during an await would change the list and could
    // invalidate the iteration.
    const std::vector<Platform::Task<bool>> awaited = LevelUpPopupBlockers;
    // Every blocker is waited for to its end: one that fails or is cancelled must neither hold
    // the popup back for ever nor let it show while the others still run.
    for (const Platform::Task<bool>& blocker : awaited) {
        try {
            co_await Shared::TaskExtension::WithCancel(blocker, ct, Platform::String("GetLevelUpPopupBlocker"));
        } catch (const Platform::OperationCanceledException&) {
            // Tells the two cancellations apart: the caller's own ends the wait and leaves the
            // whole list in place, while a blocker that was cancelled counts as finished.
            if (ct.IsCancellationRequested()) {
                throw;
            }
        } catch (const std::exception&) {
        }
    }
    // Only the blockers waited for are forgotten; one registered meanwhile waits for the next call.
    for (const Platform::Task<bool>& blocker : awaited) {
        auto found = std::find(LevelUpPopupBlockers.begin(), LevelUpPopupBlockers.end(), blocker);
        // Another caller that waited at the same time may have removed the entry already.
        if (found != LevelUpPopupBlockers.end()) {
            LevelUpPopupBlockers.erase(found);
        }
    }
    co_return true;
}

std::shared_ptr<Views::ListenerSubscription<Models::LevelUpData>> PlayerService::SubscribeToLevelUpEvent(
    Views::Listener<Models::LevelUpData> listener) {
    return LevelUpEventListeners.Add(std::move(listener));
}

std::shared_ptr<Views::ListenerSubscription<Models::ResourceChangedData>>
PlayerService::SubscribeToResourceChangedEvent(Views::Listener<Models::ResourceChangedData> listener) {
    return ResourceChangedEventListeners.Add(std::move(listener));
}

std::shared_ptr<Views::ListenerSubscription<Models::DailyRewardData>>
PlayerService::SubscribeToDailyRewardClaimedEvent(Views::Listener<Models::DailyRewardData> listener) {
    return DailyRewardClaimedEventListeners.Add(std::move(listener));
}

// Claims the free reward if it is open, otherwise the advert reward after a completed advert. No
// resource is credited here; the chest item id travels in the event to the listeners.
Platform::Task<bool> PlayerService::TryClaimDailyReward(Platform::String id, Platform::CancellationToken ct) {
    const Option<PlayerConfigurationModel> loaded = co_await LoadConfigurations(ct);
    StoreDailyRewardModel model = Database->GetOrDefault<StoreDailyRewardModel>(id, "TryClaimDailyReward");
    PlayerConfigurationModel configuration;
    if (!TryHandleConfiguration(loaded, configuration)) {
        co_return false;
    }
    // A default record means that no chest is stored under this id; SynchronizeWithServers creates
    // the one for DailyRewardChest.
    if (Shared::SharedExtensions::IsDefault(model)) {
        KorvelLoggerExtensions::LogError(Logger, "No daily reward record with id " + id.Value(),
                                         "TryClaimDailyReward");
        co_return false;
    }
    Platform::DateTime now = TrueNow();
    bool success = false;
    if (model.IsFreeClaimAvailable(now)) {
        success = model.TryClaim(configuration.DailyRewardConfiguration, now);
    } else if (model.IsRewardedClaimAvailable(now)) {
        const Result<VideoAdShowResult> advert =
            co_await WithCancel(AdService->SafeShowRewardedVideoAd(DailyRewardAdPlacement, ct), ct,
                                Platform::String("TryClaimDailyReward"));
        if (advert.ResultType != Shared::ResultType::Succeeded) {
            KorvelLoggerExtensions::LogWarning(Logger,
                                               Platform::Format("Unable to claim daily reward with ad: {0}",
                                                                ResultTypeName(advert.ResultType)),
                                               "TryClaimDailyReward");
        } else {
            // The advert took frames: book on the record as it is now, so a claim made meanwhile
            // is not written over, but at the time of the press, so an advert that ends after the
            // reset hour still pays the claim it was offered for.
            model = Database->GetOrDefault<StoreDailyRewardModel>(id, "TryClaimDailyReward");
            // Checked again on the fresh record: an advert claim booked in the meantime makes this
            // false, so one reward day cannot pay twice. It also keeps TryClaim, which tries the
            // free claim first, from booking the advert as a free claim.
            success = model.IsRewardedClaimAvailable(now) &&
                      model.TryClaim(configuration.DailyRewardConfiguration, now);
        }
    } else {
        // Both claims were just found closed for this same now, which is exactly when the time
        // left holds a value.
        const Option<Platform::TimeSpan> left = model.GetTimeLeftUntilReset(now);
        KorvelLoggerExtensions::LogError(
            Logger,
            Platform::Format("Tried to claim daily reward when it was not available: time left {0}",
                             left.Value()),
            "TryClaimDailyReward");
        co_return false;
    }
    if (!success) {
        KorvelLoggerExtensions::LogWarning(Logger, "Unable to claim daily reward", "TryClaimDailyReward");
        co_return false;
    }
    const Models::DailyRewardData data(
        model, Platform::List<Platform::String>(
                   {configuration.DailyRewardConfiguration.DailyRewardChestMergeItemId}));
    // Saved before the event, so a listener that reads the chest finds the claim already booked.
    co_await SaveDailyRewardData(model, ct);
    DailyRewardClaimedEventListeners.Invoke(data, ct);
    co_return true;
}

}  // namespace Korvel::Services
