#pragma once

#include "content/engine_interfaces.h"
#include "foundation/option.h"
#include "platform/engine/scene_object.h"

namespace Korvel::Services::Engine {

// The scene-object wrapper; the one wrapper that compares (and hashes) by the engine object.
class EngineSceneObjectWrapper final : public ISceneObject {
public:
    explicit EngineSceneObjectWrapper(Platform::Ref<Platform::SceneObject> sceneObject);
    EngineSceneObjectWrapper(Platform::Ref<Platform::SceneObject> sceneObject, Platform::String id);

    Platform::String Name() const override;
    void SetName(Platform::String name) override;
    Platform::String Id() const override;
    void SetId(Platform::String id) override;
    bool IsActive() const override;
    bool IsActiveInHierarchy() const override;
    bool IsNull() const override;
    int InstanceId() const override;
    void SetActive(bool active) override;
    void Destroy() override;
    std::shared_ptr<ISceneObject> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                  bool worldPositionStays) override;

    // True only for another EngineSceneObjectWrapper over the same live object (or both over none).
    bool Equals(const ISceneObject& other) const override;
    // The object's hash while it lives, 0 once it is destroyed or absent.
    size_t GetHashCode() const override;

    Platform::Ref<Platform::SceneObject> SceneObject;
    Shared::Option<Platform::String> MaybeId;
};

// Equality and hashing of scene-object wrappers held by pointer, for containers.
struct SceneObjectEquality {
    bool operator()(const std::shared_ptr<ISceneObject>& a, const std::shared_ptr<ISceneObject>& b) const {
        return a == b || (a && b && a->Equals(*b));
    }
};
struct SceneObjectHash {
    size_t operator()(const std::shared_ptr<ISceneObject>& a) const { return a ? a->GetHashCode() : 0; }
};

}  // namespace Korvel::Services::Engine
