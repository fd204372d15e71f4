/*
 * Provides two service doubles that write into one list of save names, given to both by the test.
 * Because the list is shared, it shows the order of saves across the two services, which separate
 * lists could not. A save is noted during the call itself and answered with a finished task, so no
 * frame or scheduler is needed for it to appear.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/exception.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"

namespace Testing {

// The merge quest and player services as the tutorial's end meets them: only the saves are used;
// each appends its name to the shared record of saves, every other member throws.
class SaveRecordingMergeQuestService final : public Korvel::Services::IMergeQuestService {
    using C = Platform::CancellationToken;
    // Returns the exception instead of throwing it, so that each caller writes the throw itself
    // and needs no return value after it.
    static Platform::NotImplementedException Unused() { return Platform::NotImplementedException(); }

public:
    // Takes shared ownership of the list, so the test can still read it after the service is gone.
    // The pointer must not be null, since a save writes through it unchecked.
    explicit SaveRecordingMergeQuestService(std::shared_ptr<std::vector<std::string>> saves) : saves_(std::move(saves)) {}
    Platform::Task<> SaveCurrentState(C) override {
        // The service's name is part of the entry because both services have a method of this
        // name; without it their saves could not be told apart in the list.
        saves_->push_back("MergeQuestService.SaveCurrentState");
        return Platform::CompletedTask();
    }
    // None of these members is a coroutine, so the exception leaves the call itself and not a
    // returned task. A test that reaches one fails at the call, even if the task would never have
    // been awaited.
    Platform::Task<bool> SynchronizeWithServers(C) override { throw Unused(); }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::MergeQuestCompleteData>>
    SubscribeToMergeQuestCompletedEvent(Korvel::Views::Listener<Korvel::Models::MergeQuestCompleteData>) override {
        throw Unused();
    }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::MergeQuestStatusData>>
    SubscribeToMergeQuestStatusEvent(Korvel::Views::Listener<Korvel::Models::MergeQuestStatusData>) override {
        throw Unused();
    }
    Platform::Task<Platform::List<Korvel::Models::MergeQuestModel>> GetActiveMergeQuests(C) override { throw Unused(); }
    Korvel::Models::MergeQuestConfiguration GetConfiguration(const Platform::String&) override { throw Unused(); }
    Platform::Task<bool> TryCompletingMergeQuest(Platform::String, C) override { throw Unused(); }
    Platform::Task<> MergeQuestStatusChanged(C) override { throw Unused(); }
    Platform::Task<bool> IsItemNeededInActiveQuests(Platform::String, C) override { throw Unused(); }
    Platform::Task<Platform::String> GetCurrentCarConfigurationId(C) override { throw Unused(); }
    Platform::Task<bool> AreQuestsWithCarIdCompleted(Platform::String, C) override { throw Unused(); }
    Platform::Task<bool> IsCarCollectionLocked(Korvel::Models::CarCollectionConfiguration, C) override {
        throw Unused();
    }
    // The tutorial asks after its first quest once the quest popup has closed.
    Platform::Task<bool> IsQuestCompleted(Platform::String, C) override { return Platform::FromResult(true); }
    Platform::Task<Platform::List<Platform::String>> GetCompletableActiveQuests(C) override { throw Unused(); }
    Platform::Task<float> GetCurrentCarProgress(C) override { throw Unused(); }

private:
    // The same list the player service double holds when the test passes one pointer to both.
    std::shared_ptr<std::vector<std::string>> saves_;
};

// The player side of the pair. It follows the same pattern as the quest double, but its save
// answers with a bool, which is true on each call, so a caller that checks the result carries on
// as after a successful save.
class SaveRecordingPlayerService final : public Korvel::Services::IPlayerService {
    using C = Platform::CancellationToken;
    static Platform::NotImplementedException Unused() { return Platform::NotImplementedException(); }

public:
    explicit SaveRecordingPlayerService(std::shared_ptr<std::vector<std::string>> saves) : saves_(std::move(saves)) {}
    Platform::Task<bool> SaveCurrentState(C) override {
        // Saving quests first and the player second leaves the quest entry at index 0 and this one
        // at index 1. A repeated save adds another entry, so a test can also catch one save too
        // many.
        saves_->push_back("PlayerService.SaveCurrentState");
        return Platform::FromResult(true);
    }
    Platform::Task<bool> SynchronizeWithServers(C) override { throw Unused(); }
    Platform::Task<bool> GiveExperience(int32_t, C) override { throw Unused(); }
    Platform::Task<bool> QuestCompleted(Platform::String, C) override { throw Unused(); }
    Platform::Task<bool> GiveTakeResource(Platform::String, int32_t, C, bool) override { throw Unused(); }
    Platform::Task<bool> TryClaimDailyReward(Platform::String, C) override { throw Unused(); }
    Platform::Task<std::pair<bool, int32_t>> CanRefillEnergyWithHC(C) override { throw Unused(); }
    // Throws even though it returns nothing, so an unexpected blocker is noticed and not silently
    // dropped.
    void SetLevelUpPopupBlocker(Platform::Task<bool>) override { throw Unused(); }
    Platform::Task<bool> GetLevelUpPopupBlocker(C) override { throw Unused(); }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::LevelUpData>> SubscribeToLevelUpEvent(
        Korvel::Views::Listener<Korvel::Models::LevelUpData>) override {
        throw Unused();
    }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::ResourceChangedData>>
    SubscribeToResourceChangedEvent(Korvel::Views::Listener<Korvel::Models::ResourceChangedData>) override {
        throw Unused();
    }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::DailyRewardData>>
    SubscribeToDailyRewardClaimedEvent(Korvel::Views::Listener<Korvel::Models::DailyRewardData>) override {
        throw Unused();
    }
    Platform::Task<Korvel::Shared::Option<Korvel::Models::PlayerConfigurationModel>> LoadConfigurations(C) override {
        throw Unused();
    }

private:
    std::shared_ptr<std::vector<std::string>> saves_;
};

}  // namespace Testing
