/*
 * Opens the purchase popup with a product and a holding, then checks what it shows and which
 * result its caller gets back. Open returns the request while it is still pending; a confirm or
 * decline press completes it, and only then can it be awaited for a result. The product and
 * holding shown come from the popup's content, while purchases are recorded and paid for in the
 * fixture's inventory, so some tests also store the holding in the database.
 */
#include <gtest/gtest.h>

#include "default_store_test_data.h"
#include "platform/ui/material_effects.h"
#include "store_windows_fixture.h"
#include "windows/purchase_product_popup.h"

namespace {

using Korvel::Models::ProductModel;
using Korvel::Views::Engine::PurchasePopupContent;
using Korvel::Views::Engine::PurchaseProductPopup;
using Korvel::Views::Engine::PurchaseProductPopupController;
using Testing::Currency;
using Testing::Product;

class PurchaseProductPopupTest : public Testing::StoreWindowsScreen {
protected:
    std::shared_ptr<PurchaseProductPopupController> popup;

    void SetUp() override {
        Start();
        popup = std::make_shared<PurchaseProductPopupController>(dependencies);
        windows.push_back(popup);
        ASSERT_TRUE(Await(popup->Load({})));
        ProductModel booster = Product("Booster", "SC", 0, {});
        // These uses are the amount shown for a pack that bundles only this product.
        booster.UsageCount = 3;
        Await(database->Upsert(booster, {}, "Test"));
        Await(database->Upsert(Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), {}, "Test"));
    }
    // Valid only while the popup is open, because closing it removes the view.
    PurchaseProductPopup& View() const { return *popup->GetView().As<PurchaseProductPopup>(); }
    // Leaves the request unanswered and runs 30 frames so the popup can open. Awaiting it here
    // would wait for a press that comes later.
    Platform::Task<Korvel::Services::Result<Korvel::Models::PurchaseRewardDTO>> Open(
        ProductModel product, Korvel::Models::ResourceModel holding, Platform::Ref<Platform::Sprite> picture = {}) {
        auto answer = popup->ShowAndWaitForRequestResult(
            PurchasePopupContent(std::move(picture), std::move(holding), std::move(product)), {});
        RunFrames(30);
        return answer;
    }
    // Ends a request from Open so that the next case can open the popup again. Cancelling has a
    // result type of its own and does not count as an error.
    void Decline(Platform::Task<Korvel::Services::Result<Korvel::Models::PurchaseRewardDTO>>& answer) {
        Await(popup->PressDecline({}));
        RunFrames(30);
        const auto result = Await(answer);
        EXPECT_EQ(result.ResultType, Korvel::Shared::ResultType::UserCancelled);
        EXPECT_FALSE(result.IsError());
    }
};

// Confirmation needs a holding in the price's currency of at least the price.
TEST_F(PurchaseProductPopupTest, ConfirmOnlyWhenTheHoldingCoversThePrice) {
    struct Case {
        const char* currency;
        int32_t amount;
        bool confirmable;
    };
    // The price is 10 HC: exactly 10 is enough and 9 is one short, while 500 SC fails because the
    // currency differs, however large the amount.
    for (const Case& c : {Case{"HC", 10, true}, Case{"HC", 9, false}, Case{"HC", 500, true}, Case{"SC", 500, false}}) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.amount));
        auto answer = Open(Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Currency(c.currency, c.amount));
        EXPECT_EQ(View().ConfirmButtonsField[0]->Interactable(), c.confirmable);
        EXPECT_TRUE(View().DeclineButtonsField[0]->Interactable());
        // The cost reads the same whether or not the holding covers it.
        EXPECT_EQ(View().PurchaseButtonCostTextField->Text().Value(), "<sprite name=\"HC\"> 10");
        Decline(answer);
    }
    EXPECT_TRUE(inventory->Purchases.empty());
}

