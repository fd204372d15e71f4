/*
 * Runs the inventory operations against the backend, all in one pattern: each wrapper hands
 * BackendCallRoad::Run a name, the request, a lambda that starts the SDK call, the error policy
 * and a mapper that turns the SDK result into the program's records. Client variants use the
 * client interface, server variants the server pointer they were given. Where the answer lacks
 * something the record needs, such as the consumed item, the product or the list of revoked items,
 * the wrapper passes it to Run as an extra argument, and the mapper takes it after the result.
 */
#include "backend/inventory_backend_calls.h"

#include "backend/backend_call_road.h"
#include "backend/inventory_mappings.h"
#include "platform/runtime/format.h"

namespace Korvel::Services {

namespace {

using namespace InventoryCalls;
using BackendCallRoad::Awaited;
using BackendCallRoad::Safety;
using Platform::CancellationToken;

// Builds a new record from two sources: id and type come from the item the caller passed in, the
// count from the answer. An item stored with 3 uses and answered with 2 remaining comes back with
// 2; an answer of 0 still gives a record, with count 0. The final true is what
// MapItemInstancesToInventoryItems passes for an instance that reports its remaining uses.
Models::InventoryItemModel MapConsume(const Sdk::ConsumeItemResult& result,
                                      const Models::InventoryItemModel& item) {
    return Models::InventoryItemModel(item.ID, item.TypeId(), result.RemainingUses, true);
}

}  // namespace

namespace ConsumeItemClientAPI {
ResultTask<Models::InventoryItemModel> ConsumeItemWithClientAPI(Sdk::ConsumeItemRequest request,
                                                                Models::InventoryItemModel consumedItem,
                                                                CancellationToken ct, LoggerPtr logger) {
    // The lambda captures nothing and gets the request and token as arguments, so running it again
    // for a retry depends on no state left here.
    return BackendCallRoad::Run(
        "ConsumeItemWithClientAPI", std::move(request),
        [](Sdk::ConsumeItemRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Client().ConsumeItem(r, c), c, "ConsumeItem");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults, MapConsume, std::move(consumedItem));
}
// Publishes the file-local MapConsume under the declared name. Both consume wrappers give
// MapConsume itself to Run, so a change to the mapping belongs there; made here, it would miss
// them.
Models::InventoryItemModel MapConsumeItemToInventoryItem(const Sdk::ConsumeItemResult& result,
                                                         const Models::InventoryItemModel& consumedItem) {
    return MapConsume(result, consumedItem);
}
}  // namespace ConsumeItemClientAPI

namespace ConsumeItemServerAPI {
ResultTask<Models::InventoryItemModel> ConsumeItemWithServerAPI(Sdk::ConsumeItemRequest request,
                                                                Models::InventoryItemModel consumedItem,
                                                                CancellationToken ct, LoggerPtr logger,
                                    ServerPtr server) {
    // The lambda captures the shared pointer by value, which keeps the server interface alive for
    // as long as the call needs it, even after this function has returned. A null pointer is not
    // replaced here but handed to BackendCallRoad::Server when the lambda runs.
    return BackendCallRoad::Run(
        "ConsumeItemWithServerAPI", std::move(request),
        [server](Sdk::ConsumeItemRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).ConsumeItem(r, c), c, "ConsumeItem");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults, MapConsume, std::move(consumedItem));
}
}  // namespace ConsumeItemServerAPI

namespace GetCatalogClientAPI {
ResultTask<Models::CatalogDTO> GetCatalogWithClientAPI(Sdk::GetCatalogItemsRequest request,
                                                       CancellationToken ct, LoggerPtr logger) {
    return BackendCallRoad::Run(
        "GetCatalogWithClientAPI", std::move(request),
        [](Sdk::GetCatalogItemsRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Client().GetCatalogItems(r, c), c, "GetCatalogItems");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults,
        [](const Sdk::GetCatalogItemsResult& result) {
            // The mapping takes the bare item list, so this lambda picks Catalog out of the
            // answer.
            return InventoryMappings::MapCatalogItemsToCatalog(result.Catalog);
        });
}
}  // namespace GetCatalogClientAPI

namespace GetCatalogServerAPI {
ResultTask<Models::CatalogDTO> GetCatalogWithServerAPI(Sdk::GetCatalogItemsRequest request,
                                                       CancellationToken ct, LoggerPtr logger,
                                    ServerPtr server) {
    return BackendCallRoad::Run(
        "GetCatalogWithServerAPI", std::move(request),
        [server](Sdk::GetCatalogItemsRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).GetCatalogItems(r, c), c, "GetCatalogItems");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults,
        [](const Sdk::GetCatalogItemsResult& result) {
            // Same mapping as the client variant, so a catalog read through either interface gives
            // records of the same form.
            return InventoryMappings::MapCatalogItemsToCatalog(result.Catalog);
        });
}
}  // namespace GetCatalogServerAPI

