#include "data/default_transaction.h"

#include "data/in_memory_database.h"

namespace Korvel::Services {

Platform::Task<> DefaultTransaction::Change::CommitTo(Shared::IAsynchronousDatabase& database,
                                                      Platform::CancellationToken ct) const {
    switch (ChangeKind) {
        case Kind::UpsertTyped:
            return database.UpsertModel(Model.Model(), "Upsert", std::move(ct), ChangeMaker);
        case Kind::UpsertUnsafe:
            return database.UpsertUnsafe(Model.Model(), std::move(ct), ChangeMaker);
        case Kind::DeleteUnsafe:
            break;
    }
    Platform::Task<bool> deleted = database.DeleteUnsafe(Deleted, std::move(ct), ChangeMaker);
    (void)deleted;
    return Shared::Detail::Done();
}

DefaultTransaction::DefaultTransaction(std::shared_ptr<Shared::IAsynchronousDatabase> database)
    : database_(std::move(database)) {}

void DefaultTransaction::QueueUpsert(Shared::ModelBox model, const Platform::String& changeMaker, bool typed) {
    if (model.IsNull()) {
        throw Platform::ArgumentNullException("model");
    }
    changes_.push_back(std::make_shared<const Change>(typed ? Change::Kind::UpsertTyped : Change::Kind::UpsertUnsafe,
                                                      changeMaker, std::move(model), Shared::DeletedModel()));
    ++changesVersion_;
}

void DefaultTransaction::QueueDelete(Shared::DeletedModel deletedModel, const Platform::String& changeMaker) {
    changes_.push_back(std::make_shared<const Change>(Change::Kind::DeleteUnsafe, changeMaker, Shared::ModelBox(),
                                                      std::move(deletedModel)));
    ++changesVersion_;
}

namespace {

void CheckQueue(uint64_t expected, uint64_t actual) {
    if (expected != actual) {
        throw Platform::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
    }
}

}  // namespace

Platform::Task<> DefaultTransaction::Commit(Platform::CancellationToken ct, Platform::String caller) {
    std::shared_ptr<DefaultTransaction> self = shared_from_this();
    std::shared_ptr<Shared::IAsynchronousDatabase> database = database_.lock();
    if (!database) {
        throw Platform::InvalidOperationException("The transaction's database is gone");
    }
    const uint64_t version = changesVersion_;
    const std::size_t count = changes_.size();
    for (std::size_t index = 0; index < count; ++index) {
        CheckQueue(version, changesVersion_);
        const std::shared_ptr<const Change> change = changes_[index];
        if (const Shared::IModel* model = change->GetModelOrDefault()) {
            Platform::Task<> written;
            try {
                written = database->UpsertModel(*model, "UpsertUnsafe", ct, "UpsertUnsafe");
            } catch (...) {
                ThrowWrappedDatabaseError("UpsertUnsafe", caller, *Platform::CaptureCurrentException());
            }
            co_await written;
        } else if (!change->GetDeletedModelOrDefault().IsEmptyReference()) {
            Platform::Task<bool> deleted;
            try {
                deleted = database->DeleteModel(change->GetDeletedModelOrDefault(), nullptr, "DeleteUnsafe", ct,
                                                "DeleteUnsafe");
            } catch (...) {
                ThrowWrappedDatabaseError("DeleteUnsafe", caller, *Platform::CaptureCurrentException());
            }
            co_await deleted;
            ct.ThrowIfCancellationRequested();
        }
    }
    CheckQueue(version, changesVersion_);
    DeleteChanges();
}

void DefaultTransaction::DeleteChanges() {
    changes_.clear();
    ++changesVersion_;
}

void DefaultTransaction::Dispose() {
    // Each change holds nothing that needs releasing; the queue itself stays as it is.
}

}  // namespace Korvel::Services
