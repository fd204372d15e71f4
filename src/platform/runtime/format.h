#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/guid.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/time_span.h"

namespace Platform {

// What a log line shows of a text: the whole text up to `limit` characters (code points; a byte
// that starts no valid sequence counts as one), else its first `limit` characters followed by
// "... (N characters)", so that no line grows with what it reports.
inline constexpr std::size_t LogQuoteLimit = 256;
std::string BoundedText(std::string_view text, std::size_t limit = LogQuoteLimit);

// The text of one argument under a format specifier (the part after the colon, possibly empty),
// invariant culture. A type joins Format with its own FormatValue(const T&, std::string_view) found
// by argument-dependent lookup, or a ToString() / ToString(std::string_view) member.
std::string FormatValue(const std::string& value, std::string_view format);
std::string FormatValue(std::string_view value, std::string_view format);
// A null pointer gives the empty text, as a null argument in C#.
std::string FormatValue(const char* value, std::string_view format);
// Null gives the empty text.
std::string FormatValue(const String& value, std::string_view format);
std::string FormatValue(const DateTime& value, std::string_view format);
std::string FormatValue(const TimeSpan& value, std::string_view format);
std::string FormatValue(const Guid& value, std::string_view format);
// The full text form (kind, message, inner errors, stack text).
std::string FormatValue(const Exception& value, std::string_view format);
std::string FormatValue(const std::exception& value, std::string_view format);

template <typename T>
requires std::same_as<T, bool> std::string FormatValue(T value, std::string_view) {
    return value ? "True" : "False";
}

template <typename T>
requires std::same_as<T, char> std::string FormatValue(T value, std::string_view) {
    return std::string(1, value);
}

namespace detail {
std::string FormatSigned(int64_t value, std::string_view format, int bits);
std::string FormatUnsigned(uint64_t value, std::string_view format, int bits);
std::string FormatFloating(double value, std::string_view format, bool single);
}  // namespace detail

// Integers: G, D[n], X[n]/x[n] (two's complement at the type's width), F[n], N[n], E[n], P[n] and the
// custom forms of 0, #, '.', ',' and '%'.
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string
    FormatValue(T value, std::string_view format) {
    if constexpr (std::is_signed_v<T>) {
        return detail::FormatSigned(value, format, static_cast<int>(sizeof(T) * 8));
    } else {
        return detail::FormatUnsigned(value, format, static_cast<int>(sizeof(T) * 8));
    }
}

// Floating point: by default the shortest text that reads back exactly (1.5, 1, 1E+17, "NaN",
// "Infinity"); G[n], R, F[n], N[n], E[n], P[n] and the custom forms, rounding half away from zero.
template <std::floating_point T>
std::string FormatValue(T value, std::string_view format) {
    return detail::FormatFloating(static_cast<double>(value), format, std::is_same_v<T, float>);
}

namespace detail {

template <typename T>
struct SharedElement {};
template <typename U>
struct SharedElement<std::shared_ptr<U>> {
    using Type = U;
};

template <typename T>
inline constexpr bool AlwaysFalse = false;

inline std::string AsText(const String& text) {
    return text.Value();
}
inline std::string AsText(std::string text) {
    return text;
}

template <typename T>
void AppendArgument(std::string& out, const T& value, std::string_view format) {
    if constexpr (requires { typename SharedElement<T>::Type; }) {
        // A null reference writes nothing, as in C#.
        if (value) {
            AppendArgument(out, *value, format);
        }
    } else if constexpr (std::same_as<T, std::vector<bool>::reference>) {
        // An element of a List<bool> read through its non-const index.
        out += FormatValue(static_cast<bool>(value), format);
    } else if constexpr (requires { FormatValue(value, format); }) {
        out += FormatValue(value, format);
    } else if constexpr (requires { AsText(value.ToString(format)); }) {
        out += AsText(value.ToString(format));
    } else if constexpr (requires { AsText(value.ToString()); }) {
        out += AsText(value.ToString());
    } else {
        static_assert(AlwaysFalse<T>,
                      "Platform::Format: give this type a FormatValue(const T&, std::string_view) overload "
                      "in its namespace, or a ToString() member");
    }
}

struct FormatArgument {
    const void* value;
    void (*append)(std::string& out, const void* value, std::string_view format);
};

template <typename T>
void AppendErased(std::string& out, const void* value, std::string_view format) {
    AppendArgument(out, *static_cast<const T*>(value), format);
}

std::string FormatComposite(std::string_view format, std::span<const FormatArgument> arguments);

}  // namespace detail

// .NET composite formatting with the invariant culture: "{index[,alignment][:format]}", "{{" and "}}"
// for braces. Throws FormatException for malformed braces or an index beyond the arguments.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return detail::FormatComposite(format, {});
    } else {
        const detail::FormatArgument arguments[] = {
            {static_cast<const void*>(std::addressof(args)), &detail::AppendErased<Args>}...};
        return detail::FormatComposite(format, arguments);
    }
}

// The same with a nullable format text; a null format is an error, as in C#.
template <typename S, typename... Args>
requires std::same_as<S, String> std::string Format(const S& format, const Args&... args) {
    if (format.IsNull()) {
        throw ArgumentNullException("format");
    }
    return Format(std::string_view(format.Value()), args...);
}

}  // namespace Platform
