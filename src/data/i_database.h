#pragma once

#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/event_wrapper.h"
#include "data/i_transaction.h"
#include "data/model_contracts.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {

// The name of a write's caller, which only ever reaches an error text: a literal or the caller's own
// string, seen where it is instead of copied at every write. It is valid for the call it is given to.
class CallerName {
public:
    CallerName() = default;
    CallerName(const char* text) : text_(text == nullptr ? std::string_view() : std::string_view(text)) {}
    CallerName(std::string_view text) : text_(text) {}
    CallerName(const std::string& text) : text_(text) {}
    CallerName(const Platform::String& text) : text_(text.Value()) {}

    std::string_view View() const { return text_; }
    // A copy of its own, for work that outlives the call.
    Platform::String ToString() const { return Platform::String(text_); }

private:
    std::string_view text_;
};

namespace Detail {
// A completed task without a result; shared, since a finished task never changes.
inline const Platform::Task<>& Done() {
    static const Platform::Task<> done = Platform::PermanentCompletedTask();
    return done;
}

template <typename T>
std::shared_ptr<IEventWrapper> MakeWrapper(std::shared_ptr<IKorvelLogger> logger) {
    return std::make_shared<Services::EventWrapper<T>>(std::move(logger));
}

template <typename T>
concept Record = std::is_base_of_v<IModel, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>;

// A record of exactly T, else T's default.
template <typename T>
Platform::Task<T> RecordOrDefault(Platform::Task<ModelBox> found) {
    const ModelBox record = co_await found;
    if (record.IsNull() || record.Model().GetModelType() != ModelTypeOf<T>()) {
        co_return T{};
    }
    co_return RecordAs<T>(record.Model());
}

// The records of exactly T, lazily and in order.
template <typename T>
Platform::Task<Platform::Enumerable<T>> RecordsOf(Platform::Task<Platform::Enumerable<ModelBox>> found) {
    Platform::Enumerable<ModelBox> records = co_await found;
    static constexpr auto walk = [](Platform::Enumerable<ModelBox> all) -> Platform::Generator<T> {
        for (ModelBox& model : all) {
            if (model.Model().GetModelType() == ModelTypeOf<T>()) {
                co_yield RecordAs<T>(model.Model());
            }
        }
    };
    co_return Platform::Enumerable<T>([records] { return walk(records); });
}
}  // namespace Detail

// The model database as tasks: writes, deletions and task-returning reads. Every task returned by
// the in-memory database is complete. Single-record forms throw at the call; bulk forms and
// UpsertDTO return a failed task instead.
class IAsynchronousDatabase {
public:
    virtual ~IAsynchronousDatabase() = default;

    // A new empty transaction bound to this database.
    virtual std::shared_ptr<ITransaction> BeginTransaction() = 0;

    // Writes one record, whose Id is `id`, into the table of its run-time type; `operation` names it
    // in errors. The typed forms read the id through the record's own type, mostly without a virtual call.
    virtual Platform::Task<> UpsertModel(const IModel& model, const Platform::String& id, const char* operation,
                                         const Platform::CancellationToken& ct, CallerName caller) = 0;
    Platform::Task<> UpsertModel(const IModel& model, const char* operation, const Platform::CancellationToken& ct,
                                 CallerName caller) {
        return UpsertModel(model, model.Id(), operation, ct, caller);
    }
    // Deletes one record; `payload` (typed deletes by id) replaces the removed record in the event.
    virtual Platform::Task<bool> DeleteModel(const DeletedModel& reference, const IModel* payload,
                                             const char* operation, const Platform::CancellationToken& ct,
                                             CallerName caller) = 0;
    // Throw what UpsertModel and DeleteModel would throw for the change, and change nothing: a
    // transaction checks its whole queue with them before it applies anything.
    virtual void CheckUpsert(const IModel& model, const char* operation, const Platform::String& caller) {
        (void)model, (void)operation, (void)caller;
    }
    virtual void CheckDelete(const DeletedModel& reference, const char* operation,
                             const Platform::String& caller) {
        (void)reference, (void)operation, (void)caller;
    }

