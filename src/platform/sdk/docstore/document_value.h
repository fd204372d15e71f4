#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/date_time.h"

// The plain values a cloud document holds: texts, booleans, 64-bit integers, doubles, timestamps,
// lists and nested maps, with null.
namespace Platform::Sdk::DocStore {

// An instant as the store keeps it: whole seconds since 1970 and the nanoseconds within the second.
struct Timestamp {
    int64_t Seconds = 0;
    int32_t Nanoseconds = 0;

    static Timestamp FromDateTime(DateTime time);
    // A UTC date-time; the store's nanoseconds below 100 are dropped.
    DateTime ToDateTime() const;
    bool operator==(const Timestamp&) const = default;
};

class DocumentValue;

// A text-keyed map in insertion order; setting a key that is there replaces its value in place.
class DocumentMap {
public:
    using Entry = std::pair<std::string, DocumentValue>;

    DocumentMap() = default;
    DocumentMap(std::initializer_list<Entry> entries);

    void Set(std::string key, DocumentValue value);
    // Null when the key is missing.
    const DocumentValue* Find(const std::string& key) const;
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const DocumentMap& other) const;

private:
    std::vector<Entry> entries_;
};

using DocumentList = std::vector<DocumentValue>;

class DocumentValue {
public:
    enum class Kind { Null, String, Boolean, Integer, Double, Timestamp, List, Map };

    DocumentValue() = default;
    DocumentValue(std::nullptr_t) {}
    DocumentValue(std::string text) : value_(std::move(text)) {}
    DocumentValue(const char* text) : value_(std::string(text)) {}
    DocumentValue(bool flag) : value_(flag) {}
    DocumentValue(int64_t number) : value_(number) {}
    DocumentValue(double number) : value_(number) {}
    DocumentValue(Sdk::DocStore::Timestamp time) : value_(time) {}
    DocumentValue(DocumentList list) : value_(std::move(list)) {}
    DocumentValue(DocumentMap map) : value_(std::move(map)) {}

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    // Each throws InvalidCastException naming both kinds when the value is of another kind.
    const std::string& AsString() const;
    bool AsBoolean() const;
    int64_t AsInteger() const;
    double AsDouble() const;
    Sdk::DocStore::Timestamp AsTimestamp() const;
    const DocumentList& AsList() const;
    const DocumentMap& AsMap() const;

    // The kind's name as the error texts use it ("integer", "map" ...).
    static const char* KindName(Kind kind);
    // A short text of the value for messages: texts as they are, numbers invariant, containers by size.
    std::string ToDisplayString() const;

    bool operator==(const DocumentValue& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, std::string, bool, int64_t, double, Sdk::DocStore::Timestamp, DocumentList,
                 DocumentMap>
        value_;
};

// The stored text of a map: JSON with every value tagged by its kind, so that an integer never
// comes back as a double nor a text as a timestamp.
std::string EncodeDocument(const DocumentMap& map);
// JsonException for text that EncodeDocument did not write.
DocumentMap DecodeDocument(const std::string& text);

}  // namespace Platform::Sdk::DocStore