namespace GetInventoryClientAPI {
ResultTask<Models::InventoryDTO> GetInventoryWithClientAPI(Sdk::GetUserInventoryRequest request,
                                                           CancellationToken ct, LoggerPtr logger) {
    return BackendCallRoad::Run(
        "GetInventoryWithClientAPI", std::move(request),
        [](Sdk::GetUserInventoryRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Client().GetUserInventory(r, c), c, "GetUserInventory");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults,
        [](const Sdk::GetUserInventoryResult& result) {
            // Items and currency balances arrive in one answer, so the resulting record describes
            // both as of the same call.
            return InventoryMappings::MapUserInventoryToInventory(result);
        });
}
}  // namespace GetInventoryClientAPI

namespace GetInventoryServerAPI {
ResultTask<Models::InventoryDTO> GetInventoryWithServerAPI(Sdk::GetUserInventoryRequest request,
                                                           CancellationToken ct, LoggerPtr logger,
                                    ServerPtr server) {
    return BackendCallRoad::Run(
        "GetInventoryWithServerAPI", std::move(request),
        [server](Sdk::GetUserInventoryRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).GetUserInventory(r, c), c, "GetUserInventory");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults,
        [](const Sdk::GetUserInventoryResult& result) {
            return InventoryMappings::MapUserInventoryToInventory(result);
        });
}
}  // namespace GetInventoryServerAPI

namespace PurchaseProductWithInGameResourceClientAPI {
// The reward's id, its currencies and the price are all taken from purchaseProduct and not from
// the answer, so it must describe the same product that the request buys.
ResultTask<Models::PurchaseRewardDTO> PurchaseProductWithInGameResourceWithClientAPI(
    Sdk::PurchaseItemRequest request, Models::ProductModel purchaseProduct, CancellationToken ct,
    LoggerPtr logger) {
    return BackendCallRoad::Run(
        "PurchaseProductWithInGameResourceWithClientAPI", std::move(request),
        [](Sdk::PurchaseItemRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Client().PurchaseItem(r, c), c, "PurchaseItemWithClientAPI");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults, MapClientPurchaseItemToPurchaseReward,
        std::move(purchaseProduct));
}

Models::PurchaseRewardDTO MapClientPurchaseItemToPurchaseReward(
    const Sdk::PurchaseItemResult& result, const Models::ProductModel& purchasedProduct) {
    // Only the items come from the backend's answer; instances that are themselves bundles are
    // left out by the mapping. The currencies are copied from the product, so a product that
    // bundles 200 of a currency yields a reward with that 200, whatever the player's balance is.
    auto items = InventoryMappings::MapItemInstancesToInventoryItems(result.Items);
    std::vector<Models::ResourceModel> resources(purchasedProduct.BundledResources.begin(),
                                                 purchasedProduct.BundledResources.end());
    Models::RewardDTO rewards(purchasedProduct.ID,
                              Platform::Array<Models::InventoryItemModel>(std::move(items)),
                              Platform::Array<Models::ResourceModel>(std::move(resources)));
    // The cost keeps the sign that ConvertToProductModel gave it: a catalog price of 50 is
    // reported as -50, a change to the balance.
    return Models::PurchaseRewardDTO(purchasedProduct.ID, std::move(rewards), purchasedProduct.Cost);
}
}  // namespace PurchaseProductWithInGameResourceClientAPI

namespace AddResourcesServerAPI {
ResultTask<Models::RewardDTO> AddResourcesWithServerAPI(Sdk::AddUserVirtualCurrencyRequest request,
                                                        CancellationToken ct, LoggerPtr logger,
                                    ServerPtr server) {
    return BackendCallRoad::Run(
        "AddResourcesWithServerAPI", std::move(request),
        [server](Sdk::AddUserVirtualCurrencyRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).AddUserVirtualCurrency(r, c), c,
                           "AddUserVirtualCurrency");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults, MapModifyUserVirtualCurrencyToRewards);
}

// Reports the change and not the new balance: adding 50 to a balance of 120 gives a resource of
// 50, not 170. The answer names no product, so the wrapper's name serves as the reward's id. The
// recharge maximum of 0 and the default time are the values the inventory mapping uses for a
// currency without recharge data.
Models::RewardDTO MapModifyUserVirtualCurrencyToRewards(const Sdk::ModifyUserVirtualCurrencyResult& result) {
    return Models::RewardDTO("AddResourcesWithServerAPI", Platform::Array<Models::InventoryItemModel>(),
                             Platform::Array<Models::ResourceModel>{Models::ResourceModel(
                                 result.VirtualCurrency, result.BalanceChange, 0, Platform::DateTime())});
}
}  // namespace AddResourcesServerAPI

namespace ClaimRewardServerAPI {
// As with a purchase, the bundled currencies in the reward are read from grantedProduct, so it
// must match the item the request grants.
ResultTask<Models::RewardDTO> ClaimRewardWithServerAPI(Sdk::GrantItemsToUserRequest request,
                                                       Models::ProductModel grantedProduct,
                                                       CancellationToken ct, LoggerPtr logger,
                                    ServerPtr server) {
    return BackendCallRoad::Run(
        "ClaimRewardWithServerAPI", std::move(request),
        [server](Sdk::GrantItemsToUserRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).GrantItemsToUser(r, c), c, "GrantItemsToUser");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults, MapGrantedItemsToUserToReward,
        std::move(grantedProduct));
}

