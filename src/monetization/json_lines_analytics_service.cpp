#include "monetization/json_lines_analytics_service.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/clock.h"

namespace Korvel::Services {

namespace {

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                return nullptr;
            } else {
                return held;
            }
        },
        value);
}

std::string Now() {
    return Platform::Clock::Current().UtcNow().ToString("o");
}

}  // namespace

JsonLinesAnalyticsService::JsonLinesAnalyticsService(std::filesystem::path file) : file_(std::move(file)) {}

Platform::Task<bool> JsonLinesAnalyticsService::Connect() {
    if (!out_.is_open()) {
        std::error_code error;
        if (file_.has_parent_path()) {
            std::filesystem::create_directories(file_.parent_path(), error);
        }
        out_.open(file_, std::ios::app);
    }
    return Platform::FromResult(out_.is_open() && out_.good());
}

bool JsonLinesAnalyticsService::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
    nlohmann::ordered_json line;
    line["time"] = Now();
    line["event"] = name;
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    parameters.ForEach(
        [&](const std::string& key, const AnalyticsValue& value) { members[key] = ToJson(value); });
    line["parameters"] = std::move(members);
    return WriteLine(line.dump());
}

bool JsonLinesAnalyticsService::SetUserProperty(const std::string& key, const AnalyticsValue& value) {
    nlohmann::ordered_json line;
    line["time"] = Now();
    line["property"] = key;
    line["value"] = ToJson(value);
    return WriteLine(line.dump());
}

bool JsonLinesAnalyticsService::WriteLine(const std::string& line) {
    // Properties may come before the connection; they are written all the same.
    if (!out_.is_open() && !Connect().Result()) {
        return false;
    }
    out_ << line << '\n';
    out_.flush();
    return out_.good();
}

}  // namespace Korvel::Services
