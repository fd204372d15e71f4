/*
 * Drives the life of scene objects and their components. Activation wakes and enables components;
 * after that the scheduler's frame callback runs Start, Update and LateUpdate, and last the
 * destructions requested so far. The lists of components hold weak pointers, while ownership lies
 * with the roots and the hierarchy below them. Flags on each component record which callbacks it
 * has had, and they are set before the callback runs, so calls that re-enter the scene from a
 * callback do not deliver it twice.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/engine_log.h"
#include "platform/engine/log_message_event.h"
#include "platform/engine/engine_time.h"

#include "platform/engine/transform.h"

namespace Platform {

namespace {

Scene*& InstalledScene() {
    static Scene* installed = nullptr;
    return installed;
}

// A throwing callback is reported and the frame goes on, as the engine does.
template <typename F>
void Guarded(Component& component, const char* callback, F&& action) {
    // Exceptions derived from neither type pass through to the caller.
    try {
        action();
    } catch (const Exception& error) {
        LogMessageEvent::LogException(component.TypeName() + "." + callback + " threw: " + error.ToString());
    } catch (const std::exception& error) {
        LogMessageEvent::LogException(component.TypeName() + "." + callback + " threw: " + error.what());
    }
}

}  // namespace

// From here on the scheduler holds a callback that captures this scene, so the scene must stay at
// its address until the destructor removes it.
Scene::Scene(FrameScheduler& scheduler) : scheduler_(scheduler) {
    callbackId_ = scheduler_.AddFrameCallback([this] { RunFrameCallbacks(); });
}

Scene::~Scene() {
    // Comes first so that no frame can run on a scene being taken apart.
    scheduler_.RemoveFrameCallback(callbackId_);
    while (!roots_.empty()) {
        std::shared_ptr<SceneObject> root = roots_.back();
        DestroyNow(*root);
        // DestroyNow returns early for an object already freed and leaves it in the list; erasing
        // it here makes sure the loop moves on.
        std::erase(roots_, root);
    }
    if (InstalledScene() == this) {
        InstalledScene() = nullptr;
    }
}

Scene& Scene::Current() {
    if (Scene* scene = InstalledScene()) {
        return *scene;
    }
    throw InvalidOperationException("No scene is running on this thread.");
}

bool Scene::HasCurrent() {
    return InstalledScene() != nullptr;
}

// Scopes must end in the reverse order of their creation, as each one puts back the scene it
// found.
Scene::Scope::Scope(Scene& scene) : previous_(InstalledScene()) {
    InstalledScene() = &scene;
}
Scene::Scope::~Scope() {
    InstalledScene() = previous_;
}

namespace {

// Searches depth first, a parent before its children and siblings in list order, and returns the
// first match or an empty reference. An inactive object hides its whole subtree from the search.
Ref<SceneObject> FindIn(const std::vector<std::shared_ptr<SceneObject>>& objects, const std::string& name) {
    for (const auto& object : objects) {
        if (!object->ActiveInHierarchy() || object->IsFreed()) {
            continue;
        }
        if (object->Name() == name) {
            return Ref<SceneObject>(object);
        }
        if (Ref<SceneObject> found = FindIn(object->Children(), name)) {
            return found;
        }
    }
    return {};
}

}  // namespace

Ref<SceneObject> Scene::Find(const std::string& name) const {
    return FindIn(roots_, name);
}

template <typename F>
void Scene::ForEachLive(F&& action) {
    ForEachIn(live_, std::forward<F>(action));
}

template <typename F>
void Scene::ForEachIn(std::vector<std::weak_ptr<Component>>& list, F&& action) {
    // The list only grows while a pass runs, so the components it held at the start are exactly
    // those visited: one made meanwhile waits for the next pass. No copy, and one lock per visit.
    const size_t count = list.size();
    bool dead = false;
    // Passes running (of any scene); entries are dropped only when none is.
    static int passDepth_ = 0;
    ++passDepth_;
    try {
        for (size_t i = 0; i < count; ++i) {
            // The lock keeps the component alive through its own callback, even if that callback
            // drops its last owner. Indexing is used because the callback may append to the list
            // and move its storage.
            const std::shared_ptr<Component> component = list[i].lock();
            if (!component || component->IsFreed()) {
                dead = true;
            } else if (!component->destroyRequested_) {
                // Components awaiting destruction are passed over but keep their entry until they
                // are freed.
                action(*component);
            }
        }
    } catch (...) {
        --passDepth_;
        throw;
    }
    if (--passDepth_ == 0 && dead) {
        std::erase_if(list, [](const std::weak_ptr<Component>& c) {
            const auto locked = c.lock();
            return !locked || locked->IsFreed();
        });
    }
}

// One frame: Start for components that are due, Update for all, LateUpdate for all, then
// destructions. The two update passes are separate so that every LateUpdate sees the results of
// the frame's updates.
void Scene::RunFrameCallbacks() {
    // Read once a frame so the unscaled delta is exact for whoever reads it next frame.
    EngineTime::UnscaledDeltaTime();
    bool started = false;
    ForEachIn(unstarted_, [&started](Component& c) {
        // A component that is woken but not enabled stays in the list, and its Start comes in the
        // first frame that finds it enabled.
        if (c.enabledDelivered_ && !c.started_) {
            // Set before the call, so a Start that throws is not tried again and the component
            // still gets its updates.
            c.started_ = true;
            started = true;
            Guarded(c, "Start", [&] { c.Start(); });
        }
    });
    if (started) {
        std::erase_if(unstarted_, [](const std::weak_ptr<Component>& c) {
            const auto locked = c.lock();
            return !locked || locked->started_;
        });
    }
    // Only the components whose type has an Update or a LateUpdate are visited: most have neither,
    // and a pass over every component costs more than all the updates together.
    ForEachIn(updating_, [](Component& c) {
        if (c.enabledDelivered_ && c.started_ && (c.frameCallbacks_ & Component::UpdateCallback) != 0) {
            Guarded(c, "Update", [&] { c.Update(); });
        }
    });
    ForEachIn(updating_, [](Component& c) {
        if (c.enabledDelivered_ && c.started_ && (c.frameCallbacks_ & Component::LateUpdateCallback) != 0) {
            Guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
        }
    });
    RunDestructions();
}

void Scene::RunDestructions() {
    while (!pendingDestroy_.empty()) {
        // Taking the queue out lets OnDestroy request more destructions without disturbing this
        // loop; the outer loop handles those in the same frame.
        const std::vector<std::weak_ptr<Object>> batch = std::exchange(pendingDestroy_, {});
        for (const auto& weak : batch) {
            const std::shared_ptr<Object> object = weak.lock();
            // An object queued on its own may already have gone with its parent earlier in the
            // batch.
            if (!object || object->IsFreed()) {
                continue;
            }
            if (auto* sceneObject = dynamic_cast<SceneObject*>(object.get())) {
                DestroyNow(*sceneObject);
            } else if (auto* component = dynamic_cast<Component*>(object.get())) {
                DestroyNow(*component);
            }
        }
    }
}

void Scene::SendApplicationPause(bool paused) {
    ForEachLive([paused](Component& c) {
        // Tests the hierarchy and not enabledDelivered_, so disabled components on active objects
        // hear of it too.
        if (c.awoken_ && c.owner_->ActiveInHierarchy()) {
            Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
        }
    });
}

void Scene::SendApplicationFocus(bool focused) {
    ForEachLive([focused](Component& c) {
        if (c.awoken_ && c.owner_->ActiveInHierarchy()) {
            Guarded(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
        }
    });
}

void Scene::SendApplicationQuit() {
    ForEachLive([](Component& c) {
        if (c.awoken_ && c.owner_->ActiveInHierarchy()) {
            Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
        }
    });
}

// With three roots, index 1 inserts before the second, while -1 or 3 appends. Only the parent
// pointer is cleared: the former parent's child list is not touched, and no callbacks run.
void Scene::AddRoot(std::shared_ptr<SceneObject> object, int index) {
    object->parent_ = nullptr;
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(std::move(object));
    } else {
        roots_.insert(roots_.begin() + index, std::move(object));
    }
}

// Returns the owning pointer so the object can outlive its removal from the list, or null when it
// is not a root here.
std::shared_ptr<SceneObject> Scene::RemoveRoot(SceneObject& object) {
    const auto found =
        std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
    if (found == roots_.end()) {
        return nullptr;
    }
    std::shared_ptr<SceneObject> kept = *found;
    roots_.erase(found);
    return kept;
}

std::vector<std::shared_ptr<SceneObject>>& Scene::SiblingsOf(SceneObject& object) {
    return object.parent_ != nullptr ? object.parent_->children_ : roots_;
}

// Runs Awake at most once per component, even on a disabled one. The component joins the lists
// before Awake, so components it wakes from there come after it in frame order. Its set of frame
// callbacks is asked for once, here, and not again.
void Scene::Wake(Component& component) {
    if (component.awoken_ || component.destroyDelivered_) {
        return;
    }
    component.awoken_ = true;
    std::weak_ptr<Component> entry = std::static_pointer_cast<Component>(component.shared_from_this());
    component.frameCallbacks_ = component.FrameCallbacks();
    unstarted_.push_back(entry);
    if (component.frameCallbacks_ != 0) {
        updating_.push_back(entry);
    }
    live_.push_back(std::move(entry));
    Guarded(component, "Awake", [&] { component.Awake(); });
}

void Scene::DeliverEnabled(Component& component) {
    if (component.enabledDelivered_ || component.destroyDelivered_ || !component.awoken_ ||
        !component.Enabled() || !component.owner_->ActiveInHierarchy()) {
        return;
    }
    // Set before the call so that disabling the component from within its own OnEnable still
    // delivers OnDisable.
    component.enabledDelivered_ = true;
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

// Does nothing without an earlier OnEnable, which keeps the two callbacks in pairs.
void Scene::DeliverDisabled(Component& component) {
    if (!component.enabledDelivered_) {
        return;
    }
    component.enabledDelivered_ = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void Scene::Activate(SceneObject& object) {
    // Callbacks may change the hierarchy under us: walk copies and re-check each step.
    const std::vector<std::shared_ptr<Component>> components = object.components_;
    for (const auto& component : components) {
        // Any callback so far may have deactivated or destroyed the object; the remaining
        // components then stay as they are.
        if (!object.ActiveInHierarchy() || object.IsFreed()) {
            return;
        }
        if (component->owner_ != &object || component->destroyRequested_) {
            continue;
        }
        Wake(*component);
        DeliverEnabled(*component);
    }
    const std::vector<std::shared_ptr<SceneObject>> children = object.children_;
    for (const auto& child : children) {
        // A child switched off itself is skipped with its branch, and wakes when it is activated
        // later.
        if (child->parent_ == &object && child->active_ && object.ActiveInHierarchy()) {
            Activate(*child);
        }
    }
}

// The object must already count as inactive when this is called: children are visited only if they
// are no longer active in the hierarchy. If an OnDisable switches the object on again, the descent
// stops for that reason.
void Scene::Deactivate(SceneObject& object) {
    const std::vector<std::shared_ptr<Component>> components = object.components_;
    for (const auto& component : components) {
        if (component->owner_ == &object) {
            DeliverDisabled(*component);
        }
    }
    const std::vector<std::shared_ptr<SceneObject>> children = object.children_;
    for (const auto& child : children) {
        if (child->parent_ == &object && child->active_ && !child->ActiveInHierarchy()) {
            Deactivate(*child);
        }
    }
}

// OnDisable comes before OnDestroy, and a component that never woke gets neither. Once
// destroyDelivered_ is set, Wake and DeliverEnabled refuse the component.
void Scene::TearDownComponent(Component& component) {
    if (component.destroyDelivered_) {
        return;
    }
    DeliverDisabled(component);
    component.destroyDelivered_ = true;
    if (component.awoken_) {
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
}

// Delivers the callbacks from the parent down and unlinks nothing itself, so OnDestroy can still
// reach the object's parent and children.
void Scene::TearDown(SceneObject& object) {
    const std::vector<std::shared_ptr<Component>> components = object.components_;
    for (const auto& component : components) {
        TearDownComponent(*component);
    }
    const std::vector<std::shared_ptr<SceneObject>> children = object.children_;
    for (const auto& child : children) {
        TearDown(*child);
    }
}

void Scene::RequestDestroy(SceneObject& object) {
    if (object.destroyRequested_) {
        return;
    }
    // Flags the whole subtree at once, so frame passes skip it from now on. Only the top object is
    // queued, because destroying it takes the descendants along.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* current = stack.back();
        stack.pop_back();
        current->destroyRequested_ = true;
        for (const auto& component : current->components_) {
            component->destroyRequested_ = true;
        }
        for (const auto& child : current->children_) {
            stack.push_back(child.get());
        }
    }
    pendingDestroy_.push_back(object.shared_from_this());
}

void Scene::RequestDestroy(Component& component) {
    if (component.destroyRequested_) {
        return;
    }
    component.destroyRequested_ = true;
    pendingDestroy_.push_back(component.shared_from_this());
}

// Destroys at once, without waiting for the end of the frame: callbacks first, then unlinking,
// then marking the subtree freed.
void Scene::DestroyNow(SceneObject& object) {
    if (object.IsFreed()) {
        return;
    }
    // Removing the object from its siblings may drop the last other owner, and it is still used
    // afterwards.
    const std::shared_ptr<SceneObject> kept =
        std::static_pointer_cast<SceneObject>(object.shared_from_this());
    object.destroyRequested_ = true;
    TearDown(object);
    // An OnDestroy may itself have destroyed this object, in which case the unlinking is already
    // done.
    if (object.IsFreed()) {
        return;
    }
    object.MarkChanged();
    // Looked up only after the callbacks, since they may have moved the object to another parent.
    std::vector<std::shared_ptr<SceneObject>>& siblings = SiblingsOf(object);
    std::erase_if(siblings, [&](const auto& s) { return s.get() == &object; });
    object.MarkFreedRecursive();
}

void Scene::DestroyNow(Component& component) {
    if (component.IsFreed()) {
        return;
    }
    // Keeps the component alive past its removal from the owner's list, as MarkFreed still needs
    // it.
    const std::shared_ptr<Object> kept = component.shared_from_this();
    component.destroyRequested_ = true;
    TearDownComponent(component);
    component.owner_->MarkChanged();
    auto& components = component.owner_->components_;
    std::erase_if(components, [&](const auto& c) { return c.get() == &component; });
    component.MarkFreed();
}

}  // namespace Platform
