#include "content/saving_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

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

std::optional<std::vector<std::string>> SavingService::GetKeysFromDisk() const {
    const std::string text = GetJsonFromPreferences(KeyListPreferencesKey);
    if (text.empty()) {
        return std::nullopt;
    }
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw Platform::JsonException("The saved key list " + KeyListPreferencesKey +
                                      " cannot be read: " + error.what());
    }
    if (document.is_null()) {
        return std::nullopt;
    }
    if (!document.is_array()) {
        throw Platform::JsonException("The saved key list " + KeyListPreferencesKey +
                                      " is not an array of strings.");
    }
    std::vector<std::string> keys;
    for (const auto& entry : document) {
        if (entry.is_string()) {
            keys.push_back(entry.get<std::string>());
        } else if (!entry.is_null()) {
            throw Platform::JsonException("The saved key list " + KeyListPreferencesKey +
                                          " is not an array of strings.");
        }
    }
    return keys;
}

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
        try {
            // The registry is the allow-list: only a registered record type can be built.
            Platform::ObjectValue value = Platform::ReadJsonObject(text, Platform::TypeOf<Shared::IModel>());
            if (value.IsNull()) {
                continue;
            }
            records.emplace_back(std::move(value));
        } catch (const Platform::Exception& error) {
            LogError(Logger, "Skipping saved entry " + key + ": " + error.Message(), ReadCaller);
        }
    }
    return records;
}

void SavingService::EnsureStoredKeysKnown() {
    if (storedKeysKnown_) {
        return;
    }
    storedKeysKnown_ = true;
    std::optional<std::vector<std::string>> stored;
    try {
        stored = GetKeysFromDisk();
    } catch (...) {
        // Rewriting the list now would lose it for good: refuse the write instead.
        storedKeysKnown_ = false;
        throw;
    }
    if (!stored) {
        return;
    }
    std::vector<std::string> merged = *stored;
    for (const std::string& key : currentKeys_) {
        if (std::find(merged.begin(), merged.end(), key) == merged.end()) {
            merged.push_back(key);
        }
    }
    currentKeys_ = std::move(merged);
}

void SavingService::WriteKeyList() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& key : currentKeys_) {
        list.push_back(key);
    }
    preferences_.SetString(KeyListPreferencesKey, list.dump());
}

Platform::Task<Platform::String> SavingService::GetSavedJson(Platform::String id,
                                                             Platform::CancellationToken ct) {
    (void)ct;
    return Platform::FromResult(Platform::String(GetJsonFromPreferences(CreateKey(id.Value()))));
}

void SavingService::SaveNow(const Shared::IModel& value, bool forceWrite) {
    EnsureStoredKeysKnown();
    const Platform::TypeInfo& type = *value.GetModelType();
    const std::string key = CreateKey(value.Id().Value());
    const std::string text = Platform::WriteJson(type, dynamic_cast<const void*>(&value));
    if (text.empty()) {
        LogError(Logger, "Unable to save data " + type.Name() + ", json is null or empty", "SaveData");
        return;
    }
    preferences_.SetString(key, text);
    if (std::find(currentKeys_.begin(), currentKeys_.end(), key) == currentKeys_.end()) {
        currentKeys_.push_back(key);
        WriteKeyList();
    }
    if (forceWrite) {
        preferences_.Save();
    }
}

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
    preferences_.Save();
    return Platform::CompletedTask();
}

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
        preferences_.Save();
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
    try {
        EnsureStoredKeysKnown();
    } catch (...) {
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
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
    storedKeysKnown_ = true;
    return Platform::FromResult(GetAllDataFromDisk(currentKeys_));
}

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
    std::optional<std::vector<std::string>> keys;
    try {
        keys = GetKeysFromDisk();
    } catch (...) {
        return Platform::Task<std::vector<Shared::ModelBox>>::FromException(
            Platform::CaptureCurrentException());
    }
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
        currentKeys_ = GetKeysFromDisk().value_or(std::vector<std::string>{});
        storedKeysKnown_ = true;
        for (const Shared::ModelBox& record : toBeAdded) {
            SaveNow(record.Model(), false);
        }
        for (const Platform::String& id : keysToBeRemoved) {
            DeleteNow(id.Value(), false);
        }
        preferences_.Save();
    } catch (...) {
        return Platform::Task<std::vector<Shared::ModelBox>>::FromException(
            Platform::CaptureCurrentException());
    }
    return Commit(GetAllDataFromDisk(currentKeys_), ct);
}

}  // namespace Korvel::Services::Engine
