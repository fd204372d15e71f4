#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/i_database.h"
#include "data/i_model_cache.h"
#include "data/ordered_table.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/constructor_list.h"

namespace Korvel::Services {

// The single source of truth of the running game: one table per record type, keyed by Id. It keeps
// its own copy of every record and hands out copies; every task it returns is already complete;
// change events are delivered inside the write, depth first when a listener writes again.
class InMemoryDatabase final : public Shared::ISynchronousDatabase,
                               public Shared::IModelCache,
                               public std::enable_shared_from_this<InMemoryDatabase> {
public:
    Shared::ISynchronousDatabase& CacheDatabase() override { return *this; }
    using ISynchronousDatabase::Get;
    using ISynchronousDatabase::Subscribe;
    using ISynchronousDatabase::Upsert;
    using ISynchronousDatabase::UpsertUnsafe;
    template <typename T>
    using EventWrapper = Services::EventWrapper<T>;

    // A stored record and the view of it the hot paths use.
    struct StoredRecord {
        Shared::ModelBox Box;
        Shared::IModel* Model = nullptr;
    };
    struct Table {
        Shared::ModelType Type = nullptr;
        Shared::OrderedTable<Platform::String, StoredRecord> Records;
        // The type's event wrapper once there is one; wrappers live as long as the database.
        Shared::IEventWrapper* Events = nullptr;
    };
    struct State {
        Shared::OrderedTable<Shared::ModelType, std::shared_ptr<Table>> StateDictionary;
        std::unordered_map<Shared::ModelType, std::shared_ptr<Shared::IEventWrapper>> EventDictionary;
    };

    // The container builds the database from this constructor when asked for the concrete type.
    KORVEL_CONSTRUCTORS(InMemoryDatabase, Ctor<Shared::IKorvelLogger>);
    explicit InMemoryDatabase(std::shared_ptr<Shared::IKorvelLogger> logger);

    std::shared_ptr<Shared::ITransaction> BeginTransaction() override;

    using IAsynchronousDatabase::UpsertModel;
    Platform::Task<> UpsertModel(const Shared::IModel& model, const Platform::String& id, const char* operation,
                                 const Platform::CancellationToken& ct, Shared::CallerName caller) override;
    Platform::Task<bool> DeleteModel(const Shared::DeletedModel& reference, const Shared::IModel* payload,
                                     const char* operation, const Platform::CancellationToken& ct,
                                     Shared::CallerName caller) override;
    void CheckUpsert(const Shared::IModel& model, const char* operation,
                     const Platform::String& caller) override;
    void CheckDelete(const Shared::DeletedModel& reference, const char* operation,
                     const Platform::String& caller) override;
    using IAsynchronousDatabase::UpsertUnsafe;
    Platform::Task<> UpsertUnsafe(Platform::Enumerable<Shared::ModelBox> models, Platform::CancellationToken ct,
                                  Platform::String caller) override;
    Platform::Task<> UpsertDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                               Platform::String caller) override;
    using IAsynchronousDatabase::DeleteUnsafe;
    Platform::Task<bool> DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel> deletedModels,
                                      Platform::CancellationToken ct, Platform::String caller) override;
    Platform::Task<bool> DeleteAll(Platform::CancellationToken ct, Platform::String caller) override;
    Platform::Task<Platform::Enumerable<Shared::ModelBox>> GetAllUnsafe(Shared::ModelType type,
                                                                        Platform::CancellationToken ct,
                                                                        Platform::String caller) override;
    Platform::Task<Shared::ModelBox> GetUnsafeOrDefault(Shared::ModelType type, Platform::String id,
                                                        Platform::CancellationToken ct,
                                                        Platform::String caller) override;

    const Shared::IModel* FindStored(Shared::ModelType type, const Platform::String& id, bool required,
                                     const char* operation, const Platform::String& caller) override;
    bool ContainsModel(Shared::ModelType type, const Platform::String& id) override;
    Platform::Enumerable<Shared::ModelBox> GetAll(Platform::String caller) override;
    using ISynchronousDatabase::GetAll;
    Platform::Enumerable<Shared::ModelBox> GetTableUnsafe(Shared::ModelType type, bool exactTable) override;
    // The records of every table that are instances of `type` (a record type, contract or base).
    Platform::Enumerable<Shared::ModelBox> GetAllUnsafe(Shared::ModelType type, const Platform::String& caller);
    Shared::ModelBox GetUnsafeSingleton(Shared::ModelType type, const Platform::String& caller) override;
    Shared::ModelBox GetUnsafeOrDefault(Shared::ModelType type, const Platform::String& id,
                                        const Platform::String& caller) override;
    std::shared_ptr<Shared::ISynchronousDatabase> Clone() override;
    std::string GetStateJson() override;
    std::shared_ptr<Shared::IEventWrapper> GetEventWrapper(
        Shared::ModelType type,
        std::shared_ptr<Shared::IEventWrapper> (*factory)(std::shared_ptr<Shared::IKorvelLogger>)) override;

    template <Shared::Detail::Record T>
    Platform::Task<T> GetAsync(const Platform::String& id, Platform::CancellationToken ct,
                               const Platform::String& caller) {
        (void)ct;
        return Platform::FromResult(Get<T>(id, caller));
    }

    // The tables in creation order, for the dump and tests.
    const State& GetState() const { return *state_; }
    const std::shared_ptr<Shared::IKorvelLogger>& Logger() const { return logger_; }

private:
    Table& TableOf(Shared::ModelType type) {
        if (type == lastType_ && type != nullptr) {
            return *lastTable_;
        }
        return FindTable(type);
    }
    Table& FindTable(Shared::ModelType type);
    void Deliver(Shared::ModelType type, const Shared::IDatabaseAction<>& change);

    // Listeners read a written record where it is stored, without a copy. While its change is being
    // delivered, a write of the same record stores the new value as a new record, and a removal
    // keeps the old one, until the outermost delivery ends: what a listener was handed never changes.
    class Delivery;
    bool IsDelivering(const void* record) const {
        return !delivering_.empty() && std::find(delivering_.begin(), delivering_.end(), record) != delivering_.end();
    }
    void KeepWhileDelivering(Shared::ModelBox& record);
    void FreeKept();

    std::shared_ptr<State> state_;
    // The table used last, as most writes in a row go to one type; reset by DeleteAll.
    Shared::ModelType lastType_ = nullptr;
    Table* lastTable_ = nullptr;
    std::shared_ptr<Shared::IKorvelLogger> logger_;
    std::vector<const void*> delivering_;
    std::vector<Shared::ModelBox> keptRecords_;
    std::vector<std::shared_ptr<Table>> keptTables_;
};

// "{operation} called by {caller} failed with an exception: {full text of the error}".
[[noreturn]] void ThrowWrappedDatabaseError(const char* operation, Shared::CallerName caller,
                                            const Platform::Exception& error);

}  // namespace Korvel::Services
