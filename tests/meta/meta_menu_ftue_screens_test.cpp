#include "meta/ftue_screens.h"
#include "meta/meta_screen_fixture.h"

namespace {

using Korvel::Views::MetaWindowIds::CarCollection;
using Korvel::Views::MetaWindowIds::Garage;
using Korvel::Views::MetaWindowIds::Mission;
using Korvel::Views::MetaWindowIds::QmMetaMerge;
using Korvel::Views::MetaWindowIds::QmStore;

class MetaMenuFtueScreensTest : public Testing::MetaScreen {};

// What the tutorial reaches of the meta menu is the menu's own: its blocker and intro from the
// template, the footer's buttons, the window on screen and the items of the new board.
TEST_F(MetaMenuFtueScreensTest, TheTutorialSeesTheMenusOwnScreens) {
    Start(0);
    const auto screens = menu->FtueScreens();
    ASSERT_EQ(screens, menu->FtueScreens()) << "one for the menu's life";

    const auto blocker = screens->InputBlocker();
    ASSERT_EQ(blocker, menu->InputBlockerFrameController());
    EXPECT_EQ(blocker->GetView()->RealSceneObject()->Parent(), menu->GetMenuView()->RealSceneObject().Get());
    EXPECT_FALSE(blocker->IsEnabled()) << "the blocker waits for a step";
    const auto intro = screens->IntroFrame();
    ASSERT_TRUE(intro);
    EXPECT_FALSE(intro->RealSceneObject()->ActiveSelf()) << "the intro waits for the tutorial";

    std::vector<std::string> ids;
    for (const auto& button : screens->FooterButtons()) {
        ids.push_back(button.Id.Value());
        EXPECT_TRUE(button.SceneObject) << button.Id.Value();
    }
    EXPECT_EQ(ids, (std::vector<std::string>{QmStore, CarCollection, QmMetaMerge, Garage, Mission}));
    EXPECT_EQ(screens->ActiveWindowId(), QmMetaMerge);
    TapFooter(Garage);
    RunFrames(60);
    EXPECT_EQ(screens->ActiveWindowId(), Garage);
    TapFooter(QmMetaMerge);
    RunFrames(60);

    // The new board: two free level-1 toolboxes; one merged away reads as gone, its record kept.
    const auto pair = screens->GetNonCobWebbedMergeItemFrames("ToolBoxMergeChain+ToolBoxMergeItem1");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(screens->HasMergeItemFrameFromConfigurationId("ToolBoxMergeChain+ToolBoxMergeItem1"));
    const auto at = screens->GetMergeItemFrame(pair[0]->Model().BoardPosition);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->RealSceneObject(), pair[0]->RealSceneObject());
    EXPECT_EQ(screens->GetMergeItemParent().Get(), pair[0]->RealSceneObject()->Parent());
    const Platform::String id = pair[1]->Id();
    Platform::Destroy(pair[1]->RealSceneObject());
    RunFrames(1);
    EXPECT_FALSE(pair[1]->RealSceneObject());
    EXPECT_EQ(pair[1]->Id(), id);

    // A tutorial that outlives the menu gets errors, which end it, not freed screens.
    Stop();
    EXPECT_THROW(screens->ActiveWindowId(), Platform::InvalidOperationException);
    EXPECT_THROW(screens->InputBlocker(), Platform::InvalidOperationException);
}

}  // namespace
