#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Platform {

namespace detail {
// The one destruction step behind Destroy and DestroyImmediate; `now` frees at once.
void DestroyRef(const RefBase& object, bool now);
}  // namespace detail

class Scene;
class Transform;
class RectTransform;
struct CloneMap;

// A scene object: name, active flag, parent and ordered children, a transform (or rect transform)
// as its first component, and further components. Objects of a running scene are owned by the
// scene (roots) or their parent; a template is owned by whoever made it and never sees callbacks.
class SceneObject final : public Object {
public:
    // A new object under `parent`, or at the root of the current scene when there is none.
    static Ref<SceneObject> Create(std::string name, Ref<Transform> parent = {});
    static Ref<SceneObject> CreateWithRect(std::string name, Ref<Transform> parent = {});
    // A new root object of no scene: a template for Instantiate, owned by the caller.
    static std::shared_ptr<SceneObject> CreateTemplate(std::string name, bool withRectTransform = false);

    ~SceneObject() override;

    std::string TypeName() const override { return "GameObject"; }
    std::string GetName() const override { return name_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    // Activation wakes and enables the components of the subtree that becomes active; deactivation
    // disables them. Nothing happens when the flag does not change.
    void SetActive(bool active);

    // Bumps the scene change stamp and records it on this object and its ancestors, so caches
    // over a subtree see that something in it changed (see SceneChangeStamp).
    void MarkChanged();
    // The stamp of the last marked change in this object's subtree.
    std::uint64_t SubtreeChangedAt() const { return subtreeChangedAt_; }

    Transform& GetTransform() const;
    Ref<Transform> TransformRef() const;
    // The scene the object lives in; null for templates.
    Scene* GetScene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <typename T, typename... Args>
    Ref<T> AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        Ref<T> ref(component);
        Attach(component);
        return ref;
    }
    // The first component of the type (or deriving from it), else null.
    template <typename T>
    Ref<T> GetComponent() const {
        for (const auto& component : components_) {
            if (auto typed = std::dynamic_pointer_cast<T>(component);
                typed && !component->destroyRequested_) {
                return Ref<T>(typed);
            }
        }
        return {};
    }
    template <typename T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> found;
        for (const auto& component : components_) {
            if (auto typed = std::dynamic_pointer_cast<T>(component);
                typed && !component->destroyRequested_) {
                found.emplace_back(typed);
            }
        }
        return found;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return {};
        }
        if (Ref<T> own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (Ref<T> found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return {};
    }
    template <typename T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Hierarchy (reached through Transform as well).
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children_; }

    // Deep copy of `original` under `parent` (the current scene's root when null), with every
    // reference inside the copied hierarchy pointed at the copy. `worldPositionStays` keeps the
    // copy's world placement as the original's; otherwise its local values are kept.
    static Ref<SceneObject> Instantiate(const SceneObject& original, Ref<Transform> parent = {},
                                        bool worldPositionStays = false);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend void detail::DestroyRef(const RefBase& object, bool now);
    struct PrivateTag {};

public:
    SceneObject(PrivateTag, std::string name, Scene* scene);

private:
    static std::shared_ptr<SceneObject> Make(std::string name, Scene* scene, bool withRectTransform);
    void Attach(const std::shared_ptr<Component>& component);
    std::shared_ptr<SceneObject> CloneTree(Scene* scene, CloneMap& map) const;
    void MarkFreedRecursive();
    void FreeDetached();
    void FreeDetachedComponent(Component& component);
    void SetSceneRecursive(Scene* scene);
    template <typename T>
    void CollectInChildren(std::vector<Ref<T>>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (auto& ref : GetComponents<T>()) {
            found.push_back(ref);
        }
        for (const auto& child : children_) {
            child->CollectInChildren<T>(found, includeInactive);
        }
    }

    std::string name_;
    bool active_ = true;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::uint64_t subtreeChangedAt_ = 0;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

template <typename T>
Ref<T> Component::GetComponent() const {
    return GetSceneObject().GetComponent<T>();
}

// Destroys a scene object (with its subtree) or a component at the end of the current frame:
// OnDisable and OnDestroy run then, and the handles test as null afterwards. Objects of no scene
// are freed at once. A null handle is ignored.
void Destroy(const RefBase& object);
// Frees at once, running the same callbacks; for tests and teardown.
void DestroyImmediate(const RefBase& object);

}  // namespace Platform
