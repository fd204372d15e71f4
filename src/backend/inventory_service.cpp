/*
 * Answers the store's catalog, purchase, claim, currency, consumption, revocation and inventory
 * calls through PlayFab. The asynchronous interface methods hand a lambda to a base-class sender;
 * the lambda leads to the matching Request method, which builds the SDK request and passes it to a
 * client or server call. Purchases and claims first look the product up in the catalog, so its
 * price comes from there and not from the caller. The lambdas capture this, so the service has to
 * outlive the tasks it returns. The synchronous reads take their models from the synchronous
 * database instead.
 */
#include "backend/inventory_service.h"

#include "backend/backend_call_road.h"
#include "backend/inventory_backend_calls.h"
#include "foundation/task_extension.h"
#include "monetization/analytics_event.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/guid.h"
#include "services/backend_operation.h"
#include "services/result_task.h"
#include "services/service_extensions.h"

namespace Korvel::Services {

namespace {

namespace Sdk = Platform::Sdk::Backend;
using Models::ProductModel;
using Shared::TaskExtension::WithCancel;

// Filled in during static initialisation, so the operations are registered as a side effect of
// having this code in the program. The bool exists to run the lambda; its value carries no
// information.
[[maybe_unused]] const bool inventoryMethodsRegistered = [] {
    // The target objects are shared between rows: serverOnly covers ClaimReward, AddResources and
    // DeleteItems, while allTargets covers ConsumeItem and the two reads.
    auto serverOnly = std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha());
    auto allTargets = std::make_shared<Shared::APITarget::AllTargets>(Shared::Release::Alpha());
    auto clientOnly = std::make_shared<Shared::APITarget::ClientOnly>();
    using Shared::BackendOperation;
    // A BackendOperation row binds a member function and spells its argument names, which match
    // the method's parameters; renaming a parameter without its string makes the two disagree. A
    // MarkedOperation row gives a name and a target but no member pointer, so the row itself holds
    // nothing to invoke.
    Shared::BackendUtility::RegisterMethods<InventoryService, LegacyPlayFabClientNetworkedService>({
        BackendOperation<&InventoryService::ClaimReward>("ClaimReward", serverOnly, {"productId"}),
        Shared::MarkedOperation("PurchaseProductWithInGameResource", clientOnly),
        BackendOperation<&InventoryService::ConsumeItem>("ConsumeItem", allTargets, {"item"}),
        // Grants any amount of any currency: a developer's tool through the server interface, never a
        // cloud function a player could call.
        Shared::MarkedOperation("AddResources", serverOnly),
        BackendOperation<&InventoryService::DeleteItems>("DeleteItems", serverOnly, {"deletedItemIds"}),
        BackendOperation<&InventoryService::GetInventory>("GetInventory", allTargets),
        BackendOperation<&InventoryService::GetCatalog>("GetCatalog", allTargets),
    });
    return true;
}();

}  // namespace

InventoryService::InventoryService(std::shared_ptr<ServiceDependencies> dependencies,
                                   NetworkConfig networkConfig, CloudScript cloudScript)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig), false,
                                          std::move(cloudScript)) {}

// Differs from the constructor above in giving the base a backend database, converted to the
// interface pointer on the way.
InventoryService::InventoryService(std::shared_ptr<ServiceDependencies> dependencies,
                                   NetworkConfig networkConfig,
                                   std::shared_ptr<Services::BackendDatabase> backendDatabase,
                                   CloudScript cloudScript)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig),
                                          std::shared_ptr<IBackendDatabase>(std::move(backendDatabase)),
                                          false, std::move(cloudScript)) {}

// Store reads.

bool InventoryService::FeatureFlag() const {
    return SynchronousDatabase().GetSingleton<Models::StoreModel>("FeatureFlag").FeatureFlag();
}
Models::StoreModel InventoryService::GetStore() const {
    return SynchronousDatabase().GetSingleton<Models::StoreModel>("GetStore");
}
// The private overload with a cancellation token shares this name but goes through the catalog
// request and returns a Result, so the argument list decides which source is read.
ProductModel InventoryService::GetProduct(Platform::String productId) const {
    return SynchronousDatabase().Get<ProductModel>(productId, "GetProduct");
}

