#include "foundation/shared_extensions_types.h"

#include <memory>
#include <unordered_map>

namespace Korvel::Shared::SharedExtensions {
namespace {

std::unordered_map<const Platform::TypeInfo*, std::vector<const Platform::TypeInfo*>>& CachedDerivingTypes() {
    static std::unordered_map<const Platform::TypeInfo*, std::vector<const Platform::TypeInfo*>> cache;
    return cache;
}

bool IsGeneric(const Platform::TypeInfo& type) {
    return type.FullName().find('`') != std::string::npos;
}

bool IsConstructable(const Platform::TypeInfo& type) {
    return type.Kind() != Platform::TypeKind::Interface && type.CanCreate() && !IsGeneric(type);
}

bool IsNullOrEmptyValue(const Platform::TypeInfo& type, const void* value) {
    if (type.Kind() == Platform::TypeKind::Scalar && type.Scalar() == Platform::ScalarKind::String) {
        return static_cast<const Platform::String*>(value)->IsNullOrEmpty();
    }
    return type.IsDefault(value);
}

bool IsGenericDefinitionName(std::string_view name) {
    const size_t tick = name.rfind('`');
    if (tick == std::string_view::npos || tick + 1 == name.size() ||
        name.find('[') != std::string_view::npos) {
        return false;
    }
    for (size_t i = tick + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

bool IsInstanceOf(const Platform::TypeInfo& type, std::string_view definition) {
    const std::string_view fullName = type.FullName();
    return fullName.size() > definition.size() && fullName.compare(0, definition.size(), definition) == 0 &&
           fullName[definition.size()] == '[';
}

bool FindGenericInstance(const Platform::TypeInfo* type, std::string_view definition,
                         const Platform::TypeInfo*& concrete) {
    if (type == nullptr || type->FullName() == "System.Object") {
        return false;
    }
    if (IsInstanceOf(*type, definition)) {
        concrete = type;
        return true;
    }
    // The registry keeps interfaces and bases in one list, in declaration order.
    for (const Platform::TypeRef implemented : type->Implements()) {
        if (FindGenericInstance(&implemented(), definition, concrete)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsOfGenericType(const Platform::TypeInfo* typeToCheck, const Platform::String& genericType,
                     const Platform::TypeInfo*& concreteGenericType) {
    concreteGenericType = nullptr;
    if (genericType.IsNull()) {
        throw Platform::ArgumentNullException("genericType");
    }
    if (!IsGenericDefinitionName(genericType.Value())) {
        throw Platform::ArgumentNamedException("The definition needs to be a GenericTypeDefinition",
                                               "genericType");
    }
    return FindGenericInstance(typeToCheck, genericType.Value(), concreteGenericType);
}

bool IsOfGenericType(const Platform::TypeInfo* typeToCheck, const Platform::String& genericType) {
    const Platform::TypeInfo* ignored = nullptr;
    return IsOfGenericType(typeToCheck, genericType, ignored);
}

const std::vector<const Platform::TypeInfo*>& GetAllTypesWhichDerive(const Platform::TypeInfo& type) {
    auto& cache = CachedDerivingTypes();
    const auto found = cache.find(&type);
    if (found != cache.end()) {
        return found->second;
    }
    return cache.emplace(&type, Platform::TypeRegistry::Instance().TypesAssignableTo(type)).first->second;
}

Platform::Enumerable<const Platform::TypeInfo*> GetAllConstructableTypesWhichDerive(
    const Platform::TypeInfo& type) {
    const Platform::TypeInfo* base = &type;
    return Platform::Enumerable<const Platform::TypeInfo*>([base]() {
        return [](const Platform::TypeInfo* of) -> Platform::Generator<const Platform::TypeInfo*> {
            for (const Platform::TypeInfo* derived : GetAllTypesWhichDerive(*of)) {
                if (IsConstructable(*derived)) {
                    co_yield derived;
                }
            }
        }(base);
    });
}

Platform::Enumerable<Platform::String> GetAllTypesWhichDeriveAsStrings(const Platform::TypeInfo& type) {
    const Platform::TypeInfo* base = &type;
    return Platform::Enumerable<Platform::String>([base]() {
        return [](const Platform::TypeInfo* of) -> Platform::Generator<Platform::String> {
            for (const Platform::TypeInfo* derived : GetAllTypesWhichDerive(*of)) {
                co_yield Platform::String(derived->Name());
            }
        }(base);
    });
}

bool Detail::HasNullOrEmptyField(const Platform::TypeInfo& type, const void* target, bool excludeBoolean) {
    for (const Platform::MemberInfo& member : type.Members()) {
        if (!member.IsField) {
            continue;
        }
        const Platform::TypeInfo& memberType = member.Type();
        if (excludeBoolean && memberType.Kind() == Platform::TypeKind::Scalar &&
            memberType.Scalar() == Platform::ScalarKind::Boolean) {
            continue;
        }
        bool empty = false;
        member.Get(target, [&](const void* value) { empty = IsNullOrEmptyValue(memberType, value); });
        if (empty) {
            return true;
        }
    }
    return false;
}

}  // namespace Korvel::Shared::SharedExtensions

namespace Korvel::Shared::SharedTypeExtensions {
namespace {

// Own constants first, then each base class's (interfaces hold no constants of a class).
bool CollectConstants(const Platform::TypeInfo& type, std::vector<Platform::String>& values) {
    const Platform::TypeInfo& stringType = Platform::TypeOf<Platform::String>();
    for (const Platform::ConstantInfo& constant : type.Constants()) {
        if (&constant.Type() != &stringType || constant.Value == nullptr) {
            return false;
        }
        values.push_back(*static_cast<const Platform::String*>(constant.Value.get()));
    }
    for (const Platform::TypeRef base : type.Implements()) {
        const Platform::TypeInfo& baseType = base();
        if (baseType.Kind() != Platform::TypeKind::Interface && !CollectConstants(baseType, values)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Platform::List<Platform::String> GetAllConstants(const Platform::TypeInfo& type) {
    std::vector<Platform::String> values;
    try {
        if (!CollectConstants(type, values)) {
            return Platform::List<Platform::String>::Empty();
        }
    } catch (...) {
        return Platform::List<Platform::String>::Empty();
    }
    return Platform::List<Platform::String>(std::move(values));
}

}  // namespace Korvel::Shared::SharedTypeExtensions
