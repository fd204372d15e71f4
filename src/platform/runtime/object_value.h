#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "platform/runtime/exception.h"
#include "platform/runtime/type_registry.h"

namespace Platform {

// A C# object reference to a value of any registered type, or null: how untyped records travel.
// Copies are deep (the held value is cloned); equality compares the held values by their own
// equality. JSON with type names writes the held value with its own "$type".
class ObjectValue {
public:
    ObjectValue() = default;
    ObjectValue(std::nullptr_t) {}

    // Holds a copy of value.
    template <typename T>
        requires(!std::is_base_of_v<ObjectValue, std::remove_cvref_t<T>>)
    explicit ObjectValue(T&& value) {
        using V = std::remove_cvref_t<T>;
        const TypeInfo& type = TypeOf<V>();
        data_ = new V(std::forward<T>(value));
        type_ = &type;
    }
    template <typename T>
    static ObjectValue From(T&& value) {
        if constexpr (std::is_base_of_v<ObjectValue, std::remove_cvref_t<T>>) {
            return ObjectValue(static_cast<const ObjectValue&>(value));
        } else {
            return ObjectValue(std::forward<T>(value));
        }
    }
    // Takes ownership of object, which must have been made by type.Create() or type.Clone().
    static ObjectValue Adopt(const TypeInfo& type, void* object);
    // A copy of the object behind a pointer of the given type.
    static ObjectValue CopyOf(const TypeInfo& type, const void* object);

    ObjectValue(const ObjectValue& other);
    ObjectValue(ObjectValue&& other) noexcept;
    ObjectValue& operator=(const ObjectValue& other);
    ObjectValue& operator=(ObjectValue&& other) noexcept;
    ~ObjectValue();

    bool IsNull() const { return type_ == nullptr; }
    explicit operator bool() const { return type_ != nullptr; }
    // The held value's type; null for a null object.
    const TypeInfo* Type() const { return type_; }
    const void* Data() const { return data_; }
    void* Data() { return data_; }

    // Whether the held value is exactly a T.
    template <typename T>
    bool Is() const {
        return type_ == &TypeOf<T>();
    }
    // Whether the held value's type is, implements or derives from I.
    template <typename I>
    bool IsAssignableTo() const {
        return type_ != nullptr && type_->IsAssignableTo(TypeOf<I>());
    }
    // The held T; InvalidCastException when the object is null or holds another type.
    template <typename T>
    const T& As() const {
        CheckCast(TypeOf<T>());
        return *static_cast<const T*>(data_);
    }
    template <typename T>
    T& As() {
        CheckCast(TypeOf<T>());
        return *static_cast<T*>(data_);
    }
    // The held T, or null when the object holds something else.
    template <typename T>
    const T* TryAs() const {
        return Is<T>() ? static_cast<const T*>(data_) : nullptr;
    }
    template <typename T>
    T* TryAs() {
        return Is<T>() ? static_cast<T*>(data_) : nullptr;
    }

    void Reset();

    // Null equals null; otherwise the same type and equal values.
    friend bool operator==(const ObjectValue& a, const ObjectValue& b);

private:
    void CheckCast(const TypeInfo& target) const;

    const TypeInfo* type_ = nullptr;
    void* data_ = nullptr;
};

// An object slot whose values must be assignable to I (a record kind or base): a member declared
// with an interface type. Reading JSON into it accepts only a "$type" that implements I.
template <typename I>
class ObjectOf : public ObjectValue {
public:
    using ObjectValue::ObjectValue;
    ObjectOf() = default;
    // InvalidCastException when value holds a type that is not an I.
    ObjectOf(ObjectValue value) : ObjectValue(std::move(value)) {
        if (!IsNull() && !Type()->IsAssignableTo(TypeOf<I>())) {
            throw InvalidCastException();
        }
    }
};

namespace Detail {

template <typename T>
ObjectOps MakeObjectOps(TypeRef expected) {
    ObjectOps ops;
    ops.Value = [](void* slot) -> ObjectValue& { return *static_cast<T*>(slot); };
    ops.ConstValue = [](const void* slot) -> const ObjectValue& { return *static_cast<const T*>(slot); };
    ops.Expected = expected;
    return ops;
}

}  // namespace Detail

}  // namespace Platform

template <>
struct Platform::TypeDescriptor<Platform::ObjectValue> {
    static void Build(TypeInfo& info) {
        TypeBuilder<ObjectValue>(info, TypeKind::Object, "System.Object", "mscorlib")
            .SetObject(Detail::MakeObjectOps<ObjectValue>(nullptr));
    }
};

template <typename I>
struct Platform::TypeDescriptor<Platform::ObjectOf<I>> {
    static void Build(TypeInfo& info) {
        const TypeInfo& expected = TypeOf<I>();
        TypeBuilder<ObjectOf<I>>(info, TypeKind::Object, expected.FullName(), expected.Library())
            .SetObject(Detail::MakeObjectOps<ObjectOf<I>>(&TypeOf<I>))
            .NotIndexed();
    }
};
