#pragma once

#include <memory>
#include <vector>

#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "platform/runtime/task.h"
#include "services/backend_caller.h"

// Storage operations of the backend database that reach the player's stores on the backend.
namespace Korvel::Services::BackendStorage {

// What a deletion removed: each store's removal either was not needed, succeeded or failed.
struct DeletionOutcome {
    enum class Store { NotNeeded, Removed, Failed };
    Store ReadOnlyData = Store::NotNeeded;
    Store PlayerData = Store::NotNeeded;

    bool AllRemoved() const { return ReadOnlyData != Store::Failed && PlayerData != Store::Failed; }
};

// Removes the references' keys from the player's read-only and player stores (both
// removals in flight together) and then deletes locally what is gone from the backend: everything
// when both removals succeeded; after a partial failure the references of the store that was
// removed and those kept only on the device, never those the backend still holds.
Platform::Task<DeletionOutcome> DeletePlayFabModel(std::vector<Shared::DeletedModel> deletedModels,
                                                   BackendCaller player,
                                                   Shared::IAsynchronousDatabase& localDatabase,
                                                   std::shared_ptr<Shared::IKorvelLogger> logger,
                                                   Platform::CancellationToken ct, Platform::String caller);

}  // namespace Korvel::Services::BackendStorage
