/*
 * Routes reads, writes and deletions by the kind of the model's type: read-only and player data
 * belong to two backend stores, game data comes from title data, and other types stay local.
 * Writes to the stores go through UpsertToStore, which sends one request and then stores the
 * records locally. Asynchronous reads copy what the backend returns into the local database, from
 * which the synchronous methods answer. Player picks the identity and interface for a call and
 * throws when the needed access is missing. Player data whose write was answered with an error is
 * remembered in pending_ for SendPendingWrites.
 */
#include "backend/backend_database.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "backend/backend_call_road.h"
#include "backend/backend_storage.h"
#include "backend/player_record_format.h"
#include "backend/server_backend_calls.h"
#include "backend/synchronize_data_client_api.h"
#include "data/stackable_model.h"
#include "foundation/serialization_extension.h"
#include "services/service_extensions.h"

namespace Korvel::Services {

namespace {

namespace Sdk = Platform::Sdk::Backend;
using Shared::ModelBox;
using Shared::ModelType;
using Log = std::shared_ptr<Shared::IKorvelLogger>;

// Copies the matching boxes in input order and leaves the source list whole, because UpsertUnsafe
// still needs the full list for its local write after splitting it by kind.
std::vector<ModelBox> OfKind(const std::vector<ModelBox>& models, BackendDatabase::Kind kind) {
    std::vector<ModelBox> selected;
    for (const auto& model : models) {
        if (BackendDatabase::KindOf(model.Model().GetModelType()) == kind) {
            selected.push_back(model);
        }
    }
    return selected;
}

// Serves the error log of UpsertToStore, which is called only with the two player kinds, so
// everything other than ReadOnlyData can read as player data.
const char* StoreName(BackendDatabase::Kind kind) {
    return kind == BackendDatabase::Kind::ReadOnlyData ? "read only data" : "player data";
}

// Turns an answer typed by one model interface into plain ModelBox values, which lets ReadStore
// return the same type for both stores. A null array becomes an empty vector, so callers treat it
// as "no records" and not as a failed read.
template <typename TKind>
std::vector<ModelBox> Widened(const Platform::Array<Shared::Boxed<TKind>>& records) {
    std::vector<ModelBox> models;
    if (!records.IsNull()) {
        for (const auto& record : records) {
            models.emplace_back(record);
        }
    }
    return models;
}

// The queue of a transaction bound to a backend database: its commit sends every upsert as one
// batch and every deletion as another, both started before either is awaited, so a batch reaches
// the backend with one request per store instead of one per record.
class BackendTransaction final : public Shared::ITransaction {
public:
    // Sharing ownership keeps the database alive for as long as the transaction exists, even if
    // its other owners let go before the commit.
    explicit BackendTransaction(std::shared_ptr<BackendDatabase> database) : database_(std::move(database)) {}

