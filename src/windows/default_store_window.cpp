/*
 * Runs the store window: fills the purchasable tiles from the product database and turns button
 * presses into purchases or reward claims. During instantiation each tile's id is copied onto its
 * button, so a press hands its handler the id to act on. Products priced in game resources go
 * through the purchase popup, with a message popup on error; real-money products only log a
 * warning; free rewards are claimed through the inventory service, some after a rewarded advert.
 * Coroutines that wait first lock a shared pointer to the controller, so it outlives the wait.
 */
#include "windows/default_store_window.h"

#include <array>
#include <string>

#include "backend/i_inventory_service.h"
#include "backend/inventory_service.h"
#include "content/i_asset_service.h"
#include "content/localizations_base.h"
#include "monetization/i_ad_service.h"
#include "views/system_popups.h"
#include "windows/purchase_product_popup.h"

namespace Korvel::Views::Engine {

namespace {
using Services::KorvelLoggerExtensions::LogError;
using Services::KorvelLoggerExtensions::LogMessageYellow;
using Services::KorvelLoggerExtensions::LogWarning;
using Shared::TaskExtension::WithCancel;

// Ids that OnFreeRewardPressed puts behind a rewarded advert; a free tile whose id is not listed
// is claimed straight away. The size must match the list: a larger number would leave null
// pointers at the end, which the comparison loop would then read.
constexpr std::array<const char*, 8> ProductIdConstants = {
    Models::ProductModel::TestBundle,   Models::ProductModel::CoinProduct1, Models::ProductModel::CoinProduct2,
    Models::ProductModel::CoinProduct3, Models::ProductModel::GemProduct1,  Models::ProductModel::GemProduct2,
    Models::ProductModel::GemProduct3,  Models::ProductModel::FreeStoreReward};
}  // namespace

StoreWindowController::StoreWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                             std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset)
    : MetaWindowController(std::move(dependencies), MetaWindowIds::Store, std::move(viewParent), posOffset) {}

// Read from the inventory service's store data on every call and not cached here, so the answer
// follows that data.
bool StoreWindowController::GetFeatureFlag() const { return Dependencies->InventoryService->GetStore().featureFlag; }

// PurchasePopupController and MessagePopup look these two up later and do not create them, so a
// popup dropped from this list is no longer supplied to its getter.
ViewControllerList StoreWindowController::CreateSubViewControllers() {
    return {std::make_shared<PurchaseProductPopupController>(Dependencies),
            std::make_shared<MessagePopupController>(Dependencies)};
}

std::shared_ptr<PurchaseProductPopupController> StoreWindowController::PurchasePopupController() const {
    return GetLoadedViewController<PurchaseProductPopupController>(Platform::String("IPurchaseProductPopup"));
}

std::shared_ptr<MessagePopupController> StoreWindowController::MessagePopup() const {
    return GetLoadedViewController<MessagePopupController>(Platform::String("IMessagePopup"));
}

// Tile setup, the button list and the lookup by product id all start from this list, so a new
// section of purchasable tiles has to be added here to be filled, wired and found.
std::vector<Platform::Ref<PurchaseProductFrame>> StoreWindowController::GetAllPurchasableProductFrames() {
    std::vector<Platform::Ref<PurchaseProductFrame>> frames;
    for (const auto& section : {View->DailyDealsSectionFrame(), View->CoinsSectionFrame(), View->GemsSectionFrame()}) {
        for (const auto& frame : section->PurchaseProductFrames()) {
            frames.push_back(frame);
        }
    }
    return frames;
}

std::vector<ViewRef<IButtonElement>> StoreWindowController::GetAllPurchasableProductButtons() {
    std::vector<ViewRef<IButtonElement>> buttons;
    for (const auto& frame : GetAllPurchasableProductFrames()) {
        buttons.push_back(frame->PurchaseButton());
    }
    return buttons;
}

