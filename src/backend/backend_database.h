#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/i_database.h"
#include "data/in_memory_cache.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/runtime/exception.h"
#include "services/backend_caller.h"
#include "services/i_backend_database.h"
#include "services/service_type.h"

namespace Korvel::Services {

// The model database of the networked services' server-only results: player data and read-only
// player data are written to the logged-in player's stores on the game backend and then into the
// wrapped local database; every other record stays local. Reads, subscriptions, dumps and clones
// answer from the local database, except the asynchronous reads of the backend kinds (and of title
// data, through the cache), which ask the backend. Views and other services never see this class:
// they use the local database directly.
class BackendDatabase final : public Shared::ISynchronousDatabase,
                              public IBackendDatabase,
                              public std::enable_shared_from_this<BackendDatabase> {
public:
    // The container builds it from this constructor where no environment registers it.
    KORVEL_CONSTRUCTORS(BackendDatabase, Ctor<Shared::IKorvelLogger, Shared::ISynchronousDatabase, Shared::ICache>);
    // The wrapped database must also be an asynchronous database (every local database is).
    BackendDatabase(std::shared_ptr<Shared::IKorvelLogger> logger,
                    std::shared_ptr<Shared::ISynchronousDatabase> synchronousDatabase,
                    std::shared_ptr<Shared::ICache> cache);
    // The backend's own database for one call, acting for the calling player.
    BackendDatabase(std::shared_ptr<Shared::IKorvelLogger> logger,
                    std::shared_ptr<Shared::ISynchronousDatabase> synchronousDatabase,
                    std::shared_ptr<Shared::ICache> cache, std::shared_ptr<const BackendCaller> caller);

    // What a client's backend database raises where it would need the server interface it never has.
    static Platform::InvalidOperationException CreateBackendNotUsableException(const Platform::String& originalCaller,
                                                                               const Platform::String& caller);

    // Synchronous reads: the local database's.
    const Shared::IModel* FindStored(Shared::ModelType type, const Platform::String& id, bool required,
                                     const char* operation, const Platform::String& caller) override;
    bool ContainsModel(Shared::ModelType type, const Platform::String& id) override;
    Platform::Enumerable<Shared::ModelBox> GetAll(Platform::String caller) override;
    Platform::Enumerable<Shared::ModelBox> GetTableUnsafe(Shared::ModelType type, bool exactTable) override;
    Shared::ModelBox GetUnsafeSingleton(Shared::ModelType type, const Platform::String& caller) override;
    Shared::ModelBox GetUnsafeOrDefault(Shared::ModelType type, const Platform::String& id,
                                        const Platform::String& caller) override;
    // A plain local database, not a backend database.
    std::shared_ptr<Shared::ISynchronousDatabase> Clone() override;
    std::string GetStateJson() override;
    std::shared_ptr<Shared::IEventWrapper> GetEventWrapper(
        Shared::ModelType type,
        std::shared_ptr<Shared::IEventWrapper> (*factory)(std::shared_ptr<Shared::IKorvelLogger>)) override;

    // A transaction whose commit sends all its upserts as one batch and all its deletions as another,
    // both under way before either is awaited.
    std::shared_ptr<Shared::ITransaction> BeginTransaction() override;

    // One record by its run-time kind: backend, then local; other kinds local only (logged).
    using IAsynchronousDatabase::UpsertModel;
    Platform::Task<> UpsertModel(const Shared::IModel& model, const Platform::String& id, const char* operation,
                                 const Platform::CancellationToken& ct, Shared::CallerName caller) override;
    Platform::Task<> Upsert(const Shared::IModel& model, Platform::CancellationToken ct,
                            Platform::String caller) override;
    // One request per backend kind with every key of that kind, both in flight together, then the
    // whole batch written locally.
    Platform::Task<> UpsertUnsafe(Platform::Enumerable<Shared::ModelBox> models,
                                  Platform::CancellationToken ct, Platform::String caller) override;
    using IAsynchronousDatabase::UpsertUnsafe;
    // A typed batch decided once by its declared type: one awaited request for a backend kind.
    Platform::Task<> UpsertTypedBatch(Shared::ModelType type, std::vector<Shared::ModelBox> models,
                                      Platform::CancellationToken ct, const Platform::String& caller) override;
    // A read-only envelope (the synchronisation) is applied locally only. The player data of a full
    // read goes back to the backend only where it was migrated. Every other envelope goes through
    // a transaction of this database.
    Platform::Task<> UpsertDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                               Platform::String caller) override;