    void QueueUpsert(ModelBox model, const Platform::String& changeMaker, bool typed) override {
        (void)changeMaker, (void)typed;
        // A null box is refused while queueing, so the error appears at the call that passed it
        // and not later in the commit, where the type of each model is read to choose its store.
        if (model.IsNull()) {
            throw Platform::ArgumentNullException("model");
        }
        upserts_.push_back(std::move(model));
    }
    // Deletions have a list of their own, so the order between a queued upsert and a queued
    // deletion is not recorded.
    void QueueDelete(Shared::DeletedModel deletedModel, const Platform::String& changeMaker) override {
        (void)changeMaker;
        deletions_.push_back(std::move(deletedModel));
    }
    Platform::Task<> Commit(Platform::CancellationToken ct, Platform::String caller) override {
        auto database = database_;
        // Checked before anything starts, so a token that is already cancelled sends nothing and
        // leaves both queues as they were.
        ct.ThrowIfCancellationRequested();
        // The batches are built from copies and the queues are emptied only after both awaits, so
        // an exception from either batch leaves the queued changes in place.
        std::vector<ModelBox> upserts = upserts_;
        std::vector<Shared::DeletedModel> deletions = deletions_;
        // An optional stays unset when its queue is empty, and no call is made for it. Three
        // upserts and no deletions start one UpsertUnsafe and no DeleteUnsafe.
        std::optional<Platform::Task<>> written;
        std::optional<Platform::Task<bool>> deleted;
        if (!upserts.empty()) {
            written =
                database->UpsertUnsafe(Platform::Enumerable<ModelBox>::From(std::move(upserts)), ct, caller);
        }
        if (!deletions.empty()) {
            deleted = database->DeleteUnsafe(
                Platform::Enumerable<Shared::DeletedModel>::From(std::move(deletions)), ct, caller);
        }
        if (written) {
            co_await *written;
        }
        // The bool answer of the deletion is not passed on; the commit fails only through an
        // exception.
        if (deleted) {
            co_await *deleted;
        }
        DeleteChanges();
    }
    void DeleteChanges() override {
        upserts_.clear();
        deletions_.clear();
    }
    void Dispose() override {}

private:
    std::shared_ptr<BackendDatabase> database_;
    std::vector<ModelBox> upserts_;
    std::vector<Shared::DeletedModel> deletions_;
};

}  // namespace

// Sets no caller, so Player and HasServerInterface go by the interfaces installed in the SDK at
// the time of each call.
BackendDatabase::BackendDatabase(std::shared_ptr<Shared::IKorvelLogger> logger,
                                 std::shared_ptr<Shared::ISynchronousDatabase> synchronousDatabase,
                                 std::shared_ptr<Shared::ICache> cache)
    : Cache(std::move(cache)),
      Logger(std::move(logger)),
      SynchronousDatabase(std::move(synchronousDatabase)) {}

// A given caller fixes the player identity and server interface for this instance: Player returns
// it before looking at the SDK or at the requested access.
BackendDatabase::BackendDatabase(std::shared_ptr<Shared::IKorvelLogger> logger,
                                 std::shared_ptr<Shared::ISynchronousDatabase> synchronousDatabase,
                                 std::shared_ptr<Shared::ICache> cache, std::shared_ptr<const BackendCaller> caller)
    : Cache(std::move(cache)),
      Logger(std::move(logger)),
      SynchronousDatabase(std::move(synchronousDatabase)),
      caller_(std::move(caller)) {}

// Builds the exception without throwing it, because it has two uses: Player throws it, while
// WarnDeviceOnly takes only its message for a log line.
Platform::InvalidOperationException BackendDatabase::CreateBackendNotUsableException(
    const Platform::String& originalCaller, const Platform::String& caller) {
    const Platform::String message = "Method " + originalCaller + " tried to use BackendDatabase from database method " +
                                     caller + " while it is not usable in production builds";
    return Platform::InvalidOperationException(message.Value());
}

// Decides whether read-only data can go to the backend at all. UpsertToStore and DeleteUnsafe ask
// this first, so that a client-only setup falls back to the local database where Player would
// throw.
bool BackendDatabase::HasServerInterface() const {
    return caller_ != nullptr || Sdk::BackendSdk::Current().Server != nullptr;
}

// Logs once per database object. Later device-only writes and deletions return at the flag without
// a message, so a client that often stores read-only data does not fill the log.
void BackendDatabase::WarnDeviceOnly(const Platform::String& caller, const Platform::String& operation) {
    if (warnedDeviceOnly_) {
        return;
    }
    warnedDeviceOnly_ = true;
    KorvelLoggerExtensions::LogWarning(
        Logger, Platform::String(CreateBackendNotUsableException(caller, operation).Message()) +
                    "; read only data is kept on the device only",
        operation);
}

// Picks identity and interface in a fixed order: the bound caller, then the SDK's server
// interface, then its client interface. With only a client installed, ReadStores and
// WritePlayerData return a BackendCaller whose Server is null, while Access::Server throws.
// Callers read that null as "use the client API".
BackendCaller BackendDatabase::Player(Access access, const Platform::String& originalCaller,
                                      const Platform::String& caller) const {
    if (caller_) {
        return *caller_;
    }
    const auto& sdk = Sdk::BackendSdk::Current();
    if (sdk.Server) {
        return BackendCaller{BackendCallRoad::CurrentPlayFabId(), sdk.Server};
    }
    // Covers two cases with one exception: a client is present but the operation needs server
    // rights, or neither interface is installed, in which case no access level can be met.
    if (access == Access::Server || !sdk.Client) {
        throw CreateBackendNotUsableException(originalCaller, caller);
    }
    return BackendCaller{BackendCallRoad::CurrentPlayFabId(), nullptr};
}

// Maps a model type to its store by the interfaces it can be assigned to. The first match wins and
// read-only data is tested first, so a type that fits both player interfaces counts as read-only
// data and needs server access to be written.
BackendDatabase::Kind BackendDatabase::KindOf(ModelType type) {
    // Deleted-model references may carry no type; the null check lets DeleteModel and DeleteUnsafe
    // classify them without dereferencing it.
    if (type == nullptr) {
        return Kind::None;
    }
    if (type->IsAssignableTo(*Shared::ModelTypeOf<Shared::IPlayerReadOnlyDataModel>())) {
        return Kind::ReadOnlyData;
    }
    if (type->IsAssignableTo(*Shared::ModelTypeOf<Shared::IPlayerDataModel>())) {
        return Kind::PlayerData;
    }
    if (type->IsAssignableTo(*Shared::ModelTypeOf<Shared::IGameDataModel>())) {
        return Kind::GameData;
    }
    return Kind::None;
}

// Synchronous face: the local database.

const Shared::IModel* BackendDatabase::FindStored(ModelType type, const Platform::String& id, bool required,
                                                  const char* operation, const Platform::String& caller) {
    // A record that only the backend holds is not found here until an asynchronous read has copied
    // it into the local database.
    return SynchronousDatabase->FindStored(type, id, required, operation, caller);
}
bool BackendDatabase::ContainsModel(ModelType type, const Platform::String& id) {
    return SynchronousDatabase->ContainsModel(type, id);
}
Platform::Enumerable<ModelBox> BackendDatabase::GetAll(Platform::String caller) {
    return SynchronousDatabase->GetAll(std::move(caller));
}
Platform::Enumerable<ModelBox> BackendDatabase::GetTableUnsafe(ModelType type, bool exactTable) {
    return SynchronousDatabase->GetTableUnsafe(type, exactTable);
}
ModelBox BackendDatabase::GetUnsafeSingleton(ModelType type, const Platform::String& caller) {
    return SynchronousDatabase->GetUnsafeSingleton(type, caller);
}
ModelBox BackendDatabase::GetUnsafeOrDefault(ModelType type, const Platform::String& id,
                                             const Platform::String& caller) {
    return SynchronousDatabase->GetUnsafeOrDefault(type, id, caller);
}
// The clone comes from the local database alone, so the caller, the cache and the pending writes
// of this object are not part of it.
std::shared_ptr<Shared::ISynchronousDatabase> BackendDatabase::Clone() {
    return SynchronousDatabase->Clone();
}
std::string BackendDatabase::GetStateJson() {
    return SynchronousDatabase->GetStateJson();
}
std::shared_ptr<Shared::IEventWrapper> BackendDatabase::GetEventWrapper(
    ModelType type,
    std::shared_ptr<Shared::IEventWrapper> (*factory)(std::shared_ptr<Shared::IKorvelLogger>)) {
    return SynchronousDatabase->GetEventWrapper(type, factory);
}

// The transaction receives a shared pointer to this object, so the database must already be owned
// by a std::shared_ptr; otherwise shared_from_this throws.
std::shared_ptr<Shared::ITransaction> BackendDatabase::BeginTransaction() {
    return std::make_shared<BackendTransaction>(shared_from_this());
}

// Writes.

Platform::Task<> BackendDatabase::UpsertToStore(Kind kind, std::vector<ModelBox> models,
                                                Platform::CancellationToken ct, Platform::String operation,
                                                Platform::String caller) {
    // Without a server interface read-only records cannot be sent, so they are kept locally after
    // a single warning. This must come before the Player call, which would throw for
    // Access::Server in the same situation.
    if (kind == Kind::ReadOnlyData && !HasServerInterface()) {
        WarnDeviceOnly(caller, operation);
        co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(std::move(models)), ct, caller);
        co_return;
    }
    // Player data can be written by the player's own client, while read-only data asks for server
    // access. A missing interface throws here, before the backend or the local database has been
    // changed.
    const BackendCaller player =
        Player(kind == Kind::PlayerData ? Access::WritePlayerData : Access::Server, caller, operation);
    Sdk::UpdateUserDataRequest request;
    request.PlayFabId = player.PlayFabId;
    // The entry key is the model's id alone, without its type, so two models of different types
    // with the same id also collide. A batch with ids "a", "b", "a" throws at the third model,
    // before the request is sent and before the local write.
    Sdk::OrderedMap<std::string> entries;
    for (const auto& model : models) {
        const std::string key = model.Model().Id().Value();
        if (entries.count(key) != 0) {
            // One entry per key: a second record under the same id would silently replace the first.
            throw Platform::ArgumentException("An item with the same key has already been added. Key: " +
                                              key);
        }
        entries[key] = PlayerRecordFormat::ToEntryValue(model.Model());
    }
    request.Data = std::move(entries);
    // With only a client interface in the SDK, Player leaves Server null for player data and
    // throws for read-only data. The null test therefore comes first and leads to the client write
    // of player data; the server branches then differ by store.
    Platform::Task<Result<Models::DataVersionModel>> sent =
        !player.Server ? PlayerDataClientAPI::UpsertPlayerDataWithClientAPI(std::move(request), ct, Logger)
        : kind == Kind::ReadOnlyData
            ? PlayerDataServerAPI::UpsertPlayerReadOnlyDataServerAPI(std::move(request), ct, Logger, player.Server)
            : PlayerDataServerAPI::UpsertPlayerDataServerAPI(std::move(request), ct, Logger, player.Server);
    Result<Models::DataVersionModel> answer = co_await sent;
    // Only player data is tracked for another attempt. If a write of A and B is answered with an
    // error, both pairs of type and id are added; a later successful write of A removes A and
    // leaves B pending.
    if (kind == Kind::PlayerData) {
        for (const auto& model : models) {
            const auto key = std::make_pair(model.Model().GetModelType(), model.Model().Id());
            auto found = std::find(pending_.begin(), pending_.end(), key);
            // Searching before adding keeps each pair in the list once, however many writes of the
            // same record fail in a row.
            if (answer.IsError() && found == pending_.end()) {
                pending_.push_back(key);
            } else if (!answer.IsError() && found != pending_.end()) {
                pending_.erase(found);
            }
        }
    }
    // An error answer is logged and not thrown, so the caller's task still completes and the local
    // write below takes place. Callers cannot tell from the task that the backend refused the
    // records.
    if (answer.IsError()) {
        KorvelLoggerExtensions::LogError(Logger,
                                         "Unable to write " + std::to_string(models.size()) +
                                             " records to the " + StoreName(kind) +
                                             " of the backend: " + answer.DeveloperErrorMessage.Value(),
                                         operation);
    }
    // Runs after both success and an error answer, so the device holds the newest value and
    // SendPendingWrites can read it from there. The models are moved only now because the pending
    // list and the log message above still use them.
    co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(std::move(models)), ct, caller);
}

