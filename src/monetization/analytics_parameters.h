#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

#include "data/ordered_table.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Services {

// One analytics value: absent, or one of the six kinds the back-ends accept, in the order of
// IAnalyticsService::Limits::AllowedValueTypes (text, double, float, long, int, bool).
using AnalyticsValue = std::variant<std::monostate, std::string, double, float, int64_t, int32_t, bool>;

// An absent text stays absent.
inline AnalyticsValue ToAnalyticsValue(const Platform::String& text) {
    return text.IsNull() ? AnalyticsValue() : AnalyticsValue(text.Value());
}
inline AnalyticsValue ToAnalyticsValue(const char* text) {
    return text ? AnalyticsValue(std::string(text)) : AnalyticsValue();
}
inline AnalyticsValue ToAnalyticsValue(std::string text) {
    return AnalyticsValue(std::move(text));
}
inline AnalyticsValue ToAnalyticsValue(double value) {
    return value;
}
inline AnalyticsValue ToAnalyticsValue(float value) {
    return value;
}
inline AnalyticsValue ToAnalyticsValue(int64_t value) {
    return value;
}
inline AnalyticsValue ToAnalyticsValue(int32_t value) {
    return value;
}
inline AnalyticsValue ToAnalyticsValue(bool value) {
    return value;
}

// The name of a value's kind as the runtime writes it ("String", "Double" ...); "Null" when absent.
const char* AnalyticsValueKindName(const AnalyticsValue& value);

class AnalyticsParameters;
// The parameters as one JSON object, in their order, for the back-ends' log lines.
std::string ParametersJson(const AnalyticsParameters& parameters);

// Parameter name to value, in insertion order: the order the back-ends receive.
class AnalyticsParameters {
public:
    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<std::pair<std::string, AnalyticsValue>> entries) {
        for (const auto& [key, value] : entries) {
            Set(key, value);
        }
    }

    // Adds the entry, or replaces the value in place when the name is there already.
    void Set(const std::string& key, AnalyticsValue value) {
        *table_.FindOrInsert(key).first = std::move(value);
    }
    const AnalyticsValue* Find(const std::string& key) const { return table_.Find(key); }
    bool Remove(const std::string& key) { return table_.Remove(key).has_value(); }
    int Count() const { return static_cast<int>(table_.Count()); }

    template <typename F>
    void ForEach(F&& function) const {
        table_.ForEach(std::forward<F>(function));
    }

    // Same entries in the same order.
    bool operator==(const AnalyticsParameters& other) const;

private:
    Shared::OrderedTable<std::string, AnalyticsValue> table_;
};

}  // namespace Korvel::Services
