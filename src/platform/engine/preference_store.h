#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/time_span.h"

namespace Platform {

// The key-value preference store: string and int values kept in memory, written to one file in the
// persistent data folder by Save, SaveChanges and SaveIfDue. Saving is atomic and durable (a temporary file of its own,
// fsync, rename, fsync of the folder), so an interrupted save leaves the previous file whole and
// several processes may save into one folder. A file that cannot be read is moved aside under a new
// name, reported on the engine log, and the store starts empty; temporary files of processes that
// died while saving are removed when a store opens the folder.
class PreferenceStore {
public:
    static constexpr const char* DefaultFileName = "preferences.json";
    // A file larger than this, nested too deep or holding anything but an object of texts and
    // ints is moved aside unread.
    static constexpr std::uintmax_t MaxFileBytes = 64u << 20;

    explicit PreferenceStore(std::filesystem::path folder, std::string fileName = DefaultFileName);

    // The value, or `defaultValue` when the key is absent or holds the other kind.
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // ArgumentException, naming the key, for a key or value that is not valid UTF-8: such text
    // could never be written, and would make every later Save fail.
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every value to disk; false (with an Error line) when the file cannot be written, in
    // which case the previous file is untouched.
    bool Save();
    // Whether a value changed since the last successful save; writing a value a key already holds
    // changes nothing.
    bool HasUnsavedChanges() const { return unsaved_; }
    // Save, only when there are unsaved changes; true when there were none.
    bool SaveChanges();
    // Called once a frame with the frame's monotonic time: writes the unsaved changes once the
    // oldest of them has waited `delay`, dated by the first call that found it. So the changes of
    // many frames go out in one write, at most `delay` and two frames after they were made; a frame
    // without unsaved changes writes nothing. A failed write is tried again `delay` later.
    void SaveIfDue(TimeSpan now, TimeSpan delay = SaveDelay);
    // How long a change waits in memory at most before the frame's check writes it.
    static constexpr TimeSpan SaveDelay = TimeSpan(TimeSpan::TicksPerSecond);

    const std::filesystem::path& FilePath() const { return path_; }
    // Number of successful saves, for tests that check when the store reaches the disk.
    int SaveCount() const { return saveCount_; }

    // Every key, in key order.
    std::vector<std::string> Keys() const;

    // The store installed by the innermost Scope; throws when there is none.
    static PreferenceStore& Current();
    class Scope {
    public:
        explicit Scope(PreferenceStore& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PreferenceStore* previous_;
    };

    // Test seam: runs after the temporary file is written and before the rename; throwing from it
    // stands for a crash at that point.
    void SetBeforeRenameHookForTesting(std::function<void()> hook) { beforeRename_ = std::move(hook); }

private:
    void Load();
    bool MoveAside(const std::string& reason);
    void MarkChanged() { unsaved_ = true; }
    bool WriteFile(const std::string& text);

    std::filesystem::path path_;
    std::map<std::string, std::variant<std::string, int>> values_;
    int saveCount_ = 0;
    bool unsaved_ = false;
    // When a frame's check first found the unsaved changes (or last failed to write them).
    std::optional<TimeSpan> unsavedSince_;
    // An unreadable file that could not be moved aside: never overwritten.
    bool unreadableInPlace_ = false;
    std::function<void()> beforeRename_;
};

}  // namespace Platform
