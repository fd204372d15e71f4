#include <gtest/gtest.h>

#include "default_meta_menu_fixture.h"
#include "merge/merge_board_controller.h"
#include "meta/default_menus.h"
#include "meta/settings_popup_controller.h"
#include "windows/default_store_window.h"

namespace {

using Korvel::Shared::ResultType;
using Korvel::Views::Engine::FreeProductRewardFrame;
using Korvel::Views::Engine::MetaFooterController;
using Korvel::Views::Engine::MetaGameMenuController;
using Korvel::Views::Engine::MetaMergeWindowController;
using Korvel::Views::Engine::NavigationButtonFrame;
using Korvel::Views::Engine::StoreWindow;

constexpr const char* StoreId = "IStoreWindow";
constexpr const char* TrophyRoadId = "ITrophyRoadWindow";
constexpr const char* MergeId = "IMetaMergeWindow";
constexpr const char* DeckBuilderId = "IDeckBuilderWindow";

class DefaultMetaMenuTest : public Testing::FrameworkScreen {
protected:
    std::shared_ptr<MetaGameMenuController> menu;

    void SetUp() override {
        Start();
        menu = std::make_shared<MetaGameMenuController>(dependencies, uiRoot->ScreenParent());
        controllers.push_back(menu);
        ASSERT_TRUE(Await(menu->Load(lifetime.Token())));
        ASSERT_TRUE(Await(menu->Show(lifetime.Token())));
        RunFrames(2);
    }

