/*
 * Turns analytics events and player properties into JSON objects and appends them to a file, one
 * object per line. Both kinds of record convert their values with ToJson and leave through
 * WriteLine, which opens the stream by way of Connect if that has not happened yet.
 */
#include "monetization/json_lines_analytics_service.h"

#include <charconv>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/runtime/clock.h"

namespace Korvel::Services {

namespace {

// The double a float's shortest text stands for: widened as it is, 0.35f would be written as
// 0.3499999940395355, where the runtime writes 0.35.
double AsWritten(float value) {
    char text[32];
    // Without a format argument to_chars gives the shortest text that reads back as the same
    // float; parsing that text as a double gives 0.35 for 0.35f.
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
    if (error != std::errc()) {
        return value;
    }
    double widened = value;
    std::from_chars(std::begin(text), end, widened);
    return widened;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<std::decay_t<decltype(held)>, float>) {
                return AsWritten(held);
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
    // An open stream is kept, so a repeated call only reports its state; after a failed open the
    // next call tries again.
    if (!out_.is_open()) {
        // With an error code the call does not throw; a folder that could not be made shows up as
        // a failed open below.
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
    // Starts as an explicit object, so an event without parameters is written with {} and not
    // null.
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    parameters.ForEach(
        [&](const std::string& key, const AnalyticsValue& value) { members[key] = ToJson(value); });
    line["parameters"] = std::move(members);
    // Indent -1 keeps the record on one line, and line breaks inside strings are escaped. The
    // replace handler substitutes invalid UTF-8, where the default one would throw.
    return WriteLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool JsonLinesAnalyticsService::SetUserProperty(const std::string& key, const AnalyticsValue& value) {
    nlohmann::ordered_json line;
    line["time"] = Now();
    line["property"] = key;
    line["value"] = ToJson(value);
    return WriteLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool JsonLinesAnalyticsService::WriteLine(const std::string& line) {
    // Properties may come before the connection; they are written all the same.
    if (!out_.is_open() && !Connect().Result()) {
        return false;
    }
    out_ << line << '\n';
    // Flushing each line lets the answer cover the write itself, not just the buffering.
    out_.flush();
    return out_.good();
}

}  // namespace Korvel::Services
