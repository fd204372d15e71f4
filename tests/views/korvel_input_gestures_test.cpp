/*
 * Feeds injected touches and keys to the gesture checks one frame at a time and compares the
 * pinch, drag and debug callbacks with hand-computed values. The fixture subscribes a recorder to
 * each pinch and drag event, and Frame runs the checks before advancing the input. Gestures depend
 * on what changed since the previous frame, so the order of touch calls and Frame calls is part of
 * every scenario.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "support/frame_fixture.h"
#include "views/korvel_input_gestures.h"

namespace {

using namespace Korvel::Views::Engine;
using Platform::CancellationToken;
using Platform::Task;
using Platform::Vector2;

class KorvelInputGesturesTest : public Testing::FrameFixture {
protected:
    KorvelInputGesturesTest() {
        // The outer lambda binds the kind and returns the actual listener, so three events can
        // share one recorder and still be told apart. The listeners never wait, so entries can be
        // checked straight after Frame.
        auto pinch = [this](std::string kind) {
            return [this, kind](PinchData data, CancellationToken) -> Task<bool> {
                pinches.push_back({kind, data.Touch0Position, data.Touch1Position, data.TimeScaledPinchAmount,
                                   data.UnscaledPinchAmount});
                co_return true;
            };
        };
        auto drag = [this](std::string kind) {
            return [this, kind](DragData data, CancellationToken) -> Task<bool> {
                drags.push_back({kind, data.TouchPosition, data.LastTouchPosition,
                                 data.TimeScaledDragDistance, data.UnscaledDragDistance});
                co_return true;
            };
        };
        gestures.OnPinchStartEvent.Add(pinch("start"));
        gestures.OnPinchMovedEvent.Add(pinch("moved"));
        gestures.OnPinchEndEvent.Add(pinch("end"));
        gestures.OnDragStartEvent.Add(drag("start"));
        gestures.OnDragMovedEvent.Add(drag("moved"));
        gestures.OnDragEndEvent.Add(drag("end"));
    }

    // One frame of checks over the injected input, then the input moves to the next frame.
    void Frame(float deltaTime = 0.02f, bool allow = true) {
        // The checks must come before EndFrame, which turns this frame's presses and moves into
        // old state. In the reverse order a touch that just began would be missed.
        gestures.CheckFrame(input, allow, deltaTime, {});
        input.EndFrame();
    }

    // Shared by both gestures. For a pinch, a and b are the first and second touch; for a drag, a
    // is the current position and b the previous one.
    struct Event {
        std::string kind;
        Vector2 a, b;
        float scaled, unscaled;
    };
    Platform::Input input;
    KorvelInputGestures gestures;
    std::vector<Event> pinches;
    std::vector<Event> drags;
};

TEST_F(KorvelInputGesturesTest, PinchStartsMovesAndEnds) {
    input.PressTouch(0, {100, 500});
    input.PressTouch(1, {300, 500});
    Frame();
    ASSERT_EQ(pinches.size(), 1U);
    EXPECT_EQ(pinches[0].kind, "start");
    EXPECT_EQ(pinches[0].scaled, 0);
    EXPECT_EQ(pinches[0].unscaled, 0);
    // The touches lie at x 100 and 300, so the stored distance is 200, the base for the next
    // frame's amount.
    EXPECT_FLOAT_EQ(gestures.LastPinchDistance, 200);

    Frame();
    EXPECT_EQ(pinches.size(), 1U) << "both stationary raises nothing";

    input.MoveTouch(0, {70, 500});
    input.MoveTouch(1, {330, 500});
    // The distance grows from 200 to 330 - 70 = 260, so the unscaled amount is 60 and the scaled
    // one 60 * 0.02 = 1.2.
    Frame(0.02f);
    ASSERT_EQ(pinches.size(), 2U);
    EXPECT_EQ(pinches[1].kind, "moved");
    EXPECT_FLOAT_EQ(pinches[1].unscaled, 60);
    EXPECT_FLOAT_EQ(pinches[1].scaled, 1.2f);
    EXPECT_EQ(pinches[1].a, (Vector2{70, 500}));
    EXPECT_EQ(pinches[1].b, (Vector2{330, 500}));

    input.ReleaseTouch(1);
    Frame();
    ASSERT_EQ(pinches.size(), 3U);
    EXPECT_EQ(pinches[2].kind, "end");
    EXPECT_EQ(gestures.LastPinchDistance, 0);
}

TEST_F(KorvelInputGesturesTest, AThirdFingerStopsThePinchAndIsTheDebugGesture) {
    int debugRuns = 0;
    gestures.AddDebugButtonListener([&debugRuns](CancellationToken) -> Task<> {
        ++debugRuns;
        co_return;
    });
    input.PressTouch(0, {100, 500});
    input.PressTouch(1, {300, 500});
    Frame();
    EXPECT_EQ(debugRuns, 0) << "two fingers are no debug gesture";
    input.PressTouch(2, {500, 500});
    // With two touches this move would count as a pinch movement, so it shows that the third touch
    // suppresses it. The interrupted pinch raises no end event either; only its stored distance is
    // reset.
    input.MoveTouch(0, {50, 500});
    Frame();
    EXPECT_EQ(pinches.size(), 1U) << "three touches raise no pinch";
    EXPECT_EQ(gestures.LastPinchDistance, 0);
    EXPECT_EQ(debugRuns, 1);
    Frame();
    EXPECT_EQ(debugRuns, 1) << "only in the frame the third touch began";
}

TEST_F(KorvelInputGesturesTest, OneFingerDragReportsDistanceAndLastPosition) {
    input.PressTouch(0, {100, 100});
    Frame();
    input.MoveTouch(0, {103, 104});
    // The step from (100, 100) to (103, 104) is 3 by 4, so the distance is 5, and 5 * 0.5 gives
    // 2.5 scaled.
    Frame(0.5f);
    input.ReleaseTouch(0);
    Frame();
    ASSERT_EQ(drags.size(), 3U);
    EXPECT_EQ(drags[0].kind, "start");
    // A starting drag has no previous position yet and reports the zero vector.
    EXPECT_EQ(drags[0].b, (Vector2{0, 0}));
    EXPECT_EQ(drags[1].kind, "moved");
    EXPECT_FLOAT_EQ(drags[1].unscaled, 5);
    EXPECT_FLOAT_EQ(drags[1].scaled, 2.5f);
    EXPECT_EQ(drags[1].a, (Vector2{103, 104}));
    EXPECT_EQ(drags[1].b, (Vector2{100, 100}));
    EXPECT_EQ(drags[2].kind, "end");
    // The end event still carries the last position; the stored one is cleared afterwards, so the
    // next drag starts from zero.
    EXPECT_EQ(drags[2].b, (Vector2{103, 104}));
    EXPECT_EQ(gestures.LastDragPosition, (Vector2{0, 0}));
}

TEST_F(KorvelInputGesturesTest, APinchDragsByItsFirstTouch) {
    input.PressTouch(0, {100, 100});
    input.PressTouch(1, {300, 100});
    Frame();
    // Two fingers give one drag start, not two, and it follows touch 0.
    EXPECT_EQ(drags.size(), 1U);
    EXPECT_EQ(drags[0].a, (Vector2{100, 100}));
}

TEST_F(KorvelInputGesturesTest, NoGestureWhileInputIsOff) {
    input.PressTouch(0, {100, 100});
    input.PressTouch(1, {300, 100});
    Frame(0.02f, false);
    input.MoveTouch(0, {50, 100});
    // The move is made while input is off as well, so neither the start nor the movement may leave
    // a stored distance or position behind.
    Frame(0.02f, false);
    EXPECT_TRUE(pinches.empty());
    EXPECT_TRUE(drags.empty());
    EXPECT_EQ(gestures.LastPinchDistance, 0);
    EXPECT_EQ(gestures.LastDragPosition, (Vector2{0, 0}));
}

TEST_F(KorvelInputGesturesTest, DebugInputFiresOnceAndRunsHandlersInOrder) {
    std::vector<std::string> runs;
    DebugButtonHandler first = [&runs](CancellationToken) -> Task<> {
        runs.push_back("first");
        co_return;
    };
    DebugButtonHandler second = [&runs](CancellationToken) -> Task<> {
        runs.push_back("second");
        co_return;
    };
    gestures.AddDebugButtonListener(second);
    gestures.AddDebugButtonListener(first);
    // Adding second again moves it behind first, which gives the order checked below and one run
    // per handler.
    gestures.AddDebugButtonListener(second);
    gestures.MakeDebugInput();
    Frame();
    // The request is used up by the first frame, so this one must add nothing.
    Frame();
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second"}));

    input.PressKey(Platform::KeyCode::D);
    Frame();
    EXPECT_EQ(runs.size(), 4U) << "the D key going down";
    Frame();
    EXPECT_EQ(runs.size(), 4U) << "held down is no new press";

    gestures.RemoveDebugButtonListener(first);
    gestures.RemoveDebugButtonListener(second);
    gestures.MakeDebugInput();
    Frame();
    // The flag is cleared only when the debug check runs, so with both handlers removed the
    // request stays pending.
    EXPECT_TRUE(gestures.ForceOpenDebugMenu) << "without handlers the debug check does not run";
}

}  // namespace
