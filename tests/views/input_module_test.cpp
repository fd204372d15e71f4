/*
 * Plays touches, mouse and keys through InputDriver, one frame at a time, against a real canvas
 * hierarchy, and checks what KorvelInputModule lets through and how Draggable ends a drag.
 * InputModuleTest builds the event system and canvas and records button clicks by name.
 * DraggableTest extends it with two tiles and an item whose owner callback receives the objects
 * under the drop point together with a completion source. Until that source is completed the drag
 * counts as pending, and many tests turn on who completes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/selectable.h"
#include "support/input_driver.h"
#include "view_fixture.h"
#include "views/draggable.h"
#include "views/korvel_input_module.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Task;
using Platform::Vector2;

class InputModuleTest : public Testing::ViewFixture {
protected:
    InputModuleTest() {
        Ref<SceneObject> eventSystem = SceneObject::Create("EventSystem");
        eventSystem->AddComponent<Platform::Ui::EventSystem>();
        module = eventSystem->AddComponent<KorvelInputModule>();
        canvas = MakeCanvas("Canvas", 0);
    }

    // Builds a 1080 by 1920 screen, the space in which the tests give their points. The ray-caster
    // lets pointer input find its graphics, and a higher order puts the canvas in front of others.
    static Ref<SceneObject> MakeCanvas(const std::string& name, int order) {
        Ref<SceneObject> object = SceneObject::CreateWithRect(name);
        Ref<Platform::Ui::Canvas> component = object->AddComponent<Platform::Ui::Canvas>();
        component->FitToScreen(1080, 1920);
        component->SetSortingOrder(order);
        object->AddComponent<Platform::Ui::GraphicRaycaster>();
        return object;
    }
    static Ref<SceneObject> MakeRect(const std::string& name, const Ref<SceneObject>& parent, Vector2 center,
                                     Vector2 size) {
        Ref<SceneObject> object = SceneObject::CreateWithRect(name, parent->TransformRef());
        auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
        rect.SetSizeDelta(size);
        // The position is set after parenting and is not relative to the parent: a button at (500,
        // 500) inside a holder at (500, 500) sits on the same spot as one placed directly under
        // the canvas.
        rect.SetPosition(Platform::Vector3(center));
        return object;
    }
    // A button recording its clicks by name.
    Ref<SceneObject> MakeButton(const std::string& name, const Ref<SceneObject>& parent, Vector2 center) {
        // With a side of 200, a button at (500, 500) covers 400 to 600 on both axes, which is what
        // the tests rely on when they choose points inside or outside it.
        Ref<SceneObject> object = MakeRect(name, parent, center, {200, 200});
        Ref<Platform::Ui::Image> image = object->AddComponent<Platform::Ui::Image>();
        Ref<Platform::Ui::Button> button = object->AddComponent<Platform::Ui::Button>();
        button->TargetGraphic = image;
        // The name is captured by value because the listener runs long after this call has
        // returned.
        button->OnClick.AddListener([this, name] { clicks.push_back(name); });
        return object;
    }

    // The input is declared before the scope and the driver, which both refer to it: members are
    // built in this order and destroyed in reverse.
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    Testing::InputDriver driver{input, [this] { RunFrames(1); }};
    Ref<KorvelInputModule> module;
    Ref<SceneObject> canvas;
    std::vector<std::string> clicks;
};

// Two buttons on the same spot: the tap goes to the front-most one that catches ray-casts.
TEST_F(InputModuleTest, ATapReachesTheFrontMostRaycastTarget) {
    struct Case {
        const char* what;
        // Changes the front button, or its parent, before the tap. The button behind it stays as
        // it is and must catch the tap whenever the front one lets it pass.
        std::function<void(InputModuleTest&, Ref<SceneObject> front)> setup;
        const char* clicked;
    };
    const Case cases[] = {
        {"front drawn last", [](InputModuleTest&, Ref<SceneObject>) {}, "Front"},
        {"front's group blocks nothing",
         [](InputModuleTest&, Ref<SceneObject> front) {
             front->AddComponent<Platform::Ui::CanvasGroup>()->SetBlocksRaycasts(false);
         },
         "Back"},
        {"front is no raycast target",
         [](InputModuleTest&, Ref<SceneObject> front) {
             front->GetComponent<Platform::Ui::Image>()->SetRaycastTarget(false);
         },
         "Back"},
        {"front's parent inactive",
         [](InputModuleTest&, Ref<SceneObject> front) {
             // The holder exists for this case: switching it off takes the front button away,
             // while the back button, a child of the canvas, remains.
             front->GetTransform().Parent()->GetSceneObject().SetActive(false);
         },
         "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<SceneObject> root = MakeCanvas("Screen", 1);
        MakeButton("Back", root, {500, 500});
        Ref<SceneObject> holder = MakeRect("Holder", root, {500, 500}, {400, 400});
        Ref<SceneObject> front = MakeButton("Front", holder, {500, 500});
        c.setup(*this, front);
        clicks.clear();
        driver.Tap({500, 500});
        EXPECT_EQ(clicks, (std::vector<std::string>{c.clicked}));
        // The screen is destroyed and a frame is run so that its buttons cannot catch the next
        // pass's tap on the same point.
        Platform::Destroy(root);
        RunFrames(1);
    }
}

TEST_F(InputModuleTest, AHigherSortingOrderWins) {
    Ref<SceneObject> low = MakeCanvas("Low", 5);
    Ref<SceneObject> high = MakeCanvas("High", 10);
    MakeButton("OnHigh", high, {500, 500});
    // This button is created last, so creation order would favour it. The tap must still go to the
    // canvas with order 10 over the one with order 5.
    MakeButton("OnLow", low, {500, 500});
    driver.Tap({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnHigh"}));
}

TEST_F(InputModuleTest, TheInputSwitchIsCounted) {
    MakeButton("Play", canvas, {500, 500});
    {
        // Each scope adds one blocker. Two are open here, the first Dispose leaves one, and the
        // repeated Dispose must not count again, or input would return while `second` is still
        // open.
        ScopedInputDisabler first = module->DisableInputsInScope();
        ScopedInputDisabler second = module->DisableInputsInScope();
        driver.Tap({500, 500});
        EXPECT_TRUE(clicks.empty());
        first.Dispose();
        first.Dispose();
        EXPECT_FALSE(module->ShouldAllowInputs()) << "one blocker is still open";
        // The plain switch and the counted blockers are separate conditions: input is allowed only
        // when the switch is on and no blocker is open.
        module->AllowInputs(true);
        EXPECT_FALSE(module->ShouldAllowInputs()) << "allowing does not override an open blocker";
        driver.Tap({500, 500});
        EXPECT_TRUE(clicks.empty());
    }
    EXPECT_TRUE(module->ShouldAllowInputs()) << "the last blocker released on leaving its scope";
    driver.Tap({500, 500});
    EXPECT_EQ(clicks.size(), 1U);

    // Now the switch alone blocks, with no scope open, so it also has to be turned on again by
    // hand.
    module->AllowInputs(false);
    int drags = 0;
    module->DragStartEvent().Add([&drags](DragData, CancellationToken) -> Task<bool> {
        ++drags;
        co_return true;
    });
    driver.Tap({500, 500});
    EXPECT_EQ(clicks.size(), 1U);
    EXPECT_EQ(drags, 0) << "no gesture while input is off";
    module->AllowInputs(true);
    driver.Tap({500, 500});
    EXPECT_EQ(clicks.size(), 2U);
    // A tap also raises the drag start event. Of the two taps since the handler was added only the
    // one made with input on may count, hence 1.
    EXPECT_EQ(drags, 1);
}

TEST_F(InputModuleTest, AFilterMakesEveryOtherPressInert) {
    MakeButton("Allowed", canvas, {300, 500});
    MakeButton("Other", canvas, {800, 500});
    std::vector<std::string> asked;
    module->SetInputFilter([&asked](std::shared_ptr<Korvel::Services::Engine::ISceneObject> object) {
        // A press on empty space still reaches the filter, with an object that reads as null, so
        // IsNull has to be checked before the name is used.
        asked.push_back(object->IsNull() ? "nothing" : object->Name().Value());
        return !object->IsNull() && object->Name() == "Allowed";
    });
    driver.Tap({800, 500});
    driver.Tap({300, 500});
    driver.Tap({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Allowed"}));
    // A tap consists of a press and a release, yet the filter answers just at the press and its
    // decision holds for the rest of the gesture.
    EXPECT_EQ(asked, (std::vector<std::string>{"Other", "Allowed", "nothing"})) << "asked once per press";
    module->ResetFilter();
    driver.Tap({800, 500});
    EXPECT_EQ(clicks.back(), "Other");
}

TEST_F(InputModuleTest, GesturesUseTheFramesDeltaTime) {
    std::vector<float> scaled;
    module->PinchMovedEvent().Add([&scaled](PinchData data, CancellationToken) -> Task<bool> {
        scaled.push_back(data.TimeScaledPinchAmount);
        co_return true;
    });
    // The touches go from 200 apart to 260 apart, a pinch of 60. Scaled by the frame time of 0.02
    // seconds this gives the expected 1.2.
    frameTime = Platform::TimeSpan::FromMilliseconds(20);
    input.PressTouch(0, {100, 1500});
    input.PressTouch(1, {300, 1500});
    driver.Frame();
    input.MoveTouch(0, {70, 1500});
    input.MoveTouch(1, {330, 1500});
    driver.Frame();
    // The first frame with both touches only sets the starting distance, so a single event is
    // expected from two frames.
    ASSERT_EQ(scaled.size(), 1U);
    EXPECT_NEAR(scaled[0], 1.2f, 1e-4);
}

TEST_F(InputModuleTest, MakeDebugInputRunsTheHandlersOnceWithTheModulesToken) {
    int runs = 0;
    module->AddDebugButtonListener([&runs](CancellationToken) -> Task<> {
        ++runs;
        co_return;
    });
    module->MakeDebugInput();
    // The request is used up by the first frame; the second one shows that it does not repeat. The
    // D key below triggers the same handlers.
    driver.Frame();
    driver.Frame();
    EXPECT_EQ(runs, 1);
    driver.KeyDown(Platform::KeyCode::D);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(module->HasKeyDownInput(Platform::KeyCode::D) == false) << "the key went down last frame";
}

// --- Draggable

class DraggableTest : public InputModuleTest {
protected:
    DraggableTest() {
        MakeTile("TileA", {300, 500});
        Ref<SceneObject> tileB = MakeTile("TileB", {700, 500});
        // The marker is a child of the second tile and drawn over it, so a drop at (700, 500) hits
        // two objects in a known order.
        MakeRect("Marker", tileB, {700, 500}, {50, 50})->AddComponent<Platform::Ui::Image>();
        item = MakeRect("Item", canvas, {300, 500}, {150, 150});
        item->AddComponent<Platform::Ui::Image>();
        draggable = item->AddComponent<Draggable>();
        // The item catches pointer input through its image, and this group is what the drag
        // switches off so that objects beneath the item can be hit.
        draggable->CanvasGroup = item->AddComponent<Platform::Ui::CanvasGroup>();
        draggable->DraggedRectTransform = Platform::RefCast<Platform::RectTransform>(item->TransformRef());
        // Drawn after the item but catching nothing.
        MakeRect("Overlay", canvas, {500, 500}, {1000, 1000});
    }
    Ref<SceneObject> MakeTile(const std::string& name, Vector2 center) {
        Ref<SceneObject> tile = MakeRect(name, canvas, center, {200, 200});
        tile->AddComponent<Platform::Ui::Image>();
        return tile;
    }
    Vector2 ItemCenter() const { return Testing::InputDriver::CenterOf(*item); }
    static std::vector<std::string> Names(const Draggable::HitObjects& hits) {
        std::vector<std::string> names;
        for (const auto& hit : hits) {
            names.push_back(hit->Name());
        }
        return names;
    }
    // An owner that records the hits and completes the drop with `result`.
    void CompletingOwner(bool result = true) {
        draggable->OnDraggingEnded = [this, result](const Draggable::HitObjects& hits,
                                                    Platform::TaskCompletionSource<bool> source) {
            dropped.push_back(Names(hits));
            source.TrySetResult(result);
        };
    }
    // The state after a finished drag: nothing moving, ray-casts back on and the completion task
    // done. With ray-casts left off, the item could not be picked up again.
    void ExpectIdle() {
        EXPECT_FALSE(draggable->IsDragging());
        EXPECT_TRUE(draggable->CanvasGroup->BlocksRaycasts());
        EXPECT_TRUE(draggable->WaitUntilDraggingEnded().IsCompleted());
    }

    Ref<SceneObject> item;
    Ref<Draggable> draggable;
    std::vector<std::vector<std::string>> dropped;
};

TEST_F(DraggableTest, TheObjectFollowsTheFingerAndTheOwnerGetsTheHitsFrontMostFirst) {
    CompletingOwner();
    int started = 0;
    draggable->OnDraggingStarted = [&started](Platform::Ui::PointerEventData&) { ++started; };
    // The overlay was added after the item, so the item does not start as the last child. The
    // later check therefore proves that dragging moved it to the top.
    EXPECT_NE(item->GetTransform().GetSiblingIndex(), item->GetTransform().Parent()->ChildCount() - 1);
    driver.Press({300, 500});
    driver.Move({400, 520});
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(draggable->CanvasGroup->BlocksRaycasts());
    EXPECT_EQ(item->GetTransform().GetSiblingIndex(), item->GetTransform().Parent()->ChildCount() - 1)
        << "drawn on top while dragged";
    driver.Move({700, 500});
    EXPECT_EQ(ItemCenter(), (Vector2{700, 500}));
    driver.Release();
    EXPECT_EQ(dropped, (std::vector<std::vector<std::string>>{{"Marker", "TileB"}}))
        << "front-most first, without the dragged object";
    ExpectIdle();
    EXPECT_TRUE(draggable->WaitUntilDraggingEnded().Result());
}

TEST_F(DraggableTest, WithoutAnOwnerTheDragCompletesWithTrue) {
    driver.Drag({300, 500}, {700, 500});
    ExpectIdle();
    // With no callback to decide the drop, the drag completes its own source and answers true.
    EXPECT_TRUE(draggable->WaitUntilDraggingEnded().Result());
}

// Every drag that began ends with ray-casts on and its source completed.
TEST_F(DraggableTest, EveryDragThatBeganEnds) {
    struct Case {
        const char* what;
        // Plays one complete way of ending a drag. The result and the recorded drops are compared
        // afterwards, so a case only has to set the owner it needs.
        std::function<void()> play;
        bool result;
        std::vector<std::vector<std::string>> dropped;
    };
    const Case cases[] = {
        {"disabled midway",
         [this] {
             CompletingOwner();
             driver.Press({300, 500});
             driver.Move({400, 500});
             // Turning dragging off stops the movement but does not drop the gesture: the release
             // at (700, 500) still hands the owner the objects under that point.
             draggable->ToggleDragging(false);
             driver.Move({700, 500});
             EXPECT_NE(ItemCenter(), (Vector2{700, 500})) << "stops moving";
             driver.Release();
         },
         true,
         {{"Marker", "TileB"}}},
        {"owner never completes",
         [this] {
             draggable->OnDraggingEnded = [this](const Draggable::HitObjects& hits,
                                                 Platform::TaskCompletionSource<bool>) {
                 dropped.push_back(Names(hits));
             };
             driver.Drag({300, 500}, {700, 500});
             EXPECT_FALSE(draggable->WaitUntilDraggingEnded().IsCompleted());
             // The owner ignores its source, so the time limit must complete it with false. The
             // extra 100 milliseconds make sure that the limit has passed.
             RunFor(Draggable::OwnerCompletionTimeout + Platform::TimeSpan::FromMilliseconds(100));
         },
         false,
         {{"Marker", "TileB"}}},
        {"owner throws",
         [this] {
             draggable->OnDraggingEnded = [](const Draggable::HitObjects&,
                                             Platform::TaskCompletionSource<bool>) {
                 // An exception from the owner must not leave the drag open: the source is
                 // completed with false and the item can be dragged again.
                 throw Platform::InvalidOperationException("owner broke");
             };
             driver.Drag({300, 500}, {700, 500});
         },
         false,
         {}},
        {"leaves the screen",
         [this] {
             CompletingOwner();
             driver.Press({300, 500});
             driver.Move({200, 500});
             // An x of -20 is outside the screen, which ends the drag before the finger is lifted.
             // The owner is still called once, with an empty hit list, which differs from not
             // being called.
             driver.Move({-20, 500});
             EXPECT_FALSE(draggable->IsDragging()) << "ends at once";
             driver.Release();
         },
         true,
         {{}}},
        {"component disabled",
         [this] {
             draggable->OnDraggingEnded = [](const Draggable::HitObjects&,
                                             Platform::TaskCompletionSource<bool>) {};
             driver.Press({300, 500});
             driver.Move({400, 500});
             // This owner would never decide, so the false result has to come from disabling the
             // component. It is enabled again to let the follow-up drag start.
             draggable->SetEnabled(false);
             driver.Release();
             draggable->SetEnabled(true);
         },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropped.clear();
        engineLog.Clear();
        // An earlier case may have left dragging off or the item elsewhere. The press at (300,
        // 500) only picks the item up if both are restored.
        draggable->ToggleDragging(true);
        item->GetTransform().SetPosition({300, 500, 0});
        c.play();
        ExpectIdle();
        EXPECT_EQ(draggable->WaitUntilDraggingEnded().Result(), c.result);
        EXPECT_EQ(dropped, c.dropped);
        // The next drag is not refused.
        item->GetTransform().SetPosition({300, 500, 0});
        draggable->ToggleDragging(true);
        // Replaces the owner of the case just played, which may throw or never complete, so that
        // the follow-up drag tests the item alone.
        CompletingOwner();
        dropped.clear();
        driver.Drag({300, 500}, {700, 500});
        EXPECT_EQ(dropped.size(), 1U);
        item->GetTransform().SetPosition({300, 500, 0});
    }
}

TEST_F(DraggableTest, ABeginWhileTheDropIsPendingIsRefused) {
    Platform::TaskCompletionSource<bool> pending;
    draggable->OnDraggingEnded = [&pending, this](const Draggable::HitObjects& hits,
                                                  Platform::TaskCompletionSource<bool> source) {
        dropped.push_back(Names(hits));
        // The completion source is passed by value, but copies share one result, so completing
        // `pending` later settles the drag that is waiting.
        pending = source;
    };
    driver.Drag({300, 500}, {700, 500});
    driver.Drag({700, 500}, {300, 500});
    EXPECT_EQ(dropped.size(), 1U) << "refused while the owner has not decided";
    // The item stays where the first drop left it, which shows that the refused drag did not even
    // begin to move it.
    EXPECT_EQ(ItemCenter(), (Vector2{700, 500}));
    pending.TrySetResult(true);
    driver.Drag({700, 500}, {300, 500});
    EXPECT_EQ(dropped.size(), 2U);
}

TEST_F(DraggableTest, DragToHandsTheTargetsHitsToTheOwnerAndAnswersItsDecision) {
    CompletingOwner(false);
    // DragTo plays a drag from code: it gathers the hits at the target, waits for the owner and
    // returns the owner's decision, here false.
    Task<bool> drag = draggable->DragTo({700, 500}, {});
    ASSERT_TRUE(RunUntilComplete(drag, 3));
    EXPECT_FALSE(drag.Result());
    EXPECT_EQ(dropped, (std::vector<std::vector<std::string>>{{"Marker", "TileB"}}));
    ExpectIdle();

    draggable->ToggleDragging(false);
    Task<bool> refused = draggable->DragTo({700, 500}, {});
    ASSERT_TRUE(RunUntilComplete(refused, 3));
    EXPECT_EQ(dropped.size(), 2U) << "a refused begin still runs the end step";
    EXPECT_EQ(ItemCenter(), (Vector2{300, 500})) << "but nothing moved";
    ExpectIdle();
}

// The input switch holds back clicks, not the end of a gesture: a finger lifted while a popup
// blocks input still ends the drag, and the object can be dragged again afterwards.
TEST_F(DraggableTest, AReleaseWhileInputIsOffEndsTheDrag) {
    struct Case {
        const char* what;
        std::function<void(Vector2)> press;
        std::function<void(Vector2)> move;
        std::function<void()> release;
    };
    const Case cases[] = {
        {"finger", [this](Vector2 at) { driver.Press(at); }, [this](Vector2 to) { driver.Move(to); },
         [this] { driver.Release(); }},
        {"mouse", [this](Vector2 at) { driver.MousePress(at); }, [this](Vector2 to) { driver.MouseMove(to); },
         [this] { driver.MouseRelease(); }},
    };
    // This button covers y from 800 to 1000, clear of the tiles. It serves twice: as the expected
    // hit at the release point, and as proof that a blocked release causes no click.
    MakeButton("Behind", canvas, {700, 900});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item->GetTransform().SetPosition({300, 500, 0});
        dropped.clear();
        CompletingOwner();
        c.press({300, 500});
        c.move({500, 500});
        c.move({700, 500});
        ASSERT_TRUE(draggable->IsDragging());
        {
            ScopedInputDisabler blocker = module->DisableInputsInScope();
            // The pointer moves on while the item stays at (700, 500). The drop is judged by the
            // pointer, so the hit is the button at (700, 900) and not the tile under the item.
            c.move({700, 900});
            EXPECT_EQ(ItemCenter(), (Vector2{700, 500})) << "moves are held back";
            // The release happens while the blocker is still open. If it were held back as well,
            // the drag would never end and the next one would be refused.
            c.release();
        }
        EXPECT_EQ(dropped, (std::vector<std::vector<std::string>>{{"Behind"}}))
            << "the owner decides at the point of release";
        ExpectIdle();
        EXPECT_TRUE(clicks.empty());

        item->GetTransform().SetPosition({300, 500, 0});
        dropped.clear();
        c.press({300, 500});
        c.move({500, 500});
        c.move({700, 500});
        c.release();
        EXPECT_EQ(dropped.size(), 1U) << "the next drag is not refused";
        ExpectIdle();
    }
}

TEST_F(DraggableTest, DragToEndsWithTheCancellationWhileTheOwnerDecides) {
    // The owner never completes its source, so the cancellation below is what has to end the task
    // within the few frames it is given.
    draggable->OnDraggingEnded = [](const Draggable::HitObjects&, Platform::TaskCompletionSource<bool>) {};
    Platform::CancellationTokenSource source;
    Task<bool> drag = draggable->DragTo({700, 500}, source.Token());
    source.Cancel();
    RunUntilComplete(drag, 3);
    // Either ending is accepted, as long as the caller does not get an ordinary result for a drop
    // that was never decided.
    EXPECT_TRUE(drag.IsCanceled() || drag.IsFaulted());
}

}  // namespace
