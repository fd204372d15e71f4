/*
 * Runs a purchase from the request, through the store's callbacks and the backend's validation, to
 * the answer for the waiting caller. PurchaseProductWithRealMoney creates a completion source and
 * starts the store; ProcessPurchase or OnPurchaseFailed picks up from there on a later callback. A
 * valid purchase is stored in the database, then confirmed to the store, then reported to the
 * caller, and that order must hold. The completion source and the cancellation token are shared
 * state linking the request to callbacks that know nothing of it.
 */
#include "backend/engine_iap_service.h"

#include "backend/backend_call_road.h"
#include "backend/google_purchase.h"
#include "backend/inventory_mappings.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"

namespace Korvel::Services::Engine {

namespace Purchasing = Platform::Sdk::Purchasing;
namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

namespace {

// The message is meant for developers; the result type is GenericError whatever the cause.
EngineIAPService::PurchaseResult GenericFailure(Platform::String developerMessage) {
    return EngineIAPService::PurchaseResult::Failure(std::move(developerMessage), "", Shared::ResultType::GenericError);
}

}  // namespace

EngineIAPService::EngineIAPService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig), false) {}

Platform::Task<bool> EngineIAPService::SynchronizeWithServers(std::vector<Models::ProductModel> products) {
    if (IsInitialized()) {
        Log::LogWarning(Logger(), "EngineIAPService is already initialized", "SynchronizeWithServers");
        co_return true;
    }
    // Keeps the service alive while this coroutine is suspended, since the store itself gets just
    // a weak reference.
    auto self = shared_from_this();
    // Has to finish before the purchasing module is initialized below.
    co_await Purchasing::ServicesCore::InitializeAsync(Purchasing::InitializationOptions().SetEnvironmentName("production"));
    auto builder = Purchasing::ConfigurationBuilder::Instance(Purchasing::StandardPurchasingModule::Instance());
    for (const auto& product : products) {
        // A consumable can be bought again once its earlier purchase has been confirmed.
        builder.AddProduct(product.ID.Value(), Purchasing::ProductType::Consumable);
    }
    Purchasing::Initialize(std::weak_ptr<IStoreListener>(self), builder);
    // Polled, so a store that never answers leaves no waiter holding this service.
    co_return co_await WithCancel(InitializedSource.GetTask(), Platform::CancellationToken::None(),
                                  Platform::String("SynchronizeWithServers"));
}

// The controller is set before the source completes, so whoever wakes from SynchronizeWithServers
// can already use it.
void EngineIAPService::OnInitialized(std::shared_ptr<Purchasing::IStoreController> controller,
                                     std::shared_ptr<Purchasing::IExtensionProvider> extensions) {
    (void)extensions;
    EngineStoreController = std::move(controller);
    InitializedSource.TrySetResult(true);
}

// Completing with false ends the wait in SynchronizeWithServers, which returns that value to its
// caller.
void EngineIAPService::OnInitializeFailed(Purchasing::InitializationFailureReason reason) {
    Log::LogError(Logger(), std::string("OnInitializeFailed InitializationFailureReason:") + Purchasing::ToString(reason),
                  "OnInitializeFailed");
    InitializedSource.TrySetResult(false);
}

// The variant for stores that also supply a message; the outcome is the same as above.
void EngineIAPService::OnInitializeFailed(Purchasing::InitializationFailureReason reason, const std::string& message) {
    Log::LogError(Logger(),
                  "OnInitializeFailed message:\"" + message +
                      "\", InitializationFailureReason:" + Purchasing::ToString(reason),
                  "OnInitializeFailed");
    InitializedSource.TrySetResult(false);
}

Platform::Task<EngineIAPService::PurchaseResult> EngineIAPService::PurchaseProductWithRealMoney(
    Platform::String productId, Platform::CancellationToken ct) {
    // Tests the controller, which OnInitialized sets, so a start that failed throws here as well.
    if (!EngineStoreController) {
        throw Platform::InvalidOperationException("IAP Service is not initialized.");
    }
    // A second request would take the first one's outcome away and leave it waiting for ever.
    if (PurchaseCompleted && !PurchaseCompleted->GetTask().IsCompleted()) {
        co_return GenericFailure("A purchase is already under way");
    }
    auto self = shared_from_this();
    // Must come before InitiatePurchase: a store that answers during that call would otherwise
    // find no source for this request to complete.
    PurchaseCompleted.emplace();
    // The store's callback has no token parameter, so ProcessPurchase picks the token up from this
    // field.
    PurchaseCancellationToken = ct;
    Platform::Task<PurchaseResult> outcome = PurchaseCompleted->GetTask();
    EngineStoreController->InitiatePurchase(productId.Value());
    co_return co_await WithCancel(outcome, ct, Platform::String("PurchaseProductWithRealMoney"));
}

// Called by the store for new purchases and for ones it delivers again, when there may be no
// request waiting. It answers Pending on every path; the confirmation comes later from
// ValidatePurchase.
Purchasing::PurchaseProcessingResult EngineIAPService::ProcessPurchase(const Purchasing::PurchaseEventArgs& purchaseEvent) {
    // Whatever cannot be validated now stays Pending: answering Complete would consume a payment
    // that grants nothing. The store delivers it again at the next start.
    if (!IsInitialized()) {
        // The purchase stays with the store, but a waiting caller still gets its answer now.
        FailWaitingRequest("");
        return Purchasing::PurchaseProcessingResult::Pending;
    }
    const Purchasing::ProductPtr product = purchaseEvent.purchasedProduct;
    if (!product) {
        Log::LogWarning(Logger(), "Attempted to process purchase with unknown product.", "ProcessPurchase");
        FailWaitingRequest("");
        return Purchasing::PurchaseProcessingResult::Pending;
    }
    if (!product->hasReceipt()) {
        Log::LogWarning(Logger(), "Purchase returned without a receipt, canceling purchase.", "ProcessPurchase");
        FailWaitingRequest("");
        return Purchasing::PurchaseProcessingResult::Pending;
    }
    // Validation runs on after this method returns, and nobody awaits its task. Its outcome
    // reaches the store through ConfirmPendingPurchase and the caller through the completion
    // source.
    const Platform::CancellationToken token = PurchaseCancellationToken;
    (void)WithCancel(ValidatePurchase(product, token), token);
    return Purchasing::PurchaseProcessingResult::Pending;
}

