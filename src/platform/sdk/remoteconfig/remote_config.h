#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "platform/sdk/sdk_instance.h"

namespace Platform::Sdk::Backend {
class SqliteConnection;
}

// The remote configuration's stand-in. The backend side keeps the published values in the embedded
// backend's SQLite file; the client side has in-app defaults, the last fetched values and the
// active ones, which it caches in the file "remote_config_data" of the data folder so that a
// restart starts from what was activated before.
namespace Platform::Sdk::RemoteConfig {

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

const char* ToString(FetchStatus status);
const char* ToString(FetchFailureReason reason);

// A value as text with its typed reads; a key nobody set reads as the static value (empty text).
struct ConfigValue {
    std::string Text;
    ValueSource Source = ValueSource::StaticValue;

    const std::string& StringValue() const { return Text; }
    // FormatException when the text is not of that type; the static value reads as 0 / false.
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
};

struct ConfigInfo {
    FetchStatus LastFetchStatus = FetchStatus::Pending;
    FetchFailureReason LastFetchFailureReason = FetchFailureReason::Invalid;
    DateTime FetchTime;
};

// One default: text, integer, double or bool.
using DefaultValue = std::variant<std::string, int64_t, double, bool>;
using Defaults = std::vector<std::pair<std::string, DefaultValue>>;

class RemoteConfig : public SdkInstance<RemoteConfig> {
public:
    static constexpr const char* CacheFileName = "remote_config_data";
    // A cache larger than this, nested too deep or holding anything but a JSON object is set aside.
    static constexpr std::uintmax_t MaxCacheBytes = 16u << 20;

    // Published values in memory, nothing cached on disk.
    RemoteConfig();
    // The published values in the SQLite file; the cache file in the data folder.
    RemoteConfig(const std::filesystem::path& databaseFile, std::filesystem::path dataFolder);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The operations answer on a later frame.
    Task<> SetDefaultsAsync(Defaults defaults);
    // Takes the published values unless the last successful fetch is younger than cacheExpiration.
    // A scripted failure sets the fetch status (Failure and its reason) and still completes.
    Task<> FetchAsync(TimeSpan cacheExpiration);
    // Makes the fetched values the active ones and caches them; false when nothing new was fetched.
    Task<bool> ActivateAsync();

    // The active value, else the default, else the static value.
    ConfigValue GetValue(const std::string& key) const;
    // Every key that has a default or an active value: defaults first, in their order.
    std::vector<std::pair<std::string, ConfigValue>> AllValues() const;
    ConfigInfo Info() const;
    // The data folder the cache file sits in; empty for the in-memory client.
    const std::filesystem::path& DataFolder() const;

    // --- The backend side: what a fetch will find.
    void Publish(const std::string& key, std::string value);
    void Unpublish(const std::string& key);

    // --- Scripting.
    void FailNextFetch(FetchFailureReason reason);
    // The next fetch task faults with InvalidOperationException (the status stays as it was).
    void FaultNextFetch(std::string message);
    void FaultNextActivate(std::string message);
    void NeverAnswerNextFetch();
    void DelayNextFetch(TimeSpan delay);
    // Calls in arrival order: "SetDefaults", "Fetch", "Activate".
    const std::vector<std::string>& CallLog() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace Platform::Sdk::RemoteConfig