// Sends a single model through the same path as a batch. The two player kinds return the
// UpsertToStore task, which includes the local write; the other two kinds log a message, leave the
// switch and are stored only locally.
Platform::Task<> BackendDatabase::UpsertModel(const Shared::IModel& model, const Platform::String& id,
                                              const char* operation, const Platform::CancellationToken& ct,
                                              Shared::CallerName caller) {
    (void)id, (void)operation;
    // The vector handed to UpsertToStore holds this copy, so the write does not depend on the
    // caller's model staying alive or unchanged while the request runs.
    ModelBox copy = ModelBox::CopyOf(model);
    const Kind kind = KindOf(model.GetModelType());
    switch (kind) {
        case Kind::ReadOnlyData:
            return UpsertToStore(kind, {copy}, ct, "UpsertPlayerReadOnlyDataModelUnsafe", caller.ToString());
        case Kind::PlayerData:
            return UpsertToStore(kind, {copy}, ct, "UpsertPlayerDataModelUnsafe", caller.ToString());
        case Kind::GameData:
            KorvelLoggerExtensions::LogMessageYellow(Logger,
                                                     "Unable to upsert to backend database with type " +
                                                         model.GetModelType()->Name() +
                                                         ". Upserting game data models to backend is not "
                                                         "supported, upserting only to local database",
                                                     "UpsertUnsafe");
            break;
        case Kind::None:
            KorvelLoggerExtensions::LogMessageYellow(
                Logger, model.GetModelType()->FullName() + " is not assignable from any known model type",
                "UpsertUnsafe");
            break;
    }
    return Local().UpsertUnsafe(copy.Model(), ct, caller);
}

