/*
 * Keeps records as JSON text in a preference store, one entry per record plus a list of their
 * keys, and loads them from there into the database. currentKeys_ mirrors the stored list: saves
 * and deletes take the stored keys in before they change it, and reads replace it with what they
 * find. SaveNow and DeleteNow do the work and throw on failure; the task methods that call them
 * hand the exception back as a faulted task. Changes stay in the store until Flush writes them to
 * disk.
 */
#include "content/saving_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/runtime/json_token.h"

#include "foundation/korvel_logger_extensions.h"
#include "platform/runtime/json_writer.h"

namespace Korvel::Services::Engine {

using Services::KorvelLoggerExtensions::LogError;

namespace {

constexpr const char* ReadCaller = "ForceReadDataFromDisk";

}  // namespace

SavingService::SavingService(std::shared_ptr<Shared::IAsynchronousDatabase> database,
                             std::shared_ptr<Shared::IKorvelLogger> logger, Platform::String projectName)
    : SavingService(std::move(database), std::move(logger), std::move(projectName),
                    Platform::PreferenceStore::Current()) {}

// The store is held by reference, so it must outlive this service.
SavingService::SavingService(std::shared_ptr<Shared::IAsynchronousDatabase> database,
                             std::shared_ptr<Shared::IKorvelLogger> logger, Platform::String projectName,
                             Platform::PreferenceStore& preferences)
    : Database(std::move(database)),
      KeyListPreferencesKey(projectName.Value() + "SaveDataKeys"),
      Logger(std::move(logger)),
      ProjectName(projectName.Value()),
      preferences_(preferences) {}

std::string SavingService::GetJsonFromPreferences(const std::string& key) const {
    return preferences_.GetString(key);
}

// A missing list and a JSON null both give nullopt, while "[]" gives an empty vector; GetAllData
// and the short ForceReadDataFromDisk leave currentKeys_ alone in the first case and replace it in
// the second.
std::optional<std::vector<std::string>> SavingService::GetKeysFromDisk() {
    const std::string text = GetJsonFromPreferences(KeyListPreferencesKey);
    if (text.empty()) {
        return std::nullopt;
    }
    Platform::JsonToken document;
    try {
        document = Platform::ParseJson(text);
    } catch (const Platform::JsonException& error) {
        return RecoverKeyList(error.Message());
    }
    if (document.is_null()) {
        return std::nullopt;
    }
    if (!document.is_array()) {
        return RecoverKeyList("it is not an array of strings");
    }
    std::vector<std::string> keys;
    // Null entries are dropped, so ["A-1", null] gives one key. Any other non-string entry sends
    // the whole list to recovery.
    for (const auto& entry : document) {
        if (entry.is_string()) {
            keys.push_back(entry.get<std::string>());
        } else if (!entry.is_null()) {
            return RecoverKeyList("it is not an array of strings");
        }
    }
    return keys;
}

std::vector<std::string> SavingService::RecoverKeyList(const std::string& reason) {
    // Every record entry carries the prefix, so the store itself still knows them all.
    const std::string prefix = ProjectName + "-";
    std::vector<std::string> keys;
    for (const std::string& key : preferences_.Keys()) {
        // With the project name "Game", "Game-42" is taken, but a bare "Game-" is not, nor is the
        // list's own key "GameSaveDataKeys", which has no dash after the name.
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
            keys.push_back(key);
        }
    }
    LogError(Logger,
             "The saved key list " + KeyListPreferencesKey + " cannot be read (" + reason + "); recovered " +
                 std::to_string(keys.size()) + " keys from the saved entries.",
             "GetKeysFromDisk");
    // Writing the rebuilt list back at once lets the next read parse it normally instead of
    // recovering again. It is not flushed here.
    currentKeys_ = keys;
    WriteKeyList();
    return keys;
}

// Records come back in key order. A skipped entry stays in the store and its key stays in the
// list, so it is tried and reported again at the next read.
std::vector<Shared::ModelBox> SavingService::GetAllDataFromDisk(const std::vector<std::string>& keys) const {
    std::vector<Shared::ModelBox> records;
    for (const std::string& key : keys) {
        if (key.empty()) {
            continue;
        }
        const std::string text = GetJsonFromPreferences(key);
        if (text.empty()) {
            continue;
        }
        // One unusable entry must not keep the others, or the game, from loading.
        try {
            // The registry is the allow-list: only a registered record type can be built.
            Platform::ObjectValue value = Platform::ReadJsonObject(text, Platform::TypeOf<Shared::IModel>());
            if (value.IsNull()) {
                continue;
            }
            Shared::ModelBox record(std::move(value));
            if (record.Model().Id().IsNullOrEmpty()) {
                LogError(Logger, "Skipping saved entry " + key + ": the record has an empty id.", ReadCaller);
                continue;
            }
            records.push_back(std::move(record));
        } catch (const Platform::Exception& error) {
            LogError(Logger, "Skipping saved entry " + key + ": " + error.Message(), ReadCaller);
        } catch (const std::exception& error) {
            LogError(Logger, "Skipping saved entry " + key + ": " + error.what(), ReadCaller);
        }
    }
    return records;
}

