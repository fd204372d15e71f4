#pragma once

#include <concepts>

namespace Korvel::Shared::DictionaryExtensions {

// A new dictionary with the entries of `dict`, then of each of `others` in order; the last one
// holding a key wins, and a key keeps the position where it was first added.
template <typename TDictionary, typename... TOthers>
TDictionary MergeLeft(const TDictionary& dict, const TOthers&... others) {
    TDictionary result;
    auto copy = [&result](const auto& source) {
        for (const auto& [key, value] : source) {
            result.insert_or_assign(key, value);
        }
    };
    copy(dict);
    (copy(others), ...);
    return result;
}

// The same into a newly constructed `T`.
template <typename T, typename TDictionary, typename... TOthers>
requires(!std::same_as<T, TDictionary>) T MergeLeft(const TDictionary& dict, const TOthers&... others) {
    T result;
    auto copy = [&result](const auto& source) {
        for (const auto& [key, value] : source) {
            result.insert_or_assign(key, value);
        }
    };
    copy(dict);
    (copy(others), ...);
    return result;
}

}  // namespace Korvel::Shared::DictionaryExtensions
