#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "monetization/analytics_event.h"
#include "monetization/analytics_parameters.h"
#include "monetization/analytics_property.h"

namespace Korvel::Services::AnalyticsExtensions {

// The record type's short name: the event's wire name.
template <typename T>
requires std::is_base_of_v<IAnalyticsEventModel, T> std::string GetEventName(const T&) {
    return T::EventName;
}
template <typename T>
requires std::is_base_of_v<IAnalyticsPlayerProperty, T> std::string GetPropertyName(const T&) {
    return T::PropertyName;
}

// A new map of the record's fields in declaration order; an absent text stays absent.
template <typename T>
requires std::is_base_of_v<IAnalyticsEventModel, T> AnalyticsParameters GetParameters(const T& record) {
    AnalyticsParameters parameters;
    record.VisitFields(
        [&](const char* name, const auto& value) { parameters.Set(name, ToAnalyticsValue(value)); });
    return parameters;
}

// The fields' declared kinds ("String", "Int32" ...), in declaration order.
template <typename T>
requires std::is_base_of_v<IAnalyticsEventModel, T> std::vector<std::pair<std::string, std::string>>
GetParameterTypes(const T& record) {
    std::vector<std::pair<std::string, std::string>> types;
    record.VisitFields([&](const char* name, const auto& value) {
        using V = std::remove_cvref_t<decltype(value)>;
        AnalyticsValue sample;
        if constexpr (std::is_same_v<V, Platform::String>) {
            sample = std::string();
        } else {
            sample = value;
        }
        types.emplace_back(name, AnalyticsValueKindName(sample));
    });
    return types;
}

}  // namespace Korvel::Services::AnalyticsExtensions