Models::RewardDTO MapGrantedItemsToUserToReward(const Sdk::GrantItemsToUserResult& result,
                                                const Models::ProductModel& grantedProduct) {
    // The shared mapping takes a vector of ItemInstance, so the grant results are first copied
    // into one.
    std::vector<Sdk::ItemInstance> instances(result.ItemGrantResults.begin(), result.ItemGrantResults.end());
    auto items = InventoryMappings::MapItemInstancesToInventoryItems(instances);
    std::vector<Models::ResourceModel> resources(grantedProduct.BundledResources.begin(),
                                                 grantedProduct.BundledResources.end());
    // The reward's id here is the wrapper's name and not the product's id, unlike the purchase
    // reward, so it does not tell which product was granted.
    return Models::RewardDTO("ClaimRewardWithServerAPI",
                             Platform::Array<Models::InventoryItemModel>(std::move(items)),
                             Platform::Array<Models::ResourceModel>(std::move(resources)));
}
}  // namespace ClaimRewardServerAPI

namespace DeleteItemsServerAPI {
ResultTask<Models::DeletedModelsDTO> DeleteItemsWithServerAPI(Sdk::RevokeInventoryItemsRequest request,
                                                              CancellationToken ct, LoggerPtr logger,
                                    ServerPtr server) {
    // The answer is read only for its errors, so the mapper needs the list of what was asked for
    // to work out what was revoked. The copy must come before the request is moved into Run, which
    // may leave request.Items empty.
    std::vector<Sdk::RevokeInventoryItem> revoked = request.Items;
    // The logger is copied and not moved as in the other wrappers, because it is passed twice: to
    // Run itself and, as the last argument, to the mapper. Moving it into one could leave the
    // other with a null pointer.
    return BackendCallRoad::Run(
        "DeleteItemsWithServerAPI", std::move(request),
        [server](Sdk::RevokeInventoryItemsRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).RevokeInventoryItems(r, c), c, "RevokeInventoryItems");
        },
        ct, logger, Safety::ExceptionsBecomeResults, MapRevokeInventoryItemsToItemDeletion,
        std::move(revoked), logger);
}

// Pairs every id with the same player, keeping order and duplicates; no ids give an empty list.
std::vector<Sdk::RevokeInventoryItem> MapDeletedItemIdsToRevokeInventoryItems(
    const std::vector<std::string>& itemIds, const std::string& playFabId) {
    std::vector<Sdk::RevokeInventoryItem> items;
    for (const auto& id : itemIds) {
        items.push_back(Sdk::RevokeInventoryItem{playFabId, id});
    }
    return items;
}

std::map<std::string, Sdk::RevokeItemError> CreateErrorLookup(
    const std::vector<Sdk::RevokeItemError>& errors) {
    std::map<std::string, Sdk::RevokeItemError> lookup;
    for (const auto& error : errors) {
        // An error entry without a code does not count as a failure: it stays out of the lookup,
        // and its item is later reported as deleted.
        if (!error.Error) {
            continue;
        }
        // emplace leaves an existing entry in place and returns false, which is how a second coded
        // error for the same instance is noticed. By then the backend has already answered, so the
        // throw does not undo any revocation.
        if (!lookup.emplace(error.Item.ItemInstanceId, error).second) {
            throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                              error.Item.ItemInstanceId);
        }
    }
    return lookup;
}

// Success is inferred from the absence of a coded error. If A, B and C were requested and B has
// one, the result lists A and C in request order and one line is logged for B. An error for an id
// that was not requested has no effect on the list.
Models::DeletedModelsDTO MapRevokeInventoryItemsToItemDeletion(
    const Sdk::RevokeInventoryItemsResult& result, const std::vector<Sdk::RevokeInventoryItem>& revokedItems,
    const LoggerPtr& logger) {
    const auto lookup = CreateErrorLookup(result.Errors);
    std::vector<Shared::DeletedModel> deleted;
    for (const auto& item : revokedItems) {
        auto found = lookup.find(item.ItemInstanceId);
        if (found != lookup.end()) {
            // Error can be dereferenced because CreateErrorLookup admits only entries that have a
            // code. The logger must not be null when such an entry exists.
            const std::string entry = "{Code: " + std::to_string(static_cast<int>(*found->second.Error)) +
                                      ", Message: " + found->second.ErrorMessage + "}";
            logger->Log(Shared::LoggingLevel::Error,
                        "Error " + entry + " while revoking item with id \"" + item.ItemInstanceId + "\"",
                        "FilterErrorRevokeInventoryItems");
            continue;
        }
        // The model type goes with the id, since a deleted-model entry is not tied to inventory
        // items by its own type.
        deleted.emplace_back(Shared::ModelTypeOf<Models::InventoryItemModel>(), item.ItemInstanceId);
    }
    Models::DeletedModelsDTO dto;
    dto.DeletedModels = Platform::Array<Shared::DeletedModel>(std::move(deleted));
    return dto;
}
}  // namespace DeleteItemsServerAPI

}  // namespace Korvel::Services
