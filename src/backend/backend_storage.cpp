/*
 * Deletes a mixed batch of references from the player's backend stores first and from the local
 * database second. The references are split by kind into key lists, and each list that isn't empty
 * becomes one removal request. The answers fill a DeletionOutcome, which then decides which
 * references may go locally, so a record whose backend removal failed stays on the device too.
 */
#include "backend/backend_storage.h"

#include "backend/backend_call_road.h"
#include "backend/server_backend_calls.h"
#include "backend/synchronize_data_client_api.h"

namespace Korvel::Services::BackendStorage {

namespace {

namespace Sdk = Platform::Sdk::Backend;
using Store = DeletionOutcome::Store;

// Assignability, not equality, so a concrete record type matches the interface it implements. A
// reference without a type matches neither kind and is treated as local only.
bool IsOfKind(const Shared::DeletedModel& reference, Shared::ModelType kind) {
    return reference.Type != nullptr && reference.Type->IsAssignableTo(*kind);
}

std::vector<std::string> KeysOfKind(const std::vector<Shared::DeletedModel>& references,
                                    Shared::ModelType kind) {
    std::vector<std::string> keys;
    for (const auto& reference : references) {
        if (IsOfKind(reference, kind)) {
            keys.push_back(reference.Id().Value());
        }
    }
    return keys;
}

// A removal is an update request that carries only keys to remove and no data, which is why the
// upsert calls below also serve deletion.
Sdk::UpdateUserDataRequest Removal(const std::string& playFabId, std::vector<std::string> keys) {
    Sdk::UpdateUserDataRequest request;
    request.PlayFabId = playFabId;
    request.KeysToRemove = std::move(keys);
    return request;
}

}  // namespace

// The coroutine holds localDatabase by reference across its suspensions, so the database must
// outlive the returned task.
Platform::Task<DeletionOutcome> DeletePlayFabModel(std::vector<Shared::DeletedModel> deletedModels,
                                                   BackendCaller player,
                                                   Shared::IAsynchronousDatabase& localDatabase,
                                                   std::shared_ptr<Shared::IKorvelLogger> logger,
                                                   Platform::CancellationToken ct, Platform::String caller) {
    const auto readOnlyKind = Shared::ModelTypeOf<Shared::IPlayerReadOnlyDataModel>();
    const auto playerKind = Shared::ModelTypeOf<Shared::IPlayerDataModel>();
    auto readOnlyKeys = KeysOfKind(deletedModels, readOnlyKind);
    auto playerKeys = KeysOfKind(deletedModels, playerKind);

    // Both removals are started before either is awaited.
    std::optional<Platform::Task<Result<Models::DataVersionModel>>> readOnlyRemoval;
    std::optional<Platform::Task<Result<Models::DataVersionModel>>> playerRemoval;
    // With no keys of a kind no request is sent, and its store stays NotNeeded, which AllRemoved
    // doesn't count as a failure.
    if (!readOnlyKeys.empty()) {
        readOnlyRemoval =
            PlayerDataServerAPI::UpsertPlayerReadOnlyDataServerAPI(
            Removal(player.PlayFabId, readOnlyKeys), ct, logger, player.Server);
    }
    if (!playerKeys.empty()) {
        playerRemoval =
            player.Server ? PlayerDataServerAPI::UpsertPlayerDataServerAPI(Removal(player.PlayFabId, playerKeys), ct,
                                                                           logger, player.Server)
                          : PlayerDataClientAPI::UpsertPlayerDataWithClientAPI(Removal(player.PlayFabId, playerKeys),
                                                                               ct, logger);
    }

    DeletionOutcome outcome;
    Result<Models::DataVersionModel> handled;
    // Each store is judged as a whole: one error answer marks all its keys as failed, without
    // touching the other store's outcome.
    if (readOnlyRemoval) {
        auto answer = co_await *readOnlyRemoval;
        outcome.ReadOnlyData =
            ServiceExtensions::TryHandleErrorResult(answer, logger, handled, "DeletePlayFabModel")
                ? Store::Failed
                : Store::Removed;
    }
    if (playerRemoval) {
        auto answer = co_await *playerRemoval;
        outcome.PlayerData =
            ServiceExtensions::TryHandleErrorResult(answer, logger, handled, "DeletePlayFabModel")
                ? Store::Failed
                : Store::Removed;
    }

    // For example, with one read-only, one player-data and one local-only reference, a failed
    // player-data removal leaves two in this list, and the log says "Deleted 2 of 3 models".
    std::vector<Shared::DeletedModel> removed;
    for (const auto& reference : deletedModels) {
        const bool readOnly = IsOfKind(reference, readOnlyKind);
        const bool playerData = IsOfKind(reference, playerKind);
        if ((readOnly && outcome.ReadOnlyData == Store::Failed) ||
            (playerData && outcome.PlayerData == Store::Failed)) {
            continue;
        }
        removed.push_back(reference);
    }
    // Must run before the local deletion, which moves the list away and with it the count logged
    // here.
    if (!outcome.AllRemoved()) {
        logger->Log(Shared::LoggingLevel::Warning,
                    "Deleted " + std::to_string(removed.size()) + " of " +
                        std::to_string(deletedModels.size()) + " models: the backend kept the " +
                        (outcome.ReadOnlyData == Store::Failed ? "read only data" : "player data") +
                        " it failed to remove",
                    "DeletePlayFabModel");
    }
    if (!removed.empty()) {
        Platform::Task<bool> local = localDatabase.DeleteUnsafe(
            Platform::Enumerable<Shared::DeletedModel>::From(std::move(removed)), ct, caller);
        co_await local;
    }
    co_return outcome;
}

}  // namespace Korvel::Services::BackendStorage
