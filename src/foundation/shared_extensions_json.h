#pragma once

#include "foundation/option.h"
#include "foundation/option_extensions.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_token.h"

namespace Korvel::Shared::SharedExtensions {

// A parsed JSON object read into T by plain member mapping ("$type" ignored), as ToOption of the
// result; a null object or any failure to read gives the empty option.
template <typename T>
Option<T> GetAsOption(const Platform::JsonToken& jObject) {
    if (jObject.is_null()) {
        return Option<T>::None();
    }
    try {
        return OptionExtensions::ToOption(Platform::ReadJson<T>(jObject.dump(), {.TypeNames = false}));
    } catch (...) {
        return Option<T>::None();
    }
}

}  // namespace Korvel::Shared::SharedExtensions
