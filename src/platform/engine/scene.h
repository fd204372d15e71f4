#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/runtime/frame_scheduler.h"

namespace Platform {

// The running world: owns the root objects and drives the per-frame callbacks. It hooks itself
// into the scheduler, so one RunFrame() runs the continuations, then Start for components that
// have not started, Update, LateUpdate, and last the destructions requested during the frame.
class Scene {
public:
    explicit Scene(FrameScheduler& scheduler);
    // Destroys every object, with its callbacks, and unhooks from the scheduler.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return roots_; }
    // The first active object with the name, searching depth first from the roots.
    Ref<SceneObject> Find(const std::string& name) const;

    // Forwarded to every woken component of the active objects.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // The scene installed by the innermost Scope; throws when there is none.
    static Scene& Current();
    static bool HasCurrent();

    class Scope {
    public:
        explicit Scope(Scene& scene);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Scene* previous_;
    };

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend void detail::DestroyRef(const RefBase& object, bool now);

    void RunFrameCallbacks();
    void RunDestructions();

    void AddRoot(std::shared_ptr<SceneObject> object, int index = -1);
    std::shared_ptr<SceneObject> RemoveRoot(SceneObject& object);
    std::vector<std::shared_ptr<SceneObject>>& SiblingsOf(SceneObject& object);

    // Lifecycle over a subtree that became active or inactive in the hierarchy.
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void Wake(Component& component);
    void DeliverEnabled(Component& component);
    void DeliverDisabled(Component& component);
    // OnDisable/OnDestroy over a subtree, then marks everything freed.
    void TearDown(SceneObject& object);
    void TearDownComponent(Component& component);

    void RequestDestroy(SceneObject& object);
    void RequestDestroy(Component& component);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);

    template <typename F>
    void ForEachLive(F&& action);
    template <typename F>
    void ForEachIn(std::vector<std::weak_ptr<Component>>& list, F&& action);

    FrameScheduler& scheduler_;
    FrameScheduler::CallbackId callbackId_;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<std::weak_ptr<Component>> live_;
    // Subsets of `live_`, in its order: not started yet; with an Update or a LateUpdate.
    std::vector<std::weak_ptr<Component>> unstarted_;
    std::vector<std::weak_ptr<Component>> updating_;
    std::vector<std::weak_ptr<Object>> pendingDestroy_;
};

}  // namespace Platform
