#pragma once

#include "data/data_envelopes.h"
#include "data/store_models.h"
#include "platform/runtime/array.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// The store and the player's inventory: store reads from the local database, purchases for in-game
// currency, reward claims, consumption, currency grants and revocation through the game backend.
// The asynchronous operations store their records locally on success; failures are results.
class IInventoryService {
public:
    virtual ~IInventoryService() = default;

    // The store's feature flag; throws when no StoreModel is stored.
    virtual bool FeatureFlag() const = 0;
    // The StoreModel singleton; throws when there is none.
    virtual Models::StoreModel GetStore() const = 0;
    // The stored product with that id; throws when there is none.
    virtual Models::ProductModel GetProduct(Platform::String productId) const = 0;
    // Grants the reward product to the player on the backend.
    virtual Platform::Task<Result<Models::RewardDTO>> ClaimReward(Platform::String productId,
                                                                  Platform::CancellationToken ct) = 0;
    // Buys the catalog product with its in-game currency price; too little currency answers
    // "Store.Errors.NotEnoughResource" and changes nothing.
    virtual Platform::Task<Result<Models::PurchaseRewardDTO>> PurchaseProductWithInGameResource(
        Platform::String productId, Platform::CancellationToken ct) = 0;
    // Uses the item once; the stored item keeps its remaining uses as its stack count.
    virtual Platform::Task<Result<Models::InventoryItemModel>> ConsumeItem(
        Models::InventoryItemModel item, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::RewardDTO>> AddResources(Models::ResourceModel resourceToAdd,
                                                                   Platform::CancellationToken ct) = 0;
    // Revokes the item instances; those the backend refuses stay stored.
    virtual Platform::Task<Result<Models::DeletedModelsDTO>> DeleteItems(
        Platform::Array<Platform::String> deletedItemIds, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::InventoryDTO>> GetInventory(Platform::CancellationToken ct) = 0;
    // The backend catalog, read once per environment and then answered from the cache.
    virtual Platform::Task<Result<Models::CatalogDTO>> GetCatalog(Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