// Without enough of the price's currency the confirm button is drawn grey, the popup says why, and
// a tap on it buys nothing; with enough it looks live and the reason is gone.
TEST_F(PurchaseProductPopupTest, ConfirmLooksDisabledAndSaysWhyWhenThePlayerCannotAfford) {
    // The stored holding matches the one given to the popup, so both say the player is one short.
    Await(database->Upsert(Currency("HC", 9), {}, "Test"));
    auto answer = Open(Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Currency("HC", 9),
                       Await(assets->LoadSprite("ProductSpriteAtlas+CoinProduct1", {})));
    const auto& confirm = *View().ConfirmButtonsField[0];
    EXPECT_TRUE(Platform::Ui::IsDrawnGrey(*confirm.Button->TargetGraphic));
    EXPECT_FALSE(Platform::Ui::IsDrawnGrey(*View().DeclineButtonsField[0]->Button->TargetGraphic));
    // Checked in the hierarchy, so a hidden parent would fail it too.
    ASSERT_TRUE(View().ReasonTextField->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(View().ReasonTextField->Text().Value(), "You don't have enough <sprite name=\"HC\">.");
    // Goes through the pointer like a player's tap, whereas PressConfirm calls the controller
    // directly.
    driver.Tap(PointOf(confirm));
    RunFrames(30);
    EXPECT_TRUE(popup->GetView()) << "the popup stays open";
    EXPECT_TRUE(inventory->Purchases.empty());
    Shoot("purchase_popup_cannot_afford");
    Decline(answer);

    // One more HC is exactly the price. The view is fetched anew below, since the earlier button
    // reference belongs to the first popup.
    auto affordable = Open(Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Currency("HC", 10));
    EXPECT_FALSE(Platform::Ui::IsDrawnGrey(*View().ConfirmButtonsField[0]->Button->TargetGraphic));
    EXPECT_FALSE(View().ReasonTextField->GetSceneObject().ActiveInHierarchy());
    Decline(affordable);
}

// The amount: a single bundled product's uses, a single resource's amount; empty for a bundle and
// for a product that bundles nothing.
TEST_F(PurchaseProductPopupTest, AmountShowsTheSingleReward) {
    struct Case {
        const char* name;
        ProductModel product;
        const char* amount;
    };
    // The pack takes its 3 from the stored Booster's uses, the coins their 100 from the resource
    // itself. Two resources have no single amount, so the text is empty instead of a sum.
    const Case cases[] = {
        {"one product", Product("Pack", "HC", 1, {}, {Platform::String("Booster")}), "3"},
        {"one resource", Product("Coins", "HC", 1, {Currency("SC", 100)}), "100"},
        {"a bundle", Product("Bundle", "HC", 1, {Currency("SC", 100), Currency("EN", 5)}), ""},
        {"nothing", Product("Empty", "HC", 1, {}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 50 HC cover each case's price of 1, so only the rewards differ between cases.
        auto answer = Open(c.product, Currency("HC", 50));
        EXPECT_EQ(View().AmountTextField->Text().Value(), c.amount);
        Decline(answer);
    }
}

// A confirmed purchase hands back the service's result, an error unchanged, and the popup closes.
TEST_F(PurchaseProductPopupTest, ConfirmPassesTheResultOnAndCloses) {
    Await(database->Upsert(Currency("HC", 50), {}, "Test"));
    // Applies to one purchase only; the second one below goes through.
    inventory->FailNextPurchaseWith = "Generic.Errors.NotAuthenticated";
    auto failed = Open(Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Currency("HC", 50));
    Await(popup->PressConfirm({}));
    RunFrames(30);
    const auto error = Await(failed);
    EXPECT_TRUE(error.IsError());
    EXPECT_EQ(error.PlayerMessageLocalizationKey.Value(), "Generic.Errors.NotAuthenticated");
    // An error closes the popup as well, leaving it to the caller to show the message.
    EXPECT_FALSE(popup->GetView());

    auto bought = Open(Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Currency("HC", 50));
    Await(popup->PressConfirm({}));
    RunFrames(30);
    EXPECT_FALSE(Await(bought).IsError());
    // The refused attempt is recorded too, hence two entries for one successful purchase.
    EXPECT_EQ(inventory->Purchases, (std::vector<std::string>{"CoinProduct1", "CoinProduct1"}));
    // 50 - 10 = 40: only the successful purchase was paid for.
    EXPECT_EQ(inventory->Holding("HC"), 40);
}

}  // namespace