    std::shared_ptr<MetaFooterController> Footer() const { return menu->FooterController(); }
    std::string Active() const { return Footer()->ActiveWindowController()->Id().Value(); }
    float RowX() const { return menu->GetView()->WindowParent()->LocalPosition().x; }
    NavigationButtonFrame& Button(const std::string& id) const {
        return *Footer()->GetFooterButton(Platform::String(id)).As<NavigationButtonFrame>();
    }
    float IconScale(const std::string& id) const { return Button(id).IconRect()->LocalScale().x; }
    float ButtonWidth(const std::string& id) const { return Button(id).LayoutElementField->PreferredWidth; }
    void TapFooter(const std::string& id) {
        driver.Tap(Testing::InputDriver::CenterOf(Button(id).GetSceneObject()));
    }
    // Taps and lets the slide finish.
    void NavigateTo(const std::string& id) {
        TapFooter(id);
        RunFrames(60);
        ASSERT_EQ(Active(), id);
    }
    // Where the window's centre is drawn while the row rests at x 0.
    float WindowCentreX(const std::string& id) const {
        const auto window = Footer()->MetaWindows().at(id);
        Platform::Ref<Platform::SceneObject> object;
        if (auto merge = std::dynamic_pointer_cast<MetaMergeWindowController>(window)) {
            object = merge->GetView()->RealSceneObject();
        } else if (auto store = std::dynamic_pointer_cast<Korvel::Views::Engine::StoreWindowController>(window)) {
            object = store->GetView()->RealSceneObject();
        } else if (auto road = std::dynamic_pointer_cast<Korvel::Views::Engine::TrophyRoadWindowController>(window)) {
            object = road->GetView()->RealSceneObject();
        } else if (auto deck = std::dynamic_pointer_cast<Korvel::Views::Engine::DeckBuilderWindowController>(window)) {
            object = deck->GetView()->RealSceneObject();
        }
        return Testing::InputDriver::CenterOf(*object).x - RowX();
    }
    // Each button either rests (icon 1, width 240) or stands selected (icon 1.3, width 360).
    void ExpectSelected(const std::string& selected) const {
        for (const char* id : {StoreId, TrophyRoadId, MergeId, DeckBuilderId}) {
            SCOPED_TRACE(id);
            const bool on = selected == id;
            EXPECT_FLOAT_EQ(IconScale(id), on ? 1.3f : 1.0f);
            EXPECT_FLOAT_EQ(ButtonWidth(id), on ? 360.0f : 240.0f);
        }
    }
};

// The menu opens on the trophy road with the store on its left, the board on its right and the
// deck builder beyond it, the trophy road's button selected and the header showing both currencies.
TEST_F(DefaultMetaMenuTest, OpensOnTheTrophyRoadWithTheWindowsSideBySide) {
    EXPECT_EQ(Active(), TrophyRoadId);
    EXPECT_FLOAT_EQ(RowX(), 0);
    const std::pair<const char*, float> centres[] = {{TrophyRoadId, 540}, {StoreId, -540}, {MergeId, 1620}, {DeckBuilderId, 2700}};
    for (const auto& [id, x] : centres) {
        EXPECT_NEAR(WindowCentreX(id), x, 0.5f) << id;
        EXPECT_FLOAT_EQ(Footer()->MetaWindows().at(id)->WindowsParentTargetX(), 540 - x) << id;
    }
    ExpectSelected(TrophyRoadId);
    EXPECT_TRUE(menu->TrophyRoadController()->IsShown());
    EXPECT_FALSE(menu->StoreController()->IsShown());
    auto header = menu->HeaderController()->GetView();
    EXPECT_EQ(header->ResourceBars().at(0)->TextElement()->Text().Value(), "250");
    EXPECT_EQ(header->ResourceBars().at(1)->TextElement()->Text().Value(), "20");
    EXPECT_TRUE(menu->HeaderController()->IsVisible());
    EXPECT_TRUE(Footer()->IsVisible());
    Shoot("default_meta_menu");
}

// A tap on the store's button slides the row to the store while both buttons' icons and widths
// animate, hides the trophy road, shows the store and reports one view change; then the player
// claims the free reward behind an advert.
TEST_F(DefaultMetaMenuTest, PlayerSlidesToTheStoreAndClaimsTheFreeReward) {
    TapFooter(StoreId);
    RunFrames(4);
    // All five animations are under way at once.
    EXPECT_GT(RowX(), 0);
    EXPECT_LT(RowX(), 1080);
    EXPECT_GT(IconScale(StoreId), 1.0f);
    EXPECT_LT(IconScale(StoreId), 1.3f);
    EXPECT_GT(IconScale(TrophyRoadId), 1.0f);
    EXPECT_LT(IconScale(TrophyRoadId), 1.3f);
    EXPECT_GT(ButtonWidth(StoreId), 240.0f);
    EXPECT_LT(ButtonWidth(TrophyRoadId), 360.0f);
    RunFrames(60);
    EXPECT_EQ(Active(), StoreId);
    EXPECT_FLOAT_EQ(RowX(), 1080);
    ExpectSelected(StoreId);
    EXPECT_FALSE(menu->TrophyRoadController()->IsShown());
    EXPECT_TRUE(menu->StoreController()->IsShown());
    ASSERT_EQ(EventCount("ViewChanged"), 1);
    Shoot("default_meta_menu_store");

    auto& reward = *menu->StoreController()->GetView().As<StoreWindow>()->FreeRewardSectionFrameField->FreeProductRewardFrameField[0];
    for (int i = 0; i < 6 && Testing::InputDriver::CenterOf(reward.ClaimButtonField->GetSceneObject()).y < 300; ++i) {
        driver.Drag({540, 700}, {540, 1300}, 6);
        RunFrames(2);
    }
    adverts->Script = {ResultType::Succeeded};
    driver.Tap(Testing::InputDriver::CenterOf(reward.ClaimButtonField->GetSceneObject()));
    RunFrames(40);
    EXPECT_EQ(inventory->Claims, std::vector<std::string>{"FreeStoreReward"});
}

// The navigation listener's answers: nothing for an empty id or one without a window, the active
// window's own button answers true without a slide or an event.
TEST_F(DefaultMetaMenuTest, NavigationAnswersForTheActiveAndUnknownWindows) {
    struct Case {
        const char* id;
        bool answer;
    };
    for (const Case& c : {Case{"", false}, Case{"INoSuchWindow", false}, Case{TrophyRoadId, true}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Await(Footer()->OnNavigateButtonPressed(Platform::String(c.id), lifetime.Token())), c.answer);
        RunFrames(30);
        EXPECT_EQ(Active(), TrophyRoadId);
        EXPECT_FLOAT_EQ(RowX(), 0);
        ExpectSelected(TrophyRoadId);
        EXPECT_EQ(EventCount("ViewChanged"), 0);
    }
    TapFooter(TrophyRoadId);
    RunFrames(30);
    EXPECT_EQ(EventCount("ViewChanged"), 0) << "the player's tap on the active button does nothing";
}

// A reset puts the trophy road back in view with its button alone selected and the row at x 0,
// from another window and from the trophy road itself (which stays shown).
TEST_F(DefaultMetaMenuTest, ResetReturnsToTheTrophyRoad) {
    for (const char* from : {MergeId, TrophyRoadId}) {
        SCOPED_TRACE(from);
        if (from != std::string(TrophyRoadId)) {
            NavigateTo(from);
        }
        ASSERT_TRUE(Await(menu->Reset(lifetime.Token())));
        RunFrames(2);
        EXPECT_EQ(Active(), TrophyRoadId);
        EXPECT_FLOAT_EQ(RowX(), 0);
        EXPECT_TRUE(menu->TrophyRoadController()->IsShown());
        EXPECT_FALSE(menu->MergeWindowController()->IsShown());
        ExpectSelected(TrophyRoadId);
    }
}

// A second tap while the row still slides ends on the second window, never between; a double tap
// is one navigation.
TEST_F(DefaultMetaMenuTest, TapsDuringASlideEndOnTheLastWindow) {
    TapFooter(StoreId);
    TapFooter(StoreId);
    RunFrames(60);
    EXPECT_EQ(EventCount("ViewChanged"), 1);

    TapFooter(MergeId);
    RunFrames(3);
    TapFooter(DeckBuilderId);
    RunFrames(60);
    EXPECT_EQ(Active(), DeckBuilderId);
    EXPECT_FLOAT_EQ(RowX(), -2160);
    ExpectSelected(DeckBuilderId);
    EXPECT_TRUE(menu->DeckBuilderController()->IsShown());
    EXPECT_FALSE(menu->MergeWindowController()->IsShown());
    EXPECT_FALSE(menu->StoreController()->IsShown());
}

// A store record update runs the button set-up again: the store's button follows the flag, and a
// button that stays enabled still runs its listener once per tap.
TEST_F(DefaultMetaMenuTest, StoreFlagUpdateSetsUpTheButtonsAgain) {
    inventory->Flag = false;
    SetStoreFlag(false);
    RunFrames(2);
    EXPECT_FALSE(Button(StoreId).NavigateButton()->Interactable());
    EXPECT_TRUE(Button(MergeId).NavigateButton()->Interactable());
    TapFooter(StoreId);
    RunFrames(30);
    EXPECT_EQ(Active(), TrophyRoadId);

    inventory->Flag = true;
    SetStoreFlag(true);
    RunFrames(2);
    EXPECT_TRUE(Button(StoreId).NavigateButton()->Interactable());
    NavigateTo(MergeId);
    EXPECT_EQ(EventCount("ViewChanged"), 1);
}

// The header shows each currency and follows its record; a record without a bar only warns; either
// purchase-more button opens the store, the settings button the settings popup.
TEST_F(DefaultMetaMenuTest, HeaderFollowsTheCurrenciesAndOpensTheStoreAndSettings) {
    auto header = menu->HeaderController()->GetView();
    SetHolding("HC", 7);
    SetHolding("EN", 3);
    RunFrames(1);
    EXPECT_EQ(header->ResourceBars().at(1)->TextElement()->Text().Value(), "7");
    EXPECT_TRUE(Await(menu->HeaderController()->UpdateResourceBar(Currency("EN", 3), {})) == false);
    EXPECT_TRUE(Logged("ResourceBar with ID: EN not found in MainMenu Header."));

    for (int bar : {0, 1}) {
        SCOPED_TRACE(bar);
        driver.Tap(Testing::InputDriver::CenterOf(header->ResourceBars().at(bar)->PurchaseMoreButton()->RealSceneObject().operator*()));
        RunFrames(60);
        EXPECT_EQ(Active(), StoreId);
        ASSERT_TRUE(Await(menu->Reset(lifetime.Token())));
    }
    driver.Tap(Testing::InputDriver::CenterOf(header->SettingsButton()->RealSceneObject().operator*()));
    RunFrames(30);
    EXPECT_TRUE(menu->HeaderController()->SettingsPopup()->IsShown());
}

// The trophy road's play button asks for the core game menu.
TEST_F(DefaultMetaMenuTest, PlayAsksForTheCoreGame) {
    Platform::Task<const std::type_info*> request = menu->WaitForMenuChangeRequest({});
    auto road = menu->TrophyRoadController()->GetView();
    driver.Tap(Testing::InputDriver::CenterOf(*road.As<Korvel::Views::Engine::TrophyRoadWindow>()->PlayRankedButtonField->RealSceneObject()));
    RunFrames(2);
    ASSERT_TRUE(request.IsCompleted());
    EXPECT_EQ(*request.Result(), typeid(Korvel::Views::Engine::CoreGameMenuController));
}

}  // namespace
