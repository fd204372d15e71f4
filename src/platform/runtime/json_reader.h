#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/runtime/json_token.h"
#include "platform/runtime/object_value.h"
#include "platform/runtime/type_registry.h"

namespace Platform {

// Parses JSON text in time linear in its length. Throws JsonException for malformed or empty text,
// a NUL character anywhere in it, and nesting deeper than JsonMaxDepth. A key met twice in one
// object keeps its first place and its last value.
JsonToken ParseJson(std::string_view text);

// The JSON document a file holds, parsed as ParseJson does; nullopt when there is no such file.
// Throws JsonException saying why a file is refused: it is not a regular file, cannot be read, is
// longer than maxBytes (nothing past the bound is read) or is not JSON within the parser's bounds.
std::optional<JsonToken> ReadJsonFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

struct JsonReadOptions {
    // Honour a leading "$type": build the type it names (which must fit the expected type). Off for
    // plain JSON, where "$type" is skipped and untyped slots receive the JSON value as it stands.
    bool TypeNames = true;
};

// Reads JSON text into *target, an object of the given type. Members the text lacks keep the values
// target already has; members the type lacks are ignored; read-only properties are skipped; a
// collection that already holds elements is added to; after-read hooks run once a record's members
// are set. Empty text reads as null.
//
// Throws JsonException, naming the problem and its JSON path, for malformed text, nesting deeper
// than JsonMaxDepth, a "$type" that names no registered type or one that does not fit, and a value
// of the wrong kind for its member. On an error target may be left partly read.
void ReadJson(std::string_view text, const TypeInfo& type, void* target, JsonReadOptions options = {});

// A fresh T read from text.
template <typename T>
T ReadJson(std::string_view text, JsonReadOptions options = {}) {
    T value{};
    ReadJson(text, TypeOf<T>(), &value, options);
    return value;
}

// The value of text as an untyped object: the type named by the root "$type" (which must be
// assignable to expected); without one, expected itself when it is a concrete type, else a
// JsonToken for an object or array, an Int64, Double, String or Boolean for a bare value; null for
// null.
ObjectValue ReadJsonObject(std::string_view text, const TypeInfo& expected = TypeOf<ObjectValue>(),
                           JsonReadOptions options = {});

}  // namespace Platform
