#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "foundation/constructor_list.h"

namespace Korvel::Services {

class IDependencyService;
struct ServiceType;

// The C# form of a C++ type's name: "Korvel.Services.AccountService".
std::string CSharpFullName(const std::type_info& type);
// The name without namespace: "AccountService".
std::string CSharpSimpleName(const std::type_info& type);

// One public constructor the container may call; every parameter is a service resolved by type.
struct ConstructorInfo {
    std::vector<const ServiceType& (*)()> Parameters;
    std::function<std::shared_ptr<void>(IDependencyService&)> Invoke;
};

// Reads the constructor list a class declares with KORVEL_CONSTRUCTORS inside its own body. Being
// part of the class, the list is the same in every translation unit that can name the class.
struct ConstructorsAccess {
    template <typename T>
    static constexpr bool Declares() {
        if constexpr (requires { typename T::KorvelConstructorsOf; }) {
            // A list inherited from a base describes the base, not T.
            return std::is_same_v<typename T::KorvelConstructorsOf, T>;
        } else {
            return false;
        }
    }
    template <typename T, typename Otherwise>
    static auto Pick() {
        if constexpr (Declares<T>()) {
            return std::type_identity<typename T::KorvelConstructors>{};
        } else {
            return std::type_identity<Otherwise>{};
        }
    }
};

// The public constructors of T, in declaration order, for building T without a registration:
// those T declares, else its default constructor when it has one.
template <typename T>
struct ConstructorsOf {
    using Default = std::conditional_t<std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                                       ConstructorList<Ctor<>>, ConstructorList<>>;
    using List = typename decltype(ConstructorsAccess::Pick<T, Default>())::type;
};

// What the container knows of a type: its identity, names, whether it can be built, and how.
struct ServiceType {
    std::type_index Index;
    std::string FullName;
    std::string Name;
    bool IsAbstract = false;
    std::vector<ConstructorInfo> Constructors;

    bool operator==(const ServiceType& other) const { return Index == other.Index; }
};

template <typename T>
const ServiceType& ServiceTypeOf();

namespace detail {

// Defined in dependency_service.h, which every user of a constructor table includes.
template <typename T, typename... P>
ConstructorInfo MakeConstructor(Ctor<P...>*);

template <typename T, typename... C>
std::vector<ConstructorInfo> MakeConstructors(ConstructorList<C...>*) {
    return {MakeConstructor<T>(static_cast<C*>(nullptr))...};
}

}  // namespace detail

template <typename T>
const ServiceType& ServiceTypeOf() {
    static const ServiceType type = [] {
        ServiceType result{std::type_index(typeid(T)),
                           CSharpFullName(typeid(T)),
                           CSharpSimpleName(typeid(T)),
                           std::is_abstract_v<T>,
                           {}};
        if constexpr (!std::is_abstract_v<T>) {
            result.Constructors =
                detail::MakeConstructors<T>(static_cast<typename ConstructorsOf<T>::List*>(nullptr));
        }
        return result;
    }();
    return type;
}

}  // namespace Korvel::Services
