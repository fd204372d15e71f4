#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/identifiable_access.h"
#include "platform/runtime/array.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/random.h"

// The array and sequence half of SharedExtensions. Arrays are Platform::Array (nullable; readers also
// take a Platform::List); sequences are any range, and the lazy results are Platform::Enumerable
// over a copy of the source.
namespace Korvel::Shared::SharedExtensions {

namespace Detail {

template <typename R>
bool IsNullSequence(const R& range) {
    if constexpr (requires { range.IsNull(); }) {
        return range.IsNull();
    } else {
        return false;
    }
}

template <typename F>
bool IsNullCallable(const F& function) {
    if constexpr (std::is_pointer_v<F>) {
        return function == nullptr;
    } else if constexpr (requires {
                             typename F::result_type;
                             static_cast<bool>(function);
                         }) {
        return !static_cast<bool>(function);  // std::function
    } else {
        return false;
    }
}

template <typename R>
using ElementOf = std::remove_cvref_t<std::ranges::range_value_t<R>>;

}  // namespace Detail

// The first element whose Id equals `id`; throws InvalidOperationException when none does.
template <typename TModel, typename TId>
const TModel& GetWithId(const Platform::List<TModel>& array, const TId& id) {
    for (const TModel& element : array) {
        if (Shared::Detail::IdOf(element) == id) {
            return element;
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}

// True with the first element whose Id equals `id`; false with a default record otherwise.
template <typename TModel, typename TId>
bool TryGetModel(const Platform::List<TModel>& array, const TId& id, TModel& foundItem) {
    for (const TModel& element : array) {
        if (Shared::Detail::IdOf(element) == id) {
            foundItem = element;
            return true;
        }
    }
    foundItem = TModel{};
    return false;
}

// True when the array holds an element with the same Id as `newItem`; false for a null array.
template <typename TModel>
bool Contains(const Platform::List<TModel>& array, const TModel& newItem) {
    for (const TModel& element : array) {
        if (Shared::Detail::SameId(element, newItem)) {
            return true;
        }
    }
    return false;
}

// A new array: the old elements in order and `newItem` last (a null array gives one element).
template <typename TModel>
Platform::Array<TModel> Add(const Platform::List<TModel>& array, TModel newItem) {
    std::vector<TModel> elements = array.Vector();
    elements.push_back(std::move(newItem));
    return Platform::Array<TModel>(std::move(elements));
}

// Overwrites, in `array`, the first element with the same Id and returns `array` itself; a null
// array throws NullReferenceException.
template <typename TModel>
Platform::Array<TModel>& Replace(Platform::Array<TModel>& array, const TModel& replacement) {
    if (array.IsNull()) {
        throw Platform::NullReferenceException();
    }
    for (TModel& element : array) {
        if (Shared::Detail::SameId(element, replacement)) {
            element = replacement;
            break;
        }
    }
    return array;
}

// Overwrites the first element with the same Id in `array` and returns the array; without one,
// returns Add(array, replacement) and leaves `array` as it was. A null array stays null.
template <typename TModel>
Platform::Array<TModel> AddOrReplace(Platform::Array<TModel>& array, const TModel& replacement) {
    if (array.IsNull()) {
        return array;
    }
    for (TModel& element : array) {
        if (Shared::Detail::SameId(element, replacement)) {
            element = replacement;
            return array;
        }
    }
    return Add(array, replacement);
}

template <typename TModel>
Platform::Array<TModel> ElementToArray(TModel element) {
    return Platform::Array<TModel>({std::move(element)});
}

// Runs `action` on each element in order; an error stops the walk.
template <std::ranges::input_range R, typename F>
void ForEach(const R& enumerable, F action) {
    for (const auto& element : enumerable) {
        action(element);
    }
}

// The elements not equal (==) to `self`, lazily.
template <std::ranges::input_range R, typename T = Detail::ElementOf<R>>
Platform::Enumerable<T> Except(R enumerable, std::type_identity_t<T> self) {
    auto source = std::make_shared<const R>(std::move(enumerable));
    auto excluded = std::make_shared<const T>(std::move(self));
    return Platform::Enumerable<T>([source, excluded]() {
        return [](std::shared_ptr<const R> items, std::shared_ptr<const T> value) -> Platform::Generator<T> {
            for (const auto& element : *items) {
                if (!(element == *value)) {
                    co_yield T(element);
                }
            }
        }(source, excluded);
    });
}

// `element` repeated `count` times, lazily; nothing for a count of 0 or less.
template <typename T>
Platform::Enumerable<T> ToDuplicateEnumerable(T element, int count) {
    auto value = std::make_shared<const T>(std::move(element));
    return Platform::Enumerable<T>([value, count]() {
        return [](std::shared_ptr<const T> item, int times) -> Platform::Generator<T> {
            for (int i = 0; i < times; ++i) {
                co_yield T(*item);
            }
        }(value, count);
    });
}

// The only element of a one-element sequence, else the default; reads at most two elements.
template <std::ranges::input_range R>
Detail::ElementOf<R> DistinctOrDefault(const R& source) {
    if (Detail::IsNullSequence(source)) {
        throw Platform::ArgumentNullException("source");
    }
    using T = Detail::ElementOf<R>;
    auto it = std::ranges::begin(source);
    const auto end = std::ranges::end(source);
    if (it == end) {
        return T{};
    }
    T first = *it;
    ++it;
    return it == end ? first : T{};
}

// The same over the elements that satisfy `predicate`.
template <std::ranges::input_range R, typename P>
Detail::ElementOf<R> DistinctOrDefault(const R& source, const P& predicate) {
    if (Detail::IsNullSequence(source)) {
        throw Platform::ArgumentNullException("source");
    }
    if (Detail::IsNullCallable(predicate)) {
        throw Platform::ArgumentNullException("predicate");
    }
    using T = Detail::ElementOf<R>;
    bool found = false;
    T match{};
    for (const auto& element : source) {
        if (predicate(element)) {
            if (found) {
                return T{};
            }
            found = true;
            match = element;
        }
    }
    return match;
}

// Shuffles in place from the end, drawing each index from `rng`.
template <typename TList>
void Shuffle(TList& list, Platform::Random& rng) {
    auto n = static_cast<int32_t>(list.size());
    while (n > 1) {
        const int32_t k = rng.Next(n);
        --n;
        using std::swap;
        swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

// Adds every pair of `original` to `targetDictionary` in order; a key already present throws
// ArgumentException after the earlier pairs were added.
template <typename TSource, typename TTarget>
void CopyContentTo(const TSource& original, TTarget& targetDictionary) {
    for (const auto& [key, value] : original) {
        if (!targetDictionary.emplace(key, value).second) {
            throw Platform::ArgumentException("An item with the same key has already been added.");
        }
    }
}

}  // namespace Korvel::Shared::SharedExtensions
