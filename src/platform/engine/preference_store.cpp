/*
 * Preferences live in memory as strings and ints and are kept in one JSON file. Construction loads
 * the file, setters call MarkChanged only when a value really differs, and a save rewrites the
 * whole file through a temporary one that is renamed over the old. A file that cannot be
 * understood is moved aside and the store starts empty, so the old data is not overwritten.
 * Current hands out the store that the innermost live Scope installed.
 */
#include "platform/engine/preference_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"

namespace Platform {

namespace {

// write may accept fewer bytes than asked, so the loop goes on from where it stopped: if 6 of 10
// bytes are taken, the next call sends the last 4. A call interrupted by a signal is retried.
bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

constexpr const char* TemporaryMark = ".tmp-";

// Unique to this process and this save: two processes (or two stores) saving into one folder never
// write into each other's temporary file.
std::filesystem::path TemporaryPath(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = path;
    // For prefs.json in process 4242 the first save uses prefs.json.tmp-4242-1;
    // RemoveStaleTemporaries parses this layout, so the two must change together.
    temporary += TemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    return temporary;
}

// Temporary files left by processes that died while saving; those of live processes stay.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::error_code error;
    const std::string prefix = path.filename().string() + TemporaryMark;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        int pid = 0;
        const char* digits = name.c_str() + prefix.size();
        const auto parsed = std::from_chars(digits, name.c_str() + name.size(), pid);
        // From prefs.json.tmp-4242-7 this takes 4242, stopping at the dash. Zero and negative
        // numbers are skipped because kill would take them as process groups, not as a single
        // process.
        if (parsed.ec != std::errc() || *parsed.ptr != '-' || pid <= 0) {
            continue;
        }
        // Signal 0 only tests for existence. Failure with EPERM means the process exists under
        // another user, so its file stays.
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// The setters call this before they touch the map, since the JSON library throws when it dumps
// invalid UTF-8 and one bad entry would block later saves.
void RequireUtf8(const std::string& key, const std::string& text, const char* what) {
    if (!JsonText::IsValidUtf8(text)) {
        std::string quoted;
        JsonText::AppendQuoted(quoted, key);
        throw ArgumentException(std::string("The preference ") + what + " of " + quoted +
                                " is not valid UTF-8 text and cannot be stored.");
    }
}

}  // namespace

namespace {

PreferenceStore*& InstalledStore() {
    static PreferenceStore* installed = nullptr;
    return installed;
}

}  // namespace

PreferenceStore& PreferenceStore::Current() {
    if (PreferenceStore* store = InstalledStore()) {
        return *store;
    }
    throw InvalidOperationException("No preference store is installed.");
}

// The store is borrowed, not owned, and must outlive the scope. Scopes nest: each remembers the
// store before it and puts it back, so they have to end in reverse order of creation.
PreferenceStore::Scope::Scope(PreferenceStore& store) : previous_(InstalledStore()) {
    InstalledStore() = &store;
}
PreferenceStore::Scope::~Scope() {
    InstalledStore() = previous_;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) {
        keys.push_back(key);
    }
    return keys;
}

PreferenceStore::PreferenceStore(std::filesystem::path folder, std::string fileName)
    : path_(std::move(folder) / std::move(fileName)) {
    Load();
}

void PreferenceStore::Load() {
    RemoveStaleTemporaries(path_);
    JsonToken document;
    try {
        std::optional<JsonToken> read = ReadJsonFile(path_, MaxFileBytes);
        if (!read) {
            return;
        }
        document = std::move(*read);
    } catch (const JsonException& readError) {
        // The reason may quote the file's own text.
        MoveAside(BoundedText(readError.Message()));
        return;
    }
    if (!document.is_object()) {
        MoveAside("it does not hold an object");
        return;
    }
    // Entries gather in a local map that replaces values_ only when the whole document is
    // acceptable, so one bad value rejects the file rather than loading half of it.
    std::map<std::string, std::variant<std::string, int>> loaded;
    for (const auto& [key, value] : document.items()) {
        // Integers must fit an int: 2147483647 is kept, while 2147483648, 1.5 or true sends the
        // file aside.
        if (value.is_string()) {
            loaded[key] = value.get<std::string>();
        } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int>::max()) {
            loaded[key] = static_cast<int>(value.get<int64_t>());
        } else {
            MoveAside("the value of \"" + key + "\" is neither a string nor an int");
            return;
        }
    }
    values_ = std::move(loaded);
}

