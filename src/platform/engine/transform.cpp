/*
 * Computes world placement from local values and edits the hierarchy that those values depend on.
 * No world value is stored: each query walks up the parents, and each world setter converts its
 * argument into the parent's space. The parent and child links live in SceneObject and the root
 * list in Scene, so reparenting and reordering change those lists and stamp the objects. SetParent
 * also tells the scene when a move changes whether the subtree is active.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <limits>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

namespace Platform {

namespace {

const Transform* ParentOf(const Transform& transform) {
    const SceneObject* parent = transform.GetSceneObject().Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

// Gives 0 on an axis with zero scale, so that infinities and NaN from a division by zero do not
// spread into positions and scales.
float SafeDivide(float a, float b) {
    return b == 0 ? 0.0f : a / b;
}

}  // namespace

Vector3 Transform::Position() const {
    const Transform* parent = ParentOf(*this);
    return parent != nullptr ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = ParentOf(*this);
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = ParentOf(*this);
    return parent != nullptr ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = ParentOf(*this);
    // World rotation is parent times local, so local is the parent's inverse times world. With the
    // parent turned 90 degrees about an axis, asking for 120 about the same axis stores 30. The
    // order of the factors matters, as quaternion products do not commute.
    localRotation_ = parent != nullptr ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation;
    MarkObjectChanged();
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - Position();
    // A target this close gives no usable direction, so the rotation is left alone.
    if (direction.Magnitude() < 1e-6f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

// Multiplies the scales axis by axis and ignores rotations, so under a rotated parent with uneven
// scale it only approximates the true world scale.
Vector3 Transform::LossyScale() const {
    const Transform* parent = ParentOf(*this);
    return parent != nullptr ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    // Scale, then rotation, then offset. With scale 2, no rotation and position 5, the point 3
    // becomes 11 in the parent's space, and the parent carries it on from there.
    const Vector3 local = localRotation_ * Vector3::Scale(localScale_, point) + LocalPosition();
    const Transform* parent = ParentOf(*this);
    return parent != nullptr ? parent->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root down, with the steps reversed: 11 less position 5 is 6, and
// over scale 2 that is 3. An axis of zero scale comes back as 0, since its original value is lost.
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    const Transform* parent = ParentOf(*this);
    const Vector3 inParent = parent != nullptr ? parent->InverseTransformPoint(point) : point;
    const Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - LocalPosition());
    return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
            SafeDivide(unrotated.z, localScale_.z)};
}

Ref<Transform> Transform::Parent() const {
    const SceneObject* parent = GetSceneObject().Parent();
    return parent != nullptr ? parent->TransformRef() : Ref<Transform>();
}

void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays) {
    SceneObject& self = GetSceneObject();
    SceneObject* target = parent ? &parent->GetSceneObject() : nullptr;
    // Staying with the same parent changes nothing a cache over the scene holds.
    if (target == self.parent_) {
        return;
    }
    // Meeting this object on the way up from the target means the move would close a loop, and
    // each walk up the parents would then never end. Starting at the target itself also rejects an
    // object as its own parent.
    for (const SceneObject* ancestor = target; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == &self) {
            throw InvalidOperationException(
                "Cannot make an object a child of itself or of its own descendant.");
        }
    }
    // With no target the first test compares the scene with itself and passes, so the second is
    // what stops a template's child from becoming a root.
    if ((target != nullptr ? target->scene_ : self.scene_) != self.scene_ ||
        (target == nullptr && self.scene_ == nullptr)) {
        throw InvalidOperationException(
            "Cannot move an object between a template and a scene; instantiate it instead.");
    }
    // Read while the old parent is still linked, since these values are computed through it.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    const bool wasActive = self.ActiveInHierarchy();

    // The list being erased from may hold the only owner, so this keeps the object alive until it
    // is in its new list.
    std::shared_ptr<SceneObject> kept = std::static_pointer_cast<SceneObject>(self.shared_from_this());
    // Both the old and the new ancestors see the move.
    self.MarkChanged();
    if (self.parent_ != nullptr) {
        std::erase_if(self.parent_->children_, [&](const auto& c) { return c.get() == &self; });
    } else if (self.scene_ != nullptr) {
        self.scene_->RemoveRoot(self);
    }
    if (target != nullptr) {
        self.parent_ = target;
        target->children_.push_back(kept);
    } else {
        self.scene_->AddRoot(kept);
    }
    self.MarkChanged();

    // The setters now work against the new parent. A world scale of 6 under a parent at 3 is
    // stored as 2, whatever the local scale was before.
    if (worldPositionStays) {
        SetRotation(rotation);
        const Transform* newParent = ParentOf(*this);
        const Vector3 parentScale = newParent != nullptr ? newParent->LossyScale() : Vector3::One();
        localScale_ = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                       SafeDivide(scale.z, parentScale.z)};
        SetPosition(position);
    }
    if (self.scene_ != nullptr) {
        const bool nowActive = self.ActiveInHierarchy();
        // Only a change in the effective state is reported, so a move between two active parents
        // runs neither branch. It comes after the placement is restored, so callbacks see the
        // final position.
        if (nowActive && !wasActive) {
            self.scene_->Activate(self);
        } else if (!nowActive && wasActive) {
            self.scene_->Deactivate(self);
        }
    }
}

int Transform::ChildCount() const {
    return static_cast<int>(GetSceneObject().children_.size());
}

Ref<Transform> Transform::GetChild(int index) const {
    const auto& children = GetSceneObject().children_;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        throw ArgumentOutOfRangeException("Transform child out of bounds", "index");
    }
    return children[static_cast<size_t>(index)]->TransformRef();
}

namespace {

// The list that holds this object, or null for the root of a template, which has no siblings.
// Callers may reorder it in place, but adding or removing entries would leave the parent links out
// of step.
std::vector<std::shared_ptr<SceneObject>>* SiblingList(SceneObject& self) {
    if (SceneObject* parent = self.Parent()) {
        return &const_cast<std::vector<std::shared_ptr<SceneObject>>&>(parent->Children());
    }
    if (Scene* scene = self.GetScene()) {
        return &const_cast<std::vector<std::shared_ptr<SceneObject>>&>(scene->Roots());
    }
    return nullptr;
}

}  // namespace

int Transform::GetSiblingIndex() const {
    SceneObject& self = GetSceneObject();
    const auto* siblings = SiblingList(self);
    if (siblings == nullptr) {
        return 0;
    }
    const auto found =
        std::find_if(siblings->begin(), siblings->end(), [&](const auto& s) { return s.get() == &self; });
    return static_cast<int>(found - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    SceneObject& self = GetSceneObject();
    auto* siblings = SiblingList(self);
    if (siblings == nullptr) {
        return;
    }
    const auto found =
        std::find_if(siblings->begin(), siblings->end(), [&](const auto& s) { return s.get() == &self; });
    // Out-of-range indices land on the nearest end, which is what lets SetAsLastSibling pass the
    // largest int.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
    if (clamped == found - siblings->begin()) {
        return;
    }
    self.MarkChanged();
    // Copied before the erase, which would otherwise drop what may be the last owner.
    std::shared_ptr<SceneObject> kept = *found;
    siblings->erase(found);
    // The index counts positions after the removal. Moving the first of four siblings to index 2
    // leaves three, and inserting there makes it the third of four again.
    siblings->insert(siblings->begin() + clamped, std::move(kept));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

Ref<Transform> Transform::Find(const std::string& path) const {
    const SceneObject* current = &GetSceneObject();
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        // The first child with a matching name wins and there is no backtracking. If two children
        // are called "a" and only the second has a "b", the path "a/b" finds nothing. Inactive
        // children match too.
        for (const auto& child : current->Children()) {
            if (child->Name() == part && !child->IsFreed()) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return {};
        }
        current = next;
        if (slash == std::string::npos) {
            return current->TransformRef();
        }
        start = slash + 1;
    }
    return {};
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at the object itself, so a transform counts as a child of itself.
    for (const SceneObject* object = &GetSceneObject(); object != nullptr; object = object->Parent()) {
        if (object == &ancestor.GetSceneObject()) {
            return true;
        }
    }
    return false;
}

}  // namespace Platform