Platform::Task<> BackendDatabase::Upsert(const Shared::IModel& model, Platform::CancellationToken ct,
                                         Platform::String caller) {
    return UpsertModel(model, "Upsert", std::move(ct), caller);
}

// Splits a mixed batch by kind and makes at most one store write for each player kind. Two
// read-only and three player records give two UpsertToStore calls, with two and three entries; a
// batch of only game data gives none.
Platform::Task<> BackendDatabase::UpsertUnsafe(Platform::Enumerable<ModelBox> models,
                                               Platform::CancellationToken ct, Platform::String caller) {
    // The coroutine otherwise holds just a raw this, so the shared pointer keeps the database
    // alive across each suspension. The other coroutines here that take self do it for the same
    // reason.
    auto self = shared_from_this();
    std::vector<ModelBox> all = models.ToList();
    std::vector<ModelBox> readOnly = OfKind(all, Kind::ReadOnlyData);
    std::vector<ModelBox> player = OfKind(all, Kind::PlayerData);
    // Both stores' writes are under way before either is awaited.
    std::optional<Platform::Task<>> readOnlyWrite;
    std::optional<Platform::Task<>> playerWrite;
    if (!readOnly.empty()) {
        readOnlyWrite = UpsertToStore(Kind::ReadOnlyData, std::move(readOnly), ct,
                                      "UpsertPlayerReadOnlyDataModelsUnsafe", caller);
    }
    if (!player.empty()) {
        playerWrite =
            UpsertToStore(Kind::PlayerData, std::move(player), ct, "UpsertPlayerDataModelsUnsafe", caller);
    }
    if (readOnlyWrite) {
        co_await *readOnlyWrite;
    }
    if (playerWrite) {
        co_await *playerWrite;
    }
    // Writes the full list, because game data and models of no known kind were in neither store
    // batch and reach the local database only through this call.
    co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(std::move(all)), ct, "UpsertUnsafe");
}

