/*
 * Exercises the state GameView holds behind static calls: the published view cancellation token
 * and the active UI root. The token tests call ResetViewState first, because that state outlives a
 * single test. They read the token through CreateViewLinkedSource, which ties a caller's own
 * source to it, while the root test publishes fake roots and then frees the active one.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "support/fake_ui_root.h"
#include "view_fixture.h"
#include "views/game_view.h"
#include "views/i_ui_root.h"

namespace {

using namespace Korvel::Views::Engine;

TEST(GameViewState, BeforeAnyGameViewTheTokenIsEmptyAndThereIsNoRoot) {
    GameView::ResetViewState();
    EXPECT_FALSE(GameView::ViewCancellationToken().CanBeCanceled());
    EXPECT_TRUE(GameView::ActiveUIRoot().IsNull());
    Platform::CancellationTokenSource own;
    Platform::CancellationTokenSource linked = CreateViewLinkedSource(own);
    own.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested()) << "without a view token the source still follows its own";
}

TEST(GameViewState, TheLatestPublishedTokenWins) {
    GameView::ResetViewState();
    Platform::CancellationTokenSource first;
    Platform::CancellationTokenSource second;
    GameView::PublishViewCancellationToken(first.Token());
    GameView::PublishViewCancellationToken(second.Token());
    EXPECT_EQ(GameView::ViewCancellationToken(), second.Token());
    Platform::CancellationTokenSource own;
    Platform::CancellationTokenSource linked = CreateViewLinkedSource(own);
    // The linked source was made after the second publish, so it follows `second` and `own`;
    // cancelling the replaced token must not reach it.
    first.Cancel();
    EXPECT_FALSE(linked.IsCancellationRequested());
    second.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    GameView::ResetViewState();
}

}  // namespace

namespace {

class ActiveUIRootTest : public Testing::ViewFixture {};

TEST_F(ActiveUIRootTest, TheLatestRootIsActiveAndReadsAsNoneOnceFreed) {
    Platform::Ref<Testing::FakeUIRoot> first = Testing::FakeUIRoot::Create("First");
    Platform::Ref<Testing::FakeUIRoot> second = Testing::FakeUIRoot::Create("Second");
    GameView::PublishActiveUIRoot(Korvel::Views::ViewRef<IUIRoot>(first));
    GameView::PublishActiveUIRoot(Korvel::Views::ViewRef<IUIRoot>(second));
    EXPECT_EQ(GameView::ActiveUIRoot().GetObject(), second.Get());
    EXPECT_TRUE(GameView::ActiveUIRoot()->InputModule()->ShouldAllowInputs());
    EXPECT_EQ(GameView::ActiveUIRoot()->PopupsParent()->Name(), "Popups");
    Platform::Destroy(second->SceneObjectRef());
    // The check comes one frame after Destroy. No replacement root is published, so the stored
    // reference itself must read as null.
    RunFrames(1);
    EXPECT_TRUE(GameView::ActiveUIRoot().IsNull());
}

}  // namespace
