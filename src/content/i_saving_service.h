#pragma once

#include <string>
#include <vector>

#include "data/model.h"
#include "foundation/option.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Services {

// Records kept on the device by Id, one preference entry per record as JSON with type names.
// Saves and deletes change the store in memory; only a forced write reaches the disk.
class ISavingService {
public:
    virtual ~ISavingService() = default;

    // The text saved under `id`, empty when there is none.
    virtual Platform::Task<Platform::String> GetSavedJson(Platform::String id,
                                                          Platform::CancellationToken ct) = 0;
    // The record saved under `id`, or the empty option; a text that cannot be read as T throws.
    template <typename T>
    Platform::Task<Shared::Option<T>> GetSavedData(Platform::String id, Platform::CancellationToken ct) {
        return ReadAs<T>(GetSavedJson(std::move(id), ct));
    }
    // GetSavedData with T's short type name as id.
    template <typename T>
    Platform::Task<Shared::Option<T>> GetSingletonSavedData(Platform::CancellationToken ct) {
        return GetSavedData<T>(Platform::String(Platform::TypeOf<T>().Name()), ct);
    }
    virtual Platform::Task<> SaveDataUnsafe(const Shared::IModel& value, Platform::CancellationToken ct,
                                            bool forceWrite) = 0;
    template <typename T>
    requires std::is_base_of_v<Shared::IModel, T> Platform::Task<> SaveData(const T& value,
                                                                            Platform::CancellationToken ct,
                                                                            bool forceWrite = false) {
        return SaveDataUnsafe(value, ct, forceWrite);
    }
    virtual Platform::Task<> ForceWriteDataToDisk(Platform::CancellationToken ct) = 0;
    // Reads every saved record and upserts them into the database in one transaction.
    virtual Platform::Task<std::vector<Shared::ModelBox>> ForceReadDataFromDisk(
        Platform::CancellationToken ct) = 0;
    // Saves `toBeAdded`, deletes the records of `keysToBeRemoved` (record ids), flushes once, then
    // reads and upserts everything.
    virtual Platform::Task<std::vector<Shared::ModelBox>> ForceReadDataFromDisk(
        Platform::CancellationToken ct, std::vector<Shared::ModelBox> toBeAdded,
        std::vector<Platform::String> keysToBeRemoved) = 0;
    // Every saved record; touches no database.
    virtual Platform::Task<std::vector<Shared::ModelBox>> GetAllData(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<> DeleteSavedData(Platform::String id, Platform::CancellationToken ct,
                                             bool forceWrite = true) = 0;
    virtual Platform::Task<> DeleteAllData(Platform::CancellationToken ct) = 0;

private:
    template <typename T>
    static Platform::Task<Shared::Option<T>> ReadAs(Platform::Task<Platform::String> json) {
        const Platform::String text = co_await json;
        if (text.IsNullOrEmpty() || text.Value() == "null") {
            co_return Shared::Option<T>::None();
        }
        co_return Shared::Option<T>(Platform::ReadJson<T>(text.Value()));
    }
};

}  // namespace Korvel::Services
