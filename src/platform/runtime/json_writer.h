#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/type_registry.h"

namespace Platform {

// Deeper JSON is refused by the reader and the writer alike.
inline constexpr int JsonMaxDepth = 256;

struct JsonWriteOptions {
    // "$type" on every object and collection, collections as {"$type", "$values"}.
    bool TypeNames = true;
    // Two blanks per level, one member or element per line, a blank after each colon.
    bool Indented = true;
};

// JSON with type names (the defaults) or plain JSON (both options off) of a value of a registered
// type. JsonException when the value nests deeper than JsonMaxDepth.
std::string WriteJson(const TypeInfo& type, const void* value, JsonWriteOptions options = {});

template <typename T>
std::string WriteJson(const T& value, JsonWriteOptions options = {}) {
    return WriteJson(TypeOf<T>(), &value, options);
}

namespace JsonText {

// The shortest text that reads back to the same number, always with a fraction or an exponent
// ("1.0", "0.1", "1E+17", "1E-05"); "NaN", "Infinity" and "-Infinity" for the special values.
std::string FormatDouble(double value);
std::string FormatSingle(float value);
// "yyyy-MM-ddTHH:mm:ss[.fffffff]" without trailing fraction zeros, then "Z", "+hh:mm" or nothing.
std::string FormatDateTime(DateTime value);
void AppendDateTime(std::string& out, DateTime value);
std::string ToBase64(const List<uint8_t>& bytes);
// Null when the text is not valid Base64.
std::optional<Array<uint8_t>> FromBase64(std::string_view text);
// Appends text as a quoted JSON string; invalid UTF-8 sequences become U+FFFD.
void AppendQuoted(std::string& out, std::string_view text);
// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace JsonText

}  // namespace Platform
