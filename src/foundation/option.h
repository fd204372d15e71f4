#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "foundation/is_null_or_default.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Shared {

template <typename T = void>
class Option;

namespace OptionDetail {

// A null function pointer or an empty std::function is C#'s null delegate.
template <typename F>
void ThrowIfNull(const F& function) {
    if constexpr (std::is_pointer_v<F> || std::is_null_pointer_v<F>) {
        if (function == nullptr) {
            throw Platform::NullReferenceException();
        }
    } else if constexpr (SharedExtensions::DefaultTest::IsFunction<F>::value) {
        if (!function) {
            throw Platform::NullReferenceException();
        }
    }
}

template <typename F>
bool IsNull(const F& function) {
    if constexpr (std::is_null_pointer_v<F>) {
        return true;
    } else if constexpr (std::is_pointer_v<F>) {
        return function == nullptr;
    } else if constexpr (SharedExtensions::DefaultTest::IsFunction<F>::value) {
        return !function;
    } else {
        return false;
    }
}

// C string literals become C# strings.
template <typename T>
using Stored =
    std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>,
                       Platform::String, std::decay_t<T>>;

template <typename T>
struct IsOption : std::false_type {};
template <typename T>
struct IsOption<Option<T>> : std::true_type {};

}  // namespace OptionDetail

// An optional value whose presence is derived from the value itself: it is empty exactly when the
// value is null or its type's default (SharedExtensions::IsNullOrDefault), re-evaluated on every
// query. Its stored form is the member "Value" (read back through the constructor) and the
// computed "HasValue".
template <typename T>
class Option {
public:
    Option() = default;
    // Stores the value unchanged; a default value gives an empty option.
    explicit Option(T value) : value_(std::move(value)) {}

    static Option None() { return Option(); }

    bool HasValue() const { return !SharedExtensions::IsNullOrDefault(value_); }
    // The held value, the type's default when empty.
    const T& Value() const { return value_; }

    // onSome(Value) when present; otherwise onNone(), or the result type's default when onNone is
    // null. With actions, nothing happens for an empty option without onNone.
    template <typename OnSome, typename OnNone = std::nullptr_t>
    auto Match(const OnSome& onSome, const OnNone& onNone = nullptr) const
        -> std::invoke_result_t<const OnSome&, const T&> {
        using TResult = std::invoke_result_t<const OnSome&, const T&>;
        if (HasValue()) {
            OptionDetail::ThrowIfNull(onSome);
            return std::invoke(onSome, value_);
        }
        if constexpr (!std::is_null_pointer_v<OnNone>) {
            if (!OptionDetail::IsNull(onNone)) {
                return std::invoke(onNone);
            }
        }
        if constexpr (!std::is_void_v<TResult>) {
            return TResult{};
        }
    }

    // binder(Value), called whether or not a value is present.
    template <typename Binder>
    auto Bind(const Binder& binder) const -> std::invoke_result_t<const Binder&, const T&> {
        static_assert(OptionDetail::IsOption<std::invoke_result_t<const Binder&, const T&>>::value,
                      "Bind needs a binder that returns an Option");
        OptionDetail::ThrowIfNull(binder);
        return std::invoke(binder, value_);
    }

    // Option(mapper(Value)), called whether or not a value is present: an empty option maps its
    // default, and is present afterwards when the mapper answers a non-default value.
    template <typename Mapper>
    auto Map(const Mapper& mapper) const -> Option<std::invoke_result_t<const Mapper&, const T&>> {
        OptionDetail::ThrowIfNull(mapper);
        return Option<std::invoke_result_t<const Mapper&, const T&>>(std::invoke(mapper, value_));
    }

    T Or(T defaultValue) const { return HasValue() ? value_ : defaultValue; }
    T GetValueOrDefault(T defaultValue) const { return Or(std::move(defaultValue)); }

    // The value's own equality against `other` (null equals only null), so an empty option of a
    // value kind equals exactly the default value.
    bool IsValueEqual(const T& other) const {
        if constexpr (std::is_floating_point_v<T>) {
            // .NET's Equals, unlike ==, counts NaN equal to NaN.
            return value_ == other || (std::isnan(value_) && std::isnan(other));
        } else {
            return value_ == other;
        }
    }

    // Always writes Value (the default when empty) and answers HasValue.
    bool TryGetValue(T& value) const {
        value = value_;
        return HasValue();
    }

    bool operator==(const Option&) const = default;

private:
    T value_{};
};

Option(const char*)->Option<Platform::String>;

// The factory: Option<>::Some(value), Option<>::None<T>().
template <>
class Option<void> {
public:
    Option() = delete;

    template <typename T>
    static Korvel::Shared::Option<T> None() {
        return Korvel::Shared::Option<T>();
    }
    // No check: Some of a default value is empty.
    template <typename T>
    static Korvel::Shared::Option<OptionDetail::Stored<T>> Some(T&& value) {
        return Korvel::Shared::Option<OptionDetail::Stored<T>>(std::forward<T>(value));
    }
};

}  // namespace Korvel::Shared
