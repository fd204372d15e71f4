#pragma once

#include <memory>

#include "content/engine_transform_wrappers.h"

namespace Korvel::Services::Engine {

// A wrapper over a script component with an enabled flag; its Transform shares its scene-object
// wrapper.
template <typename TScriptBehaviour, typename TInterface>
class ScriptBehaviourWrapper : public BaseComponentWrapper<TScriptBehaviour, TInterface> {
    using Base = BaseComponentWrapper<TScriptBehaviour, TInterface>;

public:
    bool Enabled() const override { return this->Element->Enabled(); }
    void SetEnabled(bool enabled) override { this->Element->SetEnabled(enabled); }
    std::shared_ptr<ITransform> Transform() const override { return transform_; }
    // Wrappers that support copies override this; the base makes none.
    std::shared_ptr<TInterface> InstantiateCopy(std::shared_ptr<ITransform> parent,
                                                bool worldPositionStays) override {
        (void)parent;
        (void)worldPositionStays;
        throw Platform::NotImplementedException(
            "InstantiateCopy not currently implemented in TInterface wrapper.");
    }

protected:
    explicit ScriptBehaviourWrapper(Platform::Ref<TScriptBehaviour> element)
        : Base(element),
          transform_(std::make_shared<EngineTransformWrapper>(element->GetSceneObject().TransformRef(),
                                                              this->SceneObject())) {}

    // An engine copy of the component's object under the parent's transform (the scene root when
    // there is none), and the copy's counterpart of this component.
    Platform::Ref<TScriptBehaviour> Instantiate(const std::shared_ptr<ITransform>& parent,
                                                bool worldPositionStays) const {
        Platform::Ref<Platform::Transform> parentTransform;
        if (parent && !parent->TryGetEngineTransform(parentTransform)) {
            parentTransform = {};
        }
        const Platform::SceneObject& original = this->Element->GetSceneObject();
        const auto& components = original.Components();
        size_t index = 0;
        while (index < components.size() && components[index].get() != this->Element.Get()) {
            ++index;
        }
        Platform::Ref<Platform::SceneObject> copy =
            Platform::SceneObject::Instantiate(original, parentTransform, worldPositionStays);
        const auto& copied = copy->Components();
        if (index < copied.size()) {
            if (auto typed = std::dynamic_pointer_cast<TScriptBehaviour>(copied[index])) {
                return Platform::Ref<TScriptBehaviour>(typed);
            }
        }
        return copy->template GetComponent<TScriptBehaviour>();
    }

private:
    std::shared_ptr<ITransform> transform_;
};

// A script component on a UI object; its RectTransform has a scene-object wrapper of its own.
template <typename TScriptBehaviour, typename TInterface>
class CanvasElementWrapper : public ScriptBehaviourWrapper<TScriptBehaviour, TInterface> {
public:
    std::shared_ptr<IRectTransform> RectTransform() const override { return rectTransform_; }

protected:
    // Throws InvalidCastException when the component's object has no rect transform.
    explicit CanvasElementWrapper(Platform::Ref<TScriptBehaviour> element)
        : ScriptBehaviourWrapper<TScriptBehaviour, TInterface>(element),
          rectTransform_(
              std::make_shared<EngineRectTransformWrapper>(element->GetSceneObject().TransformRef())) {}

private:
    std::shared_ptr<IRectTransform> rectTransform_;
};

}  // namespace Korvel::Services::Engine
