#pragma once

// The type registry: one TypeInfo per registered type, the allow-list of everything that JSON with
// type names can build.
//
// A record is declared registered in its header and described once in its source file, at global
// namespace scope (KORVEL_TYPE does both at once, inline, for a type that only tests see):
//
//     namespace Korvel::Models {
//     struct ResourceModel {
//         Platform::String ID;
//         int32_t Amount = 0;
//         Platform::String Id() const { return ID; }
//         void OnDeserialized();
//         bool operator==(const ResourceModel&) const = default;
//     };
//     }  // namespace Korvel::Models
//     KORVEL_DECLARE_TYPE(Korvel::Models::ResourceModel);
//
//     // resource_model.cpp
//     KORVEL_DEFINE_TYPE(Korvel::Models::ResourceModel, "Korvel.Models.ResourceModel", "Korvel.Models") {
//         type.Implements<Korvel::Models::IPlayerDataModel>()
//             .Field("ID", &Self::ID)
//             .Field("Amount", &Self::Amount)
//             .Property("Id", &Self::Id)                 // computed: written, skipped when read
//             .AfterRead(&Self::OnDeserialized);
//     }
//
// Members are written in the order they are listed: list the public fields in declaration order,
// then the readable properties in declaration order. A member that is not public but marked for
// serialisation is listed with Serialized(name, getter, setter).
//
// Record kinds (IModel, IPlayerDataModel, ISingletonModel ...) are registry traits, not C++ bases:
// an interface is an empty tag struct registered with KORVEL_INTERFACE (which may itself list the
// interfaces it extends), and a record lists what it implements. Ask with
// `TypeOf<T>().Implements<IPlayerDataModel>()` or `info.IsAssignableTo(TypeOf<I>())`, and list all
// registered implementers with `TypeRegistry::Instance().TypesAssignableTo(TypeOf<I>())`.
//
// Field types must be registered too: numbers, bool, Platform::String, DateTime, TimeSpan, Guid,
// Platform::List<T> (a C# List<T>), Platform::Array<T> (T[]; Array<uint8_t> is byte[], written as
// Base64), Platform::Dictionary<K, V> (Dictionary<K, V>), std::optional<T> (Nullable<T>), registered enums and
// records. A member of an interface or base type is an ObjectOf<I> (object_value.h), an object
// member an ObjectValue. A record cannot hold a list of itself (the list's equality would recurse).
//
// Registration order is the order of static initialisation: the order in which the describing
// source files are linked, declaration order within one file. A type is registered when its source
// file is linked (the programs link the framework whole) or on first use; lists, dictionaries,
// arrays and other generic instances are described by template on first use and also when a
// registered record names them.

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/dictionary.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/guid.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/time_span.h"
#include "platform/runtime/type_info.h"

namespace Platform {

// Specialised for every registered type (by the macros below, or by hand for generic types); each
// specialisation has `static void Build(TypeInfo&)`.
template <typename T>
struct TypeDescriptor;

template <typename T>
concept RegisteredType = requires(TypeInfo& info) { TypeDescriptor<T>::Build(info); };

// All registered types, in registration order, found by the text of "$type".
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // The type named by a "$type" text; version, culture and key suffixes are ignored and
    // "System.Private.CoreLib" counts as "mscorlib". Null when no registered type has the name.
    const TypeInfo* Find(std::string_view typeName) const;
    // Every registered type, in registration order.
    const std::vector<const TypeInfo*>& Types() const { return types_; }
    // Every registered type assignable to base (base itself included), in registration order.
    std::vector<const TypeInfo*> TypesAssignableTo(const TypeInfo& base) const;

    // Takes ownership of a described type; the first type registered under a name keeps it.
    const TypeInfo& Add(std::unique_ptr<TypeInfo> info);

private:
    TypeRegistry() = default;
    std::vector<std::unique_ptr<TypeInfo>> owned_;
    std::vector<const TypeInfo*> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
};

// The canonical "$type" text of a type name as other runtimes write it, or nullopt when the text is
// not a well-formed type name. "A`1[[B, System.Private.CoreLib, Version=4.0.0.0]], mscorlib" gives
// "A`1[[B, mscorlib]], mscorlib".
std::optional<std::string> CanonicalTypeName(std::string_view typeName);