void SavingService::EnsureStoredKeysKnown() {
    if (storedKeysKnown_) {
        return;
    }
    storedKeysKnown_ = true;
    // The keys in memory are set aside first because RecoverKeyList, reached through
    // GetKeysFromDisk, overwrites currentKeys_. Stored keys then come first and unknown ones
    // follow: stored [a, b] with [b, c] in memory gives [a, b, c].
    std::vector<std::string> before = std::move(currentKeys_);
    currentKeys_.clear();
    std::optional<std::vector<std::string>> stored = GetKeysFromDisk();
    std::vector<std::string> merged = stored.value_or(std::vector<std::string>{});
    for (const std::string& key : before) {
        if (std::find(merged.begin(), merged.end(), key) == merged.end()) {
            merged.push_back(key);
        }
    }
    currentKeys_ = std::move(merged);
}

void SavingService::Flush() {
    if (!preferences_.Save()) {
        const std::string message =
            "Could not write the saved data to " + preferences_.FilePath().string() + ".";
        LogError(Logger, message, "ForceWriteDataToDisk");
        throw Platform::IOException(message);
    }
}

// Rewrites the whole list from currentKeys_, so that vector must already hold the stored keys;
// otherwise they would be lost from the list.
void SavingService::WriteKeyList() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& key : currentKeys_) {
        list.push_back(key);
    }
    preferences_.SetString(KeyListPreferencesKey, list.dump());
}

// Takes the bare id and adds the prefix itself. The text is returned unparsed and the key list is
// not consulted.
Platform::Task<Platform::String> SavingService::GetSavedJson(Platform::String id,
                                                             Platform::CancellationToken ct) {
    (void)ct;
    return Platform::FromResult(Platform::String(GetJsonFromPreferences(CreateKey(id.Value()))));
}

void SavingService::SaveNow(const Shared::IModel& value, bool forceWrite) {
    const Platform::TypeInfo& type = *value.GetModelType();
    if (value.Id().IsNullOrEmpty()) {
        // Saved, it would sit under the bare prefix and fail every later read of all records.
        const std::string message = "Unable to save data " + type.Name() + ", its id is empty";
        LogError(Logger, message, "SaveData");
        throw Platform::ArgumentException(message);
    }
    EnsureStoredKeysKnown();
    const std::string key = CreateKey(value.Id().Value());
    // The cast to const void* gives the address of the complete object, which is what the run-time
    // type describes; the address of its IModel part can differ from it.
    const std::string text = Platform::WriteJson(type, dynamic_cast<const void*>(&value));
    if (text.empty()) {
        LogError(Logger, "Unable to save data " + type.Name() + ", json is null or empty", "SaveData");
        return;
    }
    preferences_.SetString(key, text);
    // Saving a known record again replaces its entry and leaves the list as it is; a new key
    // causes the list to be rewritten.
    if (std::find(currentKeys_.begin(), currentKeys_.end(), key) == currentKeys_.end()) {
        currentKeys_.push_back(key);
        WriteKeyList();
    }
    if (forceWrite) {
        Flush();
    }
}

