/*
 * Checks the merge window's item queries against a new player's board, since boardItems is left
 * unset. The pair and spawner queries return a bool and fill Frame references, so both the answer
 * and the references are checked. Start has to come first, because Window() reads the menu it
 * creates.
 */
#include "meta/meta_screen_fixture.h"

namespace {

using Frame = Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame>;

class MetaMergeWindowTest : public Testing::MetaScreen {
protected:
    std::shared_ptr<Korvel::Views::Engine::QmMetaMergeWindowController> Window() const {
        return menu->QmMetaMergeWindowController();
    }
    // A frame without the image counts as not boxed in; the image must exist and its object must
    // be active.
    static bool Boxed(const Frame& frame) {
        const auto boxed = frame->BoxedInImage();
        return boxed && boxed->GetSceneObject().ActiveSelf();
    }
};

TEST_F(MetaMergeWindowTest, MergePairsTakeAFreeItemFirstAndNeverABoxedInPartner) {
    Start();
    struct Case {
        const char* chain;
        bool found;
    };
    // A full chain id, a part of one and an unknown id, which must give false and leave both
    // references empty.
    for (const Case c : {Case{"ToolBoxMergeChain", true}, Case{"ToolBox", true}, Case{"NoSuchChain", false}}) {
        Frame first;
        Frame second;
        EXPECT_EQ(Window()->GetMergePairOfChainType(c.chain, first, second), c.found) << c.chain;
        if (!c.found) {
            EXPECT_FALSE(first) << c.chain;
            EXPECT_FALSE(second) << c.chain;
            continue;
        }
        ASSERT_TRUE(first && second) << c.chain;
        EXPECT_FALSE(first->Model().IsCobWebbed) << "the first of a pair is always free";
        EXPECT_NE(first->Id(), second->Id());
        EXPECT_EQ(first->Model().Configuration, second->Model().Configuration);
        // A cob-webbed partner is allowed as long as it isn't boxed in. For a free partner the
        // first half is already false, so its box is not looked at.
        EXPECT_FALSE(second->Model().IsCobWebbed && Boxed(second)) << "a boxed-in partner is left out";
    }
    // A chain id matches every configuration id that contains it.
    EXPECT_EQ(Window()->GetMergeItemFramesByChainId("ToolBox").size(),
              Window()->GetMergeItemFramesByChainId("ToolBoxMergeChain").size());
    EXPECT_FALSE(Window()->GetMergeItemFramesByChainId("ToolBox").empty());
    for (const auto& frame : Window()->GetCobWebbedMergeItemFramesByChainId("")) {
        EXPECT_TRUE(frame->Model().IsCobWebbed);
        EXPECT_FALSE(Boxed(frame));
    }
    for (const auto& frame : Window()->GetNonCobWebbedMergeItemFramesByChainId("")) {
        EXPECT_FALSE(frame->Model().IsCobWebbed);
    }
}

TEST_F(MetaMergeWindowTest, TheSpawnerIsAFreeCreatorAndTheHolderQueryNamesAnEmptyHolder) {
    Start();
    // The expected answer is worked out from the board itself, so the test holds whether or not
    // the board has a free creator. The ASSERT on a webbed creator makes sure there is one for the
    // query to skip.
    bool freeCreator = false;
    bool webbedCreator = false;
    for (const auto& frame : Window()->MergeBoardController()->GetAllMergeItems()) {
        freeCreator = freeCreator || (frame->Model().IsCreator && !frame->Model().IsCobWebbed);
        webbedCreator = webbedCreator || (frame->Model().IsCreator && frame->Model().IsCobWebbed);
    }
    ASSERT_TRUE(webbedCreator) << "the new player's board holds a cob-webbed creator";
    Frame spawner;
    EXPECT_EQ(Window()->GetSpawnerItem(spawner), freeCreator) << "cob-webbed creators are skipped";
    if (freeCreator) {
        EXPECT_TRUE(spawner->Model().IsCreator);
        EXPECT_FALSE(spawner->Model().IsCobWebbed);
    } else {
        EXPECT_FALSE(spawner);
    }
    EXPECT_EQ(Window()->GetMergeItemCount(), static_cast<int>(Window()->MergeBoardController()->GetAllMergeItems().size()));
    EXPECT_TRUE(Window()->GetMergeItemParent());

    // With the holder empty the query returns nothing and logs an error, which is why this test
    // expects an error line. Once an item is added, the same call finds it.
    EXPECT_FALSE(Window()->GetFirstHolderItemSceneObject());
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).back(),
              "[GetFirstHolderItemSceneObject]: Tried to get non-existant holder item, should never happen");
    Await(Window()->MergeBoardController()->AddMergeItemsToHolder({"ToolBoxMergeChain+ToolBoxMergeItem1"}, {}));
    EXPECT_TRUE(Window()->GetFirstHolderItemSceneObject());
}

}  // namespace
