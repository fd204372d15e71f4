/*
 * Serves configuration values from two lists in memory, the activated values and the in-app
 * defaults, with the activated ones winning. Published values sit in an SQLite table; a fetch
 * copies them into a waiting list, and only an activation makes that list current and writes it to
 * the cache file, which the next start reads back. The asynchronous operations are coroutines
 * sharing one State with the client, and they first consult queues of scripted delays, faults and
 * failures. Values are kept as text throughout and parsed when a typed read asks for them.
 */
#include "platform/sdk/remoteconfig/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/data_file.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/backend/sqlite_connection.h"

namespace Platform::Sdk::RemoteConfig {

namespace {

using Json = nlohmann::ordered_json;
using Values = std::vector<std::pair<std::string, std::string>>;

// Defaults become text here so that they pass through the same typed reads as remote values; a
// bool becomes "true" or "false", both of which BooleanValue accepts.
std::string DefaultText(const DefaultValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return FormatValue(*number, "R");
    }
    return std::get<bool>(value) ? "true" : "false";
}

// Null means the key is absent, which differs from a key whose text is empty. The pointer leads
// into the list and holds only until that list changes, so callers copy the text at once.
const std::string* Lookup(const Values& values, const std::string& key) {
    for (const auto& [name, text] : values) {
        if (name == key) {
            return &text;
        }
    }
    return nullptr;
}

[[noreturn]] void NotOfType(const std::string& text, const char* type) {
    throw FormatException("The remote configuration value \"" + text + "\" is not " + type);
}

}  // namespace

const char* ToString(FetchStatus status) {
    switch (status) {
    case FetchStatus::Success:
        return "Success";
    case FetchStatus::Failure:
        return "Failure";
    case FetchStatus::Pending:
        return "Pending";
    }
    return "";
}

const char* ToString(FetchFailureReason reason) {
    switch (reason) {
    case FetchFailureReason::Invalid:
        return "Invalid";
    case FetchFailureReason::Throttled:
        return "Throttled";
    case FetchFailureReason::Error:
        return "Error";
    }
    return "";
}

// Only the static value may be empty; an empty default or remote text throws. The whole text has
// to be consumed: "12" reads as 12, while "12abc" stops at the "a" and throws, as do " 12", "+12"
// and a number beyond 64 bits.
int64_t ConfigValue::LongValue() const {
    if (Source == ValueSource::StaticValue && Text.empty()) {
        return 0;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size()) {
        NotOfType(Text, "an integer");
    }
    return value;
}

// Parsing ignores the locale, so the point is the decimal sign everywhere: "1.5" reads as 1.5, and
// "1,5" stops at the comma and throws.
double ConfigValue::DoubleValue() const {
    if (Source == ValueSource::StaticValue && Text.empty()) {
        return 0;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size()) {
        NotOfType(Text, "a number");
    }
    return value;
}

// Case does not matter, so "TRUE" and "1" are true. Other words such as "yes" throw instead of
// counting as false, and so does an empty text that was set as a default or remotely.
bool ConfigValue::BooleanValue() const {
    std::string lower = Text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true" || lower == "1") {
        return true;
    }
    if (lower == "false" || lower == "0" || (Source == ValueSource::StaticValue && lower.empty())) {
        return false;
    }
    NotOfType(Text, "a boolean");
}

// Everything the client knows, held by shared pointer: each running operation keeps its own
// reference, so it can finish after the RemoteConfig that started it is gone.
struct RemoteConfig::State {
    std::unique_ptr<Backend::SqliteConnection> db;
    std::filesystem::path dataFolder;
    Values defaults;
    // Null when no fetch waits for activation. An empty list is different: it is a fetch that
    // found nothing published, and activating it clears the active values.
    std::optional<Values> fetched;
    Values active;
    ConfigInfo info;
    // When the published values were last really read; null until the first time. Failed fetches
    // leave it alone, so they do not extend the cache period.
    std::optional<DateTime> lastSuccess;
    std::deque<FetchFailureReason> fetchFailures;
    std::deque<std::string> fetchFaults;
    std::deque<std::string> activateFaults;
    std::deque<TimeSpan> fetchDelays;
    int neverFetch = 0;
    std::vector<std::string> callLog;
    // Fetches that never answer; they hold nothing of the client.
    std::vector<std::shared_ptr<TaskCompletionSource<>>> unanswered;

