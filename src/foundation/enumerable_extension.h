#pragma once

#include <ranges>

#include "foundation/identifiable_access.h"

namespace Korvel::Shared::EnumerableExtension {

// `result` = the first element whose Id equals `id`, or a default record; true when one exists.
template <std::ranges::input_range R, typename TId, typename T>
bool TryGetWithId(const R& list, const TId& id, T& result) {
    for (const auto& element : list) {
        if (Detail::IdOf(element) == id) {
            result = element;
            return true;
        }
    }
    result = T{};
    return false;
}

}  // namespace Korvel::Shared::EnumerableExtension
