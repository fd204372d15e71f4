#pragma once

#include <nlohmann/json.hpp>

#include "platform/runtime/type_registry.h"

namespace Platform {

// A JSON value kept as it was read: what an untyped slot (ObjectValue) receives for an object or
// array without "$type". Written back as it stands.
using JsonToken = nlohmann::ordered_json;

}  // namespace Platform

template <>
struct Platform::TypeDescriptor<Platform::JsonToken> {
    static void Build(TypeInfo& info) {
        TypeBuilder<JsonToken>(info, TypeKind::Scalar, "Newtonsoft.Json.Linq.JToken", "Newtonsoft.Json")
            .SetScalar(ScalarKind::Json);
    }
};