    virtual Platform::Task<Platform::Enumerable<ModelBox>> GetAllUnsafe(ModelType type, Platform::CancellationToken ct,
                                                                        Platform::String caller) = 0;
    virtual Platform::Task<ModelBox> GetUnsafeOrDefault(ModelType type, Platform::String id,
                                                        Platform::CancellationToken ct, Platform::String caller) = 0;
    Platform::Task<> UpsertUnsafe(const IModel& model, const Platform::CancellationToken& ct, CallerName caller) {
        return UpsertModel(model, model.Id(), "UpsertUnsafe", ct, caller);
    }
    // Every record in order, whatever the token says; an absent sequence does nothing.
    virtual Platform::Task<> UpsertUnsafe(Platform::Enumerable<ModelBox> models, Platform::CancellationToken ct,
                                          Platform::String caller) = 0;
    // Applies an envelope in one transaction: non-stackables written, stackables added to the
    // stored counts, deletions applied.
    virtual Platform::Task<> UpsertDTO(const IDataTransferObject& dto, Platform::CancellationToken ct,
                                       Platform::String caller) = 0;
    // True once the sequence was walked to its end; a cancelled token stops after the next deletion.
    virtual Platform::Task<bool> DeleteUnsafe(Platform::Enumerable<DeletedModel> deletedModels,
                                              Platform::CancellationToken ct, Platform::String caller) = 0;
    Platform::Task<bool> DeleteUnsafe(const DeletedModel& deletedModel, const Platform::CancellationToken& ct,
                                      CallerName caller) {
        return DeleteModel(deletedModel, nullptr, "DeleteUnsafe", ct, caller);
    }
    // Removes every table at once; no events; subscriptions stay.
    virtual Platform::Task<bool> DeleteAll(Platform::CancellationToken ct, Platform::String caller) = 0;

    // The typed forms below go through these, so that a database that routes records by kind (the
    // backend database) decides by the declared type T, as its callers expect. The local database
    // answers from its own tables: a record of T's table or null; T's table, live; each record
    // written in order, a cancelled token ending the task after the record it stopped at; the
    // references deleted in order.
    virtual Platform::Task<ModelBox> GetTypedOrDefault(ModelType type, const Platform::String& id,
                                                       Platform::CancellationToken ct,
                                                       const Platform::String& caller);
    virtual Platform::Task<Platform::Enumerable<ModelBox>> GetAllTyped(ModelType type, Platform::CancellationToken ct,
                                                                       const Platform::String& caller);
    virtual Platform::Task<> UpsertTypedBatch(ModelType type, std::vector<ModelBox> models,
                                              Platform::CancellationToken ct, const Platform::String& caller);
    virtual Platform::Task<bool> DeleteTypedBatch(ModelType type, std::vector<DeletedModel> references,
                                                  Platform::CancellationToken ct, const Platform::String& caller);

    // Typed forms (T a record type).
    template <Detail::Record T>
    Platform::Task<T> GetOrDefault(const Platform::String& id, Platform::CancellationToken ct,
                                   const Platform::String& caller) {
        return Detail::RecordOrDefault<T>(GetTypedOrDefault(ModelTypeOf<T>(), id, std::move(ct), caller));
    }
    template <Detail::Record T>
    Platform::Task<Platform::Enumerable<T>> GetAll(Platform::CancellationToken ct, const Platform::String& caller) {
        return Detail::RecordsOf<T>(GetAllTyped(ModelTypeOf<T>(), std::move(ct), caller));
    }

    template <Detail::Record T>
    Platform::Task<> Upsert(const T& model, const Platform::CancellationToken& ct, CallerName caller) {
        return UpsertModel(model, model.Id(), "Upsert", ct, caller);
    }
    template <std::ranges::input_range R>
        requires Detail::Record<std::remove_cvref_t<std::ranges::range_value_t<R>>>
    Platform::Task<> Upsert(const R& models, Platform::CancellationToken ct, const Platform::String& caller) {
        using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
        std::vector<ModelBox> boxed;
        for (const auto& model : models) {
            boxed.emplace_back(model);
        }
        return UpsertTypedBatch(ModelTypeOf<T>(), std::move(boxed), std::move(ct), caller);
    }