// Compares the button's id, not the tile's, so it relies on InitializePurchasableProducts having
// copied the id across. If two tiles carry the same id, the first in section order wins.
ViewRef<IButtonElement> StoreWindowController::GetProductButton(const Platform::String& productId) {
    for (const auto& button : GetAllPurchasableProductButtons()) {
        if (button->Id() == productId) {
            return button;
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

std::vector<Platform::Ref<FreeProductRewardFrame>> StoreWindowController::GetAllFreeProductRewardFrames() {
    return View->FreeRewardsSectionFrame()->FreeProductRewardFrames();
}

// The base step runs first, then the purchasable tiles, then the free ones. Free tiles get their
// listeners only after every purchasable tile has been set up, sprite loading included.
Platform::Task<bool> StoreWindowController::OnInstantiate(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await MetaWindowController::OnInstantiate(ct);
    co_await InitializePurchasableProducts(ct);
    InitializeFreeProducts();
    co_return true;
}

// Puts the list back to the same scroll position on each show, so earlier scrolling does not carry
// over. A view without a scroll rect is accepted.
Platform::Task<bool> StoreWindowController::OnShow(Platform::CancellationToken) {
    if (auto scroll = View->ScrollRect()) {
        scroll->SetVerticalNormalizedPosition(1);
    }
    return Platform::FromResult(true);
}

// Handles tiles one after another, waiting for each sprite before moving on. If a load throws, the
// tile being set up gets no listener and the later tiles stay untouched.
Platform::Task<bool> StoreWindowController::InitializePurchasableProducts(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    auto localization = LocalizationService();
    for (const Platform::Ref<PurchaseProductFrame>& frame : GetAllPurchasableProductFrames()) {
        const Platform::String id = frame->Id();
        // The listener below receives the button's id as its product id, so this copy is what
        // links a press to the catalog entry.
        frame->PurchaseButton()->SetId(id);
        const auto product = Database()->Get<Models::ProductModel>(id, "InitializePurchasableProducts");
        frame->ProductText()->SetLocalization(Services::Localizations::GetLocalization(localization, product.NameLocalizationKey));
        // HasSingleReward reports the amount through count, which is read only when it returns
        // true.
        int32_t count = 0;
        if (Services::InventoryExtensions::HasSingleReward(product, *Database(), count)) {
            frame->AmountText()->SetText(Platform::String(std::to_string(count)));
        } else {
            // Without a single reward there is no one number to show, so the whole text object is
            // switched off and not left with template text.
            frame->AmountText()->RealSceneObject()->SetActive(false);
        }
        // The localized text takes the currency id and the amount as arguments, in that order; a
        // cost of 50 is passed as the text "50".
        frame->CostText()->SetLocalization(Services::Localizations::GetLocalization(
            localization, Platform::String("Generic.Buttons.Purchase"),
            {product.Cost.ID, Platform::String(std::to_string(product.Cost.Amount))}));
        frame->ProductImage()->SpriteRef = co_await WithCancel(AssetService()->LoadSprite(product.GetSpriteId(), ct), ct,
                                                               Platform::String("InitializePurchasableProducts"));
        // Worked out once during setup and captured by value, so the choice between the two
        // handlers stays fixed for this listener.
        const bool realMoney = product.Cost.ID == Models::ResourceModel::RealMoney;
        frame->PurchaseButton()->AddListener(ElementListener(
            [weak = weak_from_this(), this, frame, realMoney](Platform::String buttonId, Platform::CancellationToken token) {
                // The lambda holds a raw this, so the weak pointer has to be tested before any
                // member is called. A press that arrives after the controller is gone returns
                // false.
                if (weak.expired()) {
                    return Platform::FromResult(false);
                }
                return realMoney ? OnIAPProductButtonPressed(frame, buttonId, token)
                                 : OnInGameResourceProductButtonPressed(frame, buttonId, token);
            }));
    }
    co_return true;
}

// Only the id and the listener are set here, with no database lookup. The id reaches
// OnFreeRewardPressed as rewardId.
void StoreWindowController::InitializeFreeProducts() {
    for (const auto& frame : GetAllFreeProductRewardFrames()) {
        frame->ClaimButton()->SetId(frame->Id());
        frame->ClaimButton()->AddListener(ElementListener::Bind(this, &StoreWindowController::OnFreeRewardPressed));
    }
}

// Looks the product up again by id, then the resource it costs, and passes both to the popup with
// the sprite already loaded on the tile. Returns true after a failed purchase as well, once the
// player has closed the message.
Platform::Task<bool> StoreWindowController::OnInGameResourceProductButtonPressed(Platform::Ref<PurchaseProductFrame> frame,
                                                                                Platform::String productId,
                                                                                Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    constexpr const char* Caller = "OnInGameResourceProductButtonPressed";
    const auto product = Database()->Get<Models::ProductModel>(productId, Caller);
    const auto holding = Database()->Get<Models::ResourceModel>(product.Cost.ID, Caller);
    PurchasePopupContent content(frame->ProductImage()->SpriteRef, holding, product);
    const Services::Result<Models::PurchaseRewardDTO> result =
        co_await PurchasePopupController()->ShowAndWaitForRequestResult(content, ct);
    if (!result.IsError()) {
        co_return true;
    }
    auto localization = LocalizationService();
    Platform::String reason;
    // Only this error names the missing currency, so it is formatted with the cost id. Every other
    // error, whatever its key, is shown as a connection failure.
    if (result.PlayerMessageLocalizationKey == "Store.Errors.NotEnoughResource") {
        const auto priced = Database()->Get<Models::ProductModel>(productId, Caller);
        reason = Services::Localizations::GetLocalization(localization, result.PlayerMessageLocalizationKey, {priced.Cost.ID})
                     ->GetLocalizedText();
    } else {
        reason = localization->GetLocalizedTextOrDefault(Platform::String("Generic.Errors.ConnectionFailed"));
    }
    // The reason is already resolved to plain text and becomes the argument of the surrounding
    // error message, so two localized texts are nested.
    const Platform::String message =
        Services::Localizations::GetLocalization(localization, Platform::String("Store.Errors.PurchaseError"), {reason})
            ->GetLocalizedText();
    co_await WithCancel(MessagePopup()->ShowAndWaitForConfirmation(MessagePopupContent(message), ct), ct,
                        Platform::String(Caller));
    co_return true;
}

// Nothing is awaited here, so no shared pointer is locked and a finished task is returned.
Platform::Task<bool> StoreWindowController::OnIAPProductButtonPressed(Platform::Ref<PurchaseProductFrame>,
                                                                     Platform::String productId,
                                                                     Platform::CancellationToken) {
    LogWarning(Logger(), "IAP not implemented yet: " + productId, "OnIAPProductButtonPressed");
    return Platform::FromResult(true);
}

// Returns false only when a required advert fails or is not completed, and in that case nothing is
// claimed.
Platform::Task<bool> StoreWindowController::OnFreeRewardPressed(Platform::String rewardId, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    bool advertGated = false;
    for (const char* constant : ProductIdConstants) {
        advertGated = advertGated || rewardId == constant;
    }
    if (advertGated) {
        const auto advert = co_await WithCancel(Dependencies->AdService->ShowRewardedVideoAd(rewardId, ct), ct,
                                                Platform::String("OnFreeRewardPressed"));
        // Both checks are needed: the request can succeed while its model still says the advert
        // was not successful. IsError comes first, so the model is read only for a result without
        // an error.
        if (advert.IsError() || !advert.Model.WasSuccessful) {
            LogError(Logger(), "Unable to claim ad reward", "OnFreeRewardPressed");
            co_return false;
        }
        LogMessageYellow(Logger(), "Claimed ad reward " + rewardId, "OnFreeRewardPressed");
    } else {
        LogMessageYellow(Logger(), "Claimed free reward " + rewardId, "OnFreeRewardPressed");
    }
    // Both paths meet here with the same id; the advert decides only whether the claim is reached.
    co_await WithCancel(Dependencies->InventoryService->ClaimReward(rewardId, ct), ct,
                        Platform::String("OnFreeRewardPressed"));
    co_return true;
}

}  // namespace Korvel::Views::Engine
