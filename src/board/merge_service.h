/*
 * Declares the operations on a merge board: creating, reading, resetting and deleting it, adding,
 * moving and merging items, and checking a list of actions against it. Callers enter through the
 * IMergeService overrides. Eight of these pair with a public Request method that takes the same
 * parameters, while CreateNewMergeBoard and GetMergeItemConfiguration have no such partner.
 * Adding, merging and resetting answer with a MergeBoardChangedDTO, the one kind of result that
 * ReportDiscoveries accepts and passes back. The cancellation token is the last parameter except
 * in CreateDiscoveredMergeItems, where it comes first.
 */
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "board/i_merge_service.h"
#include "services/legacy_play_fab_client_networked_service.h"

namespace Korvel::Services {

// The merge service: always runs on the device (local requests forced). Its changing operations
// are server-only, so their results are stored through the backend database when one is given;
// GetMergeBoard stores locally.
class MergeService : public LegacyPlayFabClientNetworkedService, public IMergeService {
public:
    // Taken from the model instead of being written out again, so both names yield one value. It
    // is a plain character pointer: compare it by text, since == between two const char* compares
    // addresses.
    static constexpr const char* ExperienceItemTypeId = Models::MergeBoardModel::ExperienceItemTypeId;

    // For use without a backend database; the overload below takes one as its third argument.
    MergeService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig);
    MergeService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                 std::shared_ptr<IBackendDatabase> backendDatabase);

    Platform::Task<Result<Models::MergeBoardChangedDTO>> AddMergeItems(
        Platform::String mergeBoardId, Platform::Array<Platform::String> addedMergeItemIdTypeIds,
        Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::MergeBoardDTO>> GetMergeBoard(Platform::String mergeBoardId,
                                                                Platform::CancellationToken ct) override;
    // Returns the bare model with no Result around it, so an unknown type id cannot come back as a
    // failed Result here. No board id is taken, so the answer is not tied to a board named by the
    // caller.
    Platform::Task<Models::MergeItemConfigurationModel> GetMergeItemConfiguration(
        Platform::String typeId, Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::MergeBoardDTO>> CreateNewMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct) override;
    // Gives back a DeletedModelsDTO where the other board operations answer with a board or a
    // board change.
    Platform::Task<Result<Models::DeletedModelsDTO>> DeleteMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::MergeBoardDTO>> MoveMergeItem(Platform::String mergeBoardId,
                                                                Platform::String mergeItemId,
                                                                BoardPosition position,
                                                                Platform::CancellationToken ct) override;
    // Both item ids are plain strings, so swapping them still compiles: the merged item comes
    // first, the target second. RequestMergeItems keeps the same order.
    Platform::Task<Result<Models::MergeBoardChangedDTO>> MergeItems(Platform::String mergeBoardId,
                                                                    Platform::String mergedItemId,
                                                                    Platform::String mergeTargetItemId,
                                                                    Platform::CancellationToken ct) override;
    // Unlike MoveMergeItem, this is given neither an item nor a position, so both have to be
    // settled inside the service.
    Platform::Task<Result<Models::MergeBoardDTO>> MoveMergeItemFromHolder(
        Platform::String mergeBoardId, Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::MergeBoardChangedDTO>> ResetMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct) override;
    // One Result answers for the whole list, so the caller gets the outcome of the batch and not a
    // separate one for each action.
    Platform::Task<Result<Models::MergeBoardDTO>> ValidateMergeActions(
        Platform::String mergeBoardId, Platform::Array<MergeBoardAction> mergeBoardActions,
        Platform::CancellationToken ct) override;

    // The bodies; each starts from the stored board.
    Platform::Task<Result<Models::MergeBoardChangedDTO>> RequestAddMergeItems(
        Platform::String mergeBoardId, Platform::Array<Platform::String> addedMergeItemIds,
        Platform::CancellationToken ct);
    // Partner of GetMergeBoard; in the same way RequestValidateMergeBoard belongs to
    // ValidateMergeActions.
    Platform::Task<Result<Models::MergeBoardDTO>> RequestMergeBoard(Platform::String mergeBoardId,
                                                                    Platform::CancellationToken ct);
    Platform::Task<Result<Models::MergeBoardChangedDTO>> RequestMergeItems(Platform::String mergeBoardId,
                                                                           Platform::String mergedItemId,
                                                                           Platform::String mergeTargetItemId,
                                                                           Platform::CancellationToken ct);
    Platform::Task<Result<Models::MergeBoardDTO>> RequestMoveMergeItem(Platform::String mergeBoardId,
                                                                       Platform::String mergeItemId,
                                                                       BoardPosition position,
                                                                       Platform::CancellationToken ct);
    Platform::Task<Result<Models::MergeBoardDTO>> RequestMoveMergeItemFromHolder(
        Platform::String mergeBoardId, Platform::CancellationToken ct);
    Platform::Task<Result<Models::DeletedModelsDTO>> RequestDeleteMergeBoard(Platform::String mergeBoardId,
                                                                             Platform::CancellationToken ct);
    Platform::Task<Result<Models::MergeBoardChangedDTO>> RequestResetMergeBoard(
        Platform::String mergeBoardId, Platform::CancellationToken ct);
    Platform::Task<Result<Models::MergeBoardDTO>> RequestValidateMergeBoard(
        Platform::String mergeBoardId, Platform::Array<MergeBoardAction> mergeBoardActions,
        Platform::CancellationToken ct);
    // (type ids of the items that the stored discovered record lacks, that record followed by them).
    Platform::Task<std::pair<Platform::Array<Platform::String>, Models::DiscoveredMergeItemsModel>>
    CreateDiscoveredMergeItems(Platform::CancellationToken ct,
                               std::vector<Models::MergeItemModel> addedMergeItems);

private:
    // Sends MergeItemDiscovered for each newly discovered type of a successful change.
    Result<Models::MergeBoardChangedDTO> ReportDiscoveries(Result<Models::MergeBoardChangedDTO> result,
                                                           const Platform::String& caller);
    // Not const, so a const member function cannot call it. It judges the type id alone, without a
    // board.
    bool IsKnownItemType(const Platform::String& typeId);
};

}  // namespace Korvel::Services
