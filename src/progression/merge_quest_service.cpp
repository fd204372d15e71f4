/*
 * Runs merge quests from unlock to completion against two sources: the loaded quest configurations
 * and a progress record cached in memory. SynchronizeWithServers must run first, as it loads the
 * configurations, fills the cache and starts the quests whose prerequisites are met. Completing a
 * quest checks the board's items, moves the quest from active to completed, starts follow-up
 * quests, saves, and then gives rewards and tells listeners. Methods that change progress work on
 * a copy and hand it to SaveProgressModel, which replaces the cache. The query methods go through
 * GetProgressModel, so they see the same record.
 */
#include "progression/merge_quest_service.h"

#include <algorithm>
#include <map>
#include <string>

#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions.h"
#include "foundation/task_extension.h"
#include "platform/engine/preference_store.h"

namespace Korvel::Services {

using Models::MergeItemModel;
using Models::MergeQuestConfiguration;
using Models::MergeQuestModel;
using Models::MergeQuestProgressModel;
using Shared::TaskExtension::WithCancel;

namespace {

bool ListContains(const Platform::List<Platform::String>& texts, const Platform::String& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// Only stores the services. The configurations pointer stays null until LoadConfigurations has
// run, and until then every method that goes through Quests() throws.
MergeQuestService::MergeQuestService(std::shared_ptr<Engine::IAssetService> assetService,
                                     std::shared_ptr<ISavingService> savingService,
                                     std::shared_ptr<Shared::IKorvelLogger> logger,
                                     std::shared_ptr<IAnalyticsAggregationService> analytics,
                                     std::shared_ptr<Shared::ISynchronousDatabase> database,
                                     std::shared_ptr<IMergeService> mergeService,
                                     std::shared_ptr<IPlayerService> playerService)
    : AssetService(std::move(assetService)),
      SavingService(std::move(savingService)),
      Logger(std::move(logger)),
      Analytics(std::move(analytics)),
      Database(std::move(database)),
      MergeService(std::move(mergeService)),
      PlayerService(std::move(playerService)) {}

// The reference points into the asset held by the shared pointer. A later LoadConfigurations call
// replaces that pointer, so don't keep the reference across a wait.
const Models::Engine::MergeQuestConfigurations& MergeQuestService::Quests() const {
    if (!MergeQuestConfigurations) {
        throw Platform::InvalidOperationException("The merge quest configurations are not loaded.");
    }
    return *MergeQuestConfigurations;
}

// Returns a pointer into the loaded asset, or null for an unknown id; with duplicate ids the first
// entry wins. Callers that wait afterwards must copy the entry first, as TryCompletingMergeQuest
// does.
const MergeQuestConfiguration* MergeQuestService::FindConfiguration(const Platform::String& id) const {
    for (const MergeQuestConfiguration& configuration : Quests().AllMergeQuests) {
        if (configuration.Id == id) {
            return &configuration;
        }
    }
    return nullptr;
}

Platform::Task<bool> MergeQuestService::LoadConfigurations(Platform::CancellationToken ct) {
    MergeQuestConfigurations =
        co_await WithCancel(AssetService->LoadAsset<Models::Engine::MergeQuestConfigurations>(
                                Models::Engine::MergeQuestConfigurations::AssetId, ct, true),
                            ct, Platform::String("LoadConfigurations"));
    // The list is checked separately because an asset can be present while its quest list is null;
    // both cases give false.
    co_return MergeQuestConfigurations != nullptr && !MergeQuestConfigurations->AllMergeQuests.IsNull();
}

// The order matters: starting quests needs both the configurations and the progress record, and
// the tutorial check reads the progress that results. The outcome of the load is not examined
// here, so a missing asset shows up as the exception Quests() throws inside
// CreateAndUnlockAvailableQuests.
Platform::Task<bool> MergeQuestService::SynchronizeWithServers(Platform::CancellationToken ct) {
    co_await WithCancel(LoadConfigurations(ct), ct, Platform::String("SynchronizeWithServers"));
    co_await WithCancel(GetProgressModel(ct), ct, Platform::String("SynchronizeWithServers"));
    co_await WithCancel(CreateAndUnlockAvailableQuests(ct), ct);
    co_await WithCancel(CheckTutorialCompletion(ct), ct, Platform::String("SynchronizeWithServers"));
    co_return true;
}

// Nothing is active in a new record. CreateAndUnlockAvailableQuests later adds the quests whose
// prerequisites are already met, which at this point means those without any non-empty
// prerequisite.
MergeQuestProgressModel MergeQuestService::CreateNewProgressModel() {
    return MergeQuestProgressModel(Platform::List<MergeQuestModel>::Empty(),
                                   Platform::List<Platform::String>::Empty());
}

Platform::Task<MergeQuestProgressModel> MergeQuestService::GetProgressModel(Platform::CancellationToken ct) {
    if (!Shared::SharedExtensions::IsDefault(CachedMergeQuestProgressModel)) {
        co_return CachedMergeQuestProgressModel;
    }
    const Shared::Option<MergeQuestProgressModel> saved = co_await WithCancel(
        SavingService->GetSavedData<MergeQuestProgressModel>(MergeQuestProgressModel::PreferencesId, ct), ct,
        Platform::String("GetProgressModel"));
    // Another read may have filled the cache while this one waited.
    if (!Shared::SharedExtensions::IsDefault(CachedMergeQuestProgressModel)) {
        co_return CachedMergeQuestProgressModel;
    }
    if (saved.HasValue() && !Shared::SharedExtensions::IsDefault(saved.Value())) {
        CachedMergeQuestProgressModel = saved.Value();
        co_return CachedMergeQuestProgressModel;
    }
    MergeQuestProgressModel created = CreateNewProgressModel();
    // SaveProgressModel also fills the cache, so the next call returns from the first check
    // instead of creating a second record.
    co_await WithCancel(SaveProgressModel(created, ct), ct, Platform::String("GetProgressModel"));
    co_return created;
}

Platform::Task<bool> MergeQuestService::SaveProgressModel(MergeQuestProgressModel model,
                                                          Platform::CancellationToken ct) {
    // The cache is set before the write, so readers see the new record even while the device write
    // is pending or when it is skipped. If the write throws, the cache keeps the new record; a
    // caller that needs the old one back must restore it, as TryCompletingMergeQuest does.
    CachedMergeQuestProgressModel = model;
    if (Platform::PreferenceStore::Current().GetInt(FtueCompletedKey, 0) != 0) {
        co_await WithCancel(SavingService->SaveData(model, ct, false), ct);
    }
    co_return true;
}

// Writes the cached record whatever the value of FtueCompletedKey, unlike SaveProgressModel. It
// does not load anything first, so the cache should have been filled by GetProgressModel before
// this is called.
Platform::Task<> MergeQuestService::SaveCurrentState(Platform::CancellationToken ct) {
    co_await WithCancel(SavingService->SaveData(CachedMergeQuestProgressModel, ct, false), ct);
}

bool MergeQuestService::TryStartMergeQuest(const MergeQuestConfiguration& configuration,
                                           MergeQuestProgressModel& progress) {
    // This check makes repeated calls harmless: CreateAndUnlockAvailableQuests offers every
    // configuration on each synchronization, and a quest already active or completed is not added
    // twice.
    if (progress.IsActive(configuration.Id) || progress.IsCompleted(configuration.Id)) {
        return false;
    }
    // All prerequisites must be completed, not just one. With the list "", "Q1", "Q2" the empty
    // entry is skipped, and the quest starts only once both Q1 and Q2 are completed. An empty list
    // lets it start at once.
    for (const Platform::String& required : configuration.RequiresCompletedMissions) {
        if (!required.IsNullOrEmpty() && !progress.IsCompleted(required)) {
            return false;
        }
    }
    progress.AddModel(configuration.Id, configuration.RequiredMergeItems);
    return true;
}

Platform::Task<> MergeQuestService::CreateAndUnlockAvailableQuests(Platform::CancellationToken ct) {
    co_await WithCancel(GetProgressModel(ct), ct, Platform::String("CreateAndUnlockAvailableQuests"));
    // The copy is taken after the wait and nothing waits before SaveProgressModel puts it back in
    // the cache, so no change made by another call is overwritten. Quests are tried in
    // configuration order, and that order matters to the methods that treat the first active quest
    // as the current one.
    MergeQuestProgressModel progress = CachedMergeQuestProgressModel;
    for (const MergeQuestConfiguration& configuration : Quests().AllMergeQuests) {
        TryStartMergeQuest(configuration, progress);
    }
    co_await WithCancel(SaveProgressModel(std::move(progress), ct), ct,
                        Platform::String("CreateAndUnlockAvailableQuests"));
}

// Once the stored flag is 1 the quest is not looked up again. Otherwise the flag follows the
// completion of LastTutorialQuestId and is written as 0 or 1, so the check can be repeated after
// each completed quest.
Platform::Task<bool> MergeQuestService::CheckTutorialCompletion(Platform::CancellationToken ct) {
    Platform::PreferenceStore& store = Platform::PreferenceStore::Current();
    if (store.GetInt(TutorialCompletedKey, 0) == 1) {
        store.SetInt(TutorialCompletedKey, 1);
        co_return true;
    }
    const bool completed = co_await WithCancel(IsQuestCompleted(LastTutorialQuestId, ct), ct,
                                               Platform::String("CheckTutorialCompletion"));
    Platform::PreferenceStore::Current().SetInt(TutorialCompletedKey, completed ? 1 : 0);
    co_return completed;
}

// Counts down a tally per item id. If a quest needs A, A and B, the tally starts at A=2, B=1; a
// board with one free A, one cobwebbed A and one free B leaves A=1, B=0, so the answer is false.
// An active quest with an empty list can always be completed.
bool MergeQuestService::CanQuestBeCompleted(const MergeQuestProgressModel& progress,
                                            const MergeQuestModel& quest,
                                            const std::vector<MergeItemModel>& mergeItems) {
    if (!progress.IsActive(quest.Id())) {
        return false;
    }
    // A quest that asks for two of an item needs two of them, as its completion consumes two.
    std::map<std::string, int> needed;
    for (const Platform::String& required : quest.RequiredMergeItems) {
        ++needed[required.Value()];
    }
    for (const MergeItemModel& item : mergeItems) {
        if (!item.IsCobWebbed) {
            auto found = needed.find(item.Configuration.Id().Value());
            if (found != needed.end()) {
                --found->second;
            }
        }
    }
    // Spare items push a count below zero, so the test is "at most zero" rather than "exactly
    // zero".
    return std::all_of(needed.begin(), needed.end(), [](const auto& entry) { return entry.second <= 0; });
}

// Works purely on the values passed in, so the overload that loads its data and
// MergeQuestStatusChanged share the same rule. Each quest is judged against the whole board: two
// quests that both need the only free A are both listed, although completing one uses up the item
// for the other.
Platform::List<Platform::String> MergeQuestService::GetCompletableActiveQuests(
    const MergeQuestProgressModel& progress, const std::vector<MergeItemModel>& mergeItems) {
    Platform::List<Platform::String> completable = Platform::List<Platform::String>::Empty();
    for (const MergeQuestModel& quest : progress.ActiveMergeQuestModels) {
        if (CanQuestBeCompleted(progress, quest, mergeItems)) {
            completable.push_back(quest.Id());
        }
    }
    return completable;
}

// False for an empty quest list. As with the list of completable quests, every quest is judged on
// its own against all the items.
bool MergeQuestService::CanAnyQuestBeCompleted(const MergeQuestProgressModel& progress,
                                               const std::vector<MergeQuestModel>& quests,
                                               const std::vector<MergeItemModel>& mergeItems) {
    return std::any_of(quests.begin(), quests.end(), [&](const MergeQuestModel& quest) {
        return CanQuestBeCompleted(progress, quest, mergeItems);
    });
}

// Asks the merge service on every call and keeps nothing here, so each check works with the board
// as it is at that moment rather than with an earlier reading.
Platform::Task<std::vector<MergeItemModel>> MergeQuestService::ReadBoardItems(
    Platform::CancellationToken ct) {
    const Result<Models::MergeBoardDTO> board = co_await WithCancel(
        MergeService->GetMergeBoard(MetaMergeBoardId, ct), ct, Platform::String("ReadBoardItems"));
    co_return board.Model.MergeBoard.MergeItems.Vector();
}

Platform::Task<Platform::List<Platform::String>> MergeQuestService::GetCompletableActiveQuests(
    Platform::CancellationToken ct) {
    const std::vector<MergeItemModel> items =
        co_await WithCancel(ReadBoardItems(ct), ct, Platform::String("GetCompletableActiveQuests"));
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("GetCompletableActiveQuests"));
    co_return GetCompletableActiveQuests(progress, items);
}

// Recomputes the completable quests and passes them to the status listeners, also when there are
// none, so that listeners can clear an earlier notice. A Platform::Exception is logged and goes no
// further, so it does not turn an already saved completion in TryCompletingMergeQuest into a
// failure.
Platform::Task<> MergeQuestService::MergeQuestStatusChanged(Platform::CancellationToken ct) {
    try {
        const std::vector<MergeItemModel> items =
            co_await WithCancel(ReadBoardItems(ct), ct, Platform::String("MergeQuestStatusChanged"));
        const MergeQuestProgressModel progress =
            co_await WithCancel(GetProgressModel(ct), ct, Platform::String("MergeQuestStatusChanged"));
        Platform::List<Platform::String> completable = GetCompletableActiveQuests(progress, items);
        // Must be read before the list is moved into the event data on the next line.
        const bool any = !completable.empty();
        MergeQuestStatusListeners.Invoke(Models::MergeQuestStatusData(any, std::move(completable)), ct);
    } catch (const Platform::Exception& error) {
        KorvelLoggerExtensions::LogException(Logger, error, "MergeQuestStatusChanged");
    }
}

// Returns false when the quest is not active or free items are lacking, and throws when the quest
// has no configuration. The work has three stages: read the board and progress, build the new
// record on copies, then save and announce. The id is taken by value because the coroutine still
// uses it after its first wait, when a caller's string might be gone.
Platform::Task<bool> MergeQuestService::TryCompletingMergeQuest(Platform::String questId,
                                                                Platform::CancellationToken ct) {
    std::vector<MergeItemModel> workingCopy =
        co_await WithCancel(ReadBoardItems(ct), ct, Platform::String("TryCompletingMergeQuest"));
    co_await WithCancel(GetProgressModel(ct), ct, Platform::String("TryCompletingMergeQuest"));

    // From here to the save nothing waits, so no other call sees a half-made change, and every
    // refusal below leaves the progress, the board and the player as they were.
    const MergeQuestProgressModel previous = CachedMergeQuestProgressModel;
    const MergeQuestModel quest = previous.GetMissionModel(questId);
    const MergeQuestConfiguration* found = FindConfiguration(questId);
    if (found == nullptr) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    // Copied because the pointer leads into the loaded asset, while the configuration is still
    // used after the waits below, during which the asset could be replaced.
    const MergeQuestConfiguration configuration = *found;
    if (!CanQuestBeCompleted(previous, quest, workingCopy)) {
        co_return false;
    }
    Platform::List<MergeItemModel> removedItems = Platform::List<MergeItemModel>::Empty();
    // The check above used the list stored with the active quest, while the removal uses the
    // configuration's list. Should the two differ, the search can come up empty, and the exception
    // is thrown while the progress is still untouched.
    for (const Platform::String& required : configuration.RequiredMergeItems) {
        auto item =
            std::find_if(workingCopy.begin(), workingCopy.end(), [&](const MergeItemModel& candidate) {
                return !candidate.IsCobWebbed && candidate.Configuration.Id() == required;
            });
        if (item == workingCopy.end()) {
            throw Platform::InvalidOperationException("Sequence contains no matching element");
        }
        removedItems.push_back(*item);
        // Taking the item out of the working copy makes a repeated requirement find another one:
        // for A, A the first pass takes the first free A and the second pass the next. The item is
        // stored in removedItems first because erasing invalidates the iterator.
        workingCopy.erase(item);
    }

    MergeQuestProgressModel updated = previous;
    // Must come before the unlock loop: TryStartMergeQuest looks for prerequisites in this list,
    // and quests that require the one just completed would otherwise stay locked.
    updated.CompletedMergeQuestIds.push_back(configuration.Id);
    Platform::List<MergeQuestModel> active = Platform::List<MergeQuestModel>::Empty();
    for (const MergeQuestModel& other : previous.ActiveMergeQuestModels) {
        if (other.Id() != configuration.Id) {
            active.push_back(other);
        }
    }
    updated.ActiveMergeQuestModels = std::move(active);
    // A listed quest starts only if its other prerequisites are completed too. If it requires Q1
    // and Q2 and only Q1 has just been finished, it is left out now and is tried again when a
    // quest listing it is completed or at the next synchronization.
    for (const Platform::String& unlockedId : configuration.PotentiallyUnlocksMissions) {
        const MergeQuestConfiguration* unlocked = FindConfiguration(unlockedId);
        if (unlocked == nullptr) {
            KorvelLoggerExtensions::LogError(
                Logger, "Merge quest " + configuration.Id + " unlocks the unknown quest " + unlockedId,
                "TryCompletingMergeQuest");
            continue;
        }
        TryStartMergeQuest(*unlocked, updated);
    }

    // The last moment a cancellation can stop the completion whole. Once the save has begun the
    // caller's token no longer applies: a save that went through followed by a cancelled reward
    // would leave a completed quest without its experience.
    ct.ThrowIfCancellationRequested();
    const Platform::CancellationToken committed = Platform::CancellationToken::None();
    try {
        co_await SaveProgressModel(updated, committed);
    } catch (...) {
        // SaveProgressModel has already put the new record in the cache, so a failed write must be
        // undone here; otherwise the quest would count as completed in memory while the caller
        // receives an exception.
        CachedMergeQuestProgressModel = previous;
        throw;
    }

    // The quest is recorded: whatever happens to the rewards now, the board must hear of it, or the
    // items would stay on the board of a completed quest.
    Platform::TaskCompletionSource<bool> animationComplete;
    // Set before the experience is given, since that is what can raise the level. The same
    // completion source travels to the completed listeners in the event below, so they can release
    // the blocker.
    PlayerService->SetLevelUpPopupBlocker(animationComplete.GetTask());
    try {
        co_await PlayerService->GiveExperience(configuration.RewardExperience, committed);
        co_await PlayerService->QuestCompleted(configuration.Id, committed);
    } catch (const Platform::Exception& error) {
        KorvelLoggerExtensions::LogException(Logger, error, "TryCompletingMergeQuest");
    }
    MergeQuestCompletedListeners.Invoke(
        Models::MergeQuestCompleteData(configuration, std::move(removedItems), animationComplete), ct);
    // Both calls come after the listeners were told which items were used: the status update reads
    // the board again and should find it without them.
    co_await CheckTutorialCompletion(committed);
    co_await MergeQuestStatusChanged(committed);
    co_return true;
}

std::shared_ptr<Views::ListenerSubscription<Models::MergeQuestCompleteData>>
MergeQuestService::SubscribeToMergeQuestCompletedEvent(
    Views::Listener<Models::MergeQuestCompleteData> listener) {
    return MergeQuestCompletedListeners.Add(std::move(listener));
}

std::shared_ptr<Views::ListenerSubscription<Models::MergeQuestStatusData>>
MergeQuestService::SubscribeToMergeQuestStatusEvent(Views::Listener<Models::MergeQuestStatusData> listener) {
    return MergeQuestStatusListeners.Add(std::move(listener));
}

Platform::Task<Platform::List<MergeQuestModel>> MergeQuestService::GetActiveMergeQuests(
    Platform::CancellationToken ct) {
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("GetActiveMergeQuests"));
    co_return progress.ActiveMergeQuestModels;
}

Models::MergeQuestConfiguration MergeQuestService::GetConfiguration(const Platform::String& id) {
    const MergeQuestConfiguration* configuration = FindConfiguration(id);
    if (configuration == nullptr) {
        throw Platform::InvalidOperationException("Sequence contains no matching element");
    }
    return *configuration;
}

// Looks only at whether the id appears in an active quest's list. Neither the required number nor
// the items already on the board count, so an item needed once stays "needed" even when two lie on
// the board.
Platform::Task<bool> MergeQuestService::IsItemNeededInActiveQuests(Platform::String configurationId,
                                                                   Platform::CancellationToken ct) {
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("IsItemNeededInActiveQuests"));
    co_return std::any_of(progress.ActiveMergeQuestModels.begin(), progress.ActiveMergeQuestModels.end(),
                          [&](const MergeQuestModel& quest) {
                              return ListContains(quest.RequiredMergeItems, configurationId);
                          });
}

