#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"
#include "services/backend_utility.h"
#include "services/service_json.h"
#include "services/service_type.h"

namespace Korvel::Shared {

namespace BackendOperationDetail {

template <typename M>
struct MemberTraits;

template <typename Tuple, typename Indices>
struct DropLast;
template <typename Tuple, std::size_t... I>
struct DropLast<Tuple, std::index_sequence<I...>> {
    using Type = std::tuple<std::tuple_element_t<I, Tuple>...>;
};

// A member answering a task, whose last parameter is the cancellation token.
template <typename C, typename R, typename... P>
struct MemberTraits<Platform::Task<R> (C::*)(P...)> {
    static_assert(sizeof...(P) >= 1, "a backend operation takes a cancellation token last");
    using All = std::tuple<std::decay_t<P>...>;
    static_assert(std::is_same_v<std::tuple_element_t<sizeof...(P) - 1, All>, Platform::CancellationToken>,
                  "a backend operation takes a cancellation token last");
    using Class = C;
    using ResultType = R;
    using Parameters = typename DropLast<All, std::make_index_sequence<sizeof...(P) - 1>>::Type;
};

template <typename Tuple, std::size_t... I>
Tuple ReadParameters(const std::vector<std::string>& json, std::index_sequence<I...>) {
    // Each text is read only as a registered type that fits its parameter.
    return Tuple{Services::ServiceJson::FromJsonWithType<std::tuple_element_t<I, Tuple>>(json.at(I))...};
}

template <typename Tuple, std::size_t... I>
std::vector<MethodInfo::Parameter> DescribeParameters(const std::vector<std::string>& names,
                                                      std::index_sequence<I...>) {
    return {MethodInfo::Parameter{Services::CSharpFullName(typeid(std::tuple_element_t<I, Tuple>)),
                                  I < names.size() ? names[I] : std::string()}...};
}

}  // namespace BackendOperationDetail

// Describes an operation by its name and marker alone: one that runs only in the app, so the backend
// dispatch never invokes it.
inline MethodInfo MarkedOperation(std::string name, std::shared_ptr<const ApiMarker> marker) {
    MethodInfo method;
    method.Name = std::move(name);
    method.Marker = std::move(marker);
    return method;
}

// Describes a service operation (a member taking its parameters and a token, answering a task) for
// the backend dispatch: its marker, its parameters and how to run it from JSON texts.
template <auto Operation>
MethodInfo BackendOperation(std::string name, std::shared_ptr<const ApiMarker> marker,
                            std::vector<std::string> parameterNames = {}) {
    using Traits = BackendOperationDetail::MemberTraits<decltype(Operation)>;
    using Parameters = typename Traits::Parameters;
    using Class = typename Traits::Class;
    constexpr std::size_t count = std::tuple_size_v<Parameters>;
    MethodInfo method;
    method.Name = std::move(name);
    method.Marker = std::move(marker);
    method.Parameters = BackendOperationDetail::DescribeParameters<Parameters>(
        parameterNames, std::make_index_sequence<count>());
    method.Invoke = [](ServiceInstance instance, const std::vector<std::string>& json,
                       Platform::CancellationToken ct) -> Platform::Task<std::string> {
        auto* service = instance.As<Class>();
        if (service == nullptr) {
            throw Platform::InvalidCastException(
                "The instance (" +
                (instance.Type() ? Services::CSharpFullName(*instance.Type()) : std::string("none")) +
                ") is not a " + Services::CSharpFullName(typeid(Class)));
        }
        Parameters arguments =
            BackendOperationDetail::ReadParameters<Parameters>(json, std::make_index_sequence<count>());
        auto task =
            std::apply([&](auto&... values) { return (service->*Operation)(values..., ct); }, arguments);
        auto result = co_await task;
        co_return Services::ServiceJson::ToJsonWithType(result);
    };
    return method;
}

}  // namespace Korvel::Shared
