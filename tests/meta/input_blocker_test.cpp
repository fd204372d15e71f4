/*
 * Drives the input blocker's controller over a screen of three buttons and checks who takes
 * touches, how canvases are lifted and put back, and how the fader, character frames and guide
 * pointer react. SetUp builds the buttons and loads the controller; a test then lifts items
 * through SetContent followed by Enable, and Disable puts them back. Button presses are collected
 * by name in `clicks`, so a blocked tap shows as a missing entry. Frames advance only when a test
 * asks for them or awaits a task, which lets it look at states halfway through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftue_fixture.h"
#include "meta/input_blocker_frame.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/selectable.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Ui::Canvas;
using Platform::Ui::GraphicRaycaster;

// A screen of three buttons under the blocker, as the meta menu holds it.
class InputBlockerTest : public Testing::FtueFixture {
protected:
    void SetUp() override {
        // The restore test puts a canvas on this layer by name, so it is registered before
        // anything is built; TearDown resets the layers so that the next test can add it again.
        Platform::Ui::SortingLayer::Add("Board");
        screen = Platform::SceneObject::CreateWithRect("Screen", ScreenParent());
        Stretch(*screen);
        left = MakeButton("Left", {270, 700});
        right = MakeButton("Right", {810, 700});
        footer = MakeButton("Footer", {540, 1780});
        blockerObject = Place("IInputBlockerFrame");
        controller = std::make_shared<InputBlockerFrameController>(
            dependencies, ViewRef<IInputBlockerFrame>(blockerObject->GetComponent<InputBlockerFrame>()));
        // A fatal failure here keeps the test body from running, so no test works with a
        // controller that did not load.
        ASSERT_TRUE(Await(controller->Load({})));
        RunFrames(2);
    }
    void TearDown() override { Platform::Ui::SortingLayer::Reset(); }

    // Anchors at opposite corners with a zero size delta make the rect exactly as large as its
    // parent, whatever the parent's size.
    static void Stretch(SceneObject& object) {
        auto& rect = static_cast<Platform::RectTransform&>(object.GetTransform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
    }

    // A button whose centre is at the screen point `center` (y down from the top).
    Ref<SceneObject> MakeButton(const std::string& name, Platform::Vector2 center) {
        Ref<SceneObject> object = SceneObject::CreateWithRect(name, screen->TransformRef());
        auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
        rect.SetSizeDelta({300, 240});
        // Screen points count y down while positions count it up, hence the flip: the footer at y
        // 1780 is placed at Height - 1780. With a width of 300, Left spans x 120 to 420 and Right
        // 660 to 960, so the two never overlap.
        rect.SetPosition(Platform::Vector3(center.x, Height - center.y, 0));
        auto image = object->AddComponent<Platform::Ui::Image>();
        image->Color = Platform::Color(0.9f, 0.5f, 0.2f, 1);
        auto button = object->AddComponent<Platform::Ui::Button>();
        // The name is captured by copy because the listener outlives this call and the string
        // behind the reference.
        button->OnClick.AddListener([this, name] { clicks.push_back(name); });
        return object;
    }

    Platform::Vector2 Center(const Ref<SceneObject>& object) const { return Testing::InputDriver::CenterOf(*object); }

    // The object the top ray-cast hit at a screen point belongs to.
    Ref<SceneObject> TopHit(Platform::Vector2 at) const {
        Platform::Ui::PointerEventData data;
        data.Position = at;
        std::vector<Platform::Ui::RaycastResult> results;
        Platform::Ui::EventSystem::Current()->RaycastAll(data, results);
        return results.empty() ? Ref<SceneObject>() : results.front().GameObject;
    }

    // The walk starts at the object itself, so an object counts as being under itself; a null
    // object gives false.
    static bool IsUnder(const SceneObject* object, const SceneObject& ancestor) {
        for (; object != nullptr; object = object->Parent()) {
            if (object == &ancestor) {
                return true;
            }
        }
        return false;
    }

    // The assertion inside ends only this helper, not the calling test, which goes on with the
    // failure recorded.
    void Lift(std::vector<Ref<SceneObject>> items, bool fade = false,
              FtueStepValue step = FtueStepValue::GuidedMerge1) {
        controller->SetContent(InputBlockerContent(items, step));
        ASSERT_TRUE(Await(controller->Enable(fade, {})));
    }

    Ref<SceneObject> screen, left, right, footer, blockerObject;
    std::shared_ptr<InputBlockerFrameController> controller;
    std::vector<std::string> clicks;
};

// Covers the state after Load but before Enable: the blocker object is inactive and a tap reaches
// the button beneath it.
TEST_F(InputBlockerTest, IsHiddenUntilEnabledAndLeavesTheScreenPlayable) {
    EXPECT_FALSE(blockerObject->ActiveSelf());
    driver.Tap(Center(right));
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

// Over the whole screen the top hit is the lifted button inside its rect and the blocker elsewhere.
TEST_F(InputBlockerTest, OnlyTheLiftedObjectsTakeTouches) {
    Lift({left});
    const Platform::Rect lifted = left->GetComponent<Platform::Ui::Image>()->ScreenRect();
    // Samples lie at 10, 70, 130 and so on. Left spans x 120 to 420, so the columns 130 to 370
    // fall inside it, and no sample sits on an edge where Contains could go either way.
    for (int y = 10; y < Height; y += 60) {
        for (int x = 10; x < Width; x += 60) {
            const Platform::Vector2 at(static_cast<float>(x), static_cast<float>(y));
            const Ref<SceneObject> hit = TopHit(at);
            // Every point must hit something, since the blocker covers what the lifted button does
            // not; the name is also read from this object below.
            ASSERT_TRUE(hit) << x << "," << y;
            const bool insideLifted = lifted.Contains(at);
            EXPECT_TRUE(IsUnder(hit.Get(), insideLifted ? *left : *blockerObject))
                << x << "," << y << " hit " << hit->Name();
        }
    }
    // The blocked buttons are tapped first, so a single "Left" entry shows that neither of them
    // reacted.
    driver.Tap(Center(right));
    driver.Tap(Center(footer));
    driver.Tap(Center(left));
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});

    ASSERT_TRUE(Await(controller->Disable({})));
    RunFrames(1);
    driver.Tap(Center(right));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
}

// An object without a canvas gets one with a ray-caster and loses both again; one with a canvas of
// its own is lifted and gets its four settings back. The second item lies one order above the first.
TEST_F(InputBlockerTest, LiftsInOrderAndRestoresEachObjectsCanvas) {
    // Layer, order and channels all differ from the values used for lifting ("Board", 5 and 3
    // against "Highest", 32763 and 25), so a setting that the restore forgets cannot pass by
    // chance.
    Ref<Canvas> own = right->AddComponent<Canvas>();
    own->SetSortingLayerName("Board");
    own->SetSortingOrder(5);
    own->AdditionalShaderChannels = 3;
    right->AddComponent<GraphicRaycaster>();
    // Lifted canvases take their shader channels from the blocker's own canvas, so a distinct 25
    // here must turn up on both items.
    controller->GetView()->BlockerCanvas()->SetAdditionalShaderChannels(25);

    Lift({left, right});
    struct Lifted {
        Ref<SceneObject> item;
        int order;
    };
    // The order is 32762 plus the item's index in the content: 32762 for left and 32763 for right.
    for (const auto& [item, order] : {Lifted{left, 32762}, Lifted{right, 32763}}) {
        SCOPED_TRACE(item->Name());
        const Ref<Canvas> canvas = item->GetComponent<Canvas>();
        ASSERT_TRUE(canvas);
        EXPECT_TRUE(canvas->OverrideSorting());
        EXPECT_EQ(canvas->SortingLayerName(), "Highest");
        EXPECT_EQ(canvas->SortingOrder(), order);
        EXPECT_EQ(canvas->AdditionalShaderChannels, 25);
        EXPECT_TRUE(item->GetComponent<GraphicRaycaster>());
    }
    // One entry per item, in lift order. Left had no canvas and gets a default entry; right's
    // entry keeps its override flag, order, layer and channels as they were before the lift.
    EXPECT_EQ(controller->CanvasHistory,
              (std::vector<CanvasData>{CanvasData{}, CanvasData{false, 5, Platform::String("Board"), 3}}));

    ASSERT_TRUE(Await(controller->Disable({})));
    // The checks come one frame after Disable, since removed components may be gone only once the
    // frame has ended.
    RunFrames(1);
    EXPECT_FALSE(left->GetComponent<Canvas>());
    EXPECT_FALSE(left->GetComponent<GraphicRaycaster>());
    ASSERT_TRUE(right->GetComponent<Canvas>());
    EXPECT_FALSE(own->OverrideSorting());
    EXPECT_EQ(own->SortingLayerName(), "Board");
    EXPECT_EQ(own->SortingOrder(), 5);
    EXPECT_EQ(own->AdditionalShaderChannels, 3);
    EXPECT_TRUE(right->GetComponent<GraphicRaycaster>()) << "its own ray-caster stays";
    EXPECT_FALSE(blockerObject->ActiveSelf());
    // Both lists are emptied together, so a later lift starts with no entries left from this one.
    EXPECT_TRUE(controller->NonBlockedCanvases.empty());
    EXPECT_TRUE(controller->CanvasHistory.empty());
}

// The destroyed object is the first in the list, so the restore has to get past its entry to reach
// right, whose added canvas must still go.
TEST_F(InputBlockerTest, AnObjectDestroyedWhileLiftedIsSkippedByTheRestore) {
    Lift({left, right});
    Platform::Destroy(left);
    RunFrames(1);
    ASSERT_TRUE(Await(controller->Disable({})));
    RunFrames(1);
    EXPECT_FALSE(right->GetComponent<Canvas>());
    driver.Tap(Center(right));
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

// A second Enable without a Disable puts back what the first one lifted.
TEST_F(InputBlockerTest, ASecondEnableLeavesNothingOfTheFirstLifted) {
    Lift({left});
    Lift({right});
    RunFrames(1);
    EXPECT_FALSE(left->GetComponent<Canvas>());
    ASSERT_TRUE(right->GetComponent<Canvas>());
    // Left is tapped while only right is lifted; if the first lift were still in force, "Left"
    // would appear in the list as well.
    driver.Tap(Center(left));
    driver.Tap(Center(right));
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

TEST_F(InputBlockerTest, TheFaderShowsExactlyWhenAskedFor) {
    const Ref<Platform::Transform> faderTransform = blockerObject->GetTransform().Find("Fader");
    ASSERT_TRUE(faderTransform);
    const Ref<SceneObject> fader = faderTransform->SceneObjectRef();
    ASSERT_TRUE(fader);
    // On, off and on again shows that neither state carries over from the lift before.
    for (const bool fade : {true, false, true}) {
        SCOPED_TRACE(fade);
        Lift({left}, fade);
        EXPECT_EQ(fader->ActiveSelf(), fade);
        ASSERT_TRUE(Await(controller->Disable({})));
    }
}

TEST_F(InputBlockerTest, ShowsTheCharacterFrameOfTheStepOnly) {
    struct Case {
        FtueStepValue step;
        std::vector<std::string> shown;
    };
    // There is no Disable between the cases, so each Enable must also hide the frame of the step
    // before; None has to leave all of them hidden. The empty item list shows that Enable
    // completes with nothing to lift.
    for (const auto& [step, shown] : {Case{FtueStepValue::GuidedMerge1, {"Step110"}},
                                      Case{FtueStepValue::GuidedNavigationGarage1, {"Step130"}},
                                      Case{FtueStepValue::None, {}}}) {
        SCOPED_TRACE(static_cast<int>(step));
        Lift({}, true, step);
        std::vector<std::string> active;
        // Passing true includes inactive children, and the check below then reads each frame's own
        // active flag.
        for (const auto& frame : blockerObject->GetComponentsInChildren<FtueCharacterFrame>(true)) {
            if (frame->GetSceneObject().ActiveSelf()) {
                active.push_back(frame->GetSceneObject().Name());
            }
        }
        EXPECT_EQ(active, shown);
    }
}

// An item that is not active yet is lifted on the first frame it is; the wait ends with the token.
TEST_F(InputBlockerTest, WaitsForAnItemThatBecomesActiveLate) {
    left->SetActive(false);
    controller->SetContent(InputBlockerContent({left, right}, FtueStepValue::GuidedMerge1));
    // The task is kept rather than awaited, so the test can run frames while Enable is still
    // waiting for left.
    Platform::Task<bool> enable = controller->Enable(false, {});
    RunFrames(5);
    EXPECT_FALSE(enable.IsCompleted());
    EXPECT_FALSE(right->GetComponent<Canvas>()) << "items after it wait too";
    left->SetActive(true);
    EXPECT_TRUE(Await(enable));
    // The orders are those of an undelayed lift: they follow the position in the list, not the
    // moment an item became active.
    EXPECT_EQ(left->GetComponent<Canvas>()->SortingOrder(), 32762);
    EXPECT_EQ(right->GetComponent<Canvas>()->SortingOrder(), 32763);
    ASSERT_TRUE(Await(controller->Disable({})));

    right->SetActive(false);
    Platform::CancellationTokenSource cancel;
    controller->SetContent(InputBlockerContent({right}, FtueStepValue::GuidedMerge2));
    Platform::Task<bool> waiting = controller->Enable(false, cancel.Token());
    // Three frames put the task well into its wait before the cancel, and two more let it notice
    // the token.
    RunFrames(3);
    cancel.Cancel();
    RunFrames(2);
    EXPECT_TRUE(waiting.IsCanceled());
}

// The pointer starts each gesture where it is told, turned, faded in anew; a cancelled gesture
// ends quietly and only DisableDragGuideImage hides it.
TEST_F(InputBlockerTest, GuidePointerGestures) {
    Lift({left});
    auto view = controller->GetView();
    Ref<Platform::Ui::Image> pointer;
    view->GuiderPointerImage()->TryGetEngineElement(pointer);
    auto* group = pointer->GetComponent<Platform::Ui::CanvasGroup>().Get();
    const Platform::Vector3 from(270, 1220, 0), to(810, 1220, 0);
    // The first run leaves the pointer at `to` with zero alpha, so the second passes only if
    // position and fade are set anew.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Platform::Task<> drag = controller->DragGuideAnimation(from, to, 65, {});
        // Read before any further frame is run, so the call itself must place and turn the
        // pointer, not its first animation step.
        EXPECT_EQ(pointer->GetTransform().Position(), from);
        EXPECT_NEAR(pointer->GetTransform().LocalEulerAngles().z, 65, 0.01);
        RunFrames(20);
        EXPECT_GT(group->Alpha(), 0.9f) << "faded in";
        Await(drag);
        EXPECT_NEAR(pointer->GetTransform().Position().x, to.x, 0.5);
        EXPECT_NEAR(group->Alpha(), 0, 0.01) << "faded out";
    }
    Platform::CancellationTokenSource cancel;
    Platform::Task<> tap = controller->TapGuideAnimation(from, -80, cancel.Token());
    RunFrames(3);
    // The tap gesture has to be fully visible after three frames, while the drag above is given
    // twenty to pass 0.9.
    EXPECT_NEAR(group->Alpha(), 1, 0.01);
    cancel.Cancel();
    RunFrames(3);
    ASSERT_TRUE(tap.IsCompleted());
    // Cancellation is absorbed inside the gesture: the task completes normally, and the log must
    // not mention it either.
    EXPECT_FALSE(tap.IsFaulted() || tap.IsCanceled());
    for (const auto& line : logger->Lines()) {
        EXPECT_EQ(line.find("GuideAnimation"), std::string::npos) << line;
    }
    EXPECT_TRUE(pointer->Enabled());
    controller->DisableDragGuideImage();
    EXPECT_FALSE(pointer->Enabled());
}

TEST_F(InputBlockerTest, LiftedButtonWithThePointerOnScreen) {
    Lift({left}, true);
    (void)controller->DragGuideAnimation(Platform::Vector3(270, 1220, 0), Platform::Vector3(810, 1220, 0), 65, {});
    RunFrames(40);
    Shoot("input_blocker_lifted");
}

}  // namespace
