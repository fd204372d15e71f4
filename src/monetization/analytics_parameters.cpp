#include "monetization/analytics_parameters.h"

namespace Korvel::Services {

const char* AnalyticsValueKindName(const AnalyticsValue& value) {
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
        equal = equal && *mine[at].first == key && *mine[at].second == value;
        ++at;
    });
    return equal;
}

}  // namespace Korvel::Services
