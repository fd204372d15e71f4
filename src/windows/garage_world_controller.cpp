/*
 * Moves the garage camera around the car and swaps the car models. Each frame Update passes the
 * elapsed time to Step, which runs one of two modes: the free orbit, built from the drag offset
 * plus the automatic sweep, or the quest camera, which glides to a chosen position. SetQuestCamera
 * switches between them and adds the glide's angle to the drag offset on the way back, so the
 * orbit goes on from where a finished glide stands. Positions are worked out in local space, so
 * the camera, the orbit root and the quest positions need a common parent space.
 */
#include "windows/garage_world_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/task_extension.h"
#include "platform/engine/engine_time.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

using Platform::Vector3;

namespace {

constexpr float Degrees = 180.0f / std::numbers::pi_v<float>;

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

// Where `value` lies between `from` and `to`, clamped to 0..1; 0 when the two are equal.
float InverseLerp(float from, float to, float value) {
    return from == to ? 0.0f : std::clamp((value - from) / (to - from), 0.0f, 1.0f);
}

}  // namespace

// Very short vectors give zero instead of a division by almost nothing. An original camera
// position straight above the root thus has no flat direction, and the orbit keeps the camera on
// the axis.
Vector3 GarageWorldController::Unit(Vector3 v) {
    const float length = v.Magnitude();
    return length > 1e-5f ? v / length : Vector3::Zero();
}

float GarageWorldController::Smoothstep(float t) {
    // clamp would let a NaN through, since its comparisons with one are false, so it is turned
    // into 0 first. As an example, 0.25 gives 0.0625 * 2.5 = 0.15625.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Vector3 GarageWorldController::RotateAboutY(Vector3 v, float degrees) {
    const float radians = degrees / Degrees;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

float GarageWorldController::SignedFlatAngle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(Vector3::Dot(from, from) * Vector3::Dot(to, to));
    if (denominator < 1e-15f) {
        return 0;
    }
    const float angle = std::acos(std::clamp(Vector3::Dot(from, to) / denominator, -1.0f, 1.0f)) * Degrees;
    // The sign matches RotateAboutY: from +z (0, 0, 1) to +x (1, 0, 0) the expression is 1 * 1 - 0
    // * 0 = 1, so the angle is +90, and turning +z by +90 gives +x.
    return from.z * to.x - from.x * to.z < 0 ? -angle : angle;
}

std::shared_ptr<IViewContainer<ICarModelFrame>> GarageWorldController::CarModelFrames() {
    return GetOrCreateWrapper<std::shared_ptr<IViewContainer<ICarModelFrame>>>(
        [this] { return std::make_shared<DynamicViewContainer<ICarModelFrame, CarModelFrame>>(CarModelFramesField, *this); },
        Platform::String("CarModelFrames"));
}

void GarageWorldController::OnCreated() {
    if (GarageCamera) {
        OriginalCameraPosition = GarageCamera->GetTransform().LocalPosition();
        OriginalFov = GarageCamera->FieldOfView;
        GarageCamera->SetEnabled(false);
    }
    // Starts the sweep where its offset is zero for a symmetric range, so the camera does not jump
    // when it begins. With -20..20 the timer is 0.5, and AutoOrbit then gives 20 * 0.5 - 20 * 0.5
    // = 0.
    AutoOrbitTimer = InverseLerp(AutoOrbitRangeMin, AutoOrbitRangeMax, 0);
    // Half the wait counts as served: with a delay of 4 s the first sweep comes after about 2 s.
    AutoOrbitIdleTimer = AutoOrbitDelay * 0.5f;
}

void GarageWorldController::Update() {
    if (Active) {
        Step(Platform::EngineTime::UnscaledDeltaTime());
    }
}

void GarageWorldController::Step(float deltaTime) {
    if (!Active || !GarageCamera || !GarageCameraOrbitRoot) {
        return;
    }
    if (QuestCameraActive) {
        UpdateQuestCamera(deltaTime);
    } else {
        UpdateOrbit(deltaTime);
    }
}

Vector3 GarageWorldController::RootPosition() const {
    return GarageCameraOrbitRoot->LocalPosition();
}

void GarageWorldController::UpdateCheckAutoOrbiting(float deltaTime) {
    if (!ShouldAutoOrbit) {
        return;
    }
    if (AutoOrbitIdleTimer >= AutoOrbitDelay) {
        AutoOrbiting = true;
    } else {
        AutoOrbitIdleTimer += deltaTime;
    }
}

