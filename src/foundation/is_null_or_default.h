#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Korvel::Shared {

// Set to true for a record type that C# holds by reference (a class): a value of it stands for a
// non-null reference and is therefore always present, whatever its fields hold.
template <typename T>
inline constexpr bool IsReferenceRecord = false;

}  // namespace Korvel::Shared

namespace Korvel::Shared::SharedExtensions {

namespace DefaultTest {

template <typename T>
struct IsSmartPointer : std::false_type {};
template <typename T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <typename T, typename D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <typename T>
struct IsFunction : std::false_type {};
template <typename R, typename... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// C# reference kinds: null is their only default. Platform::String and Platform::List answer IsNull().
template <typename T>
concept Reference = std::is_pointer_v<T> || std::is_null_pointer_v<T> || IsSmartPointer<T>::value ||
    IsFunction<T>::value || IsReferenceRecord<T> || requires(const T& value) {
    { value.IsNull() } -> std::same_as<bool>;
};

}  // namespace DefaultTest

// The presence rule of the whole system, as .NET's default equality: references (strings, lists,
// pointers) are absent only when null, so "" is present; numbers, booleans, enumerations, times and
// value records are absent when equal to their value-initialised default; an empty std::optional
// (a nullable value) is absent.
template <typename T>
bool IsNullOrDefault(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T> ||
                  DefaultTest::IsSmartPointer<T>::value) {
        return value == nullptr;
    } else if constexpr (DefaultTest::IsFunction<T>::value) {
        return !value;
    } else if constexpr (IsReferenceRecord<T>) {
        return false;
    } else if constexpr (requires {
                             { value.IsNull() } -> std::same_as<bool>;
                         }) {
        return value.IsNull();
    } else if constexpr (DefaultTest::IsOptional<T>::value) {
        return !value.has_value();
    } else {
        static_assert(
            std::default_initializable<T> && std::equality_comparable<T>,
            "IsNullOrDefault needs a default-constructible type with operator== (records: a defaulted "
            "operator==)");
        // The default is the first operand, as in .NET.
        return T{} == value;
    }
}

// IsNullOrDefault for value kinds only.
template <typename T>
requires(!DefaultTest::Reference<T>) bool IsDefault(const T& value) {
    return IsNullOrDefault(value);
}

}  // namespace Korvel::Shared::SharedExtensions
