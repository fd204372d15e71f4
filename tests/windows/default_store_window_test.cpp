/*
 * Plays the store window the way a player does, with drags and taps at real screen points, and
 * reads the outcome back from the views, the inventory and the log. SetUp writes seven products
 * and two balances before a test calls OpenStore, which loads and shows the controller and moves
 * the window row into view. Buy then scrolls to a tile and presses it, and the popup or message
 * that follows is looked up afresh through the controller. The balances are the shared starting
 * point of the expectations, so changing one changes which products can be paid.
 */
#include <gtest/gtest.h>

#include "default_store_test_data.h"
#include "store_windows_fixture.h"
#include "views/system_popups.h"
#include "windows/default_store_window.h"
#include "windows/purchase_product_popup.h"

namespace {

using Korvel::Shared::ResultType;
using Korvel::Views::Engine::MessagePopup;
using Korvel::Views::Engine::PurchaseProductFrame;
using Korvel::Views::Engine::PurchaseProductPopup;
using Korvel::Views::Engine::StoreWindow;
using Korvel::Views::Engine::StoreWindowController;
using Testing::Currency;
using Testing::Product;

class DefaultStoreWindowTest : public Testing::StoreWindowsScreen {
protected:
    // Empty until OpenStore fills it. View, Tile, Popup and Message dereference it without a
    // check, so a test has to open the store first.
    std::shared_ptr<StoreWindowController> store;

    void SetUp() override {
        Start();
        // Each product is an id, the currency it costs, the price and what it grants: CoinProduct1
        // costs 10 HC and gives 100 SC.
        for (const auto& product :
             {Product("TestBundle", "SC", 100, {Currency("HC", 5), Currency("EN", 10)}),
              Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Product("CoinProduct2", "HC", 45, {Currency("SC", 500)}),
              Product("CoinProduct3", "HC", 80, {Currency("SC", 1000)}), Product("GemProduct1", "RM", 199, {Currency("HC", 20)}),
              Product("GemProduct2", "RM", 499, {Currency("HC", 60)}), Product("GemProduct3", "RM", 999, {Currency("HC", 130)})}) {
            Await(database->Upsert(product, {}, "Test"));
        }
        // 20 HC lies between two prices on purpose of the tests below: it covers CoinProduct1 at
        // 10 but not CoinProduct2 at 45.
        SetHolding("HC", 20);
        SetHolding("SC", 250);
    }
    void SetHolding(const char* id, int32_t amount) { Await(database->Upsert(Currency(id, amount), {}, "Test")); }
    // Returns void because gtest's ASSERT macros can only be used in a function that returns
    // nothing.
    void OpenStore() {
        store = std::make_shared<StoreWindowController>(dependencies, uiRoot->ScreenParent(), -1080.0f);
        ASSERT_TRUE(Load(store));
        // The default menu slides its window row so that the store is on screen.
        ASSERT_TRUE(Await(store->Show(lifetime.Token())));
        // The cast to a reference throws when the first child is no RectTransform, so a changed
        // hierarchy fails here and not as a tap that misses.
        auto& rect = dynamic_cast<Platform::RectTransform&>(uiRoot->GetSceneObject().GetTransform().GetChild(0)->GetSceneObject().GetTransform());
        rect.SetAnchoredPosition({store->WindowsParentTargetX(), 0});
        RunFrames(2);
    }
    StoreWindow& View() const { return *store->GetView().As<StoreWindow>(); }
    // Throws for an unknown id, so callers can use the reference without a null check.
    PurchaseProductFrame& Tile(const std::string& id) const {
        for (const auto& frame : store->GetAllPurchasableProductFrames()) {
            if (frame->Id() == id) {
                return *frame;
            }
        }
        throw Platform::InvalidOperationException("no tile " + id);
    }
    // Null means that no popup is open. The raw pointer keeps nothing alive, so the tests ask
    // again after each tap.
    PurchaseProductPopup* Popup() const {
        auto view = store->PurchasePopupController()->GetView();
        return view ? view.As<PurchaseProductPopup>().Get() : nullptr;
    }
    MessagePopup* Message() const {
        auto view = store->MessagePopup()->GetView();
        return view ? view.As<MessagePopup>().Get() : nullptr;
    }
    // Drags the list until the tile's buy button is on screen.
    void Reveal(const PurchaseProductFrame& tile) {
        // At most six drags, so a list that cannot scroll further still ends the loop. A button
        // already at y 300 or above is left where it is. If the list follows the finger, one drag
        // lifts it by 600: from -900 to -300, then to 300, where the loop stops.
        for (int i = 0; i < 6 && PointOf(*tile.PurchaseButtonField).y < 300; ++i) {
            driver.Drag({540, 500}, {540, 1100}, 6);
            RunFrames(2);
        }
    }
    // The forty frames give the press time to take effect, so a test can check the result on its
    // next line.
    void Tap(const Platform::Component& component) {
        driver.Tap(PointOf(component));
        RunFrames(40);
    }
    // Only presses the tile. For a product priced in HC this opens the popup, and nothing is paid
    // until its confirm button is tapped.
    void Buy(const std::string& id) {
        Reveal(Tile(id));
        Tap(*Tile(id).PurchaseButtonField);
    }
};

// The tiles are wired daily deals, coins, gems, each with its name, price, amount (hidden for a
// bundle) and picture; a store whose flag is off never loads.
TEST_F(DefaultStoreWindowTest, TilesAreWiredInSectionOrderWithTheirProducts) {
    OpenStore();
    std::vector<std::string> ids;
    for (const auto& button : store->GetAllPurchasableProductButtons()) {
        ids.push_back(button->Id().Value());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"TestBundle", "CoinProduct1", "CoinProduct2", "CoinProduct3", "GemProduct1",
                                             "GemProduct2", "GemProduct3"}));
    EXPECT_EQ(Tile("CoinProduct2").ProductTextField->Text().Value(), "Bag of Coins");
    // The price text is a sprite tag named after the currency id, followed by the price.
    EXPECT_EQ(Tile("CoinProduct2").CostTextField->Text().Value(), "<sprite name=\"HC\"> 45");
    EXPECT_EQ(Tile("CoinProduct2").AmountTextField->Text().Value(), "500");
    EXPECT_TRUE(Tile("CoinProduct2").ProductImageField->SpriteRef);
    // TestBundle grants two currencies, 5 HC and 10 EN, so no single amount would describe it.
    EXPECT_FALSE(Tile("TestBundle").AmountTextField->GetSceneObject().ActiveSelf());
    EXPECT_THROW(store->GetProductButton(Platform::String("NoSuchProduct")), Platform::InvalidOperationException);

    // Cleared only once the first store is open. A second controller is needed because the flag
    // shows its effect in Load, which then returns false and leaves no view.
    inventory->Flag = false;
    auto off = std::make_shared<StoreWindowController>(dependencies, uiRoot->ScreenParent(), -1080.0f);
    EXPECT_FALSE(Load(off));
    EXPECT_FALSE(off->GetView());
}