// The work is finished before the task is returned, so the referenced record need not outlive the
// call.
Platform::Task<> SavingService::SaveDataUnsafe(const Shared::IModel& value, Platform::CancellationToken ct,
                                               bool forceWrite) {
    (void)ct;
    try {
        SaveNow(value, forceWrite);
    } catch (...) {
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
    return Platform::CompletedTask();
}

Platform::Task<> SavingService::ForceWriteDataToDisk(Platform::CancellationToken ct) {
    (void)ct;
    try {
        Flush();
    } catch (...) {
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
    return Platform::CompletedTask();
}

// Deleting an id that was never saved leaves the list untouched, but a forced write still flushes.
void SavingService::DeleteNow(const std::string& id, bool forceWrite) {
    EnsureStoredKeysKnown();
    const std::string key = CreateKey(id);
    preferences_.DeleteKey(key);
    if (const auto found = std::find(currentKeys_.begin(), currentKeys_.end(), key);
        found != currentKeys_.end()) {
        currentKeys_.erase(found);
        WriteKeyList();
    }
    if (forceWrite) {
        Flush();
    }
}

Platform::Task<> SavingService::DeleteSavedData(Platform::String id, Platform::CancellationToken ct,
                                                bool forceWrite) {
    (void)ct;
    try {
        DeleteNow(id.Value(), forceWrite);
    } catch (...) {
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
    return Platform::CompletedTask();
}

Platform::Task<> SavingService::DeleteAllData(Platform::CancellationToken ct) {
    (void)ct;
    // The stored keys must be loaded first, or records saved by an earlier run would be missed by
    // the loop. Other preferences in the same store are left alone, and nothing is flushed here.
    EnsureStoredKeysKnown();
    for (const std::string& key : currentKeys_) {
        preferences_.DeleteKey(key);
    }
    preferences_.DeleteKey(KeyListPreferencesKey);
    currentKeys_.clear();
    return Platform::CompletedTask();
}

Platform::Task<std::vector<Shared::ModelBox>> SavingService::GetAllData(Platform::CancellationToken ct) {
    (void)ct;
    std::optional<std::vector<std::string>> keys = GetKeysFromDisk();
    if (!keys) {
        return Platform::FromResult(std::vector<Shared::ModelBox>{});
    }
    currentKeys_ = std::move(*keys);
    // The list has just been read, so the next save or delete need not merge it again.
    storedKeysKnown_ = true;
    return Platform::FromResult(GetAllDataFromDisk(currentKeys_));
}

// A coroutine: its parameters are taken by value because they must survive the suspension at the
// commit. The transaction is disposed of whether the commit succeeds or throws, and the rethrow
// faults the task.
Platform::Task<std::vector<Shared::ModelBox>> SavingService::Commit(std::vector<Shared::ModelBox> records,
                                                                    Platform::CancellationToken ct) {
    std::shared_ptr<Shared::ITransaction> transaction = Database->BeginTransaction();
    transaction->UpsertUnsafe(records, ReadCaller);
    try {
        co_await transaction->Commit(ct, ReadCaller);
    } catch (...) {
        transaction->Dispose();
        throw;
    }
    transaction->Dispose();
    co_return records;
}

Platform::Task<std::vector<Shared::ModelBox>> SavingService::ForceReadDataFromDisk(
    Platform::CancellationToken ct) {
    std::optional<std::vector<std::string>> keys = GetKeysFromDisk();
    // Without a stored list no transaction is started and the database is left as it is.
    if (!keys) {
        return Platform::FromResult(std::vector<Shared::ModelBox>{});
    }
    currentKeys_ = std::move(*keys);
    storedKeysKnown_ = true;
    return Commit(GetAllDataFromDisk(currentKeys_), ct);
}

Platform::Task<std::vector<Shared::ModelBox>> SavingService::ForceReadDataFromDisk(
    Platform::CancellationToken ct, std::vector<Shared::ModelBox> toBeAdded,
    std::vector<Platform::String> keysToBeRemoved) {
    try {
        // Here a missing list counts as empty, so the additions are still saved. Setting the flag
        // next keeps SaveNow and DeleteNow from reading the list again.
        currentKeys_ = GetKeysFromDisk().value_or(std::vector<std::string>{});
        storedKeysKnown_ = true;
        for (const Shared::ModelBox& record : toBeAdded) {
            SaveNow(record.Model(), false);
        }
        // Removals run after additions, so an id in both ends up deleted. Both loops pass false to
        // leave the disk write to the single Flush below. If one step throws, the changes made
        // before it stay in the store.
        for (const Platform::String& id : keysToBeRemoved) {
            DeleteNow(id.Value(), false);
        }
    } catch (...) {
        return Platform::Task<std::vector<Shared::ModelBox>>::FromException(
            Platform::CaptureCurrentException());
    }
    try {
        Flush();
    } catch (const Platform::IOException&) {
        // Reported by Flush. The entries are in the store and go out with the next flush; the game
        // still starts with them.
    } catch (...) {
        return Platform::Task<std::vector<Shared::ModelBox>>::FromException(
            Platform::CaptureCurrentException());
    }
    // The records are read back from the store, so added ones pass through the same parsing and id
    // checks as older ones before they reach the database.
    return Commit(GetAllDataFromDisk(currentKeys_), ct);
}

}  // namespace Korvel::Services::Engine
