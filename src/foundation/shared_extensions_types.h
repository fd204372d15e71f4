#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/enumerable.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

// The type queries and field checks of SharedExtensions, over the type registry (which holds every
// type the system can name at run time).
namespace Korvel::Shared::SharedExtensions {

// Every registered type to which `type` is assignable, `type` itself included, in registration
// order. The answer is cached for the process on first query and never recomputed, so types
// registered after it are not seen for the same `type`.
const std::vector<const Platform::TypeInfo*>& GetAllTypesWhichDerive(const Platform::TypeInfo& type);
// The above without interfaces, abstract classes and generic types, lazily.
Platform::Enumerable<const Platform::TypeInfo*> GetAllConstructableTypesWhichDerive(
    const Platform::TypeInfo& type);
// The simple names of GetAllTypesWhichDerive, lazily.
Platform::Enumerable<Platform::String> GetAllTypesWhichDeriveAsStrings(const Platform::TypeInfo& type);

// Whether `typeToCheck`, one of its bases or one of its interfaces is an instance of the generic
// definition named `genericType` (a full name ending in "`N", e.g. "Korvel.Models.IFlattenable`1");
// `concreteGenericType` is that instance, or null. A null `genericType` throws
// ArgumentNullException, a name that is no generic definition ArgumentException.
bool IsOfGenericType(const Platform::TypeInfo* typeToCheck, const Platform::String& genericType,
                     const Platform::TypeInfo*& concreteGenericType);
bool IsOfGenericType(const Platform::TypeInfo* typeToCheck, const Platform::String& genericType);

namespace Detail {
bool HasNullOrEmptyField(const Platform::TypeInfo& type, const void* target, bool excludeBoolean);
}  // namespace Detail

// True as soon as one registered field of `target`, in declaration order, holds null, its type's
// default (0, false, an all-default value record) or an empty string.
template <typename T>
bool HasNullOrEmptyField(const T& target) {
    return Detail::HasNullOrEmptyField(Platform::TypeOf<T>(), &target, false);
}

// The same with boolean fields never counting.
template <typename T>
bool HasNullOrEmptyFieldExcludeBoolean(const T& target) {
    return Detail::HasNullOrEmptyField(Platform::TypeOf<T>(), &target, true);
}

}  // namespace Korvel::Shared::SharedExtensions

namespace Korvel::Shared::SharedTypeExtensions {

// The values of the public constants of `type` and of its base types (own ones first), when every
// one of them is a string; otherwise an empty list.
Platform::List<Platform::String> GetAllConstants(const Platform::TypeInfo& type);

template <typename T>
Platform::List<Platform::String> GetAllConstants() {
    return GetAllConstants(Platform::TypeOf<T>());
}

}  // namespace Korvel::Shared::SharedTypeExtensions