// The first active quest decides the current car. With no active quest this throws, whereas
// GetCurrentCarProgress answers 0 in that case, so callers must be ready for both.
Platform::Task<Platform::String> MergeQuestService::GetCurrentCarConfigurationId(
    Platform::CancellationToken ct) {
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("GetCurrentCarConfigurationId"));
    if (progress.ActiveMergeQuestModels.empty()) {
        throw Platform::InvalidOperationException("Sequence contains no elements");
    }
    co_return GetConfiguration(progress.ActiveMergeQuestModels[0].Id()).CarConfigurationId;
}

// True only if at least one quest has this car and all such quests are completed. With Q1 and Q2
// for the same car and only Q1 completed, the loop stops at Q2 with false; an unknown car id also
// gives false.
Platform::Task<bool> MergeQuestService::AreQuestsWithCarIdCompleted(Platform::String id,
                                                                    Platform::CancellationToken ct) {
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("AreQuestsWithCarIdCompleted"));
    // A car that no quest repairs has never been restored; counting it would fill the album with
    // cars the player never saw.
    bool anyQuest = false;
    for (const MergeQuestConfiguration& configuration : Quests().AllMergeQuests) {
        if (configuration.CarConfigurationId == id) {
            anyQuest = true;
            if (!progress.IsCompleted(configuration.Id)) {
                co_return false;
            }
        }
    }
    co_return anyQuest;
}

// Every collection except the one with UnlockedCollectionId is locked, whatever the player's
// progress. Nothing is awaited, so the token is unused and the task is built directly from the
// result.
Platform::Task<bool> MergeQuestService::IsCarCollectionLocked(
    Models::CarCollectionConfiguration configuration, Platform::CancellationToken) {
    return Platform::FromResult(configuration.Id != Models::CarCollectionConfiguration::UnlockedCollectionId);
}

Platform::Task<bool> MergeQuestService::IsQuestCompleted(Platform::String questId,
                                                         Platform::CancellationToken ct) {
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("IsQuestCompleted"));
    co_return progress.IsCompleted(questId);
}

Platform::Task<float> MergeQuestService::GetCurrentCarProgress(Platform::CancellationToken ct) {
    const MergeQuestProgressModel progress =
        co_await WithCancel(GetProgressModel(ct), ct, Platform::String("GetCurrentCarProgress"));
    if (progress.ActiveMergeQuestModels.empty() ||
        Shared::SharedExtensions::IsDefault(progress.ActiveMergeQuestModels[0])) {
        co_return 0.0F;
    }
    co_return Quests().GetProgress(progress.ActiveMergeQuestModels[0].Id());
}

}  // namespace Korvel::Services