// "Definition`N[[Arg1, Lib1],[Arg2, Lib2]]", the full name of a generic instance; `definition` is
// the name without the arity mark (one that carries the right mark keeps it once).
std::string GenericTypeName(std::string_view definition, std::initializer_list<TypeRef> arguments);

namespace Detail {

template <typename T>
const TypeInfo& MakeTypeInfo() {
    auto info = std::make_unique<TypeInfo>();
    TypeDescriptor<T>::Build(*info);
    return TypeRegistry::Instance().Add(std::move(info));
}

template <typename T>
bool RegisterEagerly() {
    TypeOf<T>().ResolveReferences();
    return true;
}

}  // namespace Detail

template <typename T>
const TypeInfo& TypeOf() {
    static_assert(RegisteredType<T>,
                  "type is not registered: add KORVEL_TYPE (or KORVEL_INTERFACE, KORVEL_ENUM) beside it");
    static const TypeInfo& info = Detail::MakeTypeInfo<T>();
    return info;
}

template <typename M>
M MemberInfo::GetAs(const void* object) const {
    if (&Type() != &TypeOf<M>()) {
        throw InvalidCastException("Member '" + Name + "' is a " + Type().FullName() + ", not a " +
                                   TypeOf<M>().FullName() + ".");
    }
    std::optional<M> result;
    Get(object, [&result](const void* value) { result.emplace(*static_cast<const M*>(value)); });
    return std::move(*result);
}

// Fills in a TypeInfo while a type is described; the `type` of the registration macros.
template <typename T>
class TypeBuilder {
public:
    TypeBuilder(TypeInfo& info, TypeKind kind, std::string fullName, std::string library)
        : info_(info) {
        info_.kind_ = kind;
        info_.fullName_ = std::move(fullName);
        info_.library_ = std::move(library);
        info_.name_ = SimpleName(info_.fullName_);
        info_.typeName_ = info_.fullName_ + ", " + info_.library_;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
            if (kind != TypeKind::Interface) {
                FillValueOps();
            }
        }
        if constexpr (std::is_enum_v<T>) {
            info_.enum_.Get = [](const void* value) -> int64_t {
                return static_cast<int64_t>(*static_cast<const T*>(value));
            };
            info_.enum_.Set = [](void* value, int64_t number) {
                *static_cast<T*>(value) = static_cast<T>(static_cast<std::underlying_type_t<T>>(number));
            };
        }
    }

    // A public field (fields of a base struct may be listed too).
    template <typename M, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string name, M C::*field) {
        MemberInfo member;
        member.Name = std::move(name);
        member.Type = &TypeOf<M>;
        member.FieldAddress = [field](void* object) -> void* { return &(static_cast<T*>(object)->*field); };
        member.Get = [field](const void* object, const std::function<void(const void*)>& visit) {
            visit(&(static_cast<const T*>(object)->*field));
        };
        member.Set = [field](void* object, const void* value) {
            static_cast<T*>(object)->*field = *static_cast<const M*>(value);
        };
        info_.members_.push_back(std::move(member));
        return *this;
    }

    // A readable property: a const member function or a callable taking const T&. Without a setter
    // it is written but skipped when read.
    template <typename Getter>
    TypeBuilder& Property(std::string name, Getter getter) {
        info_.members_.push_back(MakeProperty(std::move(name), std::move(getter)));
        return *this;
    }
    template <typename Getter, typename Setter>
    TypeBuilder& Property(std::string name, Getter getter, Setter setter) {
        auto member = MakeProperty(std::move(name), getter);
        using M = PropertyType<Getter>;
        member.Set = [setter](void* object, const void* value) {
            std::invoke(setter, *static_cast<T*>(object), *static_cast<const M*>(value));
        };
        info_.members_.push_back(std::move(member));
        return *this;
    }

    // A member that is not public but marked for serialisation: written, and set when read.
    template <typename Getter, typename Setter>
    TypeBuilder& Serialized(std::string name, Getter getter, Setter setter) {
        Property(std::move(name), std::move(getter), std::move(setter));
        info_.members_.back().IsPublic = false;
        return *this;
    }

    // An interface this type implements.
    template <typename I>
    TypeBuilder& Implements() {
        info_.implements_.push_back(&TypeOf<I>);
        return *this;
    }
    // A base type (assignability only: list the base's members where they belong).
    template <typename B>
    TypeBuilder& Base() {
        return Implements<B>();
    }

    // A public constant.
    template <typename M>
    TypeBuilder& Constant(std::string name, M value) {
        using Stored = std::conditional_t<std::is_convertible_v<M, const char*>, String, M>;
        info_.constants_.push_back(
            {std::move(name), &TypeOf<Stored>, std::make_shared<const Stored>(Stored(std::move(value)))});
        return *this;
    }

    // The step the reader runs once all members of a read record are set.
    template <typename Hook>
    TypeBuilder& AfterRead(Hook hook) {
        info_.afterRead_ = [hook](void* object) { std::invoke(hook, *static_cast<T*>(object)); };
        return *this;
    }

    // An enumeration member's name (dictionary keys are written by name).
    TypeBuilder& Value(std::string name, T value)
        requires std::is_enum_v<T>
    {
        info_.enum_.Names.emplace_back(std::move(name), static_cast<int64_t>(value));
        return *this;
    }

    // For the descriptions of core and generic types.
    TypeBuilder& SetScalar(ScalarKind kind) {
        info_.scalar_ = kind;
        return *this;
    }
    TypeBuilder& SetList(ListOps ops) {
        info_.list_ = ops;
        return *this;
    }
    TypeBuilder& SetDictionary(DictionaryOps ops) {
        info_.dictionary_ = ops;
        return *this;
    }
    TypeBuilder& SetNullable(NullableOps ops) {
        info_.nullable_ = ops;
        return *this;
    }
    TypeBuilder& SetObject(ObjectOps ops) {
        info_.object_ = ops;
        return *this;
    }
    // Kept out of the name index (typed untyped-slots share the name of what they hold).
    TypeBuilder& NotIndexed() {
        info_.indexed_ = false;
        return *this;
    }

