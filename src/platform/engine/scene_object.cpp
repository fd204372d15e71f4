/*
 * Creates, clones, activates and frees scene objects while keeping the ownership tree, the back
 * pointers and the change stamps in step. Children and components are held by shared pointers in
 * their parent or owner, and the links back are plain pointers. New objects come from Make or
 * CloneTree, which know nothing of parents, and the caller links them in afterwards. Objects with
 * a scene hand activation and destruction over to it, while those without one are freed here.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_change_stamp.h"
#include "platform/engine/transform.h"

namespace Platform {

// Filled by CloneTree: each original object or component against its copy. The keys are bare
// addresses, so the original tree has to stay alive while the map is in use. `components` lists
// the clones alone, so the reference pass never alters an original.
struct CloneMap {
    std::unordered_map<const Object*, std::shared_ptr<Object>> copies;
    std::vector<std::shared_ptr<Component>> components;
};

namespace {

// Redirects the references held by clones. A target that is not in the map lies outside the copied
// tree, or was skipped because its destruction was requested, and the reference to it stays as it
// was.
class RemapVisitor final : public ReferenceVisitor {
public:
    explicit RemapVisitor(const CloneMap& map) : map_(map) {}
    void Visit(RefBase& ref) override {
        const Object* target = ref.GetObject();
        if (target == nullptr) {
            return;
        }
        if (const auto found = map_.copies.find(target); found != map_.copies.end()) {
            ref.ResetUnchecked(found->second);
        }
    }

private:
    const CloneMap& map_;
};

}  // namespace

// Public so that make_shared can reach it. It leaves components_ empty, so a transform has to be
// added before GetTransform is called.
SceneObject::SceneObject(PrivateTag, std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene) {}

SceneObject::~SceneObject() = default;

std::shared_ptr<SceneObject> SceneObject::Make(std::string name, Scene* scene, bool withRectTransform) {
    auto object = std::make_shared<SceneObject>(PrivateTag{}, std::move(name), scene);
    std::shared_ptr<Component> transform;
    if (withRectTransform) {
        transform = std::make_shared<RectTransform>();
    } else {
        transform = std::make_shared<Transform>();
    }
    // A plain pointer, because the object already owns the component and a shared one would form a
    // cycle that never frees.
    transform->owner_ = object.get();
    object->components_.push_back(std::move(transform));
    return object;
}

// A child takes its parent's scene, so a child made under a template is itself part of the
// template. Without a parent a current scene is required, and Scene::Current() throws when there
// is none.
Ref<SceneObject> SceneObject::Create(std::string name, Ref<Transform> parent) {
    if (parent) {
        SceneObject& parentObject = parent->GetSceneObject();
        auto object = Make(std::move(name), parentObject.scene_, false);
        object->parent_ = &parentObject;
        parentObject.children_.push_back(object);
        parentObject.MarkChanged();
        return Ref<SceneObject>(object);
    }
    Scene& scene = Scene::Current();
    auto object = Make(std::move(name), &scene, false);
    scene.AddRoot(object);
    SceneChangeStamp::BumpPlaced();
    return Ref<SceneObject>(object);
}

// Repeats the steps of Create with a rect transform in the first slot, so a change to the linking
// or stamping in one belongs in the other too.
Ref<SceneObject> SceneObject::CreateWithRect(std::string name, Ref<Transform> parent) {
    if (parent) {
        SceneObject& parentObject = parent->GetSceneObject();
        auto object = Make(std::move(name), parentObject.scene_, true);
        object->parent_ = &parentObject;
        parentObject.children_.push_back(object);
        parentObject.MarkChanged();
        return Ref<SceneObject>(object);
    }
    Scene& scene = Scene::Current();
    auto object = Make(std::move(name), &scene, true);
    scene.AddRoot(object);
    SceneChangeStamp::BumpPlaced();
    return Ref<SceneObject>(object);
}

std::shared_ptr<SceneObject> SceneObject::CreateTemplate(std::string name, bool withRectTransform) {
    return Make(std::move(name), nullptr, withRectTransform);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->active_) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    // Read before the flag flips, as only a change in the effective state reaches the scene. Under
    // an inactive parent both readings are false: the flag and the stamp change, but no callback
    // runs.
    const bool was = ActiveInHierarchy();
    active_ = active;
    MarkChanged();
    const bool now = ActiveInHierarchy();
    if (scene_ != nullptr && was != now) {
        if (now) {
            scene_->Activate(*this);
        } else {
            scene_->Deactivate(*this);
        }
    }
}

void SceneObject::MarkChanged() {
    // Taken once, so the whole chain gets the same value. With the counter at 7, this object, its
    // parent and the root all record 8, while siblings and descendants keep their older stamps.
    const std::uint64_t now = SceneChangeStamp::BumpPlaced();
    for (SceneObject* object = this; object != nullptr; object = object->parent_) {
        object->subtreeChangedAt_ = now;
    }
}

Transform& SceneObject::GetTransform() const {
    // The cast is unchecked and relies on the first component being a transform. Make puts it
    // there, and DestroyRef refuses to destroy one.
    return static_cast<Transform&>(*components_.front());
}

Ref<Transform> SceneObject::TransformRef() const {
    return Ref<Transform>(std::static_pointer_cast<Transform>(components_.front()));
}

void SceneObject::Attach(const std::shared_ptr<Component>& component) {
    component->owner_ = this;
    components_.push_back(component);
    MarkChanged();
    // The owner and the list entry are set before this, so a component can reach its object while
    // it wakes. On an inactive object or a template neither step runs here.
    if (scene_ != nullptr && ActiveInHierarchy()) {
        scene_->Wake(*component);
        scene_->DeliverEnabled(*component);
    }
}

std::shared_ptr<SceneObject> SceneObject::CloneTree(Scene* scene, CloneMap& map) const {
    auto copy = std::make_shared<SceneObject>(PrivateTag{}, name_, scene);
    // Written directly instead of through SetActive, so no callback can run on a half-built copy.
    copy->active_ = active_;
    map.copies[this] = copy;
    for (const auto& component : components_) {
        if (component->destroyRequested_) {
            continue;
        }
        std::shared_ptr<Component> clone = component->Clone();
        clone->owner_ = copy.get();
        copy->components_.push_back(clone);
        map.copies[component.get()] = clone;
        map.components.push_back(clone);
    }
    for (const auto& child : children_) {
        if (child->destroyRequested_) {
            continue;
        }
        auto childCopy = child->CloneTree(scene, map);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_) {
        child->SetSceneRecursive(scene);
    }
}

// Only marks: nothing leaves the lists, and memory goes when the last shared pointer does.
void SceneObject::MarkFreedRecursive() {
    for (const auto& component : components_) {
        component->MarkFreed();
    }
    for (const auto& child : children_) {
        child->MarkFreedRecursive();
    }
    MarkFreed();
}

Ref<SceneObject> SceneObject::Instantiate(const SceneObject& original, Ref<Transform> parent,
                                          bool worldPositionStays) {
    SceneObject* parentObject = parent ? &parent->GetSceneObject() : nullptr;
    Scene* scene = parentObject != nullptr ? parentObject->scene_ : &Scene::Current();

    const Transform& source = original.GetTransform();
    const Vector3 worldPosition = source.Position();
    const Quaternion worldRotation = source.Rotation();
    const Vector3 worldScale = source.LossyScale();

    CloneMap map;
    std::shared_ptr<SceneObject> copy = original.CloneTree(scene, map);
    copy->name_ = original.name_ + "(Clone)";
    RemapVisitor remap(map);
    // Waits for the whole tree, since a component in the first child may refer to an object in the
    // second, which has no copy until CloneTree returns.
    for (const auto& component : map.components) {
        component->VisitReferences(remap);
    }

    if (parentObject != nullptr) {
        copy->parent_ = parentObject;
        parentObject->children_.push_back(copy);
        parentObject->MarkChanged();
    } else {
        scene->AddRoot(copy);
        SceneChangeStamp::BumpPlaced();
    }
    if (worldPositionStays) {
        Transform& transform = copy->GetTransform();
        transform.SetRotation(worldRotation);
        // Local scale is world scale over the parent's, axis by axis: a world scale of 6 under a
        // parent at 2 gives 3. An axis where the parent is 0 gets 0 instead of a division by zero.
        const Vector3 parentScale =
            parentObject != nullptr ? parentObject->GetTransform().LossyScale() : Vector3::One();
        auto divide = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        transform.SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                 divide(worldScale.z, parentScale.z)});
        transform.SetPosition(worldPosition);
    }
    Ref<SceneObject> result(copy);
    // Comes last, so that components wake with their references redirected, their parent linked
    // and their placement final.
    if (scene != nullptr && copy->ActiveInHierarchy()) {
        scene->Activate(*copy);
    }
    return result;
}

void SceneObject::FreeDetached() {
    // The parent's list may hold the last owner, so without this the erase below could delete the
    // object while it is still running.
    std::shared_ptr<SceneObject> keep = std::static_pointer_cast<SceneObject>(shared_from_this());
    // Has to precede the unlinking: once parent_ is null, the ancestors that lose this subtree can
    // no longer be reached and stamped.
    MarkChanged();
    if (parent_ != nullptr) {
        std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
        parent_ = nullptr;
    }
    MarkFreedRecursive();
}

void SceneObject::FreeDetachedComponent(Component& component) {
    // Erasing from components_ could otherwise leave `component` dangling before MarkFreed is
    // called on it.
    std::shared_ptr<Object> keep = component.shared_from_this();
    MarkChanged();
    std::erase_if(components_, [&component](const auto& c) { return c.get() == &component; });
    component.MarkFreed();
}

namespace detail {

void DestroyRef(const RefBase& ref, bool now) {
    const std::shared_ptr<Object> locked = ref.Lock();
    if (!locked) {
        return;
    }
    if (auto* object = dynamic_cast<SceneObject*>(locked.get())) {
        // The stamp moves at the time of the request, even when the scene puts the destruction off
        // to the end of the frame.
        object->MarkChanged();
        if (Scene* scene = object->GetScene()) {
            now ? scene->DestroyNow(*object) : scene->RequestDestroy(*object);
        } else {
            object->FreeDetached();
        }
        return;
    }
    if (auto* component = dynamic_cast<Component*>(locked.get())) {
        if (dynamic_cast<Transform*>(component) != nullptr) {
            throw InvalidOperationException(
                "Destroying the transform component is not permitted; destroy the object instead.");
        }
        SceneObject& owner = component->GetSceneObject();
        owner.MarkChanged();
        if (Scene* scene = owner.GetScene()) {
            now ? scene->DestroyNow(*component) : scene->RequestDestroy(*component);
        } else {
            owner.FreeDetachedComponent(*component);
        }
    }
}

}  // namespace detail

void Destroy(const RefBase& ref) {
    detail::DestroyRef(ref, false);
}

void DestroyImmediate(const RefBase& ref) {
    detail::DestroyRef(ref, true);
}

}  // namespace Platform
