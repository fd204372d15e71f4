#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/exception.h"

namespace Platform {

// A C# string: text or null. Null and "" are different values (presence tests and JSON rely on it);
// read access treats null as empty text.
class String {
public:
    String() = default;
    String(std::nullptr_t) {}
    String(const char* text) : null_(text == nullptr), value_(text == nullptr ? "" : text) {}
    String(std::string text) : null_(false), value_(std::move(text)) {}
    explicit String(std::string_view text) : null_(false), value_(text) {}

    bool IsNull() const { return null_; }
    bool IsNullOrEmpty() const { return value_.empty(); }
    static bool IsNullOrEmpty(const String& text) { return text.IsNullOrEmpty(); }

    // The text; empty for null.
    const std::string& Value() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    std::size_t size() const { return value_.size(); }

    String& operator+=(const String& other) {
        null_ = false;
        value_ += other.value_;
        return *this;
    }

    // Null equals only null; "" is not null.
    friend bool operator==(const String& a, const String& b) {
        return a.null_ == b.null_ && a.value_ == b.value_;
    }
    friend bool operator==(const String& a, const std::string& b) { return !a.null_ && a.value_ == b; }
    friend bool operator==(const String& a, const char* b) {
        return b == nullptr ? a.null_ : !a.null_ && a.value_ == b;
    }
    // Ordinal order with null first, as string.CompareOrdinal.
    friend std::strong_ordering operator<=>(const String& a, const String& b) {
        if (a.null_ || b.null_) {
            return b.null_ <=> a.null_;
        }
        return a.value_.compare(b.value_) <=> 0;
    }

    // Concatenation counts null as empty and never gives null, as in C#.
    friend String operator+(const String& a, const String& b) { return String(a.value_ + b.value_); }

    friend std::ostream& operator<<(std::ostream& out, const String& text) { return out << text.value_; }

private:
    bool null_ = true;
    std::string value_;
};

// A C# array or list: elements or null. Null and empty are different values; read access treats null
// as empty, and any mutation makes a null list present. Copies are deep.
template <typename T>
class List {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    List() = default;
    List(std::nullptr_t) {}
    List(std::initializer_list<T> items) : null_(false), items_(items) {}
    List(std::vector<T> items) : null_(false), items_(std::move(items)) {}

    // A present list without elements.
    static List Empty() { return List(std::vector<T>{}); }

    bool IsNull() const { return null_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // The elements; empty for null.
    const std::vector<T>& Vector() const { return items_; }

    // Bounds-checked: an index outside the list throws ArgumentOutOfRangeException.
    decltype(auto) operator[](std::size_t index) { return items_[Checked(index)]; }
    decltype(auto) operator[](std::size_t index) const { return items_[Checked(index)]; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    void push_back(T item) {
        null_ = false;
        items_.push_back(std::move(item));
    }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        null_ = false;
        return items_.emplace_back(std::forward<Args>(args)...);
    }
    void Add(T item) { push_back(std::move(item)); }
    iterator erase(const_iterator position) { return items_.erase(position); }
    iterator insert(const_iterator position, T item) {
        null_ = false;
        return items_.insert(position, std::move(item));
    }
    // Removes the elements; the list stays present.
    void clear() {
        null_ = false;
        items_.clear();
    }

    friend bool operator==(const List& a, const List& b) requires std::equality_comparable<T> {
        return a.null_ == b.null_ && a.items_ == b.items_;
    }

private:
    std::size_t Checked(std::size_t index) const {
        if (index >= items_.size()) {
            throw ArgumentOutOfRangeException(
                "index", std::to_string(index),
                "Index was out of range. Must be non-negative and less than the size of the collection.");
        }
        return index;
    }

    bool null_ = true;
    std::vector<T> items_;
};

}  // namespace Platform

template <>
struct std::hash<Platform::String> {
    // Not noexcept on purpose: the standard hash tables then keep each key's hash beside it, as they
    // do for std::string, instead of hashing the stored keys again on every lookup.
    std::size_t operator()(const Platform::String& text) const {
        return text.IsNull() ? 0x9e3779b97f4a7c15ULL : std::hash<std::string>{}(text.Value());
    }
};
