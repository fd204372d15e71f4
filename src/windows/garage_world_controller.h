#pragma once

#include <memory>
#include <vector>

#include "data/account_models.h"
#include "platform/engine/camera.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"
#include "platform/runtime/quaternion.h"
#include "views/dynamic_view_container.h"
#include "windows/garage_frames.h"

namespace Korvel::Views::Engine {

namespace GarageWorldConstants {
inline constexpr const char* GarageAddressableName = "Garage1";
}

// The names of the garage's quest camera positions.
class GarageCameraRoot {
public:
    static constexpr const char* DefaultFront = "Default Front";
    static constexpr const char* HighFront = "High Front";
    static constexpr const char* LowRear = "Low Rear";
    static constexpr const char* HighRear = "High Rear";
    static std::vector<Platform::String> GetGarageCameraPositions() {
        return {DefaultFront, HighFront, LowRear, HighRear};
    }
};

class IGarageWorldController : public virtual IFrame<IGarageWorldController> {
public:
    virtual std::shared_ptr<IViewContainer<ICarModelFrame>> CarModelFrames() = 0;
    virtual void SetDragInput(const Models::Engine::DragData& drag) = 0;
    // On: the camera glides to the first position whose name contains `requestedCameraPositionName`
    // (the first position without a match). Off: the camera orbits again from where it stands.
    virtual void SetQuestCamera(bool questActive, Platform::String requestedCameraPositionName) = 0;
    virtual void ActivateRightCarModelFrame(const Platform::String& activeQuestId) = 0;
    // Holds the camera, waits 1 s, plays the repair particles and switches the car model, waits 1 s.
    // The camera is released however the run ends.
    virtual Platform::Task<bool> AnimateCarRepair(Platform::String activeQuestId, Platform::CancellationToken ct) = 0;
    // Active: the camera renders and moves every frame.
    virtual void SetActive(bool active) = 0;
};

// The 3D garage: car models, the repair particles and the camera that orbits the car, follows the
// player's horizontal drags, sweeps by itself after idle time and glides to a quest's position.
// Angles in degrees, times in seconds.
class GarageWorldController final
    : public Platform::ComponentOf<GarageWorldController, Frame<IGarageWorldController>>,
      public virtual IGarageWorldController {
public:
    // Set in the scene template.
    std::vector<Platform::Ref<CarModelFrame>> CarModelFramesField;
    Platform::Ref<Platform::ParticleSystem> CarRepairParticleSystem;
    Platform::Ref<Platform::Camera> GarageCamera;
    Platform::Ref<Platform::Transform> GarageCameraOrbitRoot;
    Platform::Vector3 GarageCameraTargetOffsetFromOrbitRoot;
    std::vector<Platform::Ref<Platform::Transform>> GarageCameraPositions;
    bool ShouldManualOrbit = true;
    float OrbitDragWeight = 0.25f;
    float OrbitDragSmoothing = 0.5f;
    float OrbitCameraSideFovIncrease = 0;
    bool ShouldAutoOrbit = true;
    float AutoOrbitDelay = 4;
    float AutoOrbitSpeed = 0.1f;
    float AutoOrbitRangeMin = -20;
    float AutoOrbitRangeMax = 20;
    float QuestCameraTransitionDuration = 1;
    float QuestCameraReturnTransitionSmoothing = 2;

    // Run-time state.
    Platform::Vector3 OriginalCameraPosition;
    bool AutoOrbiting = false;
    float AutoOrbitTimer = 0;
    float AutoOrbitIdleTimer = 0;
    float ManualOrbitAngleOffset = 0;
    float AutoOrbitAngleOffset = 0;
    float QuestFocusAngleOffset = 0;
    bool Active = false;
    bool QuestCameraActive = false;
    Platform::Ref<Platform::Transform> QuestCameraTransform;
    bool QuestCameraFocusActive = false;
    bool CarCompletedCameraFocusActive = false;
    float QuestCameraTransitionTimer = 0;
    Platform::Vector3 QuestCameraTransitionStartPosition;
    // Kept with the start position; the glide turns the camera by its look-at, not from it.
    Platform::Quaternion QuestCameraTransitionStartRotation;
    float OriginalFov = 60;

    std::shared_ptr<IViewContainer<ICarModelFrame>> CarModelFrames() override;
    void SetDragInput(const Models::Engine::DragData& drag) override;
    void SetQuestCamera(bool questActive, Platform::String requestedCameraPositionName) override;
    void ActivateRightCarModelFrame(const Platform::String& activeQuestId) override;
    Platform::Task<bool> AnimateCarRepair(Platform::String activeQuestId, Platform::CancellationToken ct) override;
    void SetActive(bool active) override;
    void SetCarCompletedCamera(bool active) { CarCompletedCameraFocusActive = active; }
    Platform::Ref<Platform::ParticleSystem> RepairParticleSystem() const { return CarRepairParticleSystem; }
    Platform::Ref<Platform::Camera> Camera() const { return GarageCamera; }
    // The glide's own step does the quest camera's work; this one has nothing to add.
    void UpdateQuestFocusCamera() {}

    // One frame of camera movement over `deltaTime` seconds (Update passes the frame's time).
    void Step(float deltaTime);

    // The vector rules of the camera: flat drops y, unit is zero at a length of 1e-5 or less,
    // rotation about y by a positive angle turns +z toward +x.
    static Platform::Vector3 Flat(Platform::Vector3 v) { return {v.x, 0, v.z}; }
    static Platform::Vector3 Unit(Platform::Vector3 v);
    static float Smoothstep(float t);
    static Platform::Vector3 RotateAboutY(Platform::Vector3 v, float degrees);
    // The turn about y that takes `from` to `to`: 0..180, negative when it runs the other way, +180
    // exactly opposite.
    static float SignedFlatAngle(Platform::Vector3 from, Platform::Vector3 to);

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

protected:
    void OnCreated() override;
    void Update() override;

private:
    void UpdateOrbit(float deltaTime);
    void UpdateCheckAutoOrbiting(float deltaTime);
    void AutoOrbit(float deltaTime);
    void UpdateCarCompletedFocusCamera(float deltaTime);
    void UpdateQuestCamera(float deltaTime);
    void UpdateFov();
    void LookAtTarget();
    Platform::Vector3 RootPosition() const;
};

}  // namespace Korvel::Views::Engine
