#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "monetization/i_iap_service.h"
#include "platform/sdk/backend/backend_api.h"
#include "platform/sdk/purchasing/purchasing.h"
#include "services/legacy_play_fab_client_networked_service.h"

namespace Korvel::Services::Engine {

// Real-money purchases through the platform store, each validated by the game backend before the
// store is told to confirm it. A purchase is answered Pending to the store until the backend has
// granted it, so a validation that fails or never ends leaves it in the store to be delivered
// again, never paid for and lost. One purchase request at a time.
class EngineIAPService final : public LegacyPlayFabClientNetworkedService,
                               public IIAPService,
                               public Platform::Sdk::Purchasing::IStoreListener,
                               public std::enable_shared_from_this<EngineIAPService> {
public:
    using PurchaseResult = Result<Models::PurchaseRewardDTO>;

    EngineIAPService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig);

    // Starts the store with the products as consumables; true once it reported itself ready.
    // Later calls answer true without touching the store.
    Platform::Task<bool> SynchronizeWithServers(std::vector<Models::ProductModel> products);
    bool IsInitialized() const { return InitializedSource.GetTask().IsCompleted(); }

    // Throws InvalidOperationException ("IAP Service is not initialized.") before the store is up.
    // Succeeded carries the granted items, already in the database.
    Platform::Task<PurchaseResult> PurchaseProductWithRealMoney(Platform::String productId,
                                                                Platform::CancellationToken ct) override;

    void OnInitialized(std::shared_ptr<Platform::Sdk::Purchasing::IStoreController> controller,
                       std::shared_ptr<Platform::Sdk::Purchasing::IExtensionProvider> extensions) override;
    void OnInitializeFailed(Platform::Sdk::Purchasing::InitializationFailureReason reason) override;
    void OnInitializeFailed(Platform::Sdk::Purchasing::InitializationFailureReason reason,
                            const std::string& message) override;
    Platform::Sdk::Purchasing::PurchaseProcessingResult ProcessPurchase(
        const Platform::Sdk::Purchasing::PurchaseEventArgs& purchaseEvent) override;
    void OnPurchaseFailed(Platform::Sdk::Purchasing::ProductPtr product,
                          Platform::Sdk::Purchasing::PurchaseFailureReason reason) override;

    // The backend's check of one purchase; Succeeded with the granted items, else GenericError.
    Platform::Task<PurchaseResult> ValidatePurchase(Platform::Sdk::Purchasing::ProductPtr product,
                                                    Platform::CancellationToken ct);
    Platform::Task<PurchaseResult> ValidateGooglePlayPurchase(Platform::Sdk::Purchasing::ProductPtr product,
                                                              Platform::CancellationToken ct);

    // The request the backend receives for a purchased product: the price in hundredths exactly.
    static Platform::Sdk::Backend::ValidateGooglePlayPurchaseRequest MakeValidationRequest(
        const Platform::Sdk::Purchasing::Product& product);

    Platform::TaskCompletionSource<bool> InitializedSource;
    Platform::CancellationToken PurchaseCancellationToken;
    std::optional<Platform::TaskCompletionSource<PurchaseResult>> PurchaseCompleted;
    std::shared_ptr<Platform::Sdk::Purchasing::IStoreController> EngineStoreController;

private:
    void FailWaitingRequest(Platform::String developerMessage);
    void CompleteWaitingRequest(const PurchaseResult& result);
};

}  // namespace Korvel::Services::Engine
