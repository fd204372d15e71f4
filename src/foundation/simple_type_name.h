#pragma once

#include <string>
#include <typeinfo>

#include "platform/runtime/type_registry.h"

namespace Korvel::Shared::Detail {

// The C# simple name of a C++ type for log texts, when the type is not registered: no namespace,
// "Int32"/"Boolean"/"String"... for the built-in kinds, "Name`N" for a template with N arguments.
std::string SimpleTypeName(const std::type_info& type);

// The registered simple name, else the one above.
template <typename T>
std::string SimpleTypeName() {
    if constexpr (Platform::RegisteredType<T>) {
        return Platform::TypeOf<T>().Name();
    } else {
        return SimpleTypeName(typeid(T));
    }
}

}  // namespace Korvel::Shared::Detail
