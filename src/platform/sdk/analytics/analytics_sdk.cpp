/*
 * Keeps analytics calls in memory for inspection and, when a file path is set, also appends events
 * and user properties to it as JSON lines. The dependency check answers from scripted values,
 * either at once or when a held check is released or cancelled. Memory is updated before the file,
 * so a failed write does not affect what the accessors return.
 */
#include "platform/sdk/analytics/analytics_sdk.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/clock.h"
#include "platform/runtime/exception.h"

namespace Platform::Sdk::Analytics {

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators.
    return "UnavailableOther";
}

// The default constructor leaves file_ empty instead, which turns writing off.
AnalyticsSdk::AnalyticsSdk(std::filesystem::path dataFolder) : file_(std::move(dataFolder) / FileName) {}

Task<DependencyStatus> AnalyticsSdk::CheckAndFixDependenciesAsync() {
    ++dependencyChecks_;
    // Holding takes precedence over a scripted fault or status; those are read at release, so they
    // can still be changed while the check waits.
    if (HoldDependencyCheck) {
        heldChecks_.emplace_back();
        return heldChecks_.back().GetTask();
    }
    if (ScriptedFault) {
        return Task<DependencyStatus>::FromException(
            std::make_shared<InvalidOperationException>(*ScriptedFault));
    }
    return FromResult(ScriptedStatus);
}

void AnalyticsSdk::ReleaseDependencyCheck() {
    // The list is emptied before any check completes, because code resumed by a completion may ask
    // for a new check and append to heldChecks_ during the loop.
    auto held = std::move(heldChecks_);
    heldChecks_.clear();
    for (auto& check : held) {
        if (ScriptedFault) {
            check.TrySetException(std::make_shared<InvalidOperationException>(*ScriptedFault));
        } else {
            check.TrySetResult(ScriptedStatus);
        }
    }
}

void AnalyticsSdk::CancelDependencyCheck() {
    auto held = std::move(heldChecks_);
    heldChecks_.clear();
    for (auto& check : held) {
        check.TrySetCanceled();
    }
}

// Only stores the flag; events and properties are recorded whichever way it is set.
void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_ = enabled;
}

namespace {

std::string Now() {
    return Clock::Current().UtcNow().ToString("o");
}

}  // namespace

void AnalyticsSdk::LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    nlohmann::ordered_json line;
    line["time"] = Now();
    line["event"] = name;
    // Starts as an object so that an event without parameters is written as {} and not null.
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    for (const Parameter& parameter : parameters) {
        // The visit keeps the type: integer 3 is written as 3, text "3" in quotes. For a repeated
        // name the last value wins in the file, while events_ keeps both entries.
        std::visit([&](const auto& value) { members[parameter.Name] = value; }, parameter.Value);
    }
    line["parameters"] = std::move(members);
    events_.push_back({name, std::move(parameters)});
    // Indent -1 keeps the record on one line. The replace handler substitutes invalid UTF-8, where
    // the default would throw.
    WriteLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    nlohmann::ordered_json line;
    line["time"] = Now();
    line["property"] = name;
    line["value"] = value;
    userProperties_.push_back({name, value});
    WriteLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AnalyticsSdk::WriteLine(const std::string& line) {
    if (file_.empty()) {
        return;
    }
    // Opened on the first write and then kept open. If opening fails, the next line tries again.
    if (!out_.is_open()) {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        out_.open(file_, std::ios::app);
    }
    // Fire and forget, as the real SDK: a line that cannot be written is lost.
    out_ << line << '\n';
    out_.flush();
}

}  // namespace Platform::Sdk::Analytics
