#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/exception.h"

namespace Korvel::Views {

// A non-owning handle to a component seen through one of its interfaces (a view through IView, a
// button through IButtonElement). Like an engine handle it tests as null once the component has
// been freed, and `->` on a null handle throws NullReferenceException: a controller that outlives
// its view never reaches freed memory.
template <typename T>
class ViewRef {
public:
    ViewRef() = default;
    ViewRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    template <typename C>
    requires std::is_base_of_v<Platform::Object, C> && std::is_convertible_v<C*, T*>
    explicit ViewRef(const std::shared_ptr<C>& component)
        : object_(std::static_pointer_cast<Platform::Object>(component)), pointer_(component.get()) {}
    template <typename C>
    requires std::is_base_of_v<Platform::Object, C> && std::is_convertible_v<C*, T*>
    explicit ViewRef(const Platform::Ref<C>& component) : ViewRef(component.LockTyped()) {}

    template <typename U>
    requires std::is_convertible_v<U*, T*> ViewRef(
        const ViewRef<U>& other)  // NOLINT(google-explicit-constructor): upcasts like pointers
        : object_(other.ObjectWeak()), pointer_(other.Get()) {
        if (pointer_ == nullptr) {
            object_.reset();
        }
    }

    T* Get() const {
        const std::shared_ptr<Platform::Object> locked = object_.lock();
        return locked && !locked->IsFreed() ? pointer_ : nullptr;
    }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    // The engine object behind the handle, null once freed.
    Platform::Object* GetObject() const {
        const std::shared_ptr<Platform::Object> locked = object_.lock();
        return locked && !locked->IsFreed() ? locked.get() : nullptr;
    }
    const std::weak_ptr<Platform::Object>& ObjectWeak() const { return object_; }

    // The same component through another of its interfaces; null when it has none.
    template <typename U>
    ViewRef<U> As() const {
        const std::shared_ptr<Platform::Object> locked = object_.lock();
        if (!locked || locked->IsFreed()) {
            return {};
        }
        return ViewRef<U>::FromObject(locked);
    }

    // The handle of `object` when it implements T, else null.
    static ViewRef FromObject(const std::shared_ptr<Platform::Object>& object) {
        ViewRef ref;
        if (T* typed = dynamic_cast<T*>(object.get())) {
            ref.object_ = object;
            ref.pointer_ = typed;
        }
        return ref;
    }

    template <typename U>
    bool operator==(const ViewRef<U>& other) const {
        return GetObject() == other.GetObject();
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

private:
    T& Checked() const {
        T* value = Get();
        if (value == nullptr) {
            throw Platform::NullReferenceException(
                "The view you want to access is null or has been destroyed.");
        }
        return *value;
    }

    std::weak_ptr<Platform::Object> object_;
    T* pointer_ = nullptr;
};

// The first live component of the object that implements T (an interface or a class), else null.
template <typename T>
ViewRef<T> GetComponentAs(const Platform::SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyRequested()) {
            continue;
        }
        if (ViewRef<T> found = ViewRef<T>::FromObject(component)) {
            return found;
        }
    }
    return {};
}

}  // namespace Korvel::Views

template <typename T>
struct std::hash<Korvel::Views::ViewRef<T>> {
    size_t operator()(const Korvel::Views::ViewRef<T>& ref) const noexcept {
        const Platform::Object* object = ref.GetObject();
        return object ? std::hash<int>{}(object->InstanceId()) : 0;
    }
};