// The declared type chooses one store for the whole batch, and the models' own types are not
// looked at, unlike in UpsertUnsafe, which sorts each model by itself. Game data and unknown types
// are logged and written locally.
Platform::Task<> BackendDatabase::UpsertTypedBatch(ModelType type, std::vector<ModelBox> models,
                                                  Platform::CancellationToken ct, const Platform::String& caller) {
    auto self = shared_from_this();
    const Kind kind = KindOf(type);
    const std::string name = type->Name();
    switch (kind) {
        case Kind::ReadOnlyData:
            co_await UpsertToStore(kind, std::move(models), ct, "UpsertPlayerReadOnlyDataModels", caller);
            co_return;
        case Kind::PlayerData:
            co_await UpsertToStore(kind, std::move(models), ct, "UpsertPlayerDataModels", caller);
            co_return;
        case Kind::GameData:
            KorvelLoggerExtensions::LogMessageYellow(
                Logger,
                "Unable to upsert models of type " + name +
                    " to backend database. Upserting game data models to backend is not supported, upserting "
                    "only to local database",
                "Upsert");
            break;
        case Kind::None:
            KorvelLoggerExtensions::LogMessageYellow(Logger, name + " is not assignable from any known model type",
                                                     "Upsert");
            break;
    }
    co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(std::move(models)), ct, caller);
}

Platform::Task<> BackendDatabase::UpsertDTO(const Shared::IDataTransferObject& dto,
                                            Platform::CancellationToken ct, Platform::String caller) {
    if (dynamic_cast<const Shared::IReadOnlyDataTransferObject*>(&dto) != nullptr) {
        // What the backend just answered is never written back to it.
        return Local().UpsertDTO(dto, std::move(ct), std::move(caller));
    }
    // Other envelopes hold changes made on this side, so they go through a transaction that sends
    // them to the stores as batches.
    return ApplyThroughTransaction(dto, std::move(ct), std::move(caller));
}

// Queues the whole envelope first and commits once, so its upserts and deletions travel as
// batches. The envelope is a reference and is read only before the commit is awaited.
Platform::Task<> BackendDatabase::ApplyThroughTransaction(const Shared::IDataTransferObject& dto,
                                                          Platform::CancellationToken ct,
                                                          Platform::String caller) {
    auto self = shared_from_this();
    std::shared_ptr<Shared::ITransaction> transaction = BeginTransaction();
    // Holds an exception from queueing or from the commit until the transaction has been disposed.
    // Rethrowing it afterwards gives the caller the original exception, cancellation included.
    std::exception_ptr failure;
    try {
        transaction->UpsertUnsafe(dto.GetNonStackableModels(), caller);
        // Two amounts of one record in the envelope add up instead of the last one winning.
        for (const auto& merged :
             Shared::StackableExtensions::StackOrAddAccumulated(*this, dto.GetStackableModels())) {
            transaction->UpsertUnsafe(merged.Model(), caller);
        }
        transaction->DeleteUnsafe(dto.GetDeletedModels(), caller);
        Platform::Task<> commit = transaction->Commit(ct, "UpsertDTO");
        // The wait itself is also bound to the token, so cancellation can end it even while the
        // commit is still running.
        co_await Shared::TaskExtension::WithCancel(commit, ct);
    } catch (...) {
        failure = std::current_exception();
    }
    transaction->Dispose();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Deletions.

Platform::Task<bool> BackendDatabase::DeleteModel(const Shared::DeletedModel& reference,
                                                  const Shared::IModel* payload, const char* operation,
                                                  const Platform::CancellationToken& ct,
                                                  Shared::CallerName caller) {
    (void)payload;
    const Kind kind = KindOf(reference.Type);
    // The operation name is compared by content, and only "Delete" applies the restriction.
    // Deleting game data under that name logs a warning and returns false, while another operation
    // name, or a reference without a type, goes on to DeleteUnsafe.
    if (reference.Type != nullptr && std::string_view(operation) == "Delete" && kind != Kind::ReadOnlyData &&
        kind != Kind::PlayerData) {
        // A typed deletion of one id removes only player records, never title data nor device records.
        KorvelLoggerExtensions::LogWarning(Logger,
                                           "Unable to delete model of type " + reference.Type->Name() + " with id " +
                                               reference.Id() +
                                               " because it is not player data or player data read only model",
                                           "Delete");
        return Platform::FromResult(false);
    }
    // A single deletion becomes a batch of one, so the choice of access and the fallback to the
    // device live in DeleteUnsafe alone.
    std::vector<Shared::DeletedModel> references{reference};
    return DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel>::From(std::move(references)), ct,
                        caller.ToString());
}

// The declared type decides for the whole batch. Types outside the two player stores give false at
// once, with no log entry and no change to the local database.
Platform::Task<bool> BackendDatabase::DeleteTypedBatch(ModelType type, std::vector<Shared::DeletedModel> references,
                                                       Platform::CancellationToken ct,
                                                       const Platform::String& caller) {
    const Kind kind = KindOf(type);
    if (kind != Kind::ReadOnlyData && kind != Kind::PlayerData) {
        return Platform::FromResult(false);
    }
    return DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel>::From(std::move(references)), std::move(ct),
                        caller);
}

