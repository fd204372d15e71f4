/*
 * Carries out a purchase against the database's currency records in one call: note the id, answer
 * a scripted failure if one is set, check the funds, pay, then hand out the bundle.
 */
#include "support/store_window_doubles.h"

namespace Testing {

Platform::Task<StoreInventory::PurchaseResult> StoreInventory::PurchaseProductWithInGameResource(
    Platform::String productId, Platform::CancellationToken) {
    // Noted before any check, so failed attempts are listed too.
    Purchases.push_back(productId.Value());
    if (FailNextPurchaseWith) {
        // Copied before the reset, which destroys the stored key. The reset makes the failure
        // count for one purchase only.
        const std::string key = *FailNextPurchaseWith;
        FailNextPurchaseWith.reset();
        return Platform::FromResult(PurchaseResult(Korvel::Shared::ResultType::GenericError, "scripted", key));
    }
    const auto product = GetProduct(productId);
    auto cost = Database->GetOrDefault<Korvel::Models::ResourceModel>(product.Cost.ID, "StoreInventory");
    // An exact balance is enough: holding 30 pays a cost of 30 and leaves 0.
    if (cost.Amount < product.Cost.Amount) {
        return Platform::FromResult(PurchaseResult(Korvel::Shared::ResultType::GenericError, "Insufficient funds",
                                                   "Store.Errors.NotEnoughResource"));
    }
    // A balance that came from the default may not carry the id, so it is set before the write.
    cost.ID = product.Cost.ID;
    cost.Amount -= product.Cost.Amount;
    (void)Database->Upsert(cost, {}, "StoreInventory");
    // Runs after the payment is stored, so a bundle in the paying currency adds to the reduced
    // balance: 100 held, cost 30, bundle 10 gives 80.
    for (const auto& bundled : product.BundledResources) {
        auto held = Database->GetOrDefault<Korvel::Models::ResourceModel>(bundled.ID, "StoreInventory");
        held.ID = bundled.ID;
        held.Amount += bundled.Amount;
        (void)Database->Upsert(held, {}, "StoreInventory");
    }
    return Platform::FromResult(PurchaseResult(Korvel::Models::PurchaseRewardDTO{}));
}

}  // namespace Testing
