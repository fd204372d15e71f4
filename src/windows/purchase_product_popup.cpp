/*
 * Fills the purchase popup from its content and sends the purchase when the base class asks for
 * the request. One affordability result drives both the confirm buttons and the reason text, so
 * the two always agree.
 */
#include "windows/purchase_product_popup.h"

#include <string>

#include "backend/i_inventory_service.h"
#include "backend/inventory_service.h"
#include "content/localizations_base.h"

namespace Korvel::Views::Engine {

Platform::Task<bool> PurchaseProductPopupController::PopulateContent(PurchasePopupContent content,
                                                                     Platform::CancellationToken) {
    const bool canAfford = content.Product.CanAfford(content.CurrentResourceAmount);
    // A confirm button that takes no press must not look live: it is drawn grey, and the popup
    // says why.
    const auto confirms = View->ConfirmButtons();
    // Looks are paired with buttons by index, so there must be one for each button before the
    // loop.
    confirmLooks_.resize(confirms.size());
    for (size_t i = 0; i < confirms.size(); ++i) {
        confirmLooks_[i].Apply(*confirms[i], canAfford);
    }
    auto localization = LocalizationService();
    if (ViewRef<ITextElement> reason = View->ReasonText()) {
        // Set in both cases, so a reason left from an earlier filling disappears once the holding
        // suffices.
        reason->RealSceneObject()->SetActive(!canAfford);
        if (!canAfford) {
            reason->SetLocalization(Services::Localizations::GetLocalization(
                localization, Platform::String("Store.Errors.NotEnoughResource"), {content.Product.Cost.ID}));
        }
    }
    View->HeaderText()->SetLocalization(
        Services::Localizations::GetLocalization(localization, content.Product.NameLocalizationKey));
    // A number appears just for a product with a single reward: a count of 5 gives "5", otherwise
    // the text is cleared.
    int32_t count = 0;
    View->AmountText()->SetText(Services::InventoryExtensions::HasSingleReward(content.Product, *Database(), count)
                                    ? Platform::String(std::to_string(count))
                                    : Platform::String(""));
    View->ProductImage()->SpriteRef = content.ProductSprite;
    // The arguments are positional: resource id first, then the amount.
    View->PurchaseButtonCostText()->SetLocalization(Services::Localizations::GetLocalization(
        localization, Platform::String("Generic.Buttons.Purchase"),
        {content.Product.Cost.ID, Platform::String(std::to_string(content.Product.Cost.Amount))}));
    return Platform::FromResult(true);
}

// Buys the product in the stored Content by its id; the displayed price is not part of the
// request.
Platform::Task<Services::Result<Models::PurchaseRewardDTO>> PurchaseProductPopupController::CallRequest(
    Platform::CancellationToken ct) {
    return Shared::TaskExtension::WithCancel(
        Dependencies->InventoryService->PurchaseProductWithInGameResource(Content.Product.ID, ct), ct,
        Platform::String("CallRequest"));
}

}  // namespace Korvel::Views::Engine