    Platform::Task<bool> DeleteModel(const Shared::DeletedModel& reference, const Shared::IModel* payload,
                                     const char* operation, const Platform::CancellationToken& ct,
                                     Shared::CallerName caller) override;
    // Removes the backend keys of the player-data and read-only references, then deletes locally
    // what is gone from the backend (and what lives only locally); false after a failed removal.
    Platform::Task<bool> DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel> deletedModels,
                                      Platform::CancellationToken ct, Platform::String caller) override;
    using IAsynchronousDatabase::DeleteUnsafe;
    // The player-data records whose backend write was refused, sent again as one batch from the
    // device's current copies; those refused again stay pending.
    Platform::Task<> SendPendingWrites(Platform::CancellationToken ct) override;
    std::size_t PendingWriteCount() const { return pending_.size(); }

    // Local only: the backend is never emptied.
    Platform::Task<bool> DeleteAll(Platform::CancellationToken ct, Platform::String caller) override;
    // Typed deletion of ids or records: only player data and read-only data; any other declared kind
    // deletes nothing, not even locally, and answers false.
    Platform::Task<bool> DeleteTypedBatch(Shared::ModelType type, std::vector<Shared::DeletedModel> references,
                                          Platform::CancellationToken ct, const Platform::String& caller) override;

    // Reads of the backend kinds ask the backend and mirror what they find locally.
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllUnsafe(Shared::ModelType type,
                                                                        Platform::CancellationToken ct,
                                                                        Platform::String caller) override;
    Platform::Task<Shared::ModelBox> GetUnsafeOrDefault(Shared::ModelType type, Platform::String id,
                                                        Platform::CancellationToken ct,
                                                        Platform::String caller) override;
    // The typed reads route as the untyped ones do.
    Platform::Task<Shared::ModelBox> GetTypedOrDefault(Shared::ModelType type, const Platform::String& id,
                                                       Platform::CancellationToken ct,
                                                       const Platform::String& caller) override {
        return GetUnsafeOrDefault(type, id, std::move(ct), caller);
    }
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllTyped(Shared::ModelType type,
                                                                       Platform::CancellationToken ct,
                                                                       const Platform::String& caller) override {
        return GetAllUnsafe(type, std::move(ct), caller);
    }

    // The storage operations, each for its own kind whatever the type says.
    Platform::Task<Shared::ModelBox> GetGameDataUnsafe(Shared::ModelType type, Platform::String id,
                                                       Platform::CancellationToken ct, Platform::String caller);
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllGameDataUnsafe(Shared::ModelType type,
                                                                                Platform::CancellationToken ct,
                                                                                Platform::String caller = {});
    Platform::Task<Shared::ModelBox> GetPlayerDataUnsafe(Shared::ModelType type, Platform::String id,
                                                         Platform::CancellationToken ct, Platform::String /*caller*/ = {}) {
        return GetPlayerStoreRecord(Kind::PlayerData, type, std::move(id), std::move(ct));
    }
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllPlayerDataUnsafe(Shared::ModelType type,
                                                                                  Platform::CancellationToken ct,
                                                                                  Platform::String /*caller*/ = {}) {
        return GetAllPlayerStoreRecords(Kind::PlayerData, type, std::move(ct));
    }
    Platform::Task<Shared::ModelBox> GetPlayerReadOnlyDataUnsafe(Shared::ModelType type, Platform::String id,
                                                                 Platform::CancellationToken ct,
                                                                 Platform::String /*caller*/ = {}) {
        return GetPlayerStoreRecord(Kind::ReadOnlyData, type, std::move(id), std::move(ct));
    }
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllPlayerReadOnlyDataUnsafe(
        Shared::ModelType type, Platform::CancellationToken ct, Platform::String /*caller*/ = {}) {
        return GetAllPlayerStoreRecords(Kind::ReadOnlyData, type, std::move(ct));
    }
    Platform::Task<> UpsertPlayerDataModelUnsafe(const Shared::IModel& model, Platform::CancellationToken ct,
                                                 Platform::String caller) {
        return UpsertToStore(Kind::PlayerData, {Shared::ModelBox::CopyOf(model)}, std::move(ct),
                             "UpsertPlayerDataModelUnsafe", std::move(caller));
    }
    Platform::Task<> UpsertPlayerDataModelsUnsafe(std::vector<Shared::ModelBox> models, Platform::CancellationToken ct,
                                                  Platform::String caller) {
        return UpsertToStore(Kind::PlayerData, std::move(models), std::move(ct), "UpsertPlayerDataModelsUnsafe",
                             std::move(caller));
    }
    Platform::Task<> UpsertPlayerReadOnlyDataModelUnsafe(const Shared::IModel& model, Platform::CancellationToken ct,
                                                         Platform::String caller) {
        return UpsertToStore(Kind::ReadOnlyData, {Shared::ModelBox::CopyOf(model)}, std::move(ct),
                             "UpsertPlayerReadOnlyDataModelUnsafe", std::move(caller));
    }
    Platform::Task<> UpsertPlayerReadOnlyDataModelsUnsafe(std::vector<Shared::ModelBox> models,
                                                          Platform::CancellationToken ct, Platform::String caller) {
        return UpsertToStore(Kind::ReadOnlyData, std::move(models), std::move(ct),
                             "UpsertPlayerReadOnlyDataModelsUnsafe", std::move(caller));
    }
    Platform::Task<bool> DeletePlayFabModel(std::vector<Shared::DeletedModel> deletedModels,
                                            Platform::CancellationToken ct, Platform::String caller) {
        return DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel>::From(std::move(deletedModels)), std::move(ct),
                            std::move(caller));
    }

    // Their typed twins: a record of exactly T (single reads: any other record gives T's default).
    template <Shared::Detail::Record T>
    Platform::Task<T> GetGameData(Platform::String id, Platform::CancellationToken ct, Platform::String caller) {
        co_return AsRecord<T>(co_await GetGameDataUnsafe(Shared::ModelTypeOf<T>(), id, ct, caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<T> GetPlayerData(Platform::String id, Platform::CancellationToken ct, Platform::String caller) {
        co_return AsRecord<T>(co_await GetPlayerDataUnsafe(Shared::ModelTypeOf<T>(), id, ct, caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<T> GetPlayerReadOnlyData(Platform::String id, Platform::CancellationToken ct,
                                            Platform::String caller) {
        co_return AsRecord<T>(co_await GetPlayerReadOnlyDataUnsafe(Shared::ModelTypeOf<T>(), id, ct, caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<std::vector<T>> GetAllGameData(Platform::CancellationToken ct, Platform::String caller) {
        co_return OfExactly<T>(co_await GetAllGameDataUnsafe(Shared::ModelTypeOf<T>(), ct, caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<std::vector<T>> GetAllPlayerData(Platform::CancellationToken ct, Platform::String caller) {
        co_return OfExactly<T>(co_await GetAllPlayerDataUnsafe(Shared::ModelTypeOf<T>(), ct, caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<std::vector<T>> GetAllPlayerReadOnlyData(Platform::CancellationToken ct, Platform::String caller) {
        co_return OfExactly<T>(co_await GetAllPlayerReadOnlyDataUnsafe(Shared::ModelTypeOf<T>(), ct, caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<> UpsertPlayerDataModel(const T& model, Platform::CancellationToken ct, Platform::String caller) {
        return UpsertPlayerDataModelUnsafe(model, std::move(ct), std::move(caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<> UpsertPlayerDataModels(const std::vector<T>& models, Platform::CancellationToken ct,
                                            Platform::String caller) {
        return UpsertPlayerDataModelsUnsafe(std::vector<Shared::ModelBox>(models.begin(), models.end()),
                                            std::move(ct), std::move(caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<> UpsertPlayerReadOnlyDataModel(const T& model, Platform::CancellationToken ct,
                                                   Platform::String caller) {
        return UpsertPlayerReadOnlyDataModelUnsafe(model, std::move(ct), std::move(caller));
    }
    template <Shared::Detail::Record T>
    Platform::Task<> UpsertPlayerReadOnlyDataModels(const std::vector<T>& models, Platform::CancellationToken ct,
                                                    Platform::String caller) {
        return UpsertPlayerReadOnlyDataModelsUnsafe(std::vector<Shared::ModelBox>(models.begin(), models.end()),
                                                    std::move(ct), std::move(caller));
    }

    enum class Kind { ReadOnlyData, PlayerData, GameData, None };
    // Read-only data first, then player data, then title data.
    static Kind KindOf(Shared::ModelType type);

    const std::shared_ptr<Shared::ICache> Cache;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    const std::shared_ptr<Shared::ISynchronousDatabase> SynchronousDatabase;

private:
    template <typename T>
    static T AsRecord(const Shared::ModelBox& found) {
        if (found.IsNull() || found.Model().GetModelType() != Shared::ModelTypeOf<T>()) {
            return T{};
        }
        return Shared::RecordAs<T>(found.Model());
    }
    template <typename T>
    static std::vector<T> OfExactly(const Platform::Enumerable<Shared::ModelBox>& records) {
        std::vector<T> kept;
        for (const auto& record : records) {
            if (record.Model().GetModelType() == Shared::ModelTypeOf<T>()) {
                kept.push_back(Shared::RecordAs<T>(record.Model()));
            }
        }
        return kept;
    }

    Shared::IAsynchronousDatabase& Local() { return *SynchronousDatabase; }
    // The player the stores belong to and the server interface that reaches them: the calling
    // player's on the backend, else the SDK's logged-in player through a server interface a
    // developer tool installed. A client has no server interface (Server null): it reads both of
    // its own stores and writes its player data through its session, and anything else raises
    // CreateBackendNotUsableException.
    enum class Access { ReadStores, WritePlayerData, Server };
    BackendCaller Player(Access access, const Platform::String& originalCaller, const Platform::String& caller) const;

    bool HasServerInterface() const;
    // A client has no way to write its read-only data: it keeps it on the device, and says so once.
    void WarnDeviceOnly(const Platform::String& caller, const Platform::String& operation);

    const std::shared_ptr<const BackendCaller> caller_;
    bool warnedDeviceOnly_ = false;
    // Player-data records (type, id) the backend refused, in the order they were refused.
    std::vector<std::pair<Shared::ModelType, Platform::String>> pending_;

    // Backend, then local. A refused backend write is logged; the local write happens all the same,
    // so the game goes on offline.
    Platform::Task<> UpsertToStore(Kind kind, std::vector<Shared::ModelBox> models,
                                   Platform::CancellationToken ct, Platform::String operation,
                                   Platform::String caller);
    Platform::Task<> ApplyThroughTransaction(const Shared::IDataTransferObject& dto,
                                             Platform::CancellationToken ct, Platform::String caller);

    Platform::Task<Shared::ModelBox> GetPlayerStoreRecord(Kind kind, Shared::ModelType type,
                                                          Platform::String id,
                                                          Platform::CancellationToken ct);
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllPlayerStoreRecords(
        Kind kind, Shared::ModelType type, Platform::CancellationToken ct);
};

}  // namespace Korvel::Services
