/*
 * Envelopes flatten a board or a board change into a list of models for storage, and helper
 * functions maintain the player's list of discovered type ids. The flattening methods box the
 * individual items first and then append the larger records through AppendIfNotDefault. The
 * discovery helpers share the linear Contains search, which lets them keep first-seen order
 * without a second container. The type registrations at the end name the members by which these
 * types are described.
 */
#include "board/merge_dtos.h"

#include <algorithm>

#include "data/data_envelopes.h"

namespace Korvel::Models {

namespace {

bool Contains(const std::vector<Platform::String>& ids, const Platform::String& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void DiscoveredMergeItemsModel::InsertMergeItem(const MergeItemModel& mergeItem) {
    if (Contains(DiscoveredMergeItems.Vector(), mergeItem.Configuration.TYPEID)) {
        return;
    }
    // The list is copied, extended and wrapped in a new array, which then replaces the old one.
    std::vector<Platform::String> ids = DiscoveredMergeItems.Vector();
    ids.push_back(mergeItem.Configuration.TYPEID);
    DiscoveredMergeItems = Platform::Array<Platform::String>(std::move(ids));
}

Platform::Enumerable<Shared::ModelBox> MergeBoardDTO::GetAllModels() const {
    std::vector<Shared::ModelBox> models;
    for (const auto& item : MergeBoard.MergeItems) {
        models.emplace_back(item);
    }
    for (const auto& item : MergeBoard.MergeItemHolder) {
        models.emplace_back(item);
    }
    Detail::AppendIfNotDefault(models, MergeBoard);
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

// Items that merely stay on the board get no box of their own here; they travel inside MergeBoard.
// Deleted items are reported through GetDeletedModels, and the newly discovered ids appear in
// neither list.
Platform::Enumerable<Shared::ModelBox> MergeBoardChangedDTO::GetAllModels() const {
    std::vector<Shared::ModelBox> models;
    for (const auto& item : AddedMergeItems) {
        models.emplace_back(item);
    }
    Detail::AppendIfNotDefault(models, MergeBoard);
    Detail::AppendIfNotDefault(models, DiscoveredMergeItems);
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

Platform::Enumerable<Shared::DeletedModel> MergeBoardChangedDTO::GetDeletedModels() const {
    return Platform::Enumerable<Shared::DeletedModel>::From(DeletedMergeItems.Vector());
}

namespace MergeExtensions {

DiscoveredMergeItemsModel ToDiscoveredMergeItems(const std::vector<MergeItemModel>& mergeItems) {
    return ToCombinedDiscoveredMergeItems(DiscoveredMergeItemsModel(), mergeItems);
}

// The original list goes through the same duplicate test as the items, so its own repeats
// disappear too: original A, A with items B, A, B gives A, B.
DiscoveredMergeItemsModel ToCombinedDiscoveredMergeItems(const DiscoveredMergeItemsModel& original,
                                                         const std::vector<MergeItemModel>& mergeItems) {
    std::vector<Platform::String> ids;
    for (const auto& id : original.DiscoveredMergeItems) {
        if (!Contains(ids, id)) {
            ids.push_back(id);
        }
    }
    for (const auto& item : mergeItems) {
        if (!Contains(ids, item.Configuration.TYPEID)) {
            ids.push_back(item.Configuration.TYPEID);
        }
    }
    DiscoveredMergeItemsModel combined;
    combined.DiscoveredMergeItems = Platform::Array<Platform::String>(std::move(ids));
    return combined;
}

std::pair<Platform::Array<Platform::String>, DiscoveredMergeItemsModel>
ToCombinedDiscoveredMergeItemsWithNewlyDiscoveredTypeIds(const DiscoveredMergeItemsModel& original,
                                                         const std::vector<MergeItemModel>& mergeItems) {
    // Unlike ToCombinedDiscoveredMergeItems, this keeps the original as it stands, repeats
    // included: original A, A with items B, A, B gives the new id B and the combined list A, A, B.
    const std::vector<Platform::String>& known = original.DiscoveredMergeItems.Vector();
    std::vector<Platform::String> newIds;
    for (const auto& item : mergeItems) {
        const Platform::String& id = item.Configuration.TYPEID;
        // The second test catches a new type that occurs twice among the items; known is not
        // extended during the loop and would miss it.
        if (!Contains(known, id) && !Contains(newIds, id)) {
            newIds.push_back(id);
        }
    }
    std::vector<Platform::String> combinedIds = known;
    // The new ids are copied, not moved, because newIds is still needed for the first half of the
    // returned pair.
    combinedIds.insert(combinedIds.end(), newIds.begin(), newIds.end());
    DiscoveredMergeItemsModel combined;
    combined.DiscoveredMergeItems = Platform::Array<Platform::String>(std::move(combinedIds));
    return {Platform::Array<Platform::String>(std::move(newIds)), std::move(combined)};
}

}  // namespace MergeExtensions

}  // namespace Korvel::Models

KORVEL_DEFINE_MODEL(Korvel::Models::DiscoveredMergeItemsModel, "Korvel.Models.DiscoveredMergeItemsModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Implements<Korvel::Shared::ISingletonModel>()
        .Field("DiscoveredMergeItems", &Self::DiscoveredMergeItems);
}

KORVEL_DEFINE_TYPE(Korvel::Models::MergeBoardDTO, "Korvel.Models.MergeBoardDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("MergeBoard", &Self::MergeBoard)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Id and SemanticVersion are member functions without a stored value, hence Property where the
// data members use Field. A member added to the struct needs its own entry here to be part of the
// description.
KORVEL_DEFINE_TYPE(Korvel::Models::MergeBoardChangedDTO, "Korvel.Models.MergeBoardChangedDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("AddedMergeItems", &Self::AddedMergeItems)
        .Field("DeletedMergeItems", &Self::DeletedMergeItems)
        .Field("MergeBoard", &Self::MergeBoard)
        .Field("DiscoveredMergeItems", &Self::DiscoveredMergeItems)
        .Field("NewlyDiscoveredMergeItemTypeIds", &Self::NewlyDiscoveredMergeItemTypeIds)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
