#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class TypeInfo;
class ObjectValue;

// The run-time description of a registered type; defined in type_registry.h.
template <typename T>
const TypeInfo& TypeOf();

// A lazily resolved type: members may name types that are still being described (a record holding a
// list of itself), so descriptions keep these instead of the TypeInfo itself.
using TypeRef = const TypeInfo& (*)();

enum class TypeKind {
    Scalar,      // written as a bare JSON value: numbers, bools, strings, dates, spans, GUIDs, bytes
    Enum,        // its numeric value
    Record,      // an object with "$type" and members
    Interface,   // a kind or base that records implement; never has values of its own
    List,        // arrays and lists: {"$type", "$values"}
    Dictionary,  // {"$type", key: value ...}
    Nullable,    // a C# Nullable<T>: null or the inner value
    Object,      // ObjectValue: any registered value, written with its own type
};

enum class ScalarKind {
    None,
    Boolean,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    String,
    DateTime,
    TimeSpan,
    Guid,
    Bytes,
    Json,  // a JSON value read without a type name into an untyped slot
};

// A field or readable property of a record, in declaration order.
struct MemberInfo {
    std::string Name;
    TypeRef Type = nullptr;
    bool IsField = true;
    // False for members that are not public but marked for serialisation (Option's Value).
    bool IsPublic = true;
    // The member's storage inside the object; empty for properties.
    std::function<void*(void*)> FieldAddress;
    // Calls visit with the member's current value (a temporary for a computed property).
    std::function<void(const void* object, const std::function<void(const void*)>& visit)> Get;
    // Sets the member from a value of its type; empty for a read-only property.
    std::function<void(void* object, const void* value)> Set;

    bool CanWrite() const { return static_cast<bool>(Set); }

    // A copy of the member's value; InvalidCastException when M is not the member's type.
    template <typename M>
    M GetAs(const void* object) const;
};

// A public constant of a type (GetAllConstants reads these).
struct ConstantInfo {
    std::string Name;
    TypeRef Type = nullptr;
    std::shared_ptr<const void> Value;
};

struct ListOps {
    TypeRef Element = nullptr;
    bool (*IsNull)(const void*) = nullptr;
    void (*SetNull)(void*) = nullptr;
    void (*MakePresent)(void*) = nullptr;
    std::size_t (*Size)(const void*) = nullptr;
    const void* (*At)(const void*, std::size_t) = nullptr;
    // Appends a default element and returns it; null where elements have no address (bool).
    void* (*Append)(void*) = nullptr;
    void (*AppendCopy)(void*, const void*) = nullptr;
};

struct DictionaryOps {
    TypeRef Key = nullptr;
    TypeRef Value = nullptr;
    bool (*IsNull)(const void*) = nullptr;
    void (*SetNull)(void*) = nullptr;
    void (*MakePresent)(void*) = nullptr;
    std::size_t (*Size)(const void*) = nullptr;
    void (*ForEach)(const void*, const std::function<void(const void* key, const void* value)>&) = nullptr;
    // The entry's value for key, created with a default value when missing.
    void* (*Insert)(void*, const void* key) = nullptr;
};

struct NullableOps {
    TypeRef Inner = nullptr;
    const void* (*Get)(const void*) = nullptr;  // null when empty
    void* (*Emplace)(void*) = nullptr;
    void (*Reset)(void*) = nullptr;
};

struct EnumOps {
    int64_t (*Get)(const void*) = nullptr;
    void (*Set)(void*, int64_t) = nullptr;
    std::vector<std::pair<std::string, int64_t>> Names;
};

struct ObjectOps {
    ObjectValue& (*Value)(void*) = nullptr;
    const ObjectValue& (*ConstValue)(const void*) = nullptr;
    // The type every held value must be assignable to; null for any registered type.
    TypeRef Expected = nullptr;
};

// One per registered type, built once on first use and alive for the whole process.
class TypeInfo {
public:
    // The C# full name: namespace + "." + name, "+" for nested types, "`N[[...]]" for generics.
    const std::string& FullName() const { return fullName_; }
    // The library written after the full name in "$type" ("mscorlib" for core types).
    const std::string& Library() const { return library_; }
    // The simple name without namespace or enclosing type ("List`1" for generics).
    const std::string& Name() const { return name_; }
    // FullName + ", " + Library, the text of "$type".
    const std::string& TypeName() const { return typeName_; }
    TypeKind Kind() const { return kind_; }
    ScalarKind Scalar() const { return scalar_; }

    // Interfaces and bases declared by the registration (not transitively).
    const std::vector<TypeRef>& Implements() const { return implements_; }
    // This type itself, or one of its interfaces or bases, transitively; everything is an object.
    bool IsAssignableTo(const TypeInfo& other) const;
    template <typename I>
    bool Implements() const {
        return IsAssignableTo(TypeOf<I>());
    }

    const std::vector<MemberInfo>& Members() const { return members_; }
    const MemberInfo* FindMember(std::string_view name) const;
    const std::vector<ConstantInfo>& Constants() const { return constants_; }

    // Value operations on a pointer to an object of this type; absent for interfaces and for engine
    // objects (not assignable: they are created by their own factories).
    bool CanCreate() const { return create_ != nullptr; }
    void* Create() const;
    void Destroy(void* object) const { destroy_(object); }
    void* Clone(const void* object) const { return clone_(object); }
    void Assign(void* target, const void* source) const { assign_(target, source); }
    bool Equals(const void* a, const void* b) const { return equals_ != nullptr && equals_(a, b); }
    bool IsDefault(const void* object) const { return isDefault_ != nullptr && isDefault_(object); }
    bool HasAfterRead() const { return static_cast<bool>(afterRead_); }
    void AfterRead(void* object) const {
        if (afterRead_) {
            afterRead_(object);
        }
    }

    const ListOps& List() const { return list_; }
    const DictionaryOps& Dictionary() const { return dictionary_; }
    const NullableOps& Nullable() const { return nullable_; }
    const EnumOps& Enum() const { return enum_; }
    const ObjectOps& Object() const { return object_; }

    // Resolves every type this one refers to, so that they too are known by name.
    void ResolveReferences() const;

private:
    template <typename T>
    friend class TypeBuilder;
    template <typename T>
    friend struct TypeDescriptor;

    std::string fullName_;
    std::string library_;
    std::string name_;
    std::string typeName_;
    TypeKind kind_ = TypeKind::Record;
    ScalarKind scalar_ = ScalarKind::None;
    bool indexed_ = true;
    std::vector<TypeRef> implements_;
    std::vector<MemberInfo> members_;
    std::vector<ConstantInfo> constants_;
    void* (*create_)() = nullptr;
    void (*destroy_)(void*) = nullptr;
    void* (*clone_)(const void*) = nullptr;
    void (*assign_)(void*, const void*) = nullptr;
    bool (*equals_)(const void*, const void*) = nullptr;
    bool (*isDefault_)(const void*) = nullptr;
    std::function<void(void*)> afterRead_;
    ListOps list_;
    DictionaryOps dictionary_;
    NullableOps nullable_;
    EnumOps enum_;
    ObjectOps object_;

public:
    // Whether the registry finds this type by its name (false for typed untyped-slots).
    bool IsIndexed() const { return indexed_; }
};

}  // namespace Platform