    template <Detail::Record T>
    Platform::Task<bool> Delete(const Platform::String& id, const Platform::CancellationToken& ct, CallerName caller) {
        const T payload{};
        return DeleteModel(DeletedModel(ModelTypeOf<T>(), id), &payload, "Delete", ct, caller);
    }
    template <Detail::Record T>
    Platform::Task<bool> Delete(const T& identifiable, const Platform::CancellationToken& ct, CallerName caller) {
        (void)caller;
        return Delete<T>(identifiable.Id(), ct, "Delete");
    }
    // The records' references deleted in order; events carry the removed records.
    template <std::ranges::input_range R>
        requires Detail::Record<std::remove_cvref_t<std::ranges::range_value_t<R>>>
    Platform::Task<bool> Delete(const R& models, Platform::CancellationToken ct, const Platform::String& caller) {
        using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
        std::vector<DeletedModel> references;
        for (const auto& model : models) {
            references.emplace_back(model.GetModelType(), model.Id());
        }
        return DeleteTypedBatch(ModelTypeOf<T>(), std::move(references), std::move(ct), caller);
    }
    template <Detail::Record T>
    Platform::Task<bool> DeleteIds(const Platform::List<Platform::String>& modelIds, Platform::CancellationToken ct,
                                   const Platform::String& caller) {
        if (modelIds.IsNull()) {
            return DeleteUnsafe(Platform::Enumerable<DeletedModel>(
                                    []() -> Platform::Generator<DeletedModel> {
                                        throw Platform::ArgumentNullException("source");
                                        co_return;
                                    }),
                                std::move(ct), caller);
        }
        std::vector<DeletedModel> references;
        for (const auto& id : modelIds) {
            references.emplace_back(ModelTypeOf<T>(), id);
        }
        return DeleteTypedBatch(ModelTypeOf<T>(), std::move(references), std::move(ct), caller);
    }

protected:
    friend class ISynchronousDatabase;
};

// The model database seen synchronously: reads, subscriptions, dump and clone.
class ISynchronousDatabase : public virtual IAsynchronousDatabase {
public:
    // The stored record of that type and id, or null; valid until the next write. Empty ids and
    // missing records throw the wrapped errors of `operation` when `required`.
    virtual const IModel* FindStored(ModelType type, const Platform::String& id, bool required, const char* operation,
                                     const Platform::String& caller) = 0;
    virtual bool ContainsModel(ModelType type, const Platform::String& id) = 0;
    // Every record of every table: tables in creation order, records in table order (live).
    virtual Platform::Enumerable<ModelBox> GetAll(Platform::String caller) = 0;
    // The records of the table of exactly `type`, or of every table whose records are `type` (live).
    virtual Platform::Enumerable<ModelBox> GetTableUnsafe(ModelType type, bool exactTable) = 0;
    virtual ModelBox GetUnsafeSingleton(ModelType type, const Platform::String& caller) = 0;
    virtual ModelBox GetUnsafeOrDefault(ModelType type, const Platform::String& id, const Platform::String& caller) = 0;
    using IAsynchronousDatabase::GetUnsafeOrDefault;
    // A new, independent database with the same records and no subscribers.
    virtual std::shared_ptr<ISynchronousDatabase> Clone() = 0;
    // Every table as JSON with type names on one line.
    virtual std::string GetStateJson() = 0;
    // The change-event registry of a record type, created on first use.
    virtual std::shared_ptr<IEventWrapper> GetEventWrapper(
        ModelType type, std::shared_ptr<IEventWrapper> (*factory)(std::shared_ptr<IKorvelLogger>)) = 0;

