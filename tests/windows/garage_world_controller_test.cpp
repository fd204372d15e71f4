/*
 * Exercises a garage camera that orbits a root, sweeps by itself when idle, turns with drags and
 * glides to named positions on request. The fixture builds the scene with the controller on an
 * inactive object, so a test can still change settings before Wake switches it on. Most tests then
 * move time with direct Step calls and a chosen frame time, while the last two run the fixture's
 * own frames. The manual, sweep and quest angles all end up in one camera position, which the
 * tests read back through Eye.
 */
#include "windows/garage_world_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/scene_fixture.h"

namespace {

using Korvel::Models::Engine::DragData;
using Korvel::Views::Engine::GarageWorldController;
using Platform::Vector3;

constexpr float Frame = 1.0f / 60;

// A garage like the shipped one, built in code: root, camera and four positions under one rig.
class GarageWorldTest : public Testing::SceneFixture {
protected:
    Platform::Ref<Platform::SceneObject> rig = Platform::SceneObject::Create("CameraRig");
    Platform::Ref<Platform::SceneObject> root = Platform::SceneObject::Create("OrbitRoot", rig->TransformRef());
    Platform::Ref<Platform::SceneObject> eye = Platform::SceneObject::Create("GarageCamera", rig->TransformRef());
    Platform::Ref<GarageWorldController> world;