private:
    template <typename Getter>
    using PropertyType = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;

    template <typename Getter>
    MemberInfo MakeProperty(std::string name, Getter getter) {
        using M = PropertyType<Getter>;
        MemberInfo member;
        member.Name = std::move(name);
        member.Type = &TypeOf<M>;
        member.IsField = false;
        member.Get = [getter](const void* object, const std::function<void(const void*)>& visit) {
            const M value = std::invoke(getter, *static_cast<const T*>(object));
            visit(&value);
        };
        return member;
    }

    void FillValueOps() {
        info_.create_ = []() -> void* { return new T(); };
        info_.destroy_ = [](void* object) { delete static_cast<T*>(object); };
        info_.clone_ = [](const void* object) -> void* { return new T(*static_cast<const T*>(object)); };
        info_.assign_ = [](void* target, const void* source) {
            *static_cast<T*>(target) = *static_cast<const T*>(source);
        };
        if constexpr (std::equality_comparable<T>) {
            info_.equals_ = [](const void* a, const void* b) {
                return *static_cast<const T*>(a) == *static_cast<const T*>(b);
            };
            info_.isDefault_ = [](const void* object) { return T() == *static_cast<const T*>(object); };
        }
    }

    static std::string SimpleName(const std::string& fullName) {
        const auto bracket = fullName.find('[');
        const auto head = std::string_view(fullName).substr(0, bracket);
        const auto cut = head.find_last_of(".+");
        return std::string(cut == std::string_view::npos ? head : head.substr(cut + 1)) +
               (bracket == std::string::npos || fullName.compare(bracket, 2, "[]") != 0 ? "" : "[]");
    }

    TypeInfo& info_;
};

}  // namespace Platform

#define KORVEL_DETAIL_CONCAT2(a, b) a##b
#define KORVEL_DETAIL_CONCAT(a, b) KORVEL_DETAIL_CONCAT2(a, b)

