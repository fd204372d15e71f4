#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "platform/engine/preference_store.h"

namespace Korvel::Services::Engine {

// Saves records in the preference store under ProjectName + "-" + Id, with the list of saved keys
// (a plain JSON array of full keys) under ProjectName + "SaveDataKeys". Saved records are read back
// with the type registry as the allow-list: an entry that is malformed, names a type that is not a
// registered record or holds a record with an empty id is skipped with an Error line naming its
// key, and the others still load. The stored key list is read before the first write, so a new save
// never drops keys of an earlier run; a damaged list is rebuilt from the store's keys that carry the
// prefix (with an Error line). A record with an empty id is refused (ArgumentException); a flush
// that fails faults the task with an IOException.
class SavingService final : public ISavingService {
public:
    // Uses the preference store installed by Platform::PreferenceStore::Scope.
    SavingService(std::shared_ptr<Shared::IAsynchronousDatabase> database,
                  std::shared_ptr<Shared::IKorvelLogger> logger, Platform::String projectName);
    SavingService(std::shared_ptr<Shared::IAsynchronousDatabase> database,
                  std::shared_ptr<Shared::IKorvelLogger> logger, Platform::String projectName,
                  Platform::PreferenceStore& preferences);

    Platform::Task<Platform::String> GetSavedJson(Platform::String id,
                                                  Platform::CancellationToken ct) override;
    Platform::Task<> SaveDataUnsafe(const Shared::IModel& value, Platform::CancellationToken ct,
                                    bool forceWrite) override;
    Platform::Task<> ForceWriteDataToDisk(Platform::CancellationToken ct) override;
    Platform::Task<std::vector<Shared::ModelBox>> ForceReadDataFromDisk(
        Platform::CancellationToken ct) override;
    Platform::Task<std::vector<Shared::ModelBox>> ForceReadDataFromDisk(
        Platform::CancellationToken ct, std::vector<Shared::ModelBox> toBeAdded,
        std::vector<Platform::String> keysToBeRemoved) override;
    Platform::Task<std::vector<Shared::ModelBox>> GetAllData(Platform::CancellationToken ct) override;
    Platform::Task<> DeleteSavedData(Platform::String id, Platform::CancellationToken ct,
                                     bool forceWrite = true) override;
    Platform::Task<> DeleteAllData(Platform::CancellationToken ct) override;

    const std::vector<std::string>& CurrentKeys() const { return currentKeys_; }

    std::shared_ptr<Shared::IAsynchronousDatabase> Database;
    std::string KeyListPreferencesKey;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::string ProjectName;

private:
    std::string CreateKey(const std::string& id) const { return ProjectName + "-" + id; }
    std::string GetJsonFromPreferences(const std::string& key) const;
    // The stored key list; nullopt when there is none. A list that cannot be read is recovered.
    std::optional<std::vector<std::string>> GetKeysFromDisk();
    // The keys of the store's record entries, made CurrentKeys and written back as the key list.
    std::vector<std::string> RecoverKeyList(const std::string& reason);
    // Writes the store to disk; IOException (and an Error line) when it cannot.
    void Flush();
    std::vector<Shared::ModelBox> GetAllDataFromDisk(const std::vector<std::string>& keys) const;
    // Before the first write: takes in the stored keys so that rewriting the list keeps them.
    void EnsureStoredKeysKnown();
    void WriteKeyList();
    void SaveNow(const Shared::IModel& value, bool forceWrite);
    void DeleteNow(const std::string& id, bool forceWrite);
    Platform::Task<std::vector<Shared::ModelBox>> Commit(std::vector<Shared::ModelBox> records,
                                                         Platform::CancellationToken ct);

    Platform::PreferenceStore& preferences_;
    std::vector<std::string> currentKeys_;
    bool storedKeysKnown_ = false;
};

}  // namespace Korvel::Services::Engine
