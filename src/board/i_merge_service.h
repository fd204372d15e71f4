#pragma once

#include "board/merge_board_action.h"
#include "board/merge_dtos.h"
#include "board/merge_models.h"
#include "data/data_envelopes.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// Merge boards kept as database records and changed by board id. A success has been stored by the
// time the caller sees it; an error result changed nothing.
class IMergeService {
public:
    virtual ~IMergeService() = default;

    virtual Platform::Task<Result<Models::MergeBoardChangedDTO>> AddMergeItems(
        Platform::String mergeBoardId, Platform::Array<Platform::String> addedMergeItemIdTypeIds,
        Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::MergeBoardDTO>> GetMergeBoard(Platform::String mergeBoardId,
                                                                        Platform::CancellationToken ct) = 0;
    // The stored item type, or the all-default record (logged) when there is none.
    virtual Platform::Task<Models::MergeItemConfigurationModel> GetMergeItemConfiguration(
        Platform::String typeId, Platform::CancellationToken ct) = 0;
    // Builds a board from its configuration; stores nothing.
    virtual Platform::Task<Result<Models::MergeBoardDTO>> CreateNewMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::DeletedModelsDTO>> DeleteMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::MergeBoardDTO>> MoveMergeItem(Platform::String mergeBoardId,
                                                                        Platform::String mergeItemId,
                                                                        BoardPosition position,
                                                                        Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::MergeBoardChangedDTO>> MergeItems(
        Platform::String mergeBoardId, Platform::String mergedItemId, Platform::String mergeTargetItemId,
        Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::MergeBoardDTO>> MoveMergeItemFromHolder(
        Platform::String mergeBoardId, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::MergeBoardChangedDTO>> ResetMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct) = 0;
    // Replays the actions on the stored board; the board after all of them is stored, a refused
    // action stores nothing.
    virtual Platform::Task<Result<Models::MergeBoardDTO>> ValidateMergeActions(
        Platform::String mergeBoardId, Platform::Array<MergeBoardAction> mergeBoardActions,
        Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