// Declares a registered type where the type is declared (its header); the description itself
// (KORVEL_DEFINE_TYPE and the others below) stands in one source file, so that the registry's
// templates are compiled once per type, not in every file that includes the header.
#define KORVEL_DECLARE_TYPE(Type)                                      \
    template <>                                                        \
    struct Platform::TypeDescriptor<Type> {                            \
        using Self = Type;                                             \
        static void Build(::Platform::TypeInfo& info);                 \
        static void Describe(::Platform::TypeBuilder<Type>& type);     \
    }

#define KORVEL_DETAIL_DESCRIBE(Type, KindValue, FullNameText, LibraryText)                         \
    void Platform::TypeDescriptor<Type>::Build(::Platform::TypeInfo& info) {                        \
        ::Platform::TypeBuilder<Type> builder(info, KindValue, FullNameText, LibraryText);          \
        Describe(builder);                                                                          \
    }                                                                                               \
    namespace {                                                                                     \
    [[maybe_unused]] const bool KORVEL_DETAIL_CONCAT(korvelRegistered, __COUNTER__) =               \
        ::Platform::Detail::RegisterEagerly<Type>();                                                \
    }                                                                                               \
    void Platform::TypeDescriptor<Type>::Describe([[maybe_unused]] ::Platform::TypeBuilder<Type>& type)

// Describes a record (a value struct) declared with KORVEL_DECLARE_TYPE, under its C# full name and
// library; the braces that follow describe it through `type` (a TypeBuilder<Type>); `Self` names the
// type. At global scope, in one source file.
#define KORVEL_DEFINE_TYPE(Type, FullNameText, LibraryText) \
    KORVEL_DETAIL_DESCRIBE(Type, ::Platform::TypeKind::Record, FullNameText, LibraryText)
// Describes a record kind or base (an empty tag struct); the braces may list what it extends.
#define KORVEL_DEFINE_INTERFACE(Type, FullNameText, LibraryText) \
    KORVEL_DETAIL_DESCRIBE(Type, ::Platform::TypeKind::Interface, FullNameText, LibraryText)
// Describes an enumeration, written as its number; the braces may name its members for dictionary
// keys: type.Value("Red", Colour::Red).
#define KORVEL_DEFINE_ENUM(Type, FullNameText, LibraryText) \
    KORVEL_DETAIL_DESCRIBE(Type, ::Platform::TypeKind::Enum, FullNameText, LibraryText)

// Declares and describes at once, with everything inline: for a type that only tests or one
// source file see (a header using these compiles the description in every file that includes it).
#define KORVEL_DETAIL_DESCRIBE_INLINE(Type, KindValue, FullNameText, LibraryText)                  \
    template <>                                                                                     \
    struct Platform::TypeDescriptor<Type> {                                                         \
        using Self = Type;                                                                          \
        static void Build(::Platform::TypeInfo& info) {                                             \
            ::Platform::TypeBuilder<Type> builder(info, KindValue, FullNameText, LibraryText);      \
            Describe(builder);                                                                      \
        }                                                                                           \
        static void Describe(::Platform::TypeBuilder<Type>& type);                                  \
    };                                                                                              \
    namespace {                                                                                     \
    [[maybe_unused]] const bool KORVEL_DETAIL_CONCAT(korvelRegistered, __COUNTER__) =               \
        ::Platform::Detail::RegisterEagerly<Type>();                                                \
    }                                                                                               \
    inline void Platform::TypeDescriptor<Type>::Describe([[maybe_unused]] ::Platform::TypeBuilder<Type>& type)

#define KORVEL_TYPE(Type, FullNameText, LibraryText) \
    KORVEL_DETAIL_DESCRIBE_INLINE(Type, ::Platform::TypeKind::Record, FullNameText, LibraryText)
#define KORVEL_INTERFACE(Type, FullNameText, LibraryText) \
    KORVEL_DETAIL_DESCRIBE_INLINE(Type, ::Platform::TypeKind::Interface, FullNameText, LibraryText)
#define KORVEL_ENUM(Type, FullNameText, LibraryText) \
    KORVEL_DETAIL_DESCRIBE_INLINE(Type, ::Platform::TypeKind::Enum, FullNameText, LibraryText)

#include "platform/runtime/type_registry_core.h"