    GarageWorldTest() {
        eye->GetTransform().SetLocalPosition({0, 2, -6});
        auto camera = eye->AddComponent<Platform::Camera>();
        camera->Orthographic = false;
        camera->FieldOfView = 40;
        auto object = Platform::SceneObject::Create("Garage1");
        // Inactive before the controller is added, which leaves time to fill its fields here and
        // in a test body before Wake.
        object->SetActive(false);
        world = object->AddComponent<GarageWorldController>();
        world->GarageCamera = camera;
        world->GarageCameraOrbitRoot = root->TransformRef();
        world->GarageCameraTargetOffsetFromOrbitRoot = {0, 0.5f, 0};
        // The order matters: tests refer to these positions by index, and "High" fits both index 1
        // and index 3.
        for (auto [name, position] : {std::pair{"Default Front", Vector3(0, 2, -6)}, {"High Front", Vector3(4, 5, -4)},
                                      {"Low Rear", Vector3(0, 1, 6)}, {"High Rear Two", Vector3(4, 5, 4)}}) {
            auto spot = Platform::SceneObject::Create(name, rig->TransformRef());
            spot->GetTransform().SetLocalPosition(position);
            world->GarageCameraPositions.push_back(spot->TransformRef());
        }
        world->AutoOrbitDelay = 4;
        world->AutoOrbitSpeed = 0.25f;
        world->QuestCameraTransitionDuration = 1;
        world->QuestCameraReturnTransitionSmoothing = 3;
        world->OrbitDragWeight = 0.5f;
        world->OrbitDragSmoothing = 1;
    }
    // Wakes the scene object, as instantiation does, and shows it.
    void Wake() {
        world->GetSceneObject().SetActive(true);
        world->SetActive(true);
    }
    // Local to the rig, like the positions the tests compare it with.
    Vector3 Eye() const { return eye->GetTransform().LocalPosition(); }
    void Steps(int count, float dt = Frame) {
        for (int i = 0; i < count; ++i) {
            world->Step(dt);
        }
    }
    // The sign of dx is only in the two points; the last argument is the plain distance, so
    // Drag(-40) passes x values 60 and 100 and a distance of 40.
    static DragData Drag(float dx) { return DragData({100 + dx, 500}, {100, 500}, 0, std::fabs(dx)); }
};

TEST_F(GarageWorldTest, SweepStartsAtTheMiddleOfItsRangeAndStaysInsideIt) {
    world->AutoOrbitRangeMin = -20;
    world->AutoOrbitRangeMax = 20;
    Wake();
    // The timer starts at the fraction of the range where the offset is zero: (0 + 20) / 40 = 0.5.
    EXPECT_FLOAT_EQ(world->AutoOrbitTimer, 0.5f);
    // Half the delay is already idle at creation: the sweep begins after the other half.
    Steps(static_cast<int>(2.0f / Frame) + 5);
    ASSERT_TRUE(world->AutoOrbiting);
    EXPECT_NEAR(world->AutoOrbitAngleOffset, 0, 1.5f);
    float low = 0, high = 0;
    // 2000 frames are about 33 seconds, enough for the sweep to reach both ends, so the checks
    // below catch a sweep that stops short as well as one that overshoots.
    for (int i = 0; i < 2000; ++i) {
        world->Step(Frame);
        low = std::min(low, world->AutoOrbitAngleOffset);
        high = std::max(high, world->AutoOrbitAngleOffset);
    }
    EXPECT_NEAR(low, -20, 0.1f);
    EXPECT_NEAR(high, 20, 0.1f);
    for (float v : {Eye().x, Eye().y, Eye().z, world->GarageCamera->FieldOfView}) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(GarageWorldTest, EqualRangeEndsStartTheSweepAtZero) {
    world->AutoOrbitRangeMin = 5;
    world->AutoOrbitRangeMax = 5;
    Wake();
    // A range of no width would make that fraction 0 / 0; an exact comparison with 0 also fails on
    // NaN.
    EXPECT_EQ(world->AutoOrbitTimer, 0);
}

TEST_F(GarageWorldTest, QuestCameraChoosesThePositionByNameAndGlidesThere) {
    // The name may match anywhere in a position's name: "Rear Two" finds "High Rear Two" at index
    // 3, and "High" stops at "High Front", index 1.
    struct Case {
        Platform::String name;
        int expected;
    };
    // An empty or unknown name takes the first; a name in two takes the earlier one.
    const Case cases[] = {{"Low Rear", 2}, {"", 0}, {nullptr, 0}, {"Nowhere", 0}, {"High", 1}, {"Rear Two", 3}};
    Wake();
    for (const Case& c : cases) {
        world->SetQuestCamera(true, c.name);
        EXPECT_EQ(world->QuestCameraTransform, world->GarageCameraPositions[c.expected]) << c.name;
        // Releases the focus so that the next case makes its own choice from an unfocused camera.
        world->SetQuestCamera(false, nullptr);
    }
    world->SetQuestCamera(true, "High Front");
    // About 72 frames, a little over the one second the glide takes.
    Steps(static_cast<int>(1.2f / Frame));
    const Vector3 target(4, 5, -4);
    EXPECT_NEAR((Eye() - target).Magnitude(), 0, 1e-3f) << "the glide ends on the quest position";
    // The camera must face the root plus the configured offset of 0.5 in height, not the root
    // itself. With both directions at unit length, a dot product of 1 means they agree.
    const Vector3 look = (root->GetTransform().Position() + Vector3(0, 0.5f, 0) - Eye());
    EXPECT_NEAR(Vector3::Dot(eye->GetTransform().Forward(), look / look.Magnitude()), 1, 1e-4f);
}

TEST_F(GarageWorldTest, ZeroDurationGlideIsThereInTheFirstFrameEvenAtZeroFrameTime) {
    world->QuestCameraTransitionDuration = 0;
    Wake();
    world->SetQuestCamera(true, "Low Rear");
    // Zero time over zero duration has no defined quotient, so arrival must not depend on dividing
    // the two.
    world->Step(0);
    EXPECT_NEAR((Eye() - Vector3(0, 1, 6)).Magnitude(), 0, 1e-3f);
}

TEST_F(GarageWorldTest, OppositePositionTurnsByPlus180AndTheReleaseKeepsTheAngleOnce) {
    // Without the sweep, the angles checked below come from the quest focus alone.
    world->ShouldAutoOrbit = false;
    // Exactly opposite directions could give either sign; the rule is +180.
    EXPECT_FLOAT_EQ(GarageWorldController::SignedFlatAngle({0, 0, 1}, {0, 0, -1}), 180);
    EXPECT_FLOAT_EQ(GarageWorldController::SignedFlatAngle({0, 0, 1}, {1, 0, 0}), 90);
    EXPECT_FLOAT_EQ(GarageWorldController::SignedFlatAngle({0, 0, 1}, {-1, 0, 0}), -90);
    EXPECT_EQ(GarageWorldController::SignedFlatAngle({0, 0, 0}, {1, 0, 0}), 0);
    Wake();
    world->SetQuestCamera(true, "Low Rear");
    // 90 frames are 1.5 seconds, so the one-second glide has ended before the release.
    Steps(90);
    EXPECT_FLOAT_EQ(world->QuestFocusAngleOffset, 180);
    world->SetQuestCamera(false, nullptr);
    world->SetQuestCamera(false, nullptr);
    // The first release moves the 180 degrees of the quest focus into the manual angle. Adding
    // them again would make 360 and bring the camera back to the front.
    EXPECT_FLOAT_EQ(world->ManualOrbitAngleOffset, 180) << "a second release adds nothing";
    Steps(300);
    // The orbit goes on from behind the car, at the original radius and height.
    EXPECT_NEAR(Eye().z, 6, 0.05f);
    // Low Rear is at height 1, so reaching 2 shows that only the angle was kept from it.
    EXPECT_NEAR(Eye().y, 2, 0.05f);
}

TEST_F(GarageWorldTest, DragsTurnByTheirSmoothedShareAndResetTheIdleTime) {
    struct Case {
        float smoothing;
        float expected;
    };
    // A drag of 40 units to the left at 0.5 degrees per unit: all of it, half (smoothstep 0.5), none.
    const Case cases[] = {{1, 20}, {0.5f, 10}, {0, 0}};
    Wake();
    for (const Case& c : cases) {
        // Starts each case from zero, so the result is one drag's share: -40 units at weight 0.5
        // turn by +20, and smoothstep(0.5) = 0.25 * (3 - 1) = 0.5 leaves 10.
        world->ManualOrbitAngleOffset = 0;
        world->OrbitDragSmoothing = c.smoothing;
        world->SetDragInput(Drag(-40));
        EXPECT_FLOAT_EQ(world->ManualOrbitAngleOffset, c.expected) << c.smoothing;
    }
    // Five seconds without a drag, past the four-second delay.
    Steps(static_cast<int>(5.0f / Frame));
    ASSERT_TRUE(world->AutoOrbiting);
    world->SetDragInput(Drag(10));
    EXPECT_FALSE(world->AutoOrbiting);
    EXPECT_EQ(world->AutoOrbitIdleTimer, 0);
    // 3.9 seconds stay just under the delay; the 0.2 added below cross it. An idle timer that the
    // drag had not reset would start the sweep early.
    Steps(static_cast<int>(3.9f / Frame));
    EXPECT_FALSE(world->AutoOrbiting) << "only after the whole delay without drags";
    Steps(static_cast<int>(0.2f / Frame));
    EXPECT_TRUE(world->AutoOrbiting);
    world->ShouldManualOrbit = false;
    const float before = world->ManualOrbitAngleOffset;
    world->SetDragInput(Drag(-40));
    EXPECT_EQ(world->ManualOrbitAngleOffset, before);
}

TEST_F(GarageWorldTest, OrbitHeightSettlesAtTheOriginalOneAtAnyFrameRateAboveARaisedRoot) {
    for (float dt : {1.0f / 30, 1.0f / 120}) {
        // Puts root and camera back to the same start for the second frame rate, away from the
        // height and radius they must settle at.
        root->GetTransform().SetLocalPosition({0, 1, 0});
        eye->GetTransform().SetLocalPosition({0, 4, -8});
        world->ShouldAutoOrbit = false;
        Wake();
        // Set after Wake so that this value is the one in force. The root's own height of 1 must
        // not be added to the resulting 2.
        world->OriginalCameraPosition = {0, 2, -6};
        // The same five seconds at both rates: 150 frames at 1/30 and 600 at 1/120.
        Steps(static_cast<int>(5 / dt), dt);
        EXPECT_NEAR(Eye().y, 2, 1e-3f) << dt;
        EXPECT_NEAR(Eye().z, -6, 1e-3f) << dt;
    }
}

TEST_F(GarageWorldTest, CameraOnTheOrbitRootStaysFinite) {
    root->GetTransform().SetLocalPosition({0, 0, -6});
    world->ShouldAutoOrbit = false;
    Wake();
    // Original position, camera and root now coincide, so the direction between them has no length
    // to divide by.
    world->OriginalCameraPosition = {0, 0, -6};
    eye->GetTransform().SetLocalPosition({0, 0, -6});
    Steps(10);
    // This position is straight above the root, so its flat direction has zero length too.
    world->SetQuestCamera(true, "Default Front");
    Steps(10);
    for (float v : {Eye().x, Eye().y, Eye().z, world->GarageCamera->FieldOfView}) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(GarageWorldTest, FieldOfViewWidensAcrossTheRootsForwardAxis) {
    world->OrbitCameraSideFovIncrease = 10;
    world->ShouldAutoOrbit = false;
    Wake();
    Steps(1);
    EXPECT_NEAR(world->GarageCamera->FieldOfView, 40, 0.01f) << "straight along the root's axis";
    world->ManualOrbitAngleOffset = 90;
    // At 90 degrees the whole increase applies, 40 + 10 = 50; about 3.3 seconds let the camera
    // come round.
    Steps(200);
    EXPECT_NEAR(world->GarageCamera->FieldOfView, 50, 0.1f) << "from the side";
}

TEST_F(GarageWorldTest, InactiveGarageNeitherMovesNorRenders) {
    Wake();
    world->SetActive(false);
    EXPECT_FALSE(world->GarageCamera->Enabled());
    const Vector3 before = Eye();
    // Gives the camera somewhere to go, so that standing still is due to the inactive state.
    world->ManualOrbitAngleOffset = 90;
    RunFrames(30);
    EXPECT_EQ(Eye(), before);
}

TEST_F(GarageWorldTest, RepairHoldsTheCameraAndReleasesItWhenCancelled) {
    Wake();
    world->SetQuestCamera(true, "Low Rear");
    Platform::CancellationTokenSource cancel;
    Platform::Task<bool> repair = world->AnimateCarRepair("Q2", cancel.Token());
    EXPECT_TRUE(world->QuestCameraFocusActive);
    // Read after the repair has started: the camera must then stay where that call left it,
    // although a quest glide was requested.
    const Vector3 held = Eye();
    RunFor(Platform::TimeSpan::FromMilliseconds(500));
    EXPECT_EQ(Eye(), held);
    cancel.Cancel();
    RunFrames(3);
    // Either ending is accepted; what counts is that the task ends and the focus is released with
    // it.
    EXPECT_TRUE(repair.IsCanceled() || repair.IsFaulted());
    EXPECT_FALSE(world->QuestCameraFocusActive);
}

}  // namespace
