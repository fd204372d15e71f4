#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_envelopes.h"
#include "data/store_models.h"
#include "foundation/i_korvel_logger.h"
#include "platform/sdk/backend/backend_api.h"
#include "services/result.h"
#include "services/result_task.h"

// The inventory operations of the game backend, one wrapper per operation: the call with its
// retries and error mapping, and the answer as the program's records. The wrappers store nothing.
namespace Korvel::Services {

namespace InventoryCalls {
namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;
// The backend host's server interface; null takes the one installed in the SDK (a developer tool's).
using ServerPtr = std::shared_ptr<Sdk::IBackendServerApi>;
}  // namespace InventoryCalls

namespace ConsumeItemClientAPI {
using namespace InventoryCalls;
ResultTask<Models::InventoryItemModel> ConsumeItemWithClientAPI(Sdk::ConsumeItemRequest request,
                                                                Models::InventoryItemModel consumedItem,
                                                                Platform::CancellationToken ct,
                                                                LoggerPtr logger);
Models::InventoryItemModel MapConsumeItemToInventoryItem(const Sdk::ConsumeItemResult& result,
                                                         const Models::InventoryItemModel& consumedItem);
}  // namespace ConsumeItemClientAPI

namespace ConsumeItemServerAPI {
using namespace InventoryCalls;
ResultTask<Models::InventoryItemModel> ConsumeItemWithServerAPI(Sdk::ConsumeItemRequest request,
                                                                Models::InventoryItemModel consumedItem,
                                                                Platform::CancellationToken ct,
                                                                LoggerPtr logger, ServerPtr server = nullptr);
}  // namespace ConsumeItemServerAPI

namespace GetCatalogClientAPI {
using namespace InventoryCalls;
ResultTask<Models::CatalogDTO> GetCatalogWithClientAPI(Sdk::GetCatalogItemsRequest request,
                                                       Platform::CancellationToken ct, LoggerPtr logger);
}  // namespace GetCatalogClientAPI

namespace GetCatalogServerAPI {
using namespace InventoryCalls;
ResultTask<Models::CatalogDTO> GetCatalogWithServerAPI(Sdk::GetCatalogItemsRequest request,
                                                       Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
}  // namespace GetCatalogServerAPI

namespace GetInventoryClientAPI {
using namespace InventoryCalls;
ResultTask<Models::InventoryDTO> GetInventoryWithClientAPI(Sdk::GetUserInventoryRequest request,
                                                           Platform::CancellationToken ct, LoggerPtr logger);
}  // namespace GetInventoryClientAPI

namespace GetInventoryServerAPI {
using namespace InventoryCalls;
ResultTask<Models::InventoryDTO> GetInventoryWithServerAPI(Sdk::GetUserInventoryRequest request,
                                                           Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
}  // namespace GetInventoryServerAPI

namespace PurchaseProductWithInGameResourceClientAPI {
using namespace InventoryCalls;
ResultTask<Models::PurchaseRewardDTO> PurchaseProductWithInGameResourceWithClientAPI(
    Sdk::PurchaseItemRequest request, Models::ProductModel purchaseProduct, Platform::CancellationToken ct,
    LoggerPtr logger);
// The granted items and the product's bundled resources as the reward, the product's (negative)
// cost as the price.
Models::PurchaseRewardDTO MapClientPurchaseItemToPurchaseReward(const Sdk::PurchaseItemResult& result,
                                                                const Models::ProductModel& purchasedProduct);
}  // namespace PurchaseProductWithInGameResourceClientAPI

namespace AddResourcesServerAPI {
using namespace InventoryCalls;
ResultTask<Models::RewardDTO> AddResourcesWithServerAPI(Sdk::AddUserVirtualCurrencyRequest request,
                                                        Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
Models::RewardDTO MapModifyUserVirtualCurrencyToRewards(const Sdk::ModifyUserVirtualCurrencyResult& result);
}  // namespace AddResourcesServerAPI

namespace ClaimRewardServerAPI {
using namespace InventoryCalls;
ResultTask<Models::RewardDTO> ClaimRewardWithServerAPI(Sdk::GrantItemsToUserRequest request,
                                                       Models::ProductModel grantedProduct,
                                                       Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
Models::RewardDTO MapGrantedItemsToUserToReward(const Sdk::GrantItemsToUserResult& result,
                                                const Models::ProductModel& grantedProduct);
}  // namespace ClaimRewardServerAPI

namespace DeleteItemsServerAPI {
using namespace InventoryCalls;
ResultTask<Models::DeletedModelsDTO> DeleteItemsWithServerAPI(Sdk::RevokeInventoryItemsRequest request,
                                                              Platform::CancellationToken ct,
                                                              LoggerPtr logger, ServerPtr server = nullptr);
std::vector<Sdk::RevokeInventoryItem> MapDeletedItemIdsToRevokeInventoryItems(
    const std::vector<std::string>& itemIds, const std::string& playFabId);
// The revoked ids: every entry but those whose error carries a code (each logged); throws when two
// coded errors name the same instance.
Models::DeletedModelsDTO MapRevokeInventoryItemsToItemDeletion(
    const Sdk::RevokeInventoryItemsResult& result, const std::vector<Sdk::RevokeInventoryItem>& revokedItems,
    const LoggerPtr& logger);
std::map<std::string, Sdk::RevokeItemError> CreateErrorLookup(
    const std::vector<Sdk::RevokeItemError>& errors);
}  // namespace DeleteItemsServerAPI

}  // namespace Korvel::Services