    State(const std::filesystem::path& file, std::filesystem::path folder)
        : db(std::make_unique<Backend::SqliteConnection>(file)), dataFolder(std::move(folder)) {
        db->Execute("CREATE TABLE IF NOT EXISTS remoteconfig_values (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        ReadCache();
    }

    std::filesystem::path CacheFile() const { return dataFolder / CacheFileName; }

    void ReadCache() {
        if (dataFolder.empty()) {
            return;
        }
        // A damaged cache is as good as none: the next activation writes a new one.
        const std::optional<Json> json = DataFile::ReadJson(CacheFile(), MaxCacheBytes, "Remote configuration cache");
        if (!json) {
            return;
        }
        if (!json->is_object()) {
            DataFile::SetAside(CacheFile(), "Remote configuration cache", "it does not hold a JSON object");
            return;
        }
        // Entries that are not strings are skipped, and the rest of the cache is still used.
        for (const auto& [key, value] : json->items()) {
            if (value.is_string()) {
                active.emplace_back(key, value.get<std::string>());
            }
        }
    }

    void WriteCache() const {
        if (dataFolder.empty()) {
            return;
        }
        Json json = Json::object();
        for (const auto& [key, value] : active) {
            json[key] = value;
        }
        std::filesystem::create_directories(dataFolder);
        // The text goes to a temporary file that then replaces the cache, so a failed write throws
        // before the old cache is touched. The inner block closes the stream before the rename.
        const std::filesystem::path temporary = CacheFile().string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << json.dump();
            out.flush();
            if (!out) {
                throw InvalidOperationException("The remote configuration cache could not be written to " +
                                                temporary.string());
            }
        }
        std::filesystem::rename(temporary, CacheFile());
    }

    Values Published() {
        Values values;
        // Row order is the order of first publishing: updating a key keeps its row and therefore
        // its place, while removing and publishing it again puts it last.
        auto& statement = db->Prepare("SELECT key, value FROM remoteconfig_values ORDER BY rowid");
        while (statement.Step()) {
            values.emplace_back(statement.Text(0), statement.Text(1));
        }
        return values;
    }
};

namespace {

// Both parameters are taken by value because the coroutine uses them after it has been suspended.
// The new defaults replace the old set as a whole; keys missing from it lose their default.
Task<> RunDefaults(std::shared_ptr<RemoteConfig::State> state, Defaults defaults) {
    co_await NextFrame();
    state->defaults.clear();
    for (const auto& [key, value] : defaults) {
        state->defaults.emplace_back(key, DefaultText(value));
    }
}

Task<> RunFetch(std::shared_ptr<RemoteConfig::State> state, TimeSpan cacheExpiration) {
    TimeSpan delay;
    // The delay is claimed before the first wait, so of two overlapping fetches the one that
    // started first gets the delay scripted first.
    if (!state->fetchDelays.empty()) {
        delay = state->fetchDelays.front();
        state->fetchDelays.pop_front();
    }
    co_await NextFrame();
    if (delay > TimeSpan()) {
        co_await Delay(delay);
    }
    if (!state->fetchFaults.empty()) {
        // The message is copied out before the pop, which destroys the queued string. Faults come
        // ahead of scripted failures, so with both queued this fetch throws and the failure stays
        // for the next one.
        std::string message = state->fetchFaults.front();
        state->fetchFaults.pop_front();
        throw InvalidOperationException(message);
    }
    const DateTime now = DateTime::UtcNow();
    if (!state->fetchFailures.empty()) {
        // A failure ends the task normally, so callers have to look at the status. Values fetched
        // earlier still wait for activation.
        state->info.LastFetchStatus = FetchStatus::Failure;
        state->info.LastFetchFailureReason = state->fetchFailures.front();
        state->fetchFailures.pop_front();
        co_return;
    }
    // With an expiration of 60 seconds, a fetch 59 seconds after the last read is fresh and reads
    // nothing; at 60 seconds it reads again. A fresh fetch still reports Success, but after an
    // activation it leaves nothing new to activate.
    const bool fresh = state->lastSuccess && now - *state->lastSuccess < cacheExpiration;
    if (!fresh) {
        state->fetched = state->Published();
        state->lastSuccess = now;
    }
    state->info.LastFetchStatus = FetchStatus::Success;
    // This is the time of the last real read, not of this call. The optional is set here: either
    // it made the fetch fresh or it was assigned just above.
    state->info.FetchTime = *state->lastSuccess;
}

Task<bool> RunActivate(std::shared_ptr<RemoteConfig::State> state) {
    co_await NextFrame();
    if (!state->activateFaults.empty()) {
        std::string message = state->activateFaults.front();
        state->activateFaults.pop_front();
        throw InvalidOperationException(message);
    }
    if (!state->fetched) {
        co_return false;
    }
    // Moving out of the optional leaves it engaged, so it must be reset; otherwise a second
    // activation would replace the active values with the moved-from list. The cache is written
    // last because WriteCache saves the active list.
    state->active = std::move(*state->fetched);
    state->fetched.reset();
    state->WriteCache();
    co_return true;
}

}  // namespace

