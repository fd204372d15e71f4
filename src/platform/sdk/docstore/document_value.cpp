#include "platform/sdk/docstore/document_value.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"

namespace Platform::Sdk::DocStore {

namespace {

using Json = nlohmann::ordered_json;

constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;

Json Encode(const DocumentValue& value);
DocumentValue Decode(const Json& json);

Json EncodeMap(const DocumentMap& map) {
    Json object = Json::object();
    for (const auto& [key, value] : map) {
        object[key] = Encode(value);
    }
    return object;
}

Json Encode(const DocumentValue& value) {
    using Kind = DocumentValue::Kind;
    switch (value.GetKind()) {
    case Kind::Null:
        return nullptr;
    case Kind::String:
        return Json{{"s", value.AsString()}};
    case Kind::Boolean:
        return Json{{"b", value.AsBoolean()}};
    case Kind::Integer:
        return Json{{"i", value.AsInteger()}};
    case Kind::Double:
        // JSON has no NaN or infinities; their text keeps them.
        if (!std::isfinite(value.AsDouble())) {
            return Json{{"d", FormatValue(value.AsDouble(), "R")}};
        }
        return Json{{"d", value.AsDouble()}};
    case Kind::Timestamp:
        return Json{{"t", Json::array({value.AsTimestamp().Seconds, value.AsTimestamp().Nanoseconds})}};
    case Kind::List: {
        Json items = Json::array();
        for (const auto& item : value.AsList()) {
            items.push_back(Encode(item));
        }
        return Json{{"a", std::move(items)}};
    }
    case Kind::Map:
        return Json{{"m", EncodeMap(value.AsMap())}};
    }
    return nullptr;
}

DocumentMap DecodeMap(const Json& json) {
    if (!json.is_object()) {
        throw JsonException("A stored document is not an object");
    }
    DocumentMap map;
    for (const auto& [key, value] : json.items()) {
        map.Set(key, Decode(value));
    }
    return map;
}

double DecodeDouble(const Json& json) {
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        if (text == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return text.front() == '-' ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
    }
    return json.get<double>();
}

DocumentValue Decode(const Json& json) {
    if (json.is_null()) {
        return {};
    }
    if (!json.is_object() || json.size() != 1) {
        throw JsonException("A stored value is not tagged with its kind");
    }
    const std::string tag = json.begin().key();
    const Json& inner = json.begin().value();
    try {
        if (tag == "s") {
            return inner.get<std::string>();
        }
        if (tag == "b") {
            return inner.get<bool>();
        }
        if (tag == "i") {
            return inner.get<int64_t>();
        }
        if (tag == "d") {
            return DecodeDouble(inner);
        }
        if (tag == "t") {
            return Timestamp{inner.at(0).get<int64_t>(), inner.at(1).get<int32_t>()};
        }
        if (tag == "a") {
            DocumentList items;
            for (const auto& item : inner) {
                items.push_back(Decode(item));
            }
            return items;
        }
        if (tag == "m") {
            return DecodeMap(inner);
        }
    } catch (const nlohmann::json::exception& error) {
        throw JsonException(std::string("A stored value does not fit its kind: ") + error.what());
    }
    throw JsonException("Unknown stored value kind \"" + tag + "\"");
}

}  // namespace

Timestamp Timestamp::FromDateTime(DateTime time) {
    const int64_t ticks = time.Ticks - DateTime::UnixEpochTicks;
    int64_t seconds = ticks / TicksPerSecond;
    int64_t rest = ticks % TicksPerSecond;
    if (rest < 0) {
        --seconds;
        rest += TicksPerSecond;
    }
    return {seconds, static_cast<int32_t>(rest * 100)};
}

DateTime Timestamp::ToDateTime() const {
    return DateTime(DateTime::UnixEpochTicks + Seconds * TicksPerSecond + Nanoseconds / 100, DateTimeKind::Utc);
}

DocumentMap::DocumentMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) {
        Set(key, value);
    }
}

void DocumentMap::Set(std::string key, DocumentValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

const DocumentValue* DocumentMap::Find(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

bool DocumentMap::operator==(const DocumentMap& other) const {
    return entries_ == other.entries_;
}

const char* DocumentValue::KindName(Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::String:
        return "string";
    case Kind::Boolean:
        return "boolean";
    case Kind::Integer:
        return "integer";
    case Kind::Double:
        return "double";
    case Kind::Timestamp:
        return "timestamp";
    case Kind::List:
        return "array";
    case Kind::Map:
        return "map";
    }
    return "unknown";
}

namespace {

template <typename T>
const T& Expect(const auto& variant, DocumentValue::Kind actual, DocumentValue::Kind wanted) {
    if (const T* value = std::get_if<T>(&variant)) {
        return *value;
    }
    throw InvalidCastException(std::string("A document value of kind ") + DocumentValue::KindName(actual) +
                               " is not a " + DocumentValue::KindName(wanted));
}

}  // namespace

const std::string& DocumentValue::AsString() const {
    return Expect<std::string>(value_, GetKind(), Kind::String);
}
bool DocumentValue::AsBoolean() const {
    return Expect<bool>(value_, GetKind(), Kind::Boolean);
}
int64_t DocumentValue::AsInteger() const {
    return Expect<int64_t>(value_, GetKind(), Kind::Integer);
}
double DocumentValue::AsDouble() const {
    return Expect<double>(value_, GetKind(), Kind::Double);
}
Timestamp DocumentValue::AsTimestamp() const {
    return Expect<Sdk::DocStore::Timestamp>(value_, GetKind(), Kind::Timestamp);
}
const DocumentList& DocumentValue::AsList() const {
    return Expect<DocumentList>(value_, GetKind(), Kind::List);
}
const DocumentMap& DocumentValue::AsMap() const {
    return Expect<DocumentMap>(value_, GetKind(), Kind::Map);
}

std::string DocumentValue::ToDisplayString() const {
    switch (GetKind()) {
    case Kind::Null:
        return "null";
    case Kind::String:
        return AsString();
    case Kind::Boolean:
        return AsBoolean() ? "True" : "False";
    case Kind::Integer:
        return std::to_string(AsInteger());
    case Kind::Double:
        return FormatValue(AsDouble(), "");
    case Kind::Timestamp:
        return FormatValue(AsTimestamp().ToDateTime(), "o");
    case Kind::List:
        return "array of " + std::to_string(AsList().size());
    case Kind::Map:
        return "map of " + std::to_string(AsMap().size());
    }
    return "";
}

std::string EncodeDocument(const DocumentMap& map) {
    return EncodeMap(map).dump();
}

DocumentMap DecodeDocument(const std::string& text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw JsonException(std::string("A stored document is not JSON: ") + error.what());
    }
    return DecodeMap(json);
}

}  // namespace Platform::Sdk::DocStore
