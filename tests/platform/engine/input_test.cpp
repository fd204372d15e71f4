/*
 * Feeds touches, mouse buttons and keys into an input object and reads them back as game code
 * would within a frame. Presses, moves and releases take effect at once, while `EndFrame` clears
 * what holds for one frame only: deltas, down and up flags, and finished touches. The current
 * input is a global that scopes replace and restore.
 */
#include "platform/engine/input.h"

#include <gtest/gtest.h>

namespace {

using Platform::Input;
using Platform::KeyCode;
using Platform::TouchPhase;

TEST(Input, TouchPhasesAdvanceFrameByFrame) {
    Input input;
    input.PressTouch(4, {10, 10});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began);
    input.EndFrame();
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Stationary);
    input.MoveTouch(4, {13, 14});
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Moved);
    // From (10, 10) to (13, 14) is a delta of (3, 4).
    EXPECT_EQ(input.GetTouch(0).DeltaPosition, Platform::Vector2(3, 4));
    input.EndFrame();
    EXPECT_EQ(input.GetTouch(0).DeltaPosition, Platform::Vector2());
    // A released touch stays readable for the rest of its frame, at its last position, and is
    // dropped by `EndFrame`.
    input.ReleaseTouch(4);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).Position, Platform::Vector2(13, 14));
    input.EndFrame();
    EXPECT_EQ(input.TouchCount(), 0);

    input.PressTouch(1, {0, 0});
    input.MoveTouch(1, {5, 0});
    // `Began` wins over `Moved` here; otherwise code looking for the start of a touch would miss a
    // quick swipe.
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began) << "a move in the press frame stays a press";
    input.MoveTouch(9, {1, 1});
    EXPECT_EQ(input.TouchCount(), 1) << "an unknown finger is ignored";
    input.CancelTouch(1);
    input.EndFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, MouseButtonsAndKeysReportTheFrameTheyChanged) {
    Input input;
    input.PressMouse(0, {5, 6});
    input.Scroll({0, 2});
    input.PressKey(KeyCode::D);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition, Platform::Vector2(5, 6));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::D));
    input.EndFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    // `GetMouseButton` reports the held state and outlasts the frame, unlike `GetMouseButtonDown`.
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.MouseScrollDelta, Platform::Vector2());
    EXPECT_FALSE(input.GetKeyDown(KeyCode::D));
    EXPECT_TRUE(input.GetKey(KeyCode::D));
    input.PressKey(KeyCode::D);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::D)) << "a held key does not go down again";
    input.ReleaseMouse(0);
    input.ReleaseKey(KeyCode::D);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::D));
    EXPECT_FALSE(input.GetMouseButton(0));
    input.ReleaseMouse(0);
    input.EndFrame();
    // The button has been up since an earlier frame, so this release must not raise the up flag.
    input.ReleaseMouse(0);
    EXPECT_FALSE(input.GetMouseButtonUp(0)) << "releasing an up button changes nothing";
    // A button number that was never pressed reads as not down.
    EXPECT_FALSE(input.GetMouseButtonDown(7));
}

TEST(Input, ScopeInstallsAndRestores) {
    Input outer;
    outer.PressKey(KeyCode::A);
    Input::Scope outerScope(outer);
    {
        Input inner;
        // Declared after `inner`, so the scope ends and restores `outer` before the input it
        // points to is gone.
        Input::Scope innerScope(inner);
        EXPECT_EQ(&Input::Current(), &inner);
    }
    EXPECT_EQ(&Input::Current(), &outer);
}

}  // namespace
