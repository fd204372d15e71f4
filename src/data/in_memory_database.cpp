/*
 * Stores records in one table per type and tells subscribers about each single write or removal
 * before the call returns. Writes go through UpsertModel and removals through DeleteModel; both
 * change the table first and then run the listeners, which may call back into the database. To
 * allow that, a stack of records under delivery decides whether an old value may be overwritten or
 * must be set aside until the outermost delivery ends. Reads copy the stored record or walk the
 * tables lazily, and a walk fails if its table changes meanwhile. Errors are rethrown with the
 * operation and the caller in the text.
 */
#include "data/in_memory_database.h"

#include "data/default_transaction.h"
#include "data/stackable_model.h"
#include "foundation/task_extension.h"

namespace Korvel::Services {

using Shared::DatabaseActionType;
using Shared::DeletedModel;
using Shared::IModel;
using Shared::ModelBox;
using Shared::ModelType;

namespace {

// Both tasks are built once, on first use, and callers return copies of them.
const Platform::Task<bool>& Answer(bool value) {
    static const Platform::Task<bool> yes = Platform::PermanentFromResult(true);
    static const Platform::Task<bool> no = Platform::PermanentFromResult(false);
    return value ? yes : no;
}

// A change seen through a record the caller keeps alive; wrappers copy it before any listener runs.
class ChangeView final : public Shared::IDatabaseAction<> {
public:
    ChangeView(Type type, const Platform::String& id, const IModel& model) : type_(type), id_(id), model_(model) {}
    Type ActionType() const override { return type_; }
    const Platform::String& Id() const override { return id_; }
    const IModel& UnsafeModel() const override { return model_; }

private:
    Type type_;
    // References, not copies: a view must not outlive the Deliver call it is built for.
    const Platform::String& id_;
    const IModel& model_;
};

// Call it only from inside a catch block, as it reads the exception being handled. The original
// type survives only in the text: what leaves is a GeneralException.
[[noreturn]] void RethrowWrapped(const char* operation, Shared::CallerName caller) {
    ThrowWrappedDatabaseError(operation, caller, *Platform::CaptureCurrentException());
}

// The null type is tested first because the second message has to read the type's name.
[[noreturn, gnu::noinline]] void ThrowNotStorable(ModelType type) {
    if (type == nullptr) {
        throw Platform::ArgumentNullException("key");
    }
    throw Platform::ArgumentException(type->FullName() + " had null id");
}

// The rule for a write: a known type and an id with at least one character. A null type gives
// ArgumentNullException, a null or "" id gives ArgumentException.
inline void RequireStorable(ModelType type, const Platform::String& id) {
    if (type == nullptr || id.IsNullOrEmpty()) {
        ThrowNotStorable(type);
    }
}

void RequireStorable(const IModel& model) { RequireStorable(model.GetModelType(), model.Id()); }

// Looser than the rule for writes: an empty id passes, and since UpsertModel refuses such ids, the
// removal normally just finds nothing.
void RequireDeletable(const DeletedModel& reference) {
    if (reference.Type == nullptr || reference.Id().IsNull()) {
        throw Platform::ArgumentNullException("key");
    }
}

}  // namespace

void ThrowWrappedDatabaseError(const char* operation, Shared::CallerName caller,
                               const Platform::Exception& error) {
    std::string message = std::string(operation) + " called by ";
    message += caller.View();
    throw Platform::GeneralException(message + " failed with an exception: " + error.ToString());
}

// The state is held by shared pointer so that a lazy walk from GetAll can keep it alive after the
// database object is gone.
InMemoryDatabase::InMemoryDatabase(std::shared_ptr<Shared::IKorvelLogger> logger)
    : state_(std::make_shared<State>()), logger_(std::move(logger)) {}

std::shared_ptr<Shared::ITransaction> InMemoryDatabase::BeginTransaction() {
    // shared_from_this needs the database to be owned by a shared_ptr; on one built on the stack
    // it throws std::bad_weak_ptr.
    return std::make_shared<DefaultTransaction>(shared_from_this());
}

// Creates the table on first use, also when the caller only wants to read. The result is
// remembered for TableOf, which comes here only when the type differs from the last one or is
// null.
InMemoryDatabase::Table& InMemoryDatabase::FindTable(ModelType type) {
    if (type == nullptr) {
        throw Platform::ArgumentNullException("key");
    }
    auto [slot, inserted] = state_->StateDictionary.FindOrInsert(type);
    if (inserted) {
        *slot = std::make_shared<Table>();
        (*slot)->Type = type;
        // Listeners may have subscribed before the type had a table, or before DeleteAll dropped
        // it, so the new table picks up an existing wrapper. GetEventWrapper makes the same link
        // when the table came first.
        auto wrapper = state_->EventDictionary.find(type);
        (*slot)->Events = wrapper == state_->EventDictionary.end() ? nullptr : wrapper->second.get();
    }
    lastType_ = type;
    // The raw pointer survives growth of the dictionary because the table itself sits behind a
    // shared_ptr.
    lastTable_ = slot->get();
    return **slot;
}

// Scope guard that marks one record as being read by listeners. Deliveries nest strictly, so the
// last entry is always the guard's own, and the destructor also runs when a listener's exception
// passes through.
class InMemoryDatabase::Delivery {
public:
    Delivery(InMemoryDatabase& database, const void* record) : database_(database) {
        database_.delivering_.push_back(record);
    }
    ~Delivery() {
        database_.delivering_.pop_back();
        // Only the outermost guard frees what was set aside. If a listener for A writes A again,
        // the stack holds the old and the new A; the inner guard pops the new one, and the old one
        // is freed once the outer guard has popped too.
        if (database_.delivering_.empty() && (!database_.keptRecords_.empty() || !database_.keptTables_.empty())) {
            database_.FreeKept();
        }
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    InMemoryDatabase& database_;
};

// Takes the box over only if its record is under delivery; otherwise the box stays with the
// caller, who replaces or drops it.
void InMemoryDatabase::KeepWhileDelivering(ModelBox& record) {
    if (IsDelivering(record.Data())) {
        keptRecords_.push_back(std::move(record));
    }
}

void InMemoryDatabase::FreeKept() {
    // Moved into locals first, so the members are already empty when the records and tables are
    // destroyed at the end of the function.
    std::vector<ModelBox> records = std::move(keptRecords_);
    std::vector<std::shared_ptr<Table>> tables = std::move(keptTables_);
    keptRecords_.clear();
    keptTables_.clear();
}

// Used for removals; UpsertModel reaches its listeners through the table's own Events pointer
// instead.
void InMemoryDatabase::Deliver(ModelType type, const Shared::IDatabaseAction<>& change) {
    auto found = state_->EventDictionary.find(type);
    if (found == state_->EventDictionary.end()) {
        return;  // nobody ever subscribed to this type
    }
    // Held for the delivery: a listener may write, and the map may grow under us.
    const std::shared_ptr<Shared::IEventWrapper> wrapper = found->second;
    wrapper->InvokeUnsafe(change);
}

// Finds or creates the slot for the id, stores a copy of the record and then notifies. Failures
// are thrown from the call itself, not put into the returned task. If the exception comes out of
// the notification, the record is already stored.
Platform::Task<> InMemoryDatabase::UpsertModel(const IModel& model, const Platform::String& id,
                                               const char* operation, const Platform::CancellationToken& ct,
                                               Shared::CallerName caller) {
    (void)ct;
    try {
        // The type is asked once: it is virtual.
        const ModelType type = model.GetModelType();
        // Checked before TableOf, so a refused record leaves no empty table behind.
        RequireStorable(type, id);
        Table& table = TableOf(type);
        auto [slot, inserted] = table.Records.FindOrInsert(id);
        // The stored record is of the table's type whichever branch runs, and so is the table's
        // event wrapper: neither needs to ask the records for their types again.
        if (!inserted && slot->Model != nullptr && slot->Box.Type() == type && !IsDelivering(slot->Box.Data())) {
            // Overwrites the stored object where it is, which keeps slot->Model valid. This is
            // allowed only while no listener is reading that object, since its contents would
            // change under the listener.
            type->Assign(slot->Box.Data(), model.CompleteObject());
        } else {
            // The copy comes first: a listener may pass back the very record stored in this slot,
            // and the next two lines give that one up. A copy that throws also leaves an existing
            // record in place.
            ModelBox fresh = ModelBox::CopyOf(model);
            KeepWhileDelivering(slot->Box);
            slot->Box = std::move(fresh);
            // Model must be set again whenever Box is replaced, because FindStored returns it
            // without looking at the box.
            slot->Model = const_cast<IModel*>(&slot->Box.Model());
        }
        if (table.Events != nullptr) {
            // Taken before the listeners run, and the slot is not used after them: a listener may
            // insert into or delete from this same table.
            const void* record = slot->Box.Data();
            const Delivery delivery(*this, record);
            table.Events->InvokeStored(inserted ? DatabaseActionType::Insert : DatabaseActionType::Update, id,
                                       record);
        }
    } catch (...) {
        RethrowWrapped(operation, caller);
    }
    return Shared::Detail::Done();
}

// Removes the record and then notifies. A missing record gives false and no event. A payload, when
// given, is what listeners see in place of the removed record.
Platform::Task<bool> InMemoryDatabase::DeleteModel(const DeletedModel& reference, const IModel* payload,
                                                   const char* operation, const Platform::CancellationToken& ct,
                                                   Shared::CallerName caller) {
    (void)ct;
    try {
        Table& table = TableOf(reference.Type);
        const Platform::String& id = reference.IdValue();
        if (id.IsNull()) {
            throw Platform::ArgumentNullException("key");
        }
        // Removal precedes the event, so a listener that looks the id up no longer finds the
        // stored record. The local keeps the removed record alive until the listeners are done.
        std::optional<StoredRecord> removed = table.Records.Remove(id);
        if (!removed) {
            return Answer(false);
        }
        const ModelType removedType = removed->Box.Type();
        // Both values are read before KeepWhileDelivering, which may move the box away.
        const IModel* record = removed->Box.IsNull() ? nullptr : &removed->Box.Model();
        // An outer delivery that handed the record out keeps it until it ends.
        KeepWhileDelivering(removed->Box);
        if (payload != nullptr) {
            // With a payload the event goes to subscribers of the reference's type and carries the
            // reference's id; without one, type and id come from the removed record.
            Deliver(reference.Type, ChangeView(DatabaseActionType::Delete, id, *payload));
        } else {
            if (record == nullptr) {
                throw Platform::NullReferenceException();
            }
            Deliver(removedType, ChangeView(DatabaseActionType::Delete, record->Id(), *record));
        }
    } catch (...) {
        RethrowWrapped(operation, caller);
    }
    return Answer(true);
}

// Applies the same test as UpsertModel, with the same error wrapping, but changes nothing.
void InMemoryDatabase::CheckUpsert(const IModel& model, const char* operation,
                                   const Platform::String& caller) {
    try {
        RequireStorable(model);
    } catch (...) {
        RethrowWrapped(operation, caller);
    }
}

// Does not ask whether the record exists: removing an absent one passes the check and later
// answers false.
void InMemoryDatabase::CheckDelete(const DeletedModel& reference, const char* operation,
                                   const Platform::String& caller) {
    try {
        RequireDeletable(reference);
    } catch (...) {
        RethrowWrapped(operation, caller);
    }
}

// Writes one record after another with no rollback. If the second of three has an empty id, the
// first stays written and the third is not reached.
Platform::Task<> InMemoryDatabase::UpsertUnsafe(Platform::Enumerable<ModelBox> models, Platform::CancellationToken ct,
                                                Platform::String caller) {
    try {
        try {
            for (ModelBox& model : models) {
                UpsertModel(model.Model(), "UpsertUnsafe", ct, "UpsertUnsafe");
            }
        } catch (...) {
            // The inner call has already wrapped the error once, so the text nests: "UpsertUnsafe
            // called by X failed with an exception: ", followed by the text of an error that names
            // UpsertUnsafe as its own caller.
            RethrowWrapped("UpsertUnsafe", caller);
        }
    } catch (...) {
        // Unlike UpsertModel, the batch reports failure through its task, so a caller that ignores
        // the task does not see it.
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
    return Shared::Detail::Done();
}

Platform::Task<bool> InMemoryDatabase::DeleteUnsafe(Platform::Enumerable<DeletedModel> deletedModels,
                                                    Platform::CancellationToken ct, Platform::String caller) {
    try {
        try {
            for (DeletedModel& deletedModel : deletedModels) {
                DeleteModel(deletedModel, nullptr, "DeleteUnsafe", ct, "DeleteUnsafe");
                // Cancellation is looked at after each removal, so the record just handled stays
                // deleted. The cancellation is wrapped like any other error.
                ct.ThrowIfCancellationRequested();
            }
        } catch (...) {
            RethrowWrapped("DeleteUnsafe", caller);
        }
    } catch (...) {
        return Platform::Task<bool>::FromException(Platform::CaptureCurrentException());
    }
    // True means the batch ran to its end; the answers for single records, false for an absent
    // one, are not passed on.
    return Answer(true);
}

// Drops the tables without raising delete events. The event wrappers stay, so subscriptions carry
// over to tables created later.
Platform::Task<bool> InMemoryDatabase::DeleteAll(Platform::CancellationToken ct, Platform::String caller) {
    (void)ct;
    (void)caller;
    if (!delivering_.empty()) {
        // An UpsertModel further up the call stack still refers to its table and its listeners
        // still read a record in it, so the tables live on until the outermost delivery ends.
        state_->StateDictionary.ForEach(
            [this](ModelType, const std::shared_ptr<Table>& table) { keptTables_.push_back(table); });
    }
    state_->StateDictionary.Clear();
    // TableOf would otherwise hand out the dropped table for the next call with the same type.
    lastType_ = nullptr;
    lastTable_ = nullptr;
    return Answer(true);
}

namespace {

// Commits and then releases the transaction, also when the commit fails.
Platform::Task<> CommitAndRelease(std::shared_ptr<Shared::ITransaction> transaction, Platform::CancellationToken ct) {
    // The guard lives in the coroutine frame, so Dispose runs after the awaited commit has
    // finished or thrown, not when the coroutine first suspends.
    struct Release {
        std::shared_ptr<Shared::ITransaction> transaction;
        ~Release() { transaction->Dispose(); }
    } release{transaction};
    co_await Shared::TaskExtension::WithCancel(transaction->Commit(ct, "UpsertDTO"), ct);
}

}  // namespace

// Queues plain records, then stacked ones, then deletions, and commits them together. An error
// while queuing releases the transaction and comes back in the task with nothing applied. The
// envelope is read before the commit starts.
Platform::Task<> InMemoryDatabase::UpsertDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                                             Platform::String caller) {
    std::shared_ptr<Shared::ITransaction> transaction = BeginTransaction();
    try {
        transaction->UpsertUnsafe(dto.GetNonStackableModels(), caller);
        // Two amounts of one record in the envelope add up; each stacked only onto the stored count
        // alone would lose all but the last.
        for (const auto& merged : Shared::StackableExtensions::StackOrAddAccumulated(*this, dto.GetStackableModels())) {
            transaction->UpsertUnsafe(merged.Model(), caller);
        }
        // Queued last, and the queue is applied in order: a record that the envelope both writes
        // and deletes ends up deleted.
        transaction->DeleteUnsafe(dto.GetDeletedModels(), caller);
    } catch (...) {
        transaction->Dispose();
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
    return CommitAndRelease(std::move(transaction), std::move(ct));
}

Platform::Task<Platform::Enumerable<ModelBox>> InMemoryDatabase::GetAllUnsafe(ModelType type,
                                                                              Platform::CancellationToken ct,
                                                                              Platform::String caller) {
    (void)ct;
    // The task is complete, but the records are not collected yet: the walk runs when the result
    // is enumerated.
    return Platform::FromResult(GetAllUnsafe(type, caller));
}

Platform::Task<ModelBox> InMemoryDatabase::GetUnsafeOrDefault(ModelType type, Platform::String id,
                                                              Platform::CancellationToken ct, Platform::String caller) {
    (void)ct;
    return Platform::FromResult(GetUnsafeOrDefault(type, id, caller));
}

// Returns the stored record itself, not a copy, so the pointer is good only until the next change
// to that record. With required set, a null or empty id and a missing record are errors. Without
// it, a missing record gives nullptr, while a null id still throws.
const IModel* InMemoryDatabase::FindStored(ModelType type, const Platform::String& id, bool required,
                                           const char* operation, const Platform::String& caller) {
    try {
        if (required && id.IsNullOrEmpty()) {
            throw Platform::ArgumentException("Cannot get from database with an empty key");
        }
        if (id.IsNull()) {
            throw Platform::ArgumentNullException("key");
        }
        const StoredRecord* found = TableOf(type).Records.Find(id);
        if (found == nullptr) {
            if (required) {
                throw Platform::GeneralException("Unable to find " + type->FullName() + " with id " + id.Value());
            }
            return nullptr;
        }
        return found->Model;
    } catch (...) {
        RethrowWrapped(operation, caller);
    }
}

// Its exceptions are not wrapped, in contrast to FindStored.
bool InMemoryDatabase::ContainsModel(ModelType type, const Platform::String& id) {
    if (id.IsNull()) {
        throw Platform::ArgumentNullException("key");
    }
    return TableOf(type).Records.Contains(id);
}

namespace {

// A live walk of one table: it fails, as .NET does, when the table changes under it.
Platform::Generator<ModelBox> WalkTable(std::shared_ptr<InMemoryDatabase::Table> table) {
    // The table is a by-value parameter and so is held by the coroutine frame: the walk can go on
    // reading it even after DeleteAll has dropped it.
    const auto& records = table->Records;
    const uint64_t version = records.Version();
    for (std::size_t slot = 0; slot < records.SlotCount(); ++slot) {
        records.CheckVersion(version);
        const auto& entry = records.Slot(slot);
        // A slot can be empty, so the slot count may exceed the number of records.
        if (entry.item) {
            co_yield entry.item->second.Box;
        }
    }
    // Catches a change made while the caller held the last record, after which the loop makes no
    // further check.
    records.CheckVersion(version);
}

}  // namespace

Platform::Enumerable<ModelBox> InMemoryDatabase::GetAll(Platform::String caller) {
    (void)caller;
    // The lambda captures nothing and takes the state as a parameter, because a coroutine keeps
    // its parameters but not the captures of a lambda that is gone.
    static constexpr auto walk = [](std::shared_ptr<State> state) -> Platform::Generator<ModelBox> {
        const auto& tables = state->StateDictionary;
        const uint64_t version = tables.Version();
        for (std::size_t slot = 0; slot < tables.SlotCount(); ++slot) {
            // Covers the set of tables only; a change inside the current table is caught by
            // WalkTable.
            tables.CheckVersion(version);
            const auto& entry = tables.Slot(slot);
            if (!entry.item) {
                continue;
            }
            Platform::Generator<ModelBox> walk = WalkTable(entry.item->second);
            while (walk.MoveNext()) {
                co_yield std::move(walk.Current());
            }
        }
        tables.CheckVersion(version);
    };
    std::shared_ptr<State> state = state_;
    // Holds the state rather than the database. Each enumeration starts a new walk over what is
    // stored at that time.
    return Platform::Enumerable<ModelBox>([state] { return walk(state); });
}

// With exactTable set, only the type's own table is walked; otherwise all tables are searched for
// instances of the type.
Platform::Enumerable<ModelBox> InMemoryDatabase::GetTableUnsafe(ModelType type, bool exactTable) {
    if (!exactTable) {
        return GetAllUnsafe(type, Platform::String("GetAllUnsafe"));
    }
    // Called for its effect: it creates a missing table, so the Find below has something to
    // return.
    TableOf(type);
    std::shared_ptr<Table> table = *state_->StateDictionary.Find(type);
    return Platform::Enumerable<ModelBox>([table]() { return WalkTable(table); });
}

// Goes through the records of all tables and filters them, so its cost grows with the whole
// database and not with the number of matches.
Platform::Enumerable<ModelBox> InMemoryDatabase::GetAllUnsafe(ModelType type, const Platform::String& caller) {
    Platform::Enumerable<ModelBox> all = GetAll(caller);
    static constexpr auto walk = [](Platform::Enumerable<ModelBox> models, ModelType wanted) -> Platform::Generator<ModelBox> {
        for (ModelBox& model : models) {
            if (Shared::IsInstanceOf(model->GetModelType(), wanted)) {
                co_yield std::move(model);
            }
        }
    };
    return Platform::Enumerable<ModelBox>([all, type] { return walk(all, type); });
}

// A singleton is stored under its type's name as id: for a type whose Name() is "Foo", this looks
// up "Foo" in that type's table. A missing one gives an empty box.
ModelBox InMemoryDatabase::GetUnsafeSingleton(ModelType type, const Platform::String& caller) {
    const IModel* stored = FindStored(type, Platform::String(type->Name()), false, "GetUnsafeSingleton", caller);
    return stored == nullptr ? ModelBox() : ModelBox::CopyOf(*stored);
}

ModelBox InMemoryDatabase::GetUnsafeOrDefault(ModelType type, const Platform::String& id,
                                              const Platform::String& caller) {
    const IModel* stored = FindStored(type, id, false, "GetUnsafeOrDefault", caller);
    // Copied because UpsertModel may later overwrite the stored object in place.
    return stored == nullptr ? ModelBox() : ModelBox::CopyOf(*stored);
}

// Copies the tables and records straight into the new database, so no events are raised. The
// logger is shared; subscriptions are not carried over.
std::shared_ptr<Shared::ISynchronousDatabase> InMemoryDatabase::Clone() {
    auto clone = std::make_shared<InMemoryDatabase>(logger_);
    state_->StateDictionary.ForEach([&](ModelType type, const std::shared_ptr<Table>& table) {
        Table& copy = clone->TableOf(type);
        table->Records.ForEach(
            [&](const Platform::String& id, const StoredRecord& record) {
                StoredRecord& stored = *copy.Records.FindOrInsert(id).first;
                stored.Box = record.Box;
                // Points at the clone's own box; copying record.Model would tie the clone to the
                // source's storage.
                stored.Model = const_cast<IModel*>(&stored.Box.Model());
            });
    });
    return clone;
}

// Creates the type's wrapper on the first request and returns the same one afterwards, so all
// subscribers to a type share it.
std::shared_ptr<Shared::IEventWrapper> InMemoryDatabase::GetEventWrapper(
    ModelType type, std::shared_ptr<Shared::IEventWrapper> (*factory)(std::shared_ptr<Shared::IKorvelLogger>)) {
    auto [it, inserted] = state_->EventDictionary.try_emplace(type);
    if (inserted) {
        it->second = factory(logger_);
        // A table created before the first subscription has no wrapper yet; without this link
        // UpsertModel would skip the new listeners.
        if (auto* table = state_->StateDictionary.Find(type)) {
            (*table)->Events = it->second.get();
        }
    }
    return it->second;
}

}  // namespace Korvel::Services
