/*
 * Links a component to the object that owns it and turns a change of its enabled flag into
 * callbacks. Behaviour::SetEnabled stores the flag, marks the object changed, then lets
 * EnabledChanged ask the scene to deliver.
 */
#include "platform/engine/component.h"

#include "platform/engine/scene.h"
#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace Platform {

SceneObject& Component::GetSceneObject() const {
    if (owner_ == nullptr) {
        throw NullReferenceException("The component " + TypeName() + " is not attached to a scene object.");
    }
    return *owner_;
}

Ref<SceneObject> Component::SceneObjectRef() const {
    return RefTo(GetSceneObject());
}

Transform& Component::GetTransform() const {
    return GetSceneObject().GetTransform();
}

std::string Component::GetName() const {
    return owner_ != nullptr ? owner_->Name() : std::string();
}

bool Component::IsActiveAndEnabled() const {
    return Enabled() && owner_ != nullptr && owner_->ActiveInHierarchy();
}

void Component::MarkObjectChanged() const {
    if (owner_ != nullptr) {
        owner_->MarkChanged();
    } else {
        // A detached component has no object to mark, so the change is announced through the stamp
        // directly.
        SceneChangeStamp::Bump();
    }
}

void Component::EnabledChanged() {
    if (owner_ == nullptr || owner_->GetScene() == nullptr || destroyDelivered_) {
        return;
    }
    Scene& scene = *owner_->GetScene();
    if (Enabled()) {
        if (owner_->ActiveInHierarchy()) {
            // Waking comes first, so that Awake stays ahead of OnEnable.
            scene.Wake(*this);
            scene.DeliverEnabled(*this);
        }
    } else {
        scene.DeliverDisabled(*this);
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the calls below, since EnabledChanged reads it back through Enabled().
    enabled_ = enabled;
    MarkObjectChanged();
    EnabledChanged();
}

}  // namespace Platform
