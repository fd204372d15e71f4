#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/dependency_info.h"
#include "services/service_type.h"

namespace Korvel::Services {

using DependencyList = std::vector<std::shared_ptr<const IDependencyInfo>>;

// Builds and hands out the services of one environment: one instance per type, made depth first.
class IDependencyService {
public:
    virtual ~IDependencyService() = default;

    template <typename T>
    std::shared_ptr<T> Resolve() {
        return std::static_pointer_cast<T>(Resolve(ServiceTypeOf<T>()));
    }
    // The instance for `type`; the pointer points to an object of exactly that type.
    virtual std::shared_ptr<void> Resolve(const ServiceType& type) = 0;
    // Registers or replaces the registration of its type; an instance made already stays.
    virtual void RegisterDependency(std::shared_ptr<const IDependencyInfo> dependencyInfo) = 0;
};

// Answers a registration for a type that has none, or null.
using AutomaticResolver =
    std::function<std::shared_ptr<const IDependencyInfo>(IDependencyService&, const ServiceType&)>;

class DependencyService : public IDependencyService {
public:
    // Registers the list and makes every non-lazy instance in list order. Throws for an absent list
    // ("dependencies"), a duplicate type, a cycle, or whatever a factory throws.
    DependencyService(const DependencyList* dependencies,
                      std::vector<AutomaticResolver> automaticResolvers = {});
    explicit DependencyService(const DependencyList& dependencies,
                               std::vector<AutomaticResolver> automaticResolvers = {})
        : DependencyService(&dependencies, std::move(automaticResolvers)) {}

    using IDependencyService::Resolve;
    std::shared_ptr<void> Resolve(const ServiceType& type) override;
    void RegisterDependency(std::shared_ptr<const IDependencyInfo> dependencyInfo) override;

private:
    std::shared_ptr<void> GetOrCreate(const IDependencyInfo& entry);
    std::shared_ptr<void> Create(const IDependencyInfo& entry);
    std::shared_ptr<const IDependencyInfo> MakeConstructorRegistration(const ServiceType& type);

    std::vector<AutomaticResolver> AutomaticResolvers;
    std::vector<const ServiceType*> CurrentlyResolvingTypes;
    std::vector<std::shared_ptr<const IDependencyInfo>> NonLazyDependencies;
    std::unordered_map<std::type_index, std::shared_ptr<const IDependencyInfo>> RegisteredDependencies;
    std::unordered_map<std::type_index, std::shared_ptr<void>> SingletonInstances;
};

namespace detail {

template <typename T, typename... P>
ConstructorInfo MakeConstructor(Ctor<P...>*) {
    ConstructorInfo info;
    info.Parameters = {&ServiceTypeOf<P>...};
    info.Invoke = [](IDependencyService& container) -> std::shared_ptr<void> {
        // Braced initialisation resolves the parameters in declaration order.
        std::tuple<std::shared_ptr<P>...> arguments{container.template Resolve<P>()...};
        (void)container;
        return std::apply([](auto&&... values) { return std::make_shared<T>(values...); }, arguments);
    };
    return info;
}

template <typename... T>
struct LastOf;
template <typename T>
struct LastOf<T> {
    using Type = T;
};
template <typename T, typename... Rest>
struct LastOf<T, Rest...> {
    using Type = typename LastOf<Rest...>::Type;
};

template <typename Implementation, typename... T>
struct Aliases;
template <typename Implementation, typename Last>
struct Aliases<Implementation, Last> {
    static void Append(DependencyList&, bool) {}
};
template <typename Implementation, typename First, typename... Rest>
struct Aliases<Implementation, First, Rest...> {
    // The aliases go in after the implementation, nearest to it first: T(n-1), ..., T1.
    static void Append(DependencyList& list, bool isLazy) {
        Aliases<Implementation, Rest...>::Append(list, isLazy);
        list.push_back(std::make_shared<DependencyInfo<First>>(
            [](IDependencyService& container) -> std::shared_ptr<First> {
                return container.template Resolve<Implementation>();
            },
            isLazy));
    }
};

}  // namespace detail

namespace DependencyExtensions {

// Appends a registration of the last type made by `factory`; the earlier types are aliases that
// resolve to that same instance.
template <typename... T, typename Factory>
requires(sizeof...(T) >= 1 && sizeof...(T) <= 4) void Register(DependencyList& list, Factory factory,
                                                               bool isLazy) {
    using Implementation = typename detail::LastOf<T...>::Type;
    list.push_back(std::make_shared<DependencyInfo<Implementation>>(
        typename DependencyInfo<Implementation>::TypedFactory(std::move(factory)), isLazy));
    detail::Aliases<Implementation, T...>::Append(list, isLazy);
}

}  // namespace DependencyExtensions

}  // namespace Korvel::Services