Platform::Task<bool> BackendDatabase::DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel> deletedModels,
                                                   Platform::CancellationToken ct, Platform::String caller) {
    auto self = shared_from_this();
    std::vector<Shared::DeletedModel> references = deletedModels.ToList();
    // One read-only reference is enough to require server access for the whole batch, since the
    // batch is handed on under a single BackendCaller. Three player references and one read-only
    // reference therefore ask for Access::Server.
    const bool readOnly = std::any_of(references.begin(), references.end(), [](const Shared::DeletedModel& reference) {
        return KindOf(reference.Type) == Kind::ReadOnlyData;
    });
    // As with writes, this check precedes Player, which would throw here. The references are then
    // removed from the local database, and the answer is true once that call has finished without
    // an exception.
    if (readOnly && !HasServerInterface()) {
        WarnDeviceOnly(caller, "DeletePlayFabModel");
        co_await Local().DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel>::From(std::move(references)), ct,
                                      caller);
        co_return true;
    }
    BackendCaller player = Player(readOnly ? Access::Server : Access::WritePlayerData, caller, "DeletePlayFabModel");
    // The local database is passed along with the references and the chosen caller, and the result
    // is true only when the outcome reports that all of them were removed.
    BackendStorage::DeletionOutcome outcome =
        co_await BackendStorage::DeletePlayFabModel(references, std::move(player), Local(), Logger, ct, caller);
    co_return outcome.AllRemoved();
}

// Tries the remembered player data writes again as one batch. The list holds only type and id, so
// the current local value is sent: a record that failed with value 5 and has since become 7
// locally goes out as 7.
Platform::Task<> BackendDatabase::SendPendingWrites(Platform::CancellationToken ct) {
    auto self = shared_from_this();
    std::vector<ModelBox> current;
    for (const auto& [type, id] : pending_) {
        // The lookup is not required to succeed: a record deleted locally since its failed write
        // yields null and is left out of the batch.
        if (const Shared::IModel* stored = SynchronousDatabase->FindStored(type, id, false, "SendPendingWrites",
                                                                           "SendPendingWrites")) {
            current.push_back(ModelBox::CopyOf(*stored));
        }
    }
    // Emptying the list also drops the keys whose records are gone. If the new write is answered
    // with an error, UpsertToStore puts the keys it sent back in.
    pending_.clear();
    if (!current.empty()) {
        co_await UpsertToStore(Kind::PlayerData, std::move(current), ct, "SendPendingWrites", "SendPendingWrites");
    }
}

// Reaches only the local database; the backend stores are not asked to delete anything.
Platform::Task<bool> BackendDatabase::DeleteAll(Platform::CancellationToken ct, Platform::String caller) {
    return Local().DeleteAll(std::move(ct), std::move(caller));
}

// Reads.

Platform::Task<ModelBox> BackendDatabase::GetUnsafeOrDefault(ModelType type, Platform::String id,
                                                             Platform::CancellationToken ct,
                                                             Platform::String caller) {
    const Kind kind = KindOf(type);
    // Both player stores are read from the backend even when the local database already holds the
    // record, so the result reflects the backend's current answer.
    if (kind == Kind::ReadOnlyData || kind == Kind::PlayerData) {
        return GetPlayerStoreRecord(kind, type, std::move(id), std::move(ct));
    }
    if (kind == Kind::GameData) {
        return GetGameDataUnsafe(type, std::move(id), std::move(ct), std::move(caller));
    }
    // A type of no known kind has no backend store, so after a log message the local database
    // answers.
    KorvelLoggerExtensions::LogMessageYellow(
        Logger, type->Name() + " is not assignable from any known model type", "GetUnsafeOrDefault");
    return Local().GetUnsafeOrDefault(type, std::move(id), std::move(ct), "GetUnsafeOrDefault");
}

Platform::Task<Platform::Enumerable<ModelBox>> BackendDatabase::GetAllUnsafe(ModelType type,
                                                                             Platform::CancellationToken ct,
                                                                             Platform::String caller) {
    const Kind kind = KindOf(type);
    // Player kinds read their store and keep one type, game data loads the title data, and what is
    // left falls through to the local database with a message.
    if (kind == Kind::ReadOnlyData || kind == Kind::PlayerData) {
        return GetAllPlayerStoreRecords(kind, type, std::move(ct));
    }
    if (kind == Kind::GameData) {
        return GetAllGameDataUnsafe(type, std::move(ct));
    }
    KorvelLoggerExtensions::LogMessageYellow(
        Logger, type->FullName() + " is not assignable from any known model type", "GetAllUnsafe");
    return Local().GetAllUnsafe(type, std::move(ct), std::move(caller));
}