// A product bought for gems through the popup pays from the gems and shows nothing more.
TEST_F(DefaultStoreWindowTest, ProductIsBoughtForGemsThroughThePopup) {
    OpenStore();
    Buy("CoinProduct1");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->HeaderTextField->Text().Value(), "Handful of Coins");
    EXPECT_EQ(Popup()->AmountTextField->Text().Value(), "100");
    EXPECT_TRUE(Popup()->ConfirmButtonsField[0]->Interactable());
    Shoot("purchase_popup");
    Tap(*Popup()->ConfirmButtonsField[0]);
    EXPECT_EQ(inventory->Purchases, std::vector<std::string>{"CoinProduct1"});
    // 20 - 10 = 10 HC are left, and 250 + 100 = 350 SC are held.
    EXPECT_EQ(inventory->Holding("HC"), 10);
    EXPECT_EQ(inventory->Holding("SC"), 350);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Message(), nullptr);
}

// Without enough gems the popup only lets the player decline, and nothing is bought.
TEST_F(DefaultStoreWindowTest, ProductWithoutEnoughGemsCanOnlyBeDeclined) {
    OpenStore();
    Buy("CoinProduct2");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_FALSE(Popup()->ConfirmButtonsField[0]->Interactable());
    // The disabled button is tapped all the same, to show that the press is ignored and the popup
    // stays open.
    Tap(*Popup()->ConfirmButtonsField[0]);
    EXPECT_NE(Popup(), nullptr);
    Tap(*Popup()->DeclineButtonsField[0]);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(inventory->Purchases.empty());
    EXPECT_EQ(inventory->Holding("HC"), 20);
    EXPECT_EQ(Message(), nullptr) << "a decline is no error";
}