void GarageWorldController::AutoOrbit(float deltaTime) {
    if (!AutoOrbiting) {
        return;
    }
    AutoOrbitTimer += deltaTime * AutoOrbitSpeed;
    // The timer is folded into a loop of 2 that rises and falls: 0.5 and 1.5 both give 0.5, so the
    // sweep comes back by the path it went. At speed 0.1 a loop takes 20 s. fmod keeps the sign of
    // a negative timer, hence the shift below.
    float r = std::fmod(AutoOrbitTimer, 2.0f);
    if (r < 0) {
        r += 2;
    }
    const float s = Smoothstep(1 - std::fabs(r - 1));
    AutoOrbitAngleOffset = AutoOrbitRangeMax * s + AutoOrbitRangeMin * (1 - s);
}

void GarageWorldController::UpdateCarCompletedFocusCamera(float deltaTime) {
    // The restored car turns on show at once instead of after the idle wait.
    AutoOrbitIdleTimer = AutoOrbitDelay;
    UpdateOrbit(deltaTime);
}

void GarageWorldController::UpdateOrbit(float deltaTime) {
    UpdateCheckAutoOrbiting(deltaTime);
    AutoOrbit(deltaTime);
    // The share of the remaining gap closed in this frame: 0.02 s at a smoothing of 2 closes 4
    // percent, and the clamp keeps a long frame from overshooting. Only radius and height are
    // eased; the angle offsets take effect at once.
    const float t = std::clamp(deltaTime * QuestCameraReturnTransitionSmoothing, 0.0f, 1.0f);
    const Vector3 root = RootPosition();
    Platform::Transform& camera = GarageCamera->GetTransform();
    const Vector3 cam = camera.LocalPosition();
    const Vector3 d =
        RotateAboutY(Unit(Flat(Unit(OriginalCameraPosition - root))), AutoOrbitAngleOffset + ManualOrbitAngleOffset);
    const float radius = Lerp(Flat(cam - root).Magnitude(), Flat(OriginalCameraPosition - root).Magnitude(), t);
    // Eased relative to the root, so the height settles at the original one whatever the frame rate.
    const float height = Lerp(cam.y - root.y, OriginalCameraPosition.y - root.y, t);
    camera.SetLocalPosition({root.x + radius * d.x, root.y + height, root.z + radius * d.z});
    LookAtTarget();
    UpdateFov();
}

void GarageWorldController::UpdateQuestCamera(float deltaTime) {
    // AnimateCarRepair holds the camera here. The glide's timer stands still as well, so the glide
    // goes on afterwards from the same point.
    if (QuestCameraFocusActive) {
        return;
    }
    if (CarCompletedCameraFocusActive) {
        UpdateCarCompletedFocusCamera(deltaTime);
        return;
    }
    QuestCameraTransitionTimer += deltaTime;
    // A zero duration is at its end at once rather than 0 / 0.
    const float s = QuestCameraTransitionDuration > 0
                        ? Smoothstep(QuestCameraTransitionTimer / QuestCameraTransitionDuration)
                        : 1.0f;
    const Vector3 root = RootPosition();
    const Vector3 start = QuestCameraTransitionStartPosition;
    // Without a position the target is the start itself, so angle and travel are zero and the
    // camera stays put.
    const Vector3 target = QuestCameraTransform ? QuestCameraTransform->LocalPosition() : start;
    const float angle = SignedFlatAngle(Unit(Flat(Unit(root - start))), Unit(Flat(Unit(root - target))));
    QuestFocusAngleOffset = angle;
    // Around the root on the flat: at the glide's end the camera stands on the quest position itself.
    const Vector3 direction = RotateAboutY(Unit(Flat(start - root)), s * angle);
    const float distance = Lerp(Flat(start - root).Magnitude(), Flat(target - root).Magnitude(), s);
    GarageCamera->GetTransform().SetLocalPosition(
        {root.x + distance * direction.x, start.y + s * (target.y - start.y), root.z + distance * direction.z});
    LookAtTarget();
    UpdateFov();
}

void GarageWorldController::LookAtTarget() {
    GarageCamera->GetTransform().LookAt(GarageCameraOrbitRoot->Position() + GarageCameraTargetOffsetFromOrbitRoot);
}