// Takes the first free number, so with .unreadable-1 present the file becomes .unreadable-2;
// renaming onto an existing name would replace the earlier copy. If exists itself fails it returns
// false, which ends the search and leaves the rename to report the problem.
bool PreferenceStore::MoveAside(const std::string& reason) {
    std::error_code error;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = path_;
        aside += ".unreadable-" + std::to_string(n);
        if (!std::filesystem::exists(aside, error)) {
            break;
        }
    }
    std::filesystem::rename(path_, aside, error);
    if (error) {
        // Left where it is: Save will still not overwrite it silently, it reports instead.
        EngineLog::Error("Preference file " + path_.string() + " could not be read (" + reason +
                         ") and could not be moved aside: " + error.message() +
                         ". Starting with empty preferences.");
        unreadableInPlace_ = true;
        return false;
    }
    unreadableInPlace_ = false;
    EngineLog::Error("Preference file " + path_.string() + " could not be read (" + reason +
                     "); moved it to " + aside.string() + ". Starting with empty preferences.");
    return true;
}

// A key held as the other type counts as absent, with no conversion: after SetInt(k, 5),
// GetString(k, d) returns d, although HasKey(k) is true.
std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) {
        return defaultValue;
    }
    return std::get<std::string>(found->second);
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<int>(found->second)) {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

// Setting an equal value returns before MarkChanged, so it causes no save. A key that held an int
// switches to a string.
void PreferenceStore::SetString(const std::string& key, std::string value) {
    RequireUtf8(key, key, "key");
    RequireUtf8(key, value, "value");
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(key, std::move(value));
    } else if (const auto* held = std::get_if<std::string>(&found->second); held == nullptr || *held != value) {
        found->second = std::move(value);
    } else {
        return;
    }
    MarkChanged();
}
void PreferenceStore::SetInt(const std::string& key, int value) {
    RequireUtf8(key, key, "key");
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(key, value);
    } else if (const auto* held = std::get_if<int>(&found->second); held == nullptr || *held != value) {
        found->second = value;
    } else {
        return;
    }
    MarkChanged();
}
bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}
void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) {
        MarkChanged();
    }
}
void PreferenceStore::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        MarkChanged();
    }
}

bool PreferenceStore::SaveChanges() {
    return !unsaved_ || Save();
}

// The wait starts at the first call that sees unsaved changes, not at the change itself. With a
// delay of 5 s and a first call at 10 s, a call at 14 s returns and one at 15 s saves. A failed
// save starts the wait again, so retries are spaced by the delay too.
void PreferenceStore::SaveIfDue(TimeSpan now, TimeSpan delay) {
    if (!unsaved_) {
        return;
    }
    if (!unsavedSince_) {
        unsavedSince_ = now;
    }
    if (now - *unsavedSince_ < delay) {
        return;
    }
    if (!Save()) {
        unsavedSince_ = now;
    }
}

bool PreferenceStore::Save() {
    // Sorted like values_, so building it costs no more than the map itself.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            document[key] = *text;
        } else {
            document[key] = std::get<int>(value);
        }
    }
    // Cleared before the write, so that a change made while it runs stays unsaved.
    unsaved_ = false;
    bool written = false;
    try {
        written = WriteFile(document.dump(2));
    } catch (...) {
        // The dump or the write can throw; the flag goes back so that the changes are still due
        // for a later save.
        unsaved_ = true;
        throw;
    }
    if (!written) {
        unsaved_ = true;
        return false;
    }
    unsavedSince_.reset();
    ++saveCount_;
    return true;
}

bool PreferenceStore::WriteFile(const std::string& text) {
    // Tries again to move the unreadable file out of the way, and gives up the save if that fails,
    // so its content is not overwritten.
    if (unreadableInPlace_ && !MoveAside("it was unreadable when the store started")) {
        return false;
    }

    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    const std::filesystem::path temporary = TemporaryPath(path_);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        EngineLog::Error("Could not save preferences to " + temporary.string() + ": " + std::strerror(errno));
        return false;
    }
    // Synced before the rename, so the final name does not come to point at data that is not yet
    // on disk.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close can overwrite errno, so the reason for a failed write is kept first.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        EngineLog::Error("Could not save preferences to " + temporary.string() + ": " +
                         std::strerror(written ? errno : savedErrno));
        std::filesystem::remove(temporary, error);
        return false;
    }
    if (beforeRename_) {
        beforeRename_();
    }
    // rename replaces the target in one step, so a reader sees either the old file or the new one,
    // not a mixture.
    std::filesystem::rename(temporary, path_, error);
    if (error) {
        EngineLog::Error("Could not save preferences to " + path_.string() + ": " + error.message());
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The rename reaches the disk only with its folder; without this a power cut could bring back
    // the previous file after a save reported success.
    const int dirFd = ::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        EngineLog::Error("Could not make the saved preferences in " + path_.parent_path().string() +
                         " durable: " + std::strerror(errno));
        if (dirFd >= 0) {
            ::close(dirFd);
        }
        // The new content is already in place but may not survive a power cut, so Save keeps the
        // changes marked unsaved and a later save writes them again.
        return false;
    }
    ::close(dirFd);
    return true;
}

}  // namespace Platform
