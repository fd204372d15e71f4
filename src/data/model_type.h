#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace Korvel::Shared {

class IModel;

// The run-time handle of a record type or record contract: compared and hashed by identity, named,
// and able to tell whether a record is an instance of it. One descriptor exists per C++ type.
class ModelTypeInfo {
public:
    using InstanceTest = bool (*)(const IModel&);

    ModelTypeInfo(const std::type_info& type, InstanceTest isInstance) : type_(type), isInstance_(isInstance) {}

    const std::type_info& CppType() const { return type_; }
    // The type's name without namespace or enclosing type ("TimeModel"): singleton ids.
    const std::string& SimpleName() const;
    // Namespace and type, nested types after "+" ("Korvel.Models.TimeModel"): error texts.
    const std::string& QualifiedName() const;
    // The qualified name with its library ("Korvel.Models.TimeModel, Korvel.Models"): the dump.
    std::string AssemblyQualifiedName() const;

    bool IsInstance(const IModel& model) const { return isInstance_(model); }

private:
    void ResolveNames() const;

    const std::type_info& type_;
    InstanceTest isInstance_;
    mutable std::string simpleName_;
    mutable std::string qualifiedName_;
    mutable std::string library_;
    mutable bool resolved_ = false;
};

using ModelType = const ModelTypeInfo*;

// The descriptor of T (a record type or a record contract).
template <typename T>
ModelType TypeOf() {
    static const ModelTypeInfo info(typeid(T),
                                    [](const IModel& model) { return dynamic_cast<const T*>(&model) != nullptr; });
    return &info;
}

}  // namespace Korvel::Shared
