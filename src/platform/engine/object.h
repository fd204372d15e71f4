#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/runtime/exception.h"

namespace Platform {

// The unqualified C++ name of a type ("Image" for Platform::Ui::Image), as the engine's short names.
std::string ShortTypeName(const std::type_info& type);

// Base of everything the engine owns (scene objects, components, assets). Owners hold objects by
// shared pointer; everyone else holds a Ref, which tests as null once the object is freed.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; a copy gets a new one.
    int InstanceId() const { return instanceId_; }
    // The engine's short type name, for messages.
    virtual std::string TypeName() const = 0;
    // The display name: an object's own name, a component's object name, an asset's name.
    virtual std::string GetName() const = 0;

    // True once the engine has freed the object (destroyed at the end of a frame).
    bool IsFreed() const { return freed_; }

protected:
    friend class SceneObject;
    friend class Scene;
    friend class Addressables;
    Object();
    Object(const Object& other);
    void MarkFreed();

private:
    int instanceId_;
    bool freed_ = false;
};

// A non-owning handle to an engine object, untyped. Null when empty and when the object has been
// freed, so a handle never dangles.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const std::shared_ptr<Object>& object) : object_(object), raw_(object.get()) {}

    // Engine objects live on the main thread: while the owner is alive the pointer is good, so a
    // look at the owner's count does what a lock would, without two atomic writes per access.
    Object* GetObject() const { return !object_.expired() && !raw_->IsFreed() ? raw_ : nullptr; }
    bool IsNull() const { return GetObject() == nullptr; }
    std::shared_ptr<Object> Lock() const {
        std::shared_ptr<Object> locked = object_.lock();
        return locked && !locked->IsFreed() ? locked : nullptr;
    }
    void Reset() {
        object_.reset();
        raw_ = nullptr;
    }
    // Points the handle at `object`; the caller guarantees the type fits the typed handle.
    void ResetUnchecked(const std::shared_ptr<Object>& object) {
        object_ = object;
        raw_ = object.get();
    }

private:
    std::weak_ptr<Object> object_;
    Object* raw_ = nullptr;
};

// A typed handle. `->` and `*` on a null handle throw a NullReferenceException naming the type,
// as the engine does for a destroyed object.
template <typename T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const std::shared_ptr<U>& object)
        : RefBase(std::static_pointer_cast<Object>(object)) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return !IsNull(); }
    std::shared_ptr<T> LockTyped() const { return std::static_pointer_cast<T>(Lock()); }

    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return GetObject() == other.GetObject();
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

private:
    T& Checked() const {
        T* object = Get();
        if (object == nullptr) {
            throw NullReferenceException("The object you want to access is null or has been destroyed.");
        }
        return *object;
    }
};

// The handle of `object` as U when its dynamic type is one, else null.
template <typename U, typename T>
Ref<U> RefCast(const Ref<T>& ref) {
    const std::shared_ptr<Object> locked = ref.Lock();
    return Ref<U>(std::dynamic_pointer_cast<U>(locked));
}

// The handle of an object whose shared owner exists (every engine object after creation).
template <typename T>
Ref<T> RefTo(const T& object) {
    return Ref<T>(std::static_pointer_cast<T>(std::const_pointer_cast<Object>(object.shared_from_this())));
}

// Reached by cloning for every handle a component holds, so references inside a copied hierarchy
// can be pointed at the copy.
class ReferenceVisitor {
public:
    virtual ~ReferenceVisitor() = default;
    virtual void Visit(RefBase& ref) = 0;
};

}  // namespace Platform

template <typename T>
struct std::hash<Platform::Ref<T>> {
    // The instance id while the object lives, 0 once it is gone.
    size_t operator()(const Platform::Ref<T>& ref) const noexcept {
        const Platform::Object* object = ref.GetObject();
        return object ? std::hash<int>{}(object->InstanceId()) : 0;
    }
};
