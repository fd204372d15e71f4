#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/i_korvel_logger.h"
#include "foundation/option_type.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"
#include "platform/runtime/object_value.h"

namespace Korvel::Shared {

// Names written into "$type": the registered full name and library, with a core library that
// calls itself "System.Private.CoreLib" named "mscorlib" so every runtime reads the text. Reading
// resolves names through the type registry only.
class KorvelSerializationBinder {
public:
    virtual ~KorvelSerializationBinder() = default;

    virtual void BindToName(const Platform::TypeInfo& serializedType, std::string& assemblyName,
                            std::string& typeName) const;
    // The registered type of that name, or null: nothing outside the registry is ever looked up.
    virtual const Platform::TypeInfo* BindToType(std::string_view assemblyName, std::string_view typeName) const;
};

// The settings of JSON with type names: names on every object and collection in the simple form
// (full name, library), the binder above, indented. Created once, never changed.
struct JsonSerializerSettings {
    bool TypeNameHandlingAll = true;
    bool SimpleAssemblyNames = true;
    bool Indented = true;
    const KorvelSerializationBinder* SerializationBinder = nullptr;

    Platform::JsonWriteOptions WriteOptions() const { return {TypeNameHandlingAll, Indented}; }
    Platform::JsonReadOptions ReadOptions() const { return {TypeNameHandlingAll}; }
};

namespace SerializationDetail {

// C#'s ToString of an object: the value's own text where it has one, else its type's full name;
// empty for null.
template <typename T>
std::string ObjectText(const T& obj) {
    if constexpr (std::is_base_of_v<Platform::ObjectValue, T>) {
        return obj.IsNull() ? std::string() : obj.Type()->FullName();
    } else if constexpr (requires { { obj.ToString() } -> std::convertible_to<std::string>; }) {
        return obj.ToString();
    } else if constexpr (std::is_same_v<T, Platform::String>) {
        return obj.Value();
    } else if constexpr (std::is_same_v<T, bool>) {
        return obj ? "True" : "False";
    } else if constexpr (requires(std::ostream& out) { out << obj; }) {
        std::ostringstream out;
        out << obj;
        return out.str();
    } else {
        return Platform::TypeOf<T>().FullName();
    }
}

// The first characterLimit UTF-16 units of text, never splitting a character.
std::string CutToCharacters(const std::string& text, int characterLimit, bool& cut);

}  // namespace SerializationDetail

// JSON with type names (the stored and exchanged form of every record) and plain JSON.
class SerializationExtension {
public:
    static const JsonSerializerSettings& JsonSettingWithTypes();

    // JSON with type names; JsonException from the writer propagates.
    template <typename T>
    static std::string ToJsonWithType(const T& obj) {
        return Platform::WriteJson(obj, JsonSettingWithTypes().WriteOptions());
    }

    // A T from JSON with type names; the root's own "$type", when present, must be T.
    template <typename T>
    static T FromJsonWithType(std::string_view json) {
        return Platform::ReadJson<T>(json, JsonSettingWithTypes().ReadOptions());
    }
    // The value of the type named by the root "$type" (a JsonToken for a root without one).
    static Platform::ObjectValue FromJsonWithType(std::string_view json);

    // The untyped read converted to T: InvalidCastException when the root type is not a T (or, for
    // an ObjectOf<I>, not an I), also when the root has no "$type" or is null for a value T.
    template <typename T>
    static T FromJsonWithTypeCastTo(std::string_view json) {
        Platform::ObjectValue value = FromJsonWithType(json);
        if constexpr (std::is_same_v<T, Platform::ObjectValue>) {
            return value;
        } else if constexpr (std::is_base_of_v<Platform::ObjectValue, T>) {
            return T(std::move(value));
        } else {
            return std::move(value.As<T>());
        }
    }

    // Plain JSON: no type names, not indented.
    template <typename T>
    static std::string ToJson(const T& obj) {
        return Platform::WriteJson(obj, {.TypeNames = false, .Indented = false});
    }
    template <typename T>
    static T FromJson(std::string_view json) {
        return Platform::ReadJson<T>(json, {.TypeNames = false});
    }

    // Plain JSON, or null after logging the error.
    template <typename T>
    static Platform::String ToJsonOrDefault(const T& obj, LoggerRef logger) {
        try {
            return Platform::String(ToJson(obj));
        } catch (const std::exception&) {
            const Platform::ExceptionPtr error = Platform::CaptureCurrentException();
            logger->Log(LoggingLevel::Error,
                        "Unable to serialize object \"" + SerializationDetail::ObjectText(obj) +
                            "\" to json. Exception: " + error->ToString(),
                        "ToJsonOrDefault");
            return Platform::String();
        }
    }

    // A T from plain JSON, or T's default after logging the error.
    template <typename T>
    static T FromJsonOrDefault(std::string_view json, LoggerRef logger) {
        try {
            return FromJson<T>(json);
        } catch (const std::exception&) {
            const Platform::ExceptionPtr error = Platform::CaptureCurrentException();
            logger->Log(LoggingLevel::Error,
                        "Unable to deserialize object \"" + std::string(json) + "\" from json. Exception: " +
                            error->Message(),
                        "FromJsonOrDefault");
            return T{};
        }
    }

    // Plain JSON, or the object's own text when writing fails; longer results are cut to
    // characterLimit characters followed by "...\n". ArgumentOutOfRangeException for a negative limit.
    template <typename T>
    static std::string TryToJsonOrToStringWithCharacterLimit(const T& obj, int characterLimit) {
        std::string text;
        try {
            text = ToJson(obj);
        } catch (const std::exception&) {
            text = SerializationDetail::ObjectText(obj);
        }
        bool cut = false;
        std::string result = SerializationDetail::CutToCharacters(text, characterLimit, cut);
        return cut ? result + "...\n" : result;
    }

    // Whether both write the same JSON with type names, character by character.
    template <typename A, typename B>
    static bool JsonEquals(const A& obj, const B& other) {
        return ToJsonWithType(obj) == ToJsonWithType(other);
    }

    template <typename T>
    static std::string ToDebugJson(const T&) {
        return "json not serialized in non-debug mode";
    }
};

// LogObject writes registered values as plain JSON.
template <typename T>
struct LogObjectWriter<T, std::enable_if_t<Platform::RegisteredType<T>>> {
    static std::string ToJson(const T& obj) { return SerializationExtension::ToJson(obj); }
};

}  // namespace Korvel::Shared
