#pragma once

#include <memory>
#include <vector>

#include "data/i_database.h"
#include "data/i_transaction.h"

namespace Korvel::Services {

// The transaction of the in-memory database: a queue of changes applied by Commit in queue order,
// so a record deleted and then written again in one transaction stays.
class DefaultTransaction final : public Shared::ITransaction, public std::enable_shared_from_this<DefaultTransaction> {
public:
    // One queued change.
    class Change {
    public:
        enum class Kind { UpsertTyped, UpsertUnsafe, DeleteUnsafe };

        Change(Kind kind, Platform::String changeMaker, Shared::ModelBox model, Shared::DeletedModel deletedModel)
            : ChangeMaker(std::move(changeMaker)),
              ChangeKind(kind),
              Model(std::move(model)),
              Deleted(std::move(deletedModel)) {}

        void Dispose() {}
        // Applies this change on its own, naming ChangeMaker as the caller.
        Platform::Task<> CommitTo(Shared::IAsynchronousDatabase& database, Platform::CancellationToken ct) const;
        // The record to write, or nothing for a deletion.
        const Shared::IModel* GetModelOrDefault() const { return Model.IsNull() ? nullptr : &Model.Model(); }
        // The reference to delete; the empty reference for a write.
        const Shared::DeletedModel& GetDeletedModelOrDefault() const { return Deleted; }

        Platform::String ChangeMaker;
        Kind ChangeKind;
        Shared::ModelBox Model;
        Shared::DeletedModel Deleted;
    };

    explicit DefaultTransaction(std::shared_ptr<Shared::IAsynchronousDatabase> database);

    void QueueUpsert(Shared::ModelBox model, const Platform::String& changeMaker, bool typed) override;
    void QueueDelete(Shared::DeletedModel deletedModel, const Platform::String& changeMaker) override;
    // All or nothing: every change is checked first (the token, then each record's type and id) and
    // only then are all applied in queue order, each delivering its event. A change that would fail,
    // or a cancelled token, fails the commit with the database as it was and the queue kept.
    // Changing the queue while it is being committed fails the commit after the applied changes
    // have left the queue, so a retry applies nothing twice.
    Platform::Task<> Commit(Platform::CancellationToken ct, Platform::String caller) override;
    void DeleteChanges() override;
    void Dispose() override;

    const std::vector<std::shared_ptr<const Change>>& Changes() const { return changes_; }

private:
    void ForgetApplied(const std::vector<std::shared_ptr<const Change>>& applied);

    std::vector<std::shared_ptr<const Change>> changes_;
    uint64_t changesVersion_ = 0;
    std::weak_ptr<Shared::IAsynchronousDatabase> database_;
};

}  // namespace Korvel::Services
