/*
 * Wraps one engine scene object: calls go straight to it, while an optional id is kept in the
 * wrapper alone. Two wrappers over one object can therefore carry different ids and still be
 * equal, since Equals and GetHashCode look only at the engine reference.
 */
#include "content/engine_scene_object_wrapper.h"

#include "foundation/option_extensions.h"

namespace Korvel::Services::Engine {

EngineSceneObjectWrapper::EngineSceneObjectWrapper(Platform::Ref<Platform::SceneObject> sceneObject)
    : SceneObject(std::move(sceneObject)) {}

EngineSceneObjectWrapper::EngineSceneObjectWrapper(Platform::Ref<Platform::SceneObject> sceneObject,
                                                   Platform::String id)
    : SceneObject(std::move(sceneObject)), MaybeId(Shared::OptionExtensions::ToOption(std::move(id))) {}

Platform::String EngineSceneObjectWrapper::Name() const {
    return SceneObject->Name();
}
void EngineSceneObjectWrapper::SetName(Platform::String name) {
    SceneObject->SetName(name.Value());
}

Platform::String EngineSceneObjectWrapper::Id() const {
    // Without an explicit id the name is read anew at each call, so renaming the object changes
    // its id as well.
    return MaybeId.HasValue() ? MaybeId.Value() : Name();
}
void EngineSceneObjectWrapper::SetId(Platform::String id) {
    MaybeId = Shared::OptionExtensions::ToOption(std::move(id));
}

bool EngineSceneObjectWrapper::IsActive() const {
    return SceneObject->ActiveSelf();
}
bool EngineSceneObjectWrapper::IsActiveInHierarchy() const {
    return SceneObject->ActiveInHierarchy();
}
bool EngineSceneObjectWrapper::IsNull() const {
    // Asks the reference itself and not the object, so it can be called after the object is
    // destroyed.
    return SceneObject.IsNull();
}
int EngineSceneObjectWrapper::InstanceId() const {
    return SceneObject->InstanceId();
}
void EngineSceneObjectWrapper::SetActive(bool active) {
    SceneObject->SetActive(active);
}
void EngineSceneObjectWrapper::Destroy() {
    Platform::Destroy(SceneObject);
}

std::shared_ptr<ISceneObject> EngineSceneObjectWrapper::InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                                        bool worldPositionStays) {
    Platform::Ref<Platform::Transform> parentTransform;
    // With no parent the reference stays empty, which places the copy at the scene root; a parent
    // that yields no transform ends up the same way.
    if (parent && !parent->TryGetEngineTransform(parentTransform)) {
        parentTransform = {};
    }
    Platform::Ref<Platform::SceneObject> copy =
        Platform::SceneObject::Instantiate(*SceneObject, parentTransform, worldPositionStays);
    // MaybeId is not carried over, so the copy answers with its own name until SetId is called on
    // it.
    return std::make_shared<EngineSceneObjectWrapper>(copy);
}

bool EngineSceneObjectWrapper::Equals(const ISceneObject& other) const {
    const auto* wrapper = dynamic_cast<const EngineSceneObjectWrapper*>(&other);
    return wrapper != nullptr && wrapper->SceneObject == SceneObject;
}

size_t EngineSceneObjectWrapper::GetHashCode() const {
    // Uses the same reference that Equals compares, so equal wrappers hash alike. The value
    // changes when the object is destroyed, so take a wrapper out of a hashed container before
    // that.
    return std::hash<Platform::Ref<Platform::SceneObject>>{}(SceneObject);
}

}  // namespace Korvel::Services::Engine