// The empty folder is what turns the cache off: ReadCache and WriteCache return at once for it.
RemoteConfig::RemoteConfig() : state_(std::make_shared<State>(":memory:", std::filesystem::path())) {}

RemoteConfig::RemoteConfig(const std::filesystem::path& databaseFile, std::filesystem::path dataFolder)
    : state_(std::make_shared<State>(databaseFile, std::move(dataFolder))) {}

RemoteConfig::~RemoteConfig() = default;

Task<> RemoteConfig::SetDefaultsAsync(Defaults defaults) {
    state_->callLog.push_back("SetDefaults");
    return RunDefaults(state_, std::move(defaults));
}

Task<> RemoteConfig::FetchAsync(TimeSpan cacheExpiration) {
    state_->callLog.push_back("Fetch");
    // Checked before RunFetch, so an unanswered fetch uses up none of the queued delays, faults or
    // failures. The completion source is stored to keep the task pending.
    if (state_->neverFetch > 0) {
        --state_->neverFetch;
        state_->unanswered.push_back(std::make_shared<TaskCompletionSource<>>());
        return state_->unanswered.back()->GetTask();
    }
    return RunFetch(state_, cacheExpiration);
}

Task<bool> RemoteConfig::ActivateAsync() {
    state_->callLog.push_back("Activate");
    return RunActivate(state_);
}

// Presence decides, not content: an active value with empty text still hides the default.
ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    if (const std::string* text = Lookup(state_->active, key)) {
        return {*text, ValueSource::RemoteValue};
    }
    if (const std::string* text = Lookup(state_->defaults, key)) {
        return {*text, ValueSource::DefaultValue};
    }
    return {};
}

// With defaults a, b and active values b, c the result is a, b, c, where b carries its remote text
// because GetValue resolves it. The second loop skips keys already listed, so b appears once.
std::vector<std::pair<std::string, ConfigValue>> RemoteConfig::AllValues() const {
    std::vector<std::pair<std::string, ConfigValue>> values;
    for (const auto& [key, text] : state_->defaults) {
        values.emplace_back(key, GetValue(key));
    }
    for (const auto& [key, text] : state_->active) {
        if (Lookup(state_->defaults, key) == nullptr) {
            values.emplace_back(key, GetValue(key));
        }
    }
    return values;
}

ConfigInfo RemoteConfig::Info() const {
    return state_->info;
}

const std::filesystem::path& RemoteConfig::DataFolder() const {
    return state_->dataFolder;
}

// Writes only the table; clients see the value after a fetch that reads it and an activation.
void RemoteConfig::Publish(const std::string& key, std::string value) {
    state_->db
        ->Prepare("INSERT INTO remoteconfig_values(key, value) VALUES (?, ?) "
                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

void RemoteConfig::Unpublish(const std::string& key) {
    state_->db->Prepare("DELETE FROM remoteconfig_values WHERE key = ?").Bind(1, key).Run();
}

// Each call queues one more failure, so two calls fail two fetches, in the order given.
void RemoteConfig::FailNextFetch(FetchFailureReason reason) {
    state_->fetchFailures.push_back(reason);
}

void RemoteConfig::FaultNextFetch(std::string message) {
    state_->fetchFaults.push_back(std::move(message));
}

void RemoteConfig::FaultNextActivate(std::string message) {
    state_->activateFaults.push_back(std::move(message));
}

void RemoteConfig::NeverAnswerNextFetch() {
    ++state_->neverFetch;
}

void RemoteConfig::DelayNextFetch(TimeSpan delay) {
    state_->fetchDelays.push_back(delay);
}

const std::vector<std::string>& RemoteConfig::CallLog() const {
    return state_->callLog;
}

}  // namespace Platform::Sdk::RemoteConfig
