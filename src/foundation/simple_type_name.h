#pragma once

#include <string>
#include <typeinfo>

namespace Korvel::Shared::Detail {

// The C# simple name of a C++ type: no namespace, "Int32"/"Boolean"/"String"... for the built-in
// kinds, "Name`N" for a template with N arguments. Log texts only; the type registry is the
// authority for stored names.
std::string SimpleTypeName(const std::type_info& type);

template <typename T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace Korvel::Shared::Detail
