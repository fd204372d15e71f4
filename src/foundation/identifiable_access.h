#pragma once

#include <memory>
#include <type_traits>

#include "platform/runtime/exception.h"

namespace Korvel::Shared::Detail {

// Reads the Id of a record held by value or through a (smart) pointer: a field `Id` or a getter
// `Id()`. A null pointer is a null reference, as reading Id through a null record is in C#.
template <typename T>
decltype(auto) IdOf(const T& model) {
    if constexpr (requires { model.Id(); }) {
        return model.Id();
    } else if constexpr (requires { model.Id; }) {
        return (model.Id);
    } else {
        if (!model) {
            throw Platform::NullReferenceException();
        }
        return IdOf(*model);
    }
}

template <typename A, typename B>
bool SameId(const A& a, const B& b) {
    return IdOf(a) == IdOf(b);
}

}  // namespace Korvel::Shared::Detail