    template <Detail::Record T>
    T GetOrDefault(const Platform::String& id, const Platform::String& caller) {
        const IModel* stored = FindStored(ModelTypeOf<T>(), id, false, "GetOrDefault", caller);
        return stored == nullptr ? T{} : RecordAs<T>(*stored);
    }
    using IAsynchronousDatabase::GetOrDefault;
    template <Detail::Record T>
    T GetSingletonOrDefault(const Platform::String& caller) {
        (void)caller;
        return GetOrDefault<T>(Platform::String(ModelTypeOf<T>()->Name()), "GetSingletonOrDefault");
    }
    template <typename TInterface>
    Platform::Enumerable<Boxed<TInterface>> GetAllOfInterface(const Platform::String& caller) {
        (void)caller;
        Platform::Enumerable<ModelBox> all = GetAll("GetAllOfInterface");
        static constexpr auto walk = [](Platform::Enumerable<ModelBox> models) -> Platform::Generator<Boxed<TInterface>> {
            for (ModelBox& model : models) {
                if (dynamic_cast<const TInterface*>(&model.Model()) != nullptr) {
                    co_yield Boxed<TInterface>::CopyOf(model.Model());
                }
            }
        };
        return Platform::Enumerable<Boxed<TInterface>>([all] { return walk(all); });
    }
    // The first record of GetAllOfInterface with that id; InvalidOperationException when none.
    template <typename TInterface>
    Boxed<TInterface> GetInterfaceInstanceUnsafe(const Platform::String& id, const Platform::String& caller);
    template <Detail::Record T>
    T GetSingleton(const Platform::String& caller) {
        return Get<T>(Platform::String(ModelTypeOf<T>()->Name()), caller);
    }
    template <Detail::Record T>
    T Get(const Platform::String& id, const Platform::String& caller) {
        return RecordAs<T>(*FindStored(ModelTypeOf<T>(), id, true, "Get", caller));
    }
    template <Detail::Record T>
    T Get(const T& identifiable, const Platform::String& caller) {
        return Get<T>(identifiable.Id(), caller);
    }
    template <Detail::Record T>
    Platform::Enumerable<T> GetAll(const Platform::String& caller) {
        (void)caller;
        Platform::Enumerable<ModelBox> table = GetTableUnsafe(ModelTypeOf<T>(), true);
        static constexpr auto walk = [](Platform::Enumerable<ModelBox> records) -> Platform::Generator<T> {
            for (ModelBox& model : records) {
                co_yield RecordAs<T>(model.Model());
            }
        };
        return Platform::Enumerable<T>([table] { return walk(table); });
    }
    using IAsynchronousDatabase::GetAll;
    template <Detail::Record T>
    bool Contains(const Platform::String& id) {
        return ContainsModel(ModelTypeOf<T>(), id);
    }
    bool Contains(const DeletedModel& deletedModel) { return ContainsModel(deletedModel.Type, deletedModel.Id()); }
    bool Contains(const IModel& model) { return ContainsModel(model.GetModelType(), model.Id()); }
    template <Detail::Record T>
    bool ContainsSingleton() {
        return Contains<T>(Platform::String(ModelTypeOf<T>()->Name()));
    }
    // True for an absent or empty sequence; stops at the first miss.
    template <typename R>
    bool ContainsAll(const R& models) {
        if constexpr (requires { models.IsNull(); }) {
            if (models.IsNull()) {
                return true;
            }
        }
        for (const auto& model : models) {
            if constexpr (requires { model.Model(); }) {
                if (!Contains(model.Model())) {
                    return false;
                }
            } else if (!Contains(static_cast<const IModel&>(model))) {
                return false;
            }
        }
        return true;
    }

    // Changes of table T that pass the predicate, delivered inside the write.
    template <Detail::Record T>
    std::shared_ptr<ISubscription> Subscribe(DatabaseListener<T> listener, DatabasePredicate<T> predicate,
                                             Platform::CancellationToken ct) {
        return Wrapper<T>().CreateSubscription(std::move(listener), std::move(predicate), std::move(ct));
    }
    // Inserts and updates of the record with that id; its deletion is never delivered.
    template <Detail::Record T>
    std::shared_ptr<ISubscription> Subscribe(const Platform::String& id, DatabaseListener<T> listener,
                                             Platform::CancellationToken ct) {
        return Wrapper<T>().CreateSubscription(id, std::move(listener), std::move(ct));
    }
    // As above, held by their owner: the listener runs only while the owner lives (ISubscription).
    template <Detail::Record T, typename O>
    std::shared_ptr<ISubscription> Subscribe(std::weak_ptr<O> owner, DatabaseListener<T> listener,
                                             DatabasePredicate<T> predicate, Platform::CancellationToken ct) {
        return Wrapper<T>().CreateSubscription(std::move(listener), std::move(predicate), std::move(ct),
                                               std::weak_ptr<const void>(std::move(owner)));
    }
    template <Detail::Record T, typename O>
    std::shared_ptr<ISubscription> Subscribe(std::weak_ptr<O> owner, const Platform::String& id,
                                             DatabaseListener<T> listener, Platform::CancellationToken ct) {
        return Wrapper<T>().CreateSubscription(id, std::move(listener), std::move(ct),
                                               std::weak_ptr<const void>(std::move(owner)));
    }

    template <Detail::Record T>
    Services::EventWrapper<T>& Wrapper() {
        return static_cast<Services::EventWrapper<T>&>(*GetEventWrapper(ModelTypeOf<T>(), &Detail::MakeWrapper<T>));
    }
};

template <typename TInterface>
Boxed<TInterface> ISynchronousDatabase::GetInterfaceInstanceUnsafe(const Platform::String& id,
                                                                   const Platform::String& caller) {
    (void)caller;
    for (Boxed<TInterface>& model : GetAllOfInterface<TInterface>("GetInterfaceInstanceUnsafe")) {
        if (model.Model().Id() == id) {
            return model;
        }
    }
    throw Platform::GeneralException("GetInterfaceInstanceUnsafe called by " + caller.Value() +
                                     " failed with an exception: " +
                                     Platform::InvalidOperationException("Sequence contains no matching element")
                                         .ToString());
}

}  // namespace Korvel::Shared