namespace {

// One read of a player store: the records in the backend's order, or nothing after an error.
Platform::Task<std::optional<std::vector<ModelBox>>> ReadStore(BackendDatabase::Kind kind, BackendCaller player,
                                                               std::optional<std::vector<std::string>> keys,
                                                               Platform::CancellationToken ct, Log logger,
                                                               Platform::String caller) {
    // An unset key list puts no restriction on the request, which is how GetAllPlayerStoreRecords
    // reads a whole store; GetPlayerStoreRecord passes exactly one key.
    Sdk::GetUserDataRequest request;
    request.PlayFabId = player.PlayFabId;
    request.Keys = std::move(keys);
    // The two stores answer with differently typed collections, so each branch awaits and checks
    // its own answer before Widened brings both to one type.
    if (kind == BackendDatabase::Kind::ReadOnlyData) {
        auto reading = player.Server ? PlayerDataServerAPI::GetPlayerReadOnlyDataWithServerAPI(request, ct, logger,
                                                                                               player.Server)
                                     : PlayerDataClientAPI::GetPlayerReadOnlyDataWithClientAPI(request, ct, logger);
        auto answer = co_await reading;
        Result<Models::ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>> handled;
        // An error gives nullopt, while a successful read without records gives an empty vector.
        // GetPlayerStoreRecord depends on the difference: it logs "not found" only in the second
        // case.
        if (ServiceExtensions::TryHandleErrorResult(answer, logger, handled, caller)) {
            co_return std::nullopt;
        }
        co_return Widened(answer.Model.Models);
    }
    auto reading = player.Server ? PlayerDataServerAPI::GetPlayerDataWithServerAPI(request, ct, logger, player.Server)
                                 : PlayerDataClientAPI::GetPlayerDataWithClientAPI(request, ct, logger);
    auto answer = co_await reading;
    Result<Models::ModelCollectionDTO<Shared::IPlayerDataModel>> handled;
    if (ServiceExtensions::TryHandleErrorResult(answer, logger, handled, caller)) {
        co_return std::nullopt;
    }
    co_return Widened(answer.Model.Models);
}

}  // namespace

// Reads one record by id, checks its type and copies it into the local database before returning
// it. An error answer, a missing record and a record of another type all give a null box and leave
// the local database unchanged.
Platform::Task<ModelBox> BackendDatabase::GetPlayerStoreRecord(Kind kind, ModelType type, Platform::String id,
                                                               Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const Platform::String operation(kind == Kind::ReadOnlyData ? std::string("GetPlayerReadOnlyDataUnsafe")
                                                                : std::string("GetPlayerDataUnsafe"));
    std::vector<std::string> keys{id.Value()};
    auto records = co_await ReadStore(kind, Player(Access::ReadStores, "GetUnsafeOrDefault", operation), std::move(keys), ct, Logger,
                                      operation);
    if (!records) {
        co_return ModelBox();
    }
    if (records->empty()) {
        KorvelLoggerExtensions::LogMessageYellow(
            Logger, "Model " + id + " of type " + type->Name() + " was not found.", operation);
        co_return ModelBox();
    }
    // Only one key was requested, so the first record is the one asked for.
    ModelBox found = records->front();
    // The store is keyed by id without a type, so the id may belong to a record of another type.
    // Derived types are accepted: asking for a base type returns a record of a type assignable to
    // it.
    if (!found.Model().GetModelType()->IsAssignableTo(*type)) {
        KorvelLoggerExtensions::LogError(
            Logger,
            "Model " + Shared::SerializationExtension::ToJson(found) + " was not of type " + type->Name(),
            operation);
        co_return ModelBox();
    }
    co_await Local().UpsertUnsafe(found.Model(), ct, operation);
    co_return found;
}

// Fetches the whole store and filters it here, because the request can select by key but carries
// no type.
Platform::Task<Platform::Enumerable<ModelBox>> BackendDatabase::GetAllPlayerStoreRecords(
    Kind kind, ModelType type, Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const Platform::String operation(kind == Kind::ReadOnlyData
                                         ? std::string("GetAllPlayerReadOnlyDataUnsafe")
                                         : std::string("GetAllPlayerDataUnsafe"));
    auto records = co_await ReadStore(kind, Player(Access::ReadStores, "GetAllUnsafe", operation), std::nullopt, ct, Logger, operation);
    if (!records) {
        co_return Platform::Enumerable<ModelBox>::From(std::vector<ModelBox>{});
    }
    std::vector<ModelBox> kept;
    for (const auto& record : *records) {
        // The types must be equal, which is stricter than in GetPlayerStoreRecord: a record of a
        // derived type is left out when its base type is requested.
        if (record.Model().GetModelType() == type) {
            kept.push_back(record);
        }
    }
    if (kept.empty()) {
        const std::string prefix = kind == Kind::ReadOnlyData
                                       ? std::string("Unable to find any player read only data with type ")
                                       : std::string("Unable to find any player data with type ");
        KorvelLoggerExtensions::LogWarning(Logger, prefix + type->Name(), operation);
        co_return Platform::Enumerable<ModelBox>::From(std::vector<ModelBox>{});
    }
    // The local write gets a copy of the list, because the same records are moved into the result
    // on the next line.
    co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(kept), ct, operation);
    co_return Platform::Enumerable<ModelBox>::From(std::move(kept));
}

