/*
 * Describes scalars, lists, arrays, dictionaries and optionals to the type registry. Each Build
 * runs on the first TypeOf call for its type and fills the TypeInfo through a temporary
 * TypeBuilder. Containers also hand over a table of captureless functions on void pointers, so
 * that code holding only a TypeInfo can read and fill a container without knowing its element
 * type. The tables name the inner types as &TypeOf<E>, a function to call later rather than a
 * finished description.
 */
#pragma once

// Descriptions of the core types (named with the library "mscorlib") and of the generic instances
// that are described by template: List<T>, Array<T> (T[]), Dictionary<K, V> (dictionary.h) and
// std::optional<T> (Nullable<T>). Included by type_registry.h.

#include "platform/runtime/type_registry.h"

namespace Platform::Detail {

// The builder is a temporary that writes straight into info through a reference, so nothing has to
// be kept or returned.
template <typename T>
void BuildScalar(TypeInfo& info, const char* fullName, ScalarKind kind) {
    TypeBuilder<T>(info, TypeKind::Scalar, fullName, "mscorlib").SetScalar(kind);
}

// L needs a null state distinct from empty. Every operation casts the void pointer back to L
// unchecked, so the caller must pass a list of exactly the described type.
template <typename L>
ListOps MakeListOps() {
    using E = typename L::value_type;
    ListOps ops;
    ops.Element = &TypeOf<E>;
    ops.IsNull = [](const void* list) { return static_cast<const L*>(list)->IsNull(); };
    ops.SetNull = [](void* list) { *static_cast<L*>(list) = L(nullptr); };
    // Only a null list is cleared; one that is already present keeps its elements.
    ops.MakePresent = [](void* list) {
        auto& target = *static_cast<L*>(list);
        if (target.IsNull()) {
            target.clear();
        }
    };
    ops.Size = [](const void* list) { return static_cast<const L*>(list)->size(); };
    // This branch sets AppendCopy and the other sets Append, so code that appends has to cope with
    // both forms.
    if constexpr (std::is_same_v<E, bool>) {
        // std::vector<bool> has no element addresses: hand out the two constants instead.
        ops.At = [](const void* list, std::size_t index) -> const void* {
            // Static, so the returned address outlives the call. It stands for the value and not
            // for the slot: for {true, false}, index 1 gives &values[0].
            static const bool values[2] = {false, true};
            return &values[static_cast<const L*>(list)->Vector()[index] ? 1 : 0];
        };
        ops.AppendCopy = [](void* list, const void* value) {
            static_cast<L*>(list)->push_back(*static_cast<const bool*>(value));
        };
    } else {
        // The index is not checked here and must be below Size.
        ops.At = [](const void* list, std::size_t index) -> const void* {
            return &static_cast<const L*>(list)->Vector()[index];
        };
        // Returns the address of a new default element for the caller to fill in place. Finish
        // filling it before appending again, since growth can move the elements.
        ops.Append = [](void* list) -> void* { return &static_cast<L*>(list)->emplace_back(); };
    }
    return ops;
}

}  // namespace Platform::Detail

// Kind is the bare enumerator name. The expansion already ends in a semicolon, so the uses below
// carry none.
#define KORVEL_DETAIL_SCALAR(Type, FullNameText, Kind)                                          \
    template <>                                                                                  \
    struct Platform::TypeDescriptor<Type> {                                                      \
        static void Build(::Platform::TypeInfo& info) {                                          \
            ::Platform::Detail::BuildScalar<Type>(info, FullNameText, ::Platform::ScalarKind::Kind); \
        }                                                                                        \
    };

// The type text is the full name plus the library, so int32_t is found as "System.Int32,
// mscorlib".
KORVEL_DETAIL_SCALAR(bool, "System.Boolean", Boolean)
KORVEL_DETAIL_SCALAR(int8_t, "System.SByte", SByte)
KORVEL_DETAIL_SCALAR(uint8_t, "System.Byte", Byte)
KORVEL_DETAIL_SCALAR(int16_t, "System.Int16", Int16)
KORVEL_DETAIL_SCALAR(uint16_t, "System.UInt16", UInt16)
KORVEL_DETAIL_SCALAR(int32_t, "System.Int32", Int32)
KORVEL_DETAIL_SCALAR(uint32_t, "System.UInt32", UInt32)
KORVEL_DETAIL_SCALAR(int64_t, "System.Int64", Int64)
KORVEL_DETAIL_SCALAR(uint64_t, "System.UInt64", UInt64)
KORVEL_DETAIL_SCALAR(float, "System.Single", Single)
KORVEL_DETAIL_SCALAR(double, "System.Double", Double)
KORVEL_DETAIL_SCALAR(Platform::String, "System.String", String)
KORVEL_DETAIL_SCALAR(Platform::DateTime, "System.DateTime", DateTime)
KORVEL_DETAIL_SCALAR(Platform::TimeSpan, "System.TimeSpan", TimeSpan)
KORVEL_DETAIL_SCALAR(Platform::Guid, "System.Guid", Guid)
KORVEL_DETAIL_SCALAR(Platform::Array<uint8_t>, "System.Byte[]", Bytes)

