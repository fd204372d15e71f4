#pragma once

#include <cstdint>
#include <utility>

#include "board/merge_models.h"
#include "data/model.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "progression/merge_quest_configurations.h"

// The merge quest records: the player's progress, the inert car/building/village family, and the
// two events of the merge quest service.
namespace Korvel::Models {

// One quest that has been started and not yet completed.
struct MergeQuestModel final : Shared::ModelValue<MergeQuestModel> {
    Platform::String IdField;
    // Copied from the configuration when the quest starts.
    Platform::List<Platform::String> RequiredMergeItems;

    MergeQuestModel() = default;
    MergeQuestModel(Platform::String id, Platform::List<Platform::String> requiredItems)
        : IdField(std::move(id)), RequiredMergeItems(std::move(requiredItems)) {}

    Platform::String Id() const override { return IdField; }
    bool operator==(const MergeQuestModel&) const = default;
};

// The player's whole quest progress; kept on the device only, never in the database. The
// all-default record (both lists absent) is a player without any progress.
struct MergeQuestProgressModel final : Shared::ModelValue<MergeQuestProgressModel> {
    static constexpr const char* PreferencesId = "MergeQuestProgressModel";

    // In start order.
    Platform::List<MergeQuestModel> ActiveMergeQuestModels;
    // In completion order.
    Platform::List<Platform::String> CompletedMergeQuestIds;

    MergeQuestProgressModel() = default;
    MergeQuestProgressModel(Platform::List<MergeQuestModel> activeQuests,
                            Platform::List<Platform::String> completedIds)
        : ActiveMergeQuestModels(std::move(activeQuests)), CompletedMergeQuestIds(std::move(completedIds)) {}

    // InvalidOperationException ("no matching element") when the quest is not active.
    const MergeQuestModel& GetMissionModel(const Platform::String& id) const;
    // Moves the record of the same id to the end, replaced by `model`; GeneralException when none.
    void UpdateMissionModel(const MergeQuestModel& model);
    MergeQuestModel AddModel(Platform::String questId, Platform::List<Platform::String> requiredItems);
    bool IsActive(const Platform::String& id) const;
    bool IsCompleted(const Platform::String& id) const;

    Platform::String Id() const override { return PreferencesId; }
    bool operator==(const MergeQuestProgressModel&) const = default;
};

// The records below are kept as plain records; nothing creates, reads or saves them yet.
struct CarModel final : Shared::ModelValue<CarModel> {
    Platform::String IdField;
    int32_t Level = 0;

    CarModel() = default;
    explicit CarModel(Platform::String id) : IdField(std::move(id)) {}
    Platform::String Id() const override { return IdField; }
    bool operator==(const CarModel&) const = default;
};

struct BuildingModel final : Shared::ModelValue<BuildingModel> {
    Platform::String IdField;
    int32_t Level = 0;
    Platform::List<CarModel> CarModels;

    BuildingModel() = default;
    BuildingModel(Platform::String id, Platform::List<CarModel> carModels)
        : IdField(std::move(id)), CarModels(std::move(carModels)) {}
    Platform::String Id() const override { return IdField; }
    bool operator==(const BuildingModel&) const = default;
};

struct VillageModel final : Shared::ModelValue<VillageModel> {
    static constexpr const char* PreferencesId = "VillageModel";

    Platform::List<BuildingModel> BuildingModels;

    VillageModel() = default;
    explicit VillageModel(Platform::List<BuildingModel> buildingModels)
        : BuildingModels(std::move(buildingModels)) {}

    // InvalidOperationException ("no matching element") when there is none.
    const BuildingModel& GetBuildingModel(const Platform::String& id) const;
    // GeneralException when no building has the id.
    void UpdateBuildingModel(const BuildingModel& building);
    BuildingModel AddModel(Platform::String missionId);

    Platform::String Id() const override { return PreferencesId; }
    bool operator==(const VillageModel&) const = default;
};

// Published whenever the completable quests are evaluated again.
struct MergeQuestStatusData {
    // Active quests the board can complete now, in active-list order.
    Platform::List<Platform::String> CompletableIds;
    bool AnyCompletable = false;

    MergeQuestStatusData() = default;
    MergeQuestStatusData(bool anyCompletable, Platform::List<Platform::String> completableIds)
        : CompletableIds(std::move(completableIds)), AnyCompletable(anyCompletable) {}
    bool operator==(const MergeQuestStatusData&) const = default;
};

// Published once per completed quest. The board controller removes RemovedItems from the board by
// their ID; the garage's sequence completes the source when it has ended, which releases the
// level-up popup.
struct MergeQuestCompleteData {
    Models::MergeQuestConfiguration MergeQuestConfiguration;
    // One board item per entry of the configuration's RequiredMergeItems, in that order.
    Platform::List<MergeItemModel> RemovedItems;
    Platform::TaskCompletionSource<bool> QuestAnimationCompleteTaskCompletionSource;

    MergeQuestCompleteData() = default;
    MergeQuestCompleteData(Models::MergeQuestConfiguration mergeQuestConfiguration,
                           Platform::List<MergeItemModel> removedItems,
                           Platform::TaskCompletionSource<bool> questAnimationCompleteTaskCompletionSource)
        : MergeQuestConfiguration(std::move(mergeQuestConfiguration)),
          RemovedItems(std::move(removedItems)),
          QuestAnimationCompleteTaskCompletionSource(std::move(questAnimationCompleteTaskCompletionSource)) {}
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::MergeQuestModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeQuestProgressModel);
KORVEL_DECLARE_TYPE(Korvel::Models::CarModel);
KORVEL_DECLARE_TYPE(Korvel::Models::BuildingModel);
KORVEL_DECLARE_TYPE(Korvel::Models::VillageModel);
