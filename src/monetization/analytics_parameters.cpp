/*
 * Names the kind held by an analytics value, compares two parameter maps and writes a map as JSON.
 * Comparison and JSON both walk the entries through ForEach, so both depend on insertion order.
 */
#include "monetization/analytics_parameters.h"

#include <nlohmann/json.hpp>

namespace Korvel::Services {

const char* AnalyticsValueKindName(const AnalyticsValue& value) {
    // Indexed by the variant's index, so the order must match the alternatives of AnalyticsValue:
    // an int32_t has index 5 and gives "Int32".
    static constexpr const char* names[] = {"Null",  "String", "Double", "Single",
                                            "Int64", "Int32",  "Boolean"};
    return names[value.index()];
}

bool AnalyticsParameters::operator==(const AnalyticsParameters& other) const {
    if (Count() != other.Count()) {
        return false;
    }
    std::vector<std::pair<const std::string*, const AnalyticsValue*>> mine;
    ForEach([&](const std::string& key, const AnalyticsValue& value) { mine.emplace_back(&key, &value); });
    std::size_t at = 0;
    bool equal = true;
    other.ForEach([&](const std::string& key, const AnalyticsValue& value) {
        // The equal counts checked above keep mine[at] in range during this second walk.
        equal = equal && *mine[at].first == key && *mine[at].second == value;
        ++at;
    });
    return equal;
}


std::string ParametersJson(const AnalyticsParameters& parameters) {
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    parameters.ForEach([&](const std::string& key, const AnalyticsValue& value) {
        std::visit(
            [&](const auto& held) {
                if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                    members[key] = nullptr;
                } else {
                    members[key] = held;
                }
            },
            value);
    });
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default
    // handler would throw.
    return members.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Korvel::Services
