/*
 * Keeps the lists of started and completed merge quests, keeps building records the same way, and
 * works out how far a car is restored. Both record families share the id helpers: a read throws
 * when the id is absent, an update moves the record to the end of its list, and an add appends
 * without looking for a duplicate. GetProgress uses none of the player's records: it needs only
 * the configured quest order and a quest id.
 */
#include "progression/merge_quest_models.h"

#include <algorithm>

#include "foundation/shared_extensions_collections.h"
#include "platform/engine/engine_log.h"
#include "platform/runtime/format.h"

namespace Korvel::Models {

namespace {

// Returns a reference into the list, so it must not be kept once that list changes, for example by
// an update that erases and appends. With duplicate ids the earliest record wins.
template <typename T>
const T& FirstWithId(const Platform::List<T>& records, const Platform::String& id) {
    for (const T& record : records) {
        if (record.Id() == id) {
            return record;
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

// Removes the record of the same id and appends the new one.
template <typename T>
bool MoveToEnd(Platform::List<T>& records, const T& model) {
    // Updating B in [A, B, C] gives [A, C, B]. The erase invalidates the loop's iterator, so the
    // function has to return without another step; only the first match is replaced.
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->Id() == model.Id()) {
            records.erase(it);
            records.push_back(model);
            return true;
        }
    }
    return false;
}

bool Contains(const Platform::List<Platform::String>& texts, const Platform::String& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

const MergeQuestModel& MergeQuestProgressModel::GetMissionModel(const Platform::String& id) const {
    return FirstWithId(ActiveMergeQuestModels, id);
}

// This changes the order of the active quests: the updated one becomes the last, so another may
// become the first.
void MergeQuestProgressModel::UpdateMissionModel(const MergeQuestModel& model) {
    if (!MoveToEnd(ActiveMergeQuestModels, model)) {
        throw Platform::GeneralException("MissionModel with id " + model.Id().Value() + " not found.");
    }
}

// The caller gets a record of its own, not the list's element; a later change to it has to be
// stored with UpdateMissionModel. Check IsActive first, since adding the same id again makes a
// second record.
MergeQuestModel MergeQuestProgressModel::AddModel(Platform::String questId,
                                                  Platform::List<Platform::String> requiredItems) {
    MergeQuestModel model(std::move(questId), std::move(requiredItems));
    ActiveMergeQuestModels.push_back(model);
    return model;
}

bool MergeQuestProgressModel::IsActive(const Platform::String& id) const {
    return std::any_of(ActiveMergeQuestModels.begin(), ActiveMergeQuestModels.end(),
                       [&](const MergeQuestModel& quest) { return quest.Id() == id; });
}

bool MergeQuestProgressModel::IsCompleted(const Platform::String& id) const {
    return Contains(CompletedMergeQuestIds, id);
}

const BuildingModel& VillageModel::GetBuildingModel(const Platform::String& id) const {
    return FirstWithId(BuildingModels, id);
}

void VillageModel::UpdateBuildingModel(const BuildingModel& building) {
    if (!MoveToEnd(BuildingModels, building)) {
        throw Platform::GeneralException("Building model with id " + building.Id().Value() + " not found.");
    }
}

// The given id becomes the building's id, and the building starts at level 0 with no cars.
BuildingModel VillageModel::AddModel(Platform::String missionId) {
    BuildingModel building(std::move(missionId), Platform::List<CarModel>::Empty());
    BuildingModels.push_back(building);
    return building;
}

}  // namespace Korvel::Models

namespace Korvel::Models::Engine {

// The car's quests form the range from start up to but not including end, and progress is the
// number of them before current divided by the length of the range. With CompletesCar set on
// indexes 1 and 4 of five quests, index 3 gives start 2, end 5 and 1/3; index 4 gives 2/3, as that
// quest is still to be done.
float MergeQuestConfigurations::GetProgress(const Platform::String& mergeQuestId) const {
    const std::vector<MergeQuestConfiguration>& quests = AllMergeQuests.Vector();
    const int32_t count = static_cast<int32_t>(quests.size());
    int32_t current = 0;
    for (int32_t index = 0; index < count; ++index) {
        if (quests[static_cast<std::size_t>(index)].Id == mergeQuestId) {
            current = index;
            break;
        }
    }
    int32_t start = 0;
    // The search begins before the current quest, because a quest that completes a car still
    // belongs to that car and not to the next. Finding none leaves start at 0, the first car.
    for (int32_t index = current - 1; index >= 0; --index) {
        if (quests[static_cast<std::size_t>(index)].CompletesCar) {
            start = index + 1;
            break;
        }
    }
    // The last car runs to the end of the list when no quest after it completes a car, so its
    // last quest is still short of a restored car.
    int32_t end = count;
    for (int32_t index = start + 1; index < count; ++index) {
        if (quests[static_cast<std::size_t>(index)].CompletesCar) {
            end = index + 1;
            break;
        }
    }
    // An empty list leaves no span to divide by.
    const float progress =
        end > start ? static_cast<float>(current - start) / static_cast<float>(end - start) : 0.0F;
    if (progress < 0.0F || progress > 1.0F) {
        Platform::EngineLog::Warning(Platform::Format(
            "Current car progress {0} is not valid. Current car started quest index: {1}, current car end "
            "quest index: {2}, current merge quest index: {3}",
            progress, start, end, current));
    }
    Platform::EngineLog::Info(
        Platform::Format("Current car started quest index: {0}, current car end quest index: {1}, current "
                         "merge quest index: {2}",
                         start, end, current));
    return std::clamp(progress, 0.0F, 1.0F);
}

}  // namespace Korvel::Models::Engine

KORVEL_DEFINE_MODEL(Korvel::Models::MergeQuestModel, "Korvel.Models.MergeQuestModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("IdField", &Self::IdField)
        .Field("RequiredMergeItems", &Self::RequiredMergeItems)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// There is no IdField here because Id() returns the fixed PreferencesId, so every progress record
// has the same id. VillageModel below follows the same pattern.
KORVEL_DEFINE_MODEL(Korvel::Models::MergeQuestProgressModel, "Korvel.Models.MergeQuestProgressModel",
             "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Constant("PreferencesId", Self::PreferencesId)
        .Field("ActiveMergeQuestModels", &Self::ActiveMergeQuestModels)
        .Field("CompletedMergeQuestIds", &Self::CompletedMergeQuestIds)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::CarModel, "Korvel.Models.CarModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("IdField", &Self::IdField)
        .Field("Level", &Self::Level)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::BuildingModel, "Korvel.Models.BuildingModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("IdField", &Self::IdField)
        .Field("Level", &Self::Level)
        .Field("CarModels", &Self::CarModels)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::VillageModel, "Korvel.Models.VillageModel", "Korvel.Views.Engine") {
    type.Implements<Korvel::Shared::IModel>()
        .Constant("PreferencesId", Self::PreferencesId)
        .Field("BuildingModels", &Self::BuildingModels)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