// Catalog.

ResultTask<Models::CatalogDTO> InventoryService::GetCatalog(Platform::CancellationToken ct) {
    ResultTask<Models::CatalogDTO> request = SendLocalRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestGetCatalog(token); }, ct, "GetCatalog");
    // The token goes to the sender and to WithCancel, so the wait is tied to it as well as the
    // request. The other asynchronous methods follow the same pattern.
    return WithCancel(request, ct, Platform::String("GetCatalog"));
}

ResultTask<Models::CatalogDTO> InventoryService::RequestGetCatalog(Platform::CancellationToken ct) {
    // The server handle and the backend flag are copied into the loader while this method runs,
    // and the logger arrives as a parameter, so the loader itself does not touch the service
    // object. With a backend caller the catalog is read through the server interface, otherwise
    // through the client interface.
    ResultTask<Models::CatalogDTO> cached = UseDTOCaching<Models::CatalogDTO>(
        [server = CallerServer(), backend = HasBackendCaller()](
            Platform::CancellationToken token, std::shared_ptr<Shared::IKorvelLogger> logger) {
            if (backend) {
                return GetCatalogServerAPI::GetCatalogWithServerAPI(Sdk::GetCatalogItemsRequest{}, token,
                                                                    std::move(logger), server);
            }
            return GetCatalogClientAPI::GetCatalogWithClientAPI(Sdk::GetCatalogItemsRequest{}, token,
                                                                std::move(logger));
        },
        ct, Logger(), Platform::String(""));
    return WithCancel(cached, ct, Platform::String("RequestGetCatalog"));
}

