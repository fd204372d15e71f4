#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/sdk/sdk_instance.h"

// The analytics SDK as the game calls it: a dependency check, the collection switch, events with
// typed parameters and user properties. This stand-in records every call and, given a data folder,
// appends each event and property as one JSON line to "analytics-sdk.jsonl" there.
namespace Platform::Sdk::Analytics {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

const char* ToString(DependencyStatus status);

// One event parameter: text, 64-bit float or 64-bit integer.
struct Parameter {
    std::string Name;
    std::variant<std::string, double, int64_t> Value;
    bool operator==(const Parameter&) const = default;
};

struct LoggedEvent {
    std::string Name;
    std::vector<Parameter> Parameters;
    bool operator==(const LoggedEvent&) const = default;
};

struct UserProperty {
    std::string Name;
    std::string Value;
    bool operator==(const UserProperty&) const = default;
};

class AnalyticsSdk : public SdkInstance<AnalyticsSdk> {
public:
    static constexpr const char* FileName = "analytics-sdk.jsonl";

    AnalyticsSdk() = default;
    // Appends to FileName in the folder (created when missing).
    explicit AnalyticsSdk(std::filesystem::path dataFolder);

    // Completes with the scripted status, or the scripted fault; a held check stays running until
    // ReleaseDependencyCheck.
    Task<DependencyStatus> CheckAndFixDependenciesAsync();
    void SetAnalyticsCollectionEnabled(bool enabled);
    void LogEvent(const std::string& name, std::vector<Parameter> parameters);
    void SetUserProperty(const std::string& name, const std::string& value);

    // Scripting.
    DependencyStatus ScriptedStatus = DependencyStatus::Available;
    std::optional<std::string> ScriptedFault;
    bool HoldDependencyCheck = false;
    void ReleaseDependencyCheck();
    void CancelDependencyCheck();

    // What was asked.
    int DependencyChecks() const { return dependencyChecks_; }
    bool CollectionEnabled() const { return collectionEnabled_; }
    const std::vector<LoggedEvent>& Events() const { return events_; }
    const std::vector<UserProperty>& UserProperties() const { return userProperties_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void WriteLine(const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
    int dependencyChecks_ = 0;
    bool collectionEnabled_ = false;
    std::vector<LoggedEvent> events_;
    std::vector<UserProperty> userProperties_;
    std::vector<TaskCompletionSource<DependencyStatus>> heldChecks_;
};

}  // namespace Platform::Sdk::Analytics