// A failed purchase changes nothing and is explained: too little currency with its reason, every
// other failure as a connection failure.
TEST_F(DefaultStoreWindowTest, FailedPurchaseIsExplainedAndChangesNothing) {
    OpenStore();
    const std::string connection = Text("Generic.Errors.ConnectionFailed");
    struct Case {
        const char* key;
        std::string message;
    };
    for (const Case& c : {Case{"Store.Errors.NotEnoughResource", "Purchase failed: You don't have enough <sprite name=\"HC\">."},
                          Case{"Generic.Errors.NotAuthenticated", "Purchase failed: " + connection},
                          Case{"Generic.Errors.ConnectionFailed", "Purchase failed: " + connection},
                          Case{"Generic.Errors.Exception", "Purchase failed: " + connection}}) {
        SCOPED_TRACE(c.key);
        // The balance of 20 HC covers the price of 10, so the failure can come only from this
        // setting.
        inventory->FailNextPurchaseWith = c.key;
        Buy("CoinProduct1");
        ASSERT_NE(Popup(), nullptr);
        Tap(*Popup()->ConfirmButtonsField[0]);
        EXPECT_EQ(Popup(), nullptr);
        ASSERT_NE(Message(), nullptr);
        EXPECT_EQ(Message()->MessageTextField->Text().Value(), c.message);
        // The balances are back at their start after each case, so the order of the cases does not
        // matter.
        EXPECT_EQ(inventory->Holding("HC"), 20);
        EXPECT_EQ(inventory->Holding("SC"), 250);
        // The message has to go before the next case, which taps a tile in the store again.
        Tap(*Message()->ConfirmButtonsField[0]);
        EXPECT_EQ(Message(), nullptr);
    }
}

// A real-money product only logs; it never reaches the purchase popup.
TEST_F(DefaultStoreWindowTest, RealMoneyProductOnlyLogs) {
    OpenStore();
    Buy("GemProduct2");
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(inventory->Purchases.empty());
    EXPECT_TRUE(Logged("IAP not implemented yet: GemProduct2"));
}

// "FreeStoreReward" is a product constant, so it needs a watched advert; another id is claimed at once.
TEST_F(DefaultStoreWindowTest, FreeRewardBehindAnAdvertAndOneClaimedAtOnce) {
    OpenStore();
    auto& reward = *View().FreeRewardSectionFrameField->FreeProductRewardFrameField[0];
    // The same scroll as in Reveal, which takes a product tile and so cannot be given a reward
    // frame.
    for (int i = 0; i < 6 && PointOf(*reward.ClaimButtonField).y < 300; ++i) {
        driver.Drag({540, 500}, {540, 1100}, 6);
        RunFrames(2);
    }
    // The advert fails first: nothing may be claimed, and the same button has to work again once
    // an advert succeeds.
    adverts->Script = {ResultType::GenericError};
    Tap(*reward.ClaimButtonField);
    EXPECT_TRUE(inventory->Claims.empty());
    EXPECT_TRUE(Logged("Unable to claim ad reward"));
    adverts->Script = {ResultType::Succeeded};
    Tap(*reward.ClaimButtonField);
    EXPECT_EQ(inventory->Claims, std::vector<std::string>{"FreeStoreReward"});
    EXPECT_EQ(adverts->Placements.back(), "FreeStoreReward");

    // Counted before the claim, so that an unchanged count afterwards proves no advert was shown
    // for WelcomeGift.
    const size_t advertsShown = adverts->Placements.size();
    EXPECT_TRUE(Await(store->OnFreeRewardPressed(Platform::String("WelcomeGift"), {})));
    EXPECT_EQ(inventory->Claims.back(), "WelcomeGift");
    EXPECT_EQ(adverts->Placements.size(), advertsShown);
    EXPECT_TRUE(Logged("Claimed free reward WelcomeGift"));
}

TEST_F(DefaultStoreWindowTest, Screenshot) {
    OpenStore();
    Shoot("default_store");
}

}  // namespace
