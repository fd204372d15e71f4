#pragma once

#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"

namespace Korvel::Shared {

class IModel;

// The run-time handle of a record type or contract: its registry entry. Compared and hashed by
// identity; named by the registry (Name for singleton ids, FullName in errors, TypeName in dumps).
using ModelType = const Platform::TypeInfo*;

template <typename T>
ModelType ModelTypeOf() {
    return &Platform::TypeOf<T>();
}

// Whether a record of type `recordType` is an instance of `type` (itself, a contract or a base).
inline bool IsInstanceOf(ModelType recordType, ModelType type) { return recordType->IsAssignableTo(*type); }

namespace Detail {
using ModelCast = IModel* (*)(void*);
// Remembers how to view a registered record as IModel, by its "$type" text.
bool RegisterModelCast(std::string typeName, ModelCast cast);
// The IModel inside a registered record object; InvalidCastException for non-records.
IModel& ModelOf(const Platform::TypeInfo& type, void* object);
// The "$type" texts of every record type registered so far, for checks over all of them.
std::vector<std::string> RegisteredModelTypeNames();
}  // namespace Detail

}  // namespace Korvel::Shared

// Describes a record type declared with KORVEL_DECLARE_TYPE: KORVEL_DEFINE_TYPE, plus what the
// database needs to see it as IModel. The record must derive from Korvel::Shared::ModelValue<Type>.
// At global scope in one source file, followed by the description in braces.
#define KORVEL_DEFINE_MODEL(Type, FullNameText, LibraryText)                                        \
    namespace {                                                                                     \
    [[maybe_unused]] const bool KORVEL_DETAIL_CONCAT(korvelModelCast, __COUNTER__) =                \
        ::Korvel::Shared::Detail::RegisterModelCast(                                                \
            std::string(FullNameText) + ", " + LibraryText,                                         \
            [](void* object) -> ::Korvel::Shared::IModel* { return static_cast<Type*>(object); });  \
    }                                                                                               \
    KORVEL_DEFINE_TYPE(Type, FullNameText, LibraryText)

// Declares and describes at once, with everything inline: for a record type that only tests or one
// source file see.
#define KORVEL_MODEL(Type, FullNameText, LibraryText)                                               \
    namespace {                                                                                     \
    [[maybe_unused]] const bool KORVEL_DETAIL_CONCAT(korvelModelCast, __COUNTER__) =                \
        ::Korvel::Shared::Detail::RegisterModelCast(                                                \
            std::string(FullNameText) + ", " + LibraryText,                                         \
            [](void* object) -> ::Korvel::Shared::IModel* { return static_cast<Type*>(object); });  \
    }                                                                                               \
    KORVEL_TYPE(Type, FullNameText, LibraryText)
