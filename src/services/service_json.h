#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"
#include "platform/runtime/type_registry.h"
#include "services/result.h"

namespace Korvel::Services::ServiceJson {

// JSON with type names, indented: the form of cloud-function parameters and answers.
template <typename T>
std::string ToJsonWithType(const T& value) {
    return Platform::WriteJson(value);
}

// Plain JSON on one line, for log texts.
template <typename T>
std::string ToLogJson(const T& value) {
    return Platform::WriteJson(value, Platform::JsonWriteOptions{false, false});
}

template <typename T>
T FromJsonWithType(std::string_view text) {
    return Platform::ReadJson<T>(text);
}

template <typename T>
T FromJson(std::string_view text) {
    return Platform::ReadJson<T>(text, Platform::JsonReadOptions{false});
}

}  // namespace Korvel::Services::ServiceJson
