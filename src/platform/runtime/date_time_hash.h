#pragma once

#include <cstddef>
#include <functional>

#include "platform/runtime/date_time.h"

// Lets a DateTime key a Dictionary or any hashed container. The ticks alone, as equality: a key's
// kind never makes it another key.
template <>
struct std::hash<Platform::DateTime> {
    std::size_t operator()(const Platform::DateTime& value) const noexcept {
        return std::hash<int64_t>{}(value.Ticks);
    }
};
