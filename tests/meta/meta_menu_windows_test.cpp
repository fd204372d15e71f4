/*
 * Plays the meta menu with simulated taps and checks effects that cross from one window to
 * another: a garage repair moves the menu's header and footer and uses up a board item, and an
 * item put on the board lights badges elsewhere. Start builds the services, the saved board and
 * the menu, so boardItems has to be set before it. Taps and animations need frames to run, so
 * RunFrames or RunFor comes between an action and its checks. The tests finish by comparing the
 * logged error lines with an empty list, so a logged error fails them even when the screen ends up
 * right.
 */
#include "meta/meta_screen_fixture.h"
#include "windows/garage_window.h"

namespace {

using Korvel::Views::MetaWindowIds::CarCollection;
using Korvel::Views::MetaWindowIds::Garage;
using Korvel::Views::MetaWindowIds::QmStore;
using Korvel::Views::MetaWindowIds::QmMetaMerge;
using Korvel::Views::Engine::ParticleType;

// The item FirstQuest asks for, as a configuration id made of the chain, a plus sign and the item.
// With it on the board the quest can be completed.
constexpr const char* Tool4 = "MechanicsToolMergeChain+MechanicsToolMergeItem4";
constexpr const char* FirstQuest = "TutorialMergeQuest1";

// Unwraps the interface to the engine's own rectangle, so that two rects can be compared by
// identity. Gives null for a missing rect or one without an engine transform. The bare pointer
// does not keep the object alive.
const Platform::RectTransform* EngineRect(const std::shared_ptr<Korvel::Services::Engine::IRectTransform>& rect) {
    Platform::Ref<Platform::RectTransform> engine;
    return rect && rect->TryGetEngineTransform(engine) ? engine.Get() : nullptr;
}

// The meta menu with the game's own windows in its row, played through its footer.
class MetaMenuWindowsTest : public Testing::MetaScreen {
protected:
    // Null when the row holds some other kind of controller under the garage's place, which the
    // first test asserts against.
    std::shared_ptr<Korvel::Views::Engine::GarageWindowController> GarageWindow() const {
        return std::dynamic_pointer_cast<Korvel::Views::Engine::GarageWindowController>(menu->GarageWindowController());
    }
    // Takes the last child under the popups parent as the open popup: with two children that is
    // index 1. An empty reference means that none is open.
    Platform::Ref<Platform::SceneObject> Popup() const {
        Platform::Ref<Platform::Transform> popups;
        if (!uiRoot->PopupsParent()->TryGetEngineTransform(popups) || popups->ChildCount() == 0) {
            return {};
        }
        return popups->GetChild(popups->ChildCount() - 1)->SceneObjectRef();
    }
    // Looks the button up by path, so "CompleteButton" is searched as "Panel/CompleteButton". A
    // failed ASSERT here leaves only this helper, and the calling test carries on.
    void TapPopupButton(const std::string& name) {
        const auto popup = Popup();
        ASSERT_TRUE(popup) << "no popup is open";
        driver.Tap(Testing::InputDriver::CenterOf(*popup->GetTransform().Find("Panel/" + name)->SceneObjectRef()));
        RunFrames(30);
    }
    float HeaderY() const { return menu->GetMenuView()->HeaderFrame()->RectTransform()->AnchoredPosition().y; }
    float FooterY() const { return menu->GetMenuView()->QmFooterFrame()->RectTransform()->AnchoredPosition().y; }
};

TEST_F(MetaMenuWindowsTest, TheGarageOpensFromTheFooterAndItsRepairUsesTheMenusHeaderAndFooter) {
    boardItems = std::vector<std::string>{Tool4};
    Start();
    const auto garage = GarageWindow();
    ASSERT_NE(garage, nullptr) << "the row holds the real garage";
    EXPECT_FALSE(garage->GarageWorldController()->GarageCamera->Enabled()) << "hidden until its button is tapped";

    TapFooter(Garage);
    RunFrames(60);
    ASSERT_EQ(Active(), Garage);
    EXPECT_TRUE(garage->IsShown());
    EXPECT_TRUE(garage->GarageWorldController()->GarageCamera->Enabled());
    EXPECT_FALSE(menu->QmMetaMergeWindowController()->IsShown());
    Shoot("meta_menu_garage");

    // Resting positions, read before the repair. The later checks use exact equality, so the
    // header and footer have to come back to precisely these values.
    const float headerY = HeaderY();
    const float footerY = FooterY();
    driver.Tap(Testing::InputDriver::CenterOf(*garage->GetQuestPopupButton(Platform::String(FirstQuest))));
    RunFrames(20);
    ASSERT_TRUE(Popup()) << "the quest's popup is open";
    TapPopupButton("CompleteButton");
    // Half a second in, the frames must be away from rest; a further three seconds must be enough
    // for them to return.
    RunFor(Platform::TimeSpan::FromMilliseconds(500));
    EXPECT_NE(HeaderY(), headerY) << "the menu's header slid away for the repair";
    EXPECT_NE(FooterY(), footerY) << "and so did its footer";
    RunFor(Platform::TimeSpan::FromMilliseconds(3000));
    EXPECT_EQ(HeaderY(), headerY);
    EXPECT_EQ(FooterY(), footerY);

    // The rewards fly to the menu's own experience bar and board button.
    const Platform::RectTransform* xpBar = EngineRect(Header()->ProfileBarFrame()->XPBar());
    const Platform::RectTransform* boardButton = EngineRect(Footer()->GetFooterButton(QmMetaMerge)->RectTransform());
    int experience = 0;
    int items = 0;
    // The fixture has recorded every particle request since Start. The targets are checked inside
    // the loop, which would pass on an empty list, so the counters below prove that exactly one
    // flight of each kind took place. Other particle types are let through uncounted.
    for (const auto& flight : flights) {
        if (flight.ParticleType == ParticleType::FlyingResourceExperience) {
            ++experience;
            EXPECT_EQ(EngineRect(flight.Target), xpBar);
        } else if (flight.ParticleType == ParticleType::FlyingMergeItem) {
            ++items;
            EXPECT_EQ(EngineRect(flight.Target), boardButton);
        }
    }
    EXPECT_EQ(experience, 1);
    EXPECT_EQ(items, 1);
    EXPECT_FALSE(Await(quests->GetActiveMergeQuests(lifetime.Token())).empty());
    // Completing the quest has to move the active list on to a different one.
    EXPECT_NE(Await(quests->GetActiveMergeQuests(lifetime.Token()))[0].Id(), Platform::String(FirstQuest));

    TapFooter(QmMetaMerge);
    RunFrames(60);
    EXPECT_EQ(Active(), QmMetaMerge);
    EXPECT_FALSE(garage->IsShown());
    EXPECT_FALSE(garage->GarageWorldController()->GarageCamera->Enabled());
    EXPECT_FALSE(menu->QmMetaMergeWindowController()->HasMergeItemFrameFromConfigurationId(Platform::String(Tool4)))
        << "the quest took the item off the board";
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

TEST_F(MetaMenuWindowsTest, TheStoreAndTheAlbumOpenFromTheFooter) {
    Start();
    struct Case {
        const char* id;
        const char* screenshot;
    };
    // Both windows are visited within one started menu, with a return to the merge board after
    // each, so opening and closing are checked for both.
    for (const Case c : {Case{QmStore, "meta_menu_store"}, Case{CarCollection, "meta_menu_car_collection"}}) {
        TapFooter(c.id);
        RunFrames(60);
        ASSERT_EQ(Active(), c.id);
        const auto window = menu->WindowController(Platform::String(c.id));
        EXPECT_TRUE(window->IsShown()) << c.id;
        // The row slides rather than the window: a window whose left edge lies at 1080 needs the
        // row's target at -1080 to fill the screen.
        EXPECT_EQ(WindowRect(c.id)->OffsetMin().x, -window->WindowsParentTargetX()) << c.id;
        Shoot(c.screenshot);
        TapFooter(QmMetaMerge);
        RunFrames(60);
        EXPECT_FALSE(window->IsShown()) << c.id;
    }
    // The store redraws once a second only while it is shown.
    const auto store = std::dynamic_pointer_cast<Korvel::Views::Engine::QmStoreWindowController>(
        menu->WindowController(Platform::String(QmStore)));
    ASSERT_NE(store, nullptr);
    // The loop above has opened and left the store, so zero means that its timer loop ended, not
    // that it never had a chance to start.
    EXPECT_EQ(store->RunningTimerLoops(), 0);
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

TEST_F(MetaMenuWindowsTest, AQuestItemPutOnTheBoardBadgesTheGarageAtOnce) {
    struct Case {
        const char* name;
        bool fromHolder;
    };
    for (const Case c : {Case{"a tap on the holder", true}, Case{"the developer tools' spawn", false}}) {
        // A lower item of the same chain, so the board is not empty but the quest still can't be
        // completed.
        boardItems = std::vector<std::string>{"MechanicsToolMergeChain+MechanicsToolMergeItem1"};
        Start();
        // Both badges are fetched before the item arrives and the same objects are checked
        // afterwards, so they have to change in place, without the garage being opened.
        const auto badge = Footer()->GetFooterButton(Garage)->NotificationImage();
        const auto questBadge =
            GarageWindow()->GetView()->GarageMergeQuestButtonFrames()->Get(Platform::String(FirstQuest))->NotifierImage();
        ASSERT_FALSE(badge->IsShowing()) << c.name << ": the board lacks the quest's item";
        if (c.fromHolder) {
            // The item first waits in the holder, where it must not light the badge; the tap below
            // is what puts it on the board.
            Await(menu->QmMetaMergeWindowController()->MergeBoardController()->AddMergeItemsToHolder({Tool4}, {}));
            RunFrames(10);
            EXPECT_FALSE(badge->IsShowing()) << c.name << ": an item in the holder counts for no quest";
            const auto holderItem = menu->QmMetaMergeWindowController()->GetFirstHolderItemSceneObject();
            ASSERT_TRUE(holderItem) << c.name;
            driver.Tap(Testing::InputDriver::CenterOf(*holderItem));
        } else {
            // Goes through the merge service instead of the window, so the window has to show the
            // new item by itself.
            Await(merge->AddMergeItems(Platform::String("MetaMergeBoard"), {Platform::String(Tool4)}, {}));
        }
        RunFrames(60);
        ASSERT_TRUE(menu->QmMetaMergeWindowController()->HasMergeItemFrameFromConfigurationId(Platform::String(Tool4)))
            << c.name;
        EXPECT_TRUE(badge->IsShowing()) << c.name << ": the footer's garage button";
        EXPECT_TRUE(questBadge->IsShowing()) << c.name << ": the quest's own button in the garage";
        EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{}) << c.name;
        // Ends the pass so that the next Start gets a fresh cancellation source and writes the
        // one-item board again. If an ASSERT leaves the test earlier, the fixture's destructor
        // calls Stop instead.
        Stop();
    }
}

}  // namespace