namespace {

// Lists the records that a configuration's Flatten yields, so that each can be stored locally and
// found by its own id. The configuration is dereferenced at once and must not be null.
std::vector<ModelBox> Flattened(const Shared::Boxed<Shared::IGameDataModel>& configuration) {
    std::vector<ModelBox> models;
    for (const auto& record : configuration->Flatten()) {
        models.emplace_back(record);
    }
    return models;
}

}  // namespace

// Loads the configuration that holds the record, stores its flattened records locally and then
// reads the requested id from there. For a record A in configuration C, the cache and the backend
// are asked for C, and the last lookup is for A.
Platform::Task<ModelBox> BackendDatabase::GetGameDataUnsafe(ModelType type, Platform::String id,
                                                            Platform::CancellationToken ct,
                                                            Platform::String caller) {
    auto self = shared_from_this();
    Platform::String lookupKey = id;
    Platform::String configurationId;
    // The cache is consulted only when the id yields a configuration id. Otherwise the id itself
    // is the lookup key and the request goes straight to the backend.
    if (Shared::IGameDataModel::TryGetConfigurationId(id, configurationId)) {
        lookupKey = configurationId;
        auto cached = co_await Cache->GetOrDefault<Shared::Boxed<Shared::IGameDataModel>>(lookupKey, ct);
        // A cache hit returns without calling Player, so it also works where no server interface
        // is installed; a miss needs Access::Server and throws there.
        if (!cached.IsNull()) {
            co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(Flattened(cached)), ct,
                                          caller);
            co_return co_await Local().GetUnsafeOrDefault(type, id, ct, "GetGameDataUnsafe");
        }
    }
    Sdk::GetTitleDataRequest request;
    request.Keys = std::vector<std::string>{lookupKey.Value()};
    auto answer = co_await GameDataServerAPI::GetGameDataWithServerAPI(
        request, ct, Logger, Player(Access::Server, caller, "GetGameDataUnsafe").Server);
    Result<Models::ModelCollectionDTO<Shared::IGameDataModel>> handled;
    if (ServiceExtensions::TryHandleErrorResult(answer, Logger, handled, "GetGameDataUnsafe")) {
        co_return ModelBox();
    }
    // Guards the dereference of begin() below, which needs at least one record.
    if (answer.Model.Models.IsNull() || answer.Model.Models.empty()) {
        KorvelLoggerExtensions::LogMessageYellow(
            Logger, "Unable to find game data " + lookupKey + " with type " + type->Name(),
            "GetGameDataUnsafe");
        co_return ModelBox();
    }
    // The configuration itself, wherever its flattening put it among its nested records.
    Shared::Boxed<Shared::IGameDataModel> configuration = *answer.Model.Models.begin();
    // If no record carries the lookup key as its id, the first one chosen above stays in use.
    for (const auto& record : answer.Model.Models) {
        if (record->Id() == lookupKey) {
            configuration = record;
            break;
        }
    }
    // Cached under the lookup key, the same key the cache read above uses, so the next request for
    // a record of this configuration can skip the backend.
    co_await Cache->Set(lookupKey, configuration, ct);
    co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(Flattened(configuration)), ct, caller);
    co_return co_await Local().GetUnsafeOrDefault(type, id, ct, "GetGameDataUnsafe");
}

Platform::Task<Platform::Enumerable<ModelBox>> BackendDatabase::GetAllGameDataUnsafe(
    ModelType type, Platform::CancellationToken ct, Platform::String caller) {
    (void)caller;
    auto self = shared_from_this();
    // The default request names no keys, so it is not limited to one configuration; the type
    // filter is applied only by the local read at the end.
    auto answer = co_await GameDataServerAPI::GetGameDataWithServerAPI(
        Sdk::GetTitleDataRequest{}, ct, Logger, Player(Access::Server, "GetAllUnsafe", "GetAllGameDataUnsafe").Server);
    Result<Models::ModelCollectionDTO<Shared::IGameDataModel>> handled;
    if (ServiceExtensions::TryHandleErrorResult(answer, Logger, handled, "GetAllGameDataUnsafe")) {
        co_return Platform::Enumerable<ModelBox>::From(std::vector<ModelBox>{});
    }
    for (const auto& record : answer.Model.Models) {
        // Each record is cached under its own id, where GetGameDataUnsafe looks for a
        // configuration. The cache write starts before the local write and is awaited after it, so
        // both are finished before the next record begins.
        Platform::Task<bool> cached = Cache->Set(record->Id(), record, ct);
        co_await Local().UpsertUnsafe(Platform::Enumerable<ModelBox>::From(Flattened(record)), ct,
                                      "GetAllGameDataUnsafe");
        co_await cached;
    }
    // Nested records were stored one by one above, so reading by type from the local database
    // finds them too, together with records of that type it already held.
    co_return co_await Local().GetAllUnsafe(type, ct, "GetAllGameDataUnsafe");
}

}  // namespace Korvel::Services