// The product may be null, in which case the message shows an empty id between the quotes. The
// same text goes to the log and to the waiting caller.
void EngineIAPService::OnPurchaseFailed(Purchasing::ProductPtr product, Purchasing::PurchaseFailureReason reason) {
    const std::string message = "OnPurchaseFailed: FAIL. Product: '" +
                                (product ? product->definition.storeSpecificId : std::string()) +
                                "', PurchaseFailureReason: " + Purchasing::ToString(reason);
    Log::LogWarning(Logger(), message, "OnPurchaseFailed");
    FailWaitingRequest(message);
}

Platform::Task<EngineIAPService::PurchaseResult> EngineIAPService::ValidatePurchase(Purchasing::ProductPtr product,
                                                                                   Platform::CancellationToken ct) {
    // ProcessPurchase drops the task, so this reference is what keeps the service alive until
    // validation ends.
    auto self = shared_from_this();
    PurchaseResult result =
        co_await WithCancel(ValidateGooglePlayPurchase(product, ct), ct, Platform::String("ValidatePurchase"));
    if (!result.IsError()) {
        // Granted items reach the database before the store forgets the purchase.
        co_await StoreDTO(result.Model, ct, "ValidatePurchase");
        // Reached only for a validated purchase whose items are stored; after an error the
        // purchase remains pending.
        EngineStoreController->ConfirmPendingPurchase(*product);
    }
    // Runs for success and error alike, and after the store is confirmed, so a successful caller
    // finds its items already in the database.
    CompleteWaitingRequest(result);
    co_return result;
}

// Throws when the receipt cannot be parsed; ValidateGooglePlayPurchase turns that into a failed
// result.
Platform::Sdk::Backend::ValidateGooglePlayPurchaseRequest EngineIAPService::MakeValidationRequest(
    const Purchasing::Product& product) {
    const GooglePurchase receipt = GooglePurchase::FromJson(product.receipt);
    Platform::Sdk::Backend::ValidateGooglePlayPurchaseRequest request;
    request.CurrencyCode = product.metadata.isoCurrencyCode;
    // The backend takes a whole number of hundredths, so a price of 4.99 is sent as 499.
    request.PurchasePrice = product.metadata.localizedPrice.HundredthsTruncated();
    // The JSON text is passed on exactly as the receipt holds it. The signature covers that very
    // text, so parsing and writing it again could make the check fail.
    request.ReceiptJson = receipt.PayloadData.json;
    request.Signature = receipt.PayloadData.signature;
    return request;
}

Platform::Task<EngineIAPService::PurchaseResult> EngineIAPService::ValidateGooglePlayPurchase(
    Purchasing::ProductPtr product, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    // Declared outside the try block because the backend call after it still needs the request.
    Platform::Sdk::Backend::ValidateGooglePlayPurchaseRequest request;
    try {
        request = MakeValidationRequest(*product);
    } catch (const Platform::Exception& error) {
        // A receipt that cannot be read is never valid; the request must not wait on it for ever.
        Log::LogError(Logger(), error.Message(), "ValidateGooglePlayPurchase");
        co_return GenericFailure("");
    }
    auto answer = co_await WithCancel(BackendCallRoad::Client().ValidateGooglePlayPurchase(std::move(request), ct),
                                      ct, Platform::String("ValidateGooglePlayPurchase"));
    // The backend's message goes to the log; the caller gets a generic failure without it.
    if (answer.Error) {
        Log::LogError(Logger(), answer.Error->ErrorMessage, "ValidateGooglePlayPurchase");
        co_return GenericFailure("");
    }
    // Items of all fulfillments are joined into one list: two fulfillments with two items and one
    // item give three.
    std::vector<Platform::Sdk::Backend::ItemInstance> granted;
    for (const auto& fulfillment : answer.Payload.Fulfillments) {
        granted.insert(granted.end(), fulfillment.FulfilledItems.begin(), fulfillment.FulfilledItems.end());
    }
    // This is the id under which the product was registered with the builder, not the
    // store-specific id that OnPurchaseFailed logs.
    const Platform::String productId(product->definition.id);
    Models::RewardDTO rewards(productId,
                              Platform::Array<Models::InventoryItemModel>(
                                  InventoryMappings::MapItemInstancesToInventoryItems(std::move(granted))),
                              Platform::Array<Models::ResourceModel>::Empty());
    co_return PurchaseResult(Models::PurchaseRewardDTO(productId, std::move(rewards), Models::ResourceModel()));
}

void EngineIAPService::FailWaitingRequest(Platform::String developerMessage) {
    CompleteWaitingRequest(GenericFailure(std::move(developerMessage)));
}

// Does nothing when no purchase was ever requested, as with one delivered again at startup.
// TrySetResult lets the first answer stand and ignores later ones. The completed source stays in
// place, and its completed state is what allows the next request.
void EngineIAPService::CompleteWaitingRequest(const PurchaseResult& result) {
    if (PurchaseCompleted) {
        PurchaseCompleted->TrySetResult(result);
    }
}

}  // namespace Korvel::Services::Engine