void GarageWorldController::UpdateFov() {
    // This is 1 when the camera looks along the root's forward axis, either way, and 0 from the
    // side. With an original angle of 60 and an increase of 10, a view 60 degrees off the axis
    // gives 60 + 0.5 * 10 = 65. It reads the camera's forward, so the look-at must come first.
    const float facing = std::fabs(Vector3::Dot(Unit(Flat(GarageCameraOrbitRoot->Forward())),
                                                Unit(Flat(GarageCamera->GetTransform().Forward()))));
    GarageCamera->FieldOfView = OriginalFov + (1 - facing) * OrbitCameraSideFovIncrease;
}

void GarageWorldController::SetQuestCamera(bool questActive, Platform::String requestedCameraPositionName) {
    // Once per glide: a second release must not turn the orbit by the same angle again.
    if (!questActive && QuestCameraActive) {
        ManualOrbitAngleOffset += QuestFocusAngleOffset;
        QuestFocusAngleOffset = 0;
    }
    QuestCameraActive = questActive;
    Platform::Ref<Platform::Transform> chosen;
    if (!requestedCameraPositionName.IsNull() && !requestedCameraPositionName.Value().empty()) {
        for (const auto& position : GarageCameraPositions) {
            if (position && position->GetSceneObject().Name().find(requestedCameraPositionName.Value()) !=
                                std::string::npos) {
                chosen = position;
                break;
            }
        }
    }
    if (!chosen && !GarageCameraPositions.empty()) {
        chosen = GarageCameraPositions.front();
    }
    QuestCameraTransitionTimer = 0;
    if (GarageCamera) {
        QuestCameraTransitionStartPosition = GarageCamera->GetTransform().LocalPosition();
    }
    QuestCameraTransform = chosen;
}

void GarageWorldController::SetDragInput(const Models::Engine::DragData& drag) {
    if (!ShouldManualOrbit) {
        return;
    }
    // A drag stops the sweep and restarts the full wait. The sweep's own timer and offset are
    // kept, so it later resumes without a jump.
    AutoOrbitIdleTimer = 0;
    AutoOrbiting = false;
    const float m = ManualOrbitAngleOffset;
    const float k = Smoothstep(OrbitDragSmoothing);
    // With the defaults k is Smoothstep(0.5) = 0.5, so a drag step of 40 to the left adds 40 *
    // 0.25 * 0.5 = 5 degrees.
    ManualOrbitAngleOffset = (m + (drag.LastTouchPosition.x - drag.TouchPosition.x) * OrbitDragWeight) * k + m * (1 - k);
}

void GarageWorldController::ActivateRightCarModelFrame(const Platform::String& activeQuestId) {
    for (const auto& frame : CarModelFramesField) {
        if (frame) {
            // Ids are compared exactly, so an id that no frame carries hides all the models.
            frame->GetSceneObject().SetActive(frame->QuestIdField == activeQuestId);
        }
    }
}

Platform::Task<bool> GarageWorldController::AnimateCarRepair(Platform::String activeQuestId,
                                                            Platform::CancellationToken ct) {
    // Keeps the controller alive through the awaits. Declared before the guard, it is destroyed
    // after it, so the guard still has an object to write to.
    auto keep = shared_from_this();
    QuestCameraFocusActive = true;
    // The destructor also runs when an await throws; a plain reset at the end would be skipped
    // then and leave the quest camera frozen.
    struct Release {
        GarageWorldController& world;
        ~Release() { world.QuestCameraFocusActive = false; }
    } release{*this};
    using Shared::TaskExtension::WithCancel;
    co_await WithCancel(Platform::Delay(Platform::TimeSpan::FromMilliseconds(1000), ct), ct);
    if (CarRepairParticleSystem) {
        CarRepairParticleSystem->Play();
    }
    ActivateRightCarModelFrame(activeQuestId);
    co_await WithCancel(Platform::Delay(Platform::TimeSpan::FromMilliseconds(1000), ct), ct);
    co_return true;
}

void GarageWorldController::SetActive(bool active) {
    Active = active;
    if (GarageCamera) {
        GarageCamera->SetEnabled(active);
    }
}

void GarageWorldController::VisitReferences(Platform::ReferenceVisitor& visitor) {
    for (auto& frame : CarModelFramesField) {
        visitor.Visit(frame);
    }
    visitor.Visit(CarRepairParticleSystem);
    visitor.Visit(GarageCamera);
    visitor.Visit(GarageCameraOrbitRoot);
    for (auto& position : GarageCameraPositions) {
        visitor.Visit(position);
    }
}

}  // namespace Korvel::Views::Engine
