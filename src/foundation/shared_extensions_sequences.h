#pragma once

#include <concepts>
#include <memory>
#include <ranges>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/i_korvel_logger.h"
#include "foundation/is_null_or_default.h"
#include "foundation/option.h"
#include "foundation/option_extensions.h"
#include "foundation/simple_type_name.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"
#include "platform/runtime/random.h"
#include "platform/runtime/type_registry.h"

// The sequence half of SharedExtensions whose answers follow the presence rule: default results
// are dropped and first-match searches answer with an Option.
namespace Korvel::Shared::SharedExtensions {

namespace Detail {

template <typename R>
using SequenceElement = std::remove_cvref_t<std::ranges::range_value_t<R>>;

// The element's own text conversion (invariant culture); a registered record without one gives its
// full type name, as object.ToString does.
template <typename T>
std::string ElementText(const T& element) {
    if constexpr (requires { Platform::FormatValue(element, ""); }) {
        return Platform::FormatValue(element, "");
    } else if constexpr (requires {
                             { element.ToString() } -> std::convertible_to<std::string>;
                         }) {
        return element.ToString();
    } else if constexpr (Platform::RegisteredType<T>) {
        return Platform::TypeOf<T>().FullName();
    } else if constexpr (requires(std::ostream & out) { out << element; }) {
        std::ostringstream out;
        out << element;
        return out.str();
    } else {
        return Shared::Detail::SimpleTypeName(typeid(element));
    }
}

}  // namespace Detail

// `selector` applied to each element, lazily; an element whose selector throws gives a default
// result and, when `logger` holds one, an Error line under "TrySelect" each time it is reached.
// Null or default results are dropped.
template <std::ranges::input_range R, typename F, typename T = Detail::SequenceElement<R>,
          typename TSelect = std::remove_cvref_t<std::invoke_result_t<const F&, const T&>>>
Platform::Enumerable<TSelect> TrySelect(R enumerable, F selector,
                                        Option<std::shared_ptr<IKorvelLogger>> logger) {
    auto source = std::make_shared<const R>(std::move(enumerable));
    auto function = std::make_shared<const F>(std::move(selector));
    return Platform::Enumerable<TSelect>([source, function, logger]() {
        return [](std::shared_ptr<const R> items, std::shared_ptr<const F> select,
                  Option<std::shared_ptr<IKorvelLogger>> log) -> Platform::Generator<TSelect> {
            for (const auto& element : *items) {
                TSelect result{};
                try {
                    result = (*select)(element);
                } catch (...) {
                    const Platform::ExceptionPtr error = Platform::CaptureCurrentException();
                    if (log.HasValue()) {
                        log.Value()->Log(LoggingLevel::Error,
                                         "Failed to select element " + Detail::ElementText(element) +
                                             ", Exception: " + error->ToString(),
                                         "TrySelect");
                    }
                }
                if (!IsNullOrDefault(result)) {
                    co_yield std::move(result);
                }
            }
        }(source, function, logger);
    });
}

// `selector` applied to each element, lazily, null or default results dropped; errors propagate.
template <std::ranges::input_range R, typename F, typename T = Detail::SequenceElement<R>,
          typename TSelect = std::remove_cvref_t<std::invoke_result_t<const F&, const T&>>>
Platform::Enumerable<TSelect> SelectWhereNotDefault(R enumerable, F selector) {
    auto source = std::make_shared<const R>(std::move(enumerable));
    auto function = std::make_shared<const F>(std::move(selector));
    return Platform::Enumerable<TSelect>([source, function]() {
        return [](std::shared_ptr<const R> items,
                  std::shared_ptr<const F> select) -> Platform::Generator<TSelect> {
            for (const auto& element : *items) {
                TSelect result = (*select)(element);
                if (!IsNullOrDefault(result)) {
                    co_yield std::move(result);
                }
            }
        }(source, function);
    });
}

// `element` once, or nothing when it is null or default.
template <typename T>
Platform::Enumerable<T> AsEnumerable(T element) {
    auto value = std::make_shared<const T>(std::move(element));
    return Platform::Enumerable<T>([value]() {
        return [](std::shared_ptr<const T> item) -> Platform::Generator<T> {
            if (!IsNullOrDefault(*item)) {
                co_yield T(*item);
            }
        }(value);
    });
}

// `enumerable` followed by `element`, or `enumerable` alone when `element` is null or default. An
// element of another type joins converted to the sequence's element type; a value record joins a
// sequence of shared pointers to its interface as a new shared copy.
template <std::ranges::input_range R, typename TElement, typename T = Detail::SequenceElement<R>>
Platform::Enumerable<T> AppendIfNotDefault(R enumerable, TElement element) {
    std::vector<T> tail;
    if (!IsNullOrDefault(element)) {
        if constexpr (std::is_constructible_v<T, TElement>) {
            tail.push_back(T(std::move(element)));
        } else {
            tail.push_back(T(std::make_shared<TElement>(std::move(element))));
        }
    }
    auto source = std::make_shared<const R>(std::move(enumerable));
    auto appended = std::make_shared<const std::vector<T>>(std::move(tail));
    return Platform::Enumerable<T>([source, appended]() {
        return [](std::shared_ptr<const R> items,
                  std::shared_ptr<const std::vector<T>> last) -> Platform::Generator<T> {
            for (const auto& item : *items) {
                co_yield T(item);
            }
            for (const T& item : *last) {
                co_yield T(item);
            }
        }(source, appended);
    });
}

// ToOption of the first element, or of the default; reads at most one element.
template <std::ranges::input_range R, typename T = Detail::SequenceElement<R>>
Option<T> MaybeFirst(const R& enumerable) {
    for (const auto& element : enumerable) {
        return OptionExtensions::ToOption(T(element));
    }
    return OptionExtensions::ToOption(T{});
}

// ToOption of the first element satisfying `predicate`, or of the default.
template <std::ranges::input_range R, typename P, typename T = Detail::SequenceElement<R>>
Option<T> MaybeFirst(const R& enumerable, const P& predicate) {
    for (const auto& element : enumerable) {
        if (predicate(element)) {
            return OptionExtensions::ToOption(T(element));
        }
    }
    return OptionExtensions::ToOption(T{});
}

// ToOption of the first projection that is not null or default (an empty string stops the walk
// and gives the empty option); the empty option when none qualifies.
template <std::ranges::input_range R, typename F, typename T = Detail::SequenceElement<R>,
          typename TProjected = std::remove_cvref_t<std::invoke_result_t<const F&, const T&>>>
Option<TProjected> MaybeFirstNotDefault(const R& enumerable, const F& predicate) {
    for (const auto& element : enumerable) {
        TProjected projected = predicate(element);
        if (!IsNullOrDefault(projected)) {
            return OptionExtensions::ToOption(std::move(projected));
        }
    }
    return Option<TProjected>::None();
}

// One element picked by a bounded draw, from a generator seeded with `maybeSeed` (unpredictable
// when empty; a seed of 0 counts as empty); the default for an empty sequence.
template <std::ranges::input_range R, typename T = Detail::SequenceElement<R>>
T GetRandomOrDefault(const R& enumerable, const Option<int32_t>& maybeSeed) {
    std::vector<T> list;
    for (const auto& element : enumerable) {
        list.push_back(T(element));
    }
    if (list.empty()) {
        return T{};
    }
    Platform::Random random = maybeSeed.HasValue() ? Platform::Random(maybeSeed.Value()) : Platform::Random();
    return list[static_cast<size_t>(random.Next(0, static_cast<int32_t>(list.size())))];
}

}  // namespace Korvel::Shared::SharedExtensions
