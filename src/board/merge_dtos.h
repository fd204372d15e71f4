#pragma once

#include <utility>
#include <vector>

#include "board/merge_models.h"
#include "data/model_contracts.h"
#include "platform/runtime/array.h"

// The player's discovered item types and the envelopes that carry boards to the database.
namespace Korvel::Models {

// Item type ids in the order they were first seen; one record per player.
struct DiscoveredMergeItemsModel final : Shared::IPlayerReadOnlyDataModel,
                                         Shared::ISingletonModel,
                                         Shared::ModelValue<DiscoveredMergeItemsModel> {
    Platform::Array<Platform::String> DiscoveredMergeItems;

    Platform::String Id() const override { return "DiscoveredMergeItemsModel"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    // Appends the item's type id unless it is listed already.
    void InsertMergeItem(const MergeItemModel& mergeItem);

    bool operator==(const DiscoveredMergeItemsModel&) const = default;
};

// One board.
struct MergeBoardDTO final : Shared::IDataTransferObjectOf<Shared::IPlayerReadOnlyDataModel> {
    MergeBoardModel MergeBoard;

    MergeBoardDTO() = default;
    explicit MergeBoardDTO(MergeBoardModel mergeBoard) : MergeBoard(std::move(mergeBoard)) {}

    // The items on cells, the holder's items, then the board unless it is all-default.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override { return GetAllModels(); }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return "MergeBoardDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const MergeBoardDTO&) const = default;
};

// The answer of a board change.
struct MergeBoardChangedDTO final : Shared::IDataTransferObjectOf<Shared::IPlayerReadOnlyDataModel> {
    Platform::Array<MergeItemModel> AddedMergeItems;
    Platform::Array<Shared::DeletedModel> DeletedMergeItems;
    MergeBoardModel MergeBoard;
    DiscoveredMergeItemsModel DiscoveredMergeItems;
    Platform::Array<Platform::String> NewlyDiscoveredMergeItemTypeIds;

    // The added items, the board unless all-default, the discovered record unless all-default.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override {
        return {};
    }
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override { return GetAllModels(); }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override;
    Platform::String Id() const override { return "MergeBoardChangedDTO"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const MergeBoardChangedDTO&) const = default;
};

namespace MergeExtensions {

// The items' type ids without repeats, first seen first.
DiscoveredMergeItemsModel ToDiscoveredMergeItems(const std::vector<MergeItemModel>& mergeItems);
// The given list followed by the items' type ids, every repeat removed.
DiscoveredMergeItemsModel ToCombinedDiscoveredMergeItems(const DiscoveredMergeItemsModel& original,
                                                         const std::vector<MergeItemModel>& mergeItems);
// (the items' distinct type ids the given list lacks, the given list unchanged followed by them).
std::pair<Platform::Array<Platform::String>, DiscoveredMergeItemsModel>
ToCombinedDiscoveredMergeItemsWithNewlyDiscoveredTypeIds(const DiscoveredMergeItemsModel& original,
                                                         const std::vector<MergeItemModel>& mergeItems);

}  // namespace MergeExtensions

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::DiscoveredMergeItemsModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeBoardDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeBoardChangedDTO);