// Fetches the whole catalog and scans it in order, so with duplicate ids the first match wins. As
// a coroutine it takes productId by value, which keeps the id alive across the wait.
ResultTask<ProductModel> InventoryService::GetProduct(Platform::String productId,
                                                      Platform::CancellationToken ct) {
    const Platform::String caller("GetProduct");
    ResultTask<Models::CatalogDTO> request = SendLocalRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestGetCatalog(token); }, ct, caller);
    Result<Models::CatalogDTO> catalog = co_await WithCancel(request, ct, caller);
    Result<Models::CatalogDTO> handled;
    // A failed catalog read leaves here as a failure Result of the product type, so the scan below
    // runs on a catalog that was really delivered.
    if (ServiceExtensions::TryHandleErrorResult(catalog, Logger(), handled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<ProductModel>(handled);
    }
    // A null product list skips the scan and ends in the same exception as an id without a match.
    if (!catalog.Model.Products.IsNull()) {
        for (const auto& product : catalog.Model.Products) {
            if (product.ID == productId) {
                co_return ServiceExtensions::ToResult(product);
            }
        }
    }
    // Thrown inside a coroutine, this lands in the task and comes out at the caller's co_await.
    // The purchase and claim requests do not catch it, so for an unknown id their tasks fault as
    // well, before a purchase or grant is sent.
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

// Purchase.

ResultTask<Models::PurchaseRewardDTO> InventoryService::PurchaseProductWithInGameResource(
    Platform::String productId, Platform::CancellationToken ct) {
    const Platform::String caller("PurchaseProductWithInGameResource");
    // productId is copied into the request and not moved, because the purchase event further down
    // still reads it.
    ResultTask<Models::PurchaseRewardDTO> request = SendLocalRequestWithDTO(
        [this](Platform::String id, Platform::CancellationToken token) {
            return RequestPurchaseProductWithInGameResource(std::move(id), token);
        },
        productId, ct, caller);
    Result<Models::PurchaseRewardDTO> result = co_await WithCancel(request, ct, caller);
    // A failed purchase returns before any event is sent, so the events below describe completed
    // purchases.
    if (result.IsError()) {
        co_return result;
    }
    auto& analytics = *AnalyticsService();
    analytics.SendEvent(AnalyticsEvent::InGameCurrencyPurchase(productId));
    const auto& cost = result.Model.Cost;
    analytics.SendEvent(AnalyticsEvent::ResourceSpent(cost.ID, cost.Amount,
                                                      AnalyticsEvent::ResourceSpent::SpendTargets::Purchase));
    const auto& resources = result.Model.Rewards.RewardedResources;
    // Rewards are reported one by one after the cost. A product priced at 100 gems that yields 20
    // coins gives the purchase event, 100 gems spent and 20 coins gained. A reward marked Negative
    // is reported as spent, with its Amount passed on unchanged.
    if (!resources.IsNull()) {
        for (const auto& resource : resources) {
            if (resource.Negative) {
                analytics.SendEvent(AnalyticsEvent::ResourceSpent(
                    resource.ID, resource.Amount, AnalyticsEvent::ResourceSpent::SpendTargets::Purchase));
            } else {
                analytics.SendEvent(AnalyticsEvent::ResourceGained(
                    resource.ID, resource.Amount, AnalyticsEvent::ResourceGained::GainedSources::Purchase));
            }
        }
    }
    co_return result;
}

ResultTask<Models::PurchaseRewardDTO> InventoryService::RequestPurchaseProductWithInGameResource(
    Platform::String productId, Platform::CancellationToken ct) {
    const Platform::String caller("RequestPurchaseProductWithInGameResource");
    // The lookup has to come first: the request needs the currency and price from the catalog,
    // while the caller supplies just an id.
    ResultTask<ProductModel> lookup = GetProduct(productId, ct);
    Result<ProductModel> product = co_await WithCancel(lookup, ct, caller);
    Result<ProductModel> handled;
    if (ServiceExtensions::TryHandleErrorResult(product, Logger(), handled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<Models::PurchaseRewardDTO>(handled);
    }
    // The balance is the backend's to check: too little currency comes back as its refusal.
    Sdk::PurchaseItemRequest request;
    request.ItemId = product.Model.ID.Value();
    request.VirtualCurrency = product.Model.Cost.ID.Value();
    // PlayFab takes this as the price the buyer expects and refuses the purchase if it differs
    // from its own catalog, so an outdated cached catalog leads to an error and not to a different
    // charge.
    request.Price = product.Model.Cost.Amount;
    // One id for every attempt of this tap: a retry after a lost answer is not a second purchase.
    request.RequestId = Platform::Guid::NewGuid().ToString();
    ResultTask<Models::PurchaseRewardDTO> purchase =
        PurchaseProductWithInGameResourceClientAPI::PurchaseProductWithInGameResourceWithClientAPI(
            std::move(request), product.Model, ct, Logger());
    co_return co_await WithCancel(purchase, ct, caller);
}

// Reward claims.

ResultTask<Models::RewardDTO> InventoryService::ClaimReward(Platform::String productId,
                                                            Platform::CancellationToken ct) {
    ResultTask<Models::RewardDTO> request = SendRequestWithDTO(
        [this](Platform::String id, Platform::CancellationToken token) {
            return RequestClaimReward(std::move(id), token);
        },
        productId, ct, "ClaimReward");
    return WithCancel(request, ct, Platform::String("ClaimReward"));
}

// Looks the product up, refuses it if it has a price, then grants it through the server interface.
// A cost of 0 passes; a cost of 50 ends in an InvalidAction failure before a grant request is
// built.
ResultTask<Models::RewardDTO> InventoryService::RequestClaimReward(Platform::String productId,
                                                                   Platform::CancellationToken ct) {
    const Platform::String caller("RequestClaimReward");
    ResultTask<ProductModel> lookup = GetProduct(productId, ct);
    Result<ProductModel> product = co_await WithCancel(lookup, ct, caller);
    Result<ProductModel> handled;
    if (ServiceExtensions::TryHandleErrorResult(product, Logger(), handled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<Models::RewardDTO>(handled);
    }
    if (product.Model.Cost.Amount != 0) {
        // A product with a price is bought, never claimed for free.
        co_return Result<Models::RewardDTO>::Failure(
            "Product " + productId + " has a price and cannot be claimed", ResultKeys::InvalidAction,
            Shared::ResultType::GenericError);
    }
    Sdk::GrantItemsToUserRequest request;
    // The receiver is the calling player and not an argument, and the list below holds one id, so
    // a call asks for one grant.
    request.PlayFabId = CallerPlayFabId();
    request.ItemIds = {productId.Value()};
    ResultTask<Models::RewardDTO> granted =
        ClaimRewardServerAPI::ClaimRewardWithServerAPI(std::move(request), product.Model, ct, Logger(),
                                                       CallerServer());
    co_return co_await WithCancel(granted, ct, caller);
}

// Currency, consumption, revocation, inventory.

ResultTask<Models::RewardDTO> InventoryService::AddResources(Models::ResourceModel resourceToAdd,
                                                             Platform::CancellationToken ct) {
    ResultTask<Models::RewardDTO> request = SendRequestWithDTO(
        [this](Models::ResourceModel resource, Platform::CancellationToken token) {
            return RequestAddResources(std::move(resource), token);
        },
        std::move(resourceToAdd), ct, "AddResources");
    return WithCancel(request, ct, Platform::String("AddResources"));
}

// Not a coroutine: the refusal is wrapped in a finished task, so callers await both outcomes
// alike. The direction sits in the Negative flag and the size in Amount; a take of 30 arrives as
// Negative with Amount 30, and sending that on would add 30.
ResultTask<Models::RewardDTO> InventoryService::RequestAddResources(Models::ResourceModel resourceToAdd,
                                                                    Platform::CancellationToken ct) {
    if (resourceToAdd.Negative) {
        // Adding the magnitude of a take would pay the player instead of charging.
        return Platform::FromResult(
            Result<Models::RewardDTO>::Failure("Cannot add a negative amount of " + resourceToAdd.ID,
                                               ResultKeys::InvalidAction, Shared::ResultType::GenericError));
    }
    Sdk::AddUserVirtualCurrencyRequest request;
    request.PlayFabId = CallerPlayFabId();
    request.VirtualCurrency = resourceToAdd.ID.Value();
    request.Amount = resourceToAdd.Amount;
    return WithCancel(AddResourcesServerAPI::AddResourcesWithServerAPI(std::move(request), ct, Logger(), CallerServer()), ct,
                      Platform::String("RequestAddResources"));
}

ResultTask<Models::InventoryItemModel> InventoryService::ConsumeItem(Models::InventoryItemModel item,
                                                                     Platform::CancellationToken ct) {
    // The result is the item model and not one of the DTO types, hence the sender without DTO
    // handling.
    ResultTask<Models::InventoryItemModel> request = SendLocalRequest(
        [this](Models::InventoryItemModel consumed, Platform::CancellationToken token) {
            return RequestConsumeItem(std::move(consumed), token);
        },
        std::move(item), ct, "ConsumeItem");
    return WithCancel(request, ct, Platform::String("ConsumeItem"));
}

ResultTask<Models::InventoryItemModel> InventoryService::RequestConsumeItem(Models::InventoryItemModel item,
                                                                            Platform::CancellationToken ct) {
    Sdk::ConsumeItemRequest request;
    // The instance id is read first, because item is moved into the call below and its fields
    // cannot be relied on after that.
    request.ItemInstanceId = item.ID.Value();
    // One use per call: a stack with three uses left takes three calls to empty.
    request.ConsumeCount = 1;
    // Made before the branch, so the server and the client request both carry an id. Another call
    // to this method makes a new id and so stands for another use, not a repeat of this one.
    request.RequestId = Platform::Guid::NewGuid().ToString();
    if (IsBackend()) {
        // Only ever the calling player's own instance.
        request.PlayFabId = CallerPlayFabId();
        return WithCancel(ConsumeItemServerAPI::ConsumeItemWithServerAPI(std::move(request), std::move(item), ct,
                                                                        Logger(), CallerServer()),
                          ct, Platform::String("RequestConsumeItem"));
    }
    // PlayFabId stays unset on this path, since a PlayFab client call acts for the player who is
    // logged in.
    return WithCancel(
        ConsumeItemClientAPI::ConsumeItemWithClientAPI(std::move(request), std::move(item), ct, Logger()), ct,
        Platform::String("RequestConsumeItem"));
}

ResultTask<Models::DeletedModelsDTO> InventoryService::DeleteItems(
    Platform::Array<Platform::String> deletedItemIds, Platform::CancellationToken ct) {
    ResultTask<Models::DeletedModelsDTO> request = SendRequestWithDTO(
        [this](Platform::Array<Platform::String> ids, Platform::CancellationToken token) {
            return RequestDeleteItems(std::move(ids), token);
        },
        std::move(deletedItemIds), ct, "DeleteItems");
    return WithCancel(request, ct, Platform::String("DeleteItems"));
}

ResultTask<Models::DeletedModelsDTO> InventoryService::RequestDeleteItems(
    Platform::Array<Platform::String> deletedItemIds, Platform::CancellationToken ct) {
    std::vector<std::string> ids;
    // A null array counts as no ids, and the request is still sent. Repeated ids are kept in the
    // list as they came.
    if (!deletedItemIds.IsNull()) {
        for (const auto& id : deletedItemIds) {
            ids.push_back(id.Value());
        }
    }
    Sdk::RevokeInventoryItemsRequest request;
    // The ids are mapped together with the calling player's id, so the revocation is aimed at that
    // player's items and the caller cannot name another owner.
    request.Items = DeleteItemsServerAPI::MapDeletedItemIdsToRevokeInventoryItems(ids, CallerPlayFabId());
    return WithCancel(DeleteItemsServerAPI::DeleteItemsWithServerAPI(std::move(request), ct, Logger(), CallerServer()), ct,
                      Platform::String("RequestDeleteItems"));
}

ResultTask<Models::InventoryDTO> InventoryService::GetInventory(Platform::CancellationToken ct) {
    ResultTask<Models::InventoryDTO> request = SendLocalRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestGetInventory(token); }, ct, "GetInventory");
    return WithCancel(request, ct, Platform::String("GetInventory"));
}

ResultTask<Models::InventoryDTO> InventoryService::RequestGetInventory(Platform::CancellationToken ct) {
    // A backend holds no client interface: it reads the calling player's inventory as the server.
    if (IsBackend()) {
        Sdk::GetUserInventoryRequest request;
        request.PlayFabId = CallerPlayFabId();
        return WithCancel(GetInventoryServerAPI::GetInventoryWithServerAPI(std::move(request), ct, Logger(),
                                                                          CallerServer()),
                          ct, Platform::String("RequestGetInventory"));
    }
    // The client request is left empty: PlayFab knows the player from the login session, so no id
    // has to be filled in.
    return WithCancel(
        GetInventoryClientAPI::GetInventoryWithClientAPI(Sdk::GetUserInventoryRequest{}, ct, Logger()), ct,
        Platform::String("RequestGetInventory"));
}

// Bundled products take precedence: if both lists are filled, the resource amount is ignored. A
// bundled product with UsageCount 5 gives 5; with no bundled product, a resource with Amount 200
// gives 200.
bool InventoryExtensions::HasSingleReward(const ProductModel& product, Shared::ISynchronousDatabase& database,
                                          int32_t& stackCount) {
    // Set before the first return, so the caller's variable does not keep an old count when the
    // answer is false.
    stackCount = 0;
    if (product.IsBundle()) {
        return false;
    }
    if (!product.BundledProducts.IsNull() && !product.BundledProducts.empty()) {
        // The list holds ids, so the count takes a database read. begin() is valid because null
        // and empty were ruled out, and reading just the first entry relies on IsBundle() having
        // turned real bundles away.
        stackCount =
            database.Get<ProductModel>(*product.BundledProducts.begin(), "HasSingleReward").UsageCount;
        return true;
    }
    if (!product.BundledResources.IsNull() && !product.BundledResources.empty()) {
        stackCount = product.BundledResources.begin()->Amount;
        return true;
    }
    return false;
}

}  // namespace Korvel::Services
