#pragma once

#include <memory>

#include "backend/backend_database.h"
#include "backend/i_inventory_service.h"
#include "services/legacy_play_fab_client_networked_service.h"
#include "services/network_config.h"
#include "services/service_dependencies.h"

namespace Korvel::Services {

// The store and inventory service. Purchases, consumption and reads of the inventory and catalog run
// in the app; reward claims, currency grants and revocation may run as the backend's cloud function
// "InventoryService", and store their results through the backend database when they run in the
// app. The catalog is read once per environment and kept in its cache under "CatalogDTO".
class InventoryService : public LegacyPlayFabClientNetworkedService, public IInventoryService {
public:
    InventoryService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                     CloudScript cloudScript = nullptr);
    InventoryService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                     std::shared_ptr<Services::BackendDatabase> backendDatabase,
                     CloudScript cloudScript = nullptr);

    bool FeatureFlag() const override;
    Models::StoreModel GetStore() const override;
    Models::ProductModel GetProduct(Platform::String productId) const override;
    Platform::Task<Result<Models::RewardDTO>> ClaimReward(Platform::String productId,
                                                          Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::PurchaseRewardDTO>> PurchaseProductWithInGameResource(
        Platform::String productId, Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::InventoryItemModel>> ConsumeItem(Models::InventoryItemModel item,
                                                                   Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::RewardDTO>> AddResources(Models::ResourceModel resourceToAdd,
                                                           Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::DeletedModelsDTO>> DeleteItems(
        Platform::Array<Platform::String> deletedItemIds, Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::InventoryDTO>> GetInventory(Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::CatalogDTO>> GetCatalog(Platform::CancellationToken ct) override;

    // The request bodies; each runs in the app or in the backend's cloud function.
    Platform::Task<Result<Models::RewardDTO>> RequestClaimReward(Platform::String productId,
                                                                 Platform::CancellationToken ct);
    Platform::Task<Result<Models::PurchaseRewardDTO>> RequestPurchaseProductWithInGameResource(
        Platform::String productId, Platform::CancellationToken ct);
    Platform::Task<Result<Models::InventoryItemModel>> RequestConsumeItem(Models::InventoryItemModel item,
                                                                          Platform::CancellationToken ct);
    Platform::Task<Result<Models::RewardDTO>> RequestAddResources(Models::ResourceModel resourceToAdd,
                                                                  Platform::CancellationToken ct);
    Platform::Task<Result<Models::DeletedModelsDTO>> RequestDeleteItems(
        Platform::Array<Platform::String> deletedItemIds, Platform::CancellationToken ct);
    Platform::Task<Result<Models::InventoryDTO>> RequestGetInventory(Platform::CancellationToken ct);
    Platform::Task<Result<Models::CatalogDTO>> RequestGetCatalog(Platform::CancellationToken ct);

private:
    // The catalog product with that id, the catalog stored again on the way; an id the catalog does
    // not hold faults the task.
    Platform::Task<Result<Models::ProductModel>> GetProduct(Platform::String productId,
                                                            Platform::CancellationToken ct);
};

namespace InventoryExtensions {
// For a product that is no bundle: the usage count of its one bundled product (read from the
// database) or the amount of its one bundled resource, and true; otherwise 0 and false.
bool HasSingleReward(const Models::ProductModel& product, Shared::ISynchronousDatabase& database,
                     int32_t& stackCount);
}  // namespace InventoryExtensions

}  // namespace Korvel::Services