template <typename T>
struct Platform::TypeDescriptor<Platform::List<T>> {
    // List<int32_t> gets the full name "System.Collections.Generic.List`1[[System.Int32,
    // mscorlib]]".
    static void Build(TypeInfo& info) {
        TypeBuilder<List<T>>(info, TypeKind::List, GenericTypeName("System.Collections.Generic.List", {&TypeOf<T>}),
                             "mscorlib")
            .SetList(Detail::MakeListOps<List<T>>());
    }
};

// Array<uint8_t> does not come here: its full specialisation above is preferred and makes it a
// scalar of kind Bytes.
template <typename T>
struct Platform::TypeDescriptor<Platform::Array<T>> {
    static void Build(TypeInfo& info) {
        // An array takes its library from its element, unlike the other generics: Array<int32_t>
        // becomes "System.Int32[], mscorlib", with the simple name "Int32[]".
        const TypeInfo& element = TypeOf<T>();
        TypeBuilder<Array<T>>(info, TypeKind::List, element.FullName() + "[]", element.Library())
            .SetList(Detail::MakeListOps<Array<T>>());
    }
};

template <typename K, typename V, typename Hash>
struct Platform::TypeDescriptor<Platform::Dictionary<K, V, Hash>> {
    using Map = Platform::Dictionary<K, V, Hash>;
    static void Build(TypeInfo& info) {
        DictionaryOps ops;
        ops.Key = &TypeOf<K>;
        ops.Value = &TypeOf<V>;
        // A dictionary has no null state here: it always reports present, and setting it to null
        // empties it.
        ops.IsNull = [](const void*) { return false; };
        ops.SetNull = [](void* map) { static_cast<Map*>(map)->clear(); };
        ops.MakePresent = [](void*) {};
        ops.Size = [](const void* map) { return static_cast<const Map*>(map)->size(); };
        ops.ForEach = [](const void* map, const std::function<void(const void*, const void*)>& visit) {
            for (const auto& [key, value] : *static_cast<const Map*>(map)) {
                visit(&key, &value);
            }
        };
        // Gives the address of the value slot for the key, which the caller then fills in place.
        ops.Insert = [](void* map, const void* key) -> void* {
            return &(*static_cast<Map*>(map))[*static_cast<const K*>(key)];
        };
        // Hash is not part of the name, so dictionaries that differ only in it share one name, and
        // the first registered keeps it.
        TypeBuilder<Map>(info, TypeKind::Dictionary,
                         GenericTypeName("System.Collections.Generic.Dictionary", {&TypeOf<K>, &TypeOf<V>}),
                         "mscorlib")
            .SetDictionary(ops);
    }
};

template <typename T>
struct Platform::TypeDescriptor<std::optional<T>> {
    using Optional = std::optional<T>;
    static void Build(TypeInfo& info) {
        NullableOps ops;
        ops.Inner = &TypeOf<T>;
        // An empty optional is reported as a null pointer, so the caller must test the result
        // before reading it.
        ops.Get = [](const void* value) -> const void* {
            const auto& optional = *static_cast<const Optional*>(value);
            return optional.has_value() ? &*optional : nullptr;
        };
        // Drops any value held before and starts from a default T, so T must be default
        // constructible.
        ops.Emplace = [](void* value) -> void* { return &static_cast<Optional*>(value)->emplace(); };
        ops.Reset = [](void* value) { static_cast<Optional*>(value)->reset(); };
        TypeBuilder<Optional>(info, TypeKind::Nullable, GenericTypeName("System.Nullable", {&TypeOf<T>}),
                              "mscorlib")
            .SetNullable(ops);
    }
};
