/*
 * Queues upserts and deletions and applies them to the database on Commit, in the order they were
 * queued. Commit first checks the whole queue, then applies it, then empties it. A counter that
 * goes up with every change to the queue tells Commit whether anyone touched it while a write was
 * awaited. Changes are shared, immutable objects, so the queue and Commit's copy of it can refer
 * to the same ones.
 */
#include "data/default_transaction.h"

#include <algorithm>

#include "data/in_memory_database.h"

namespace Korvel::Services {

// The kind picks the database call: a typed upsert goes to UpsertModel under the name "Upsert", an
// untyped one to UpsertUnsafe. An upsert's own task is returned, so its outcome reaches the
// caller.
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
    // Rejected before anything is queued, so a null model leaves both queue and counter as they
    // were.
    if (model.IsNull()) {
        throw Platform::ArgumentNullException("model");
    }
    changes_.push_back(std::make_shared<const Change>(typed ? Change::Kind::UpsertTyped : Change::Kind::UpsertUnsafe,
                                                      changeMaker, std::move(model), Shared::DeletedModel()));
    ++changesVersion_;
}

void DefaultTransaction::QueueDelete(Shared::DeletedModel deletedModel, const Platform::String& changeMaker) {
    // The model box stays empty on purpose: Commit tells a deletion from an upsert by the missing
    // model, not by the kind.
    changes_.push_back(std::make_shared<const Change>(Change::Kind::DeleteUnsafe, changeMaker, Shared::ModelBox(),
                                                      std::move(deletedModel)));
    ++changesVersion_;
}

void DefaultTransaction::ForgetApplied(const std::vector<std::shared_ptr<const Change>>& applied) {
    // Compares pointers, not contents, so two queued changes with equal data stay distinct. With
    // A, B, C queued and A, B applied, C remains.
    std::erase_if(changes_, [&applied](const std::shared_ptr<const Change>& change) {
        return std::find(applied.begin(), applied.end(), change) != applied.end();
    });
    ++changesVersion_;
}

Platform::Task<> DefaultTransaction::Commit(Platform::CancellationToken ct, Platform::String caller) {
    // Keeps the transaction alive across the awaits even if the caller lets go of it. It requires
    // that the transaction is owned by a shared_ptr.
    std::shared_ptr<DefaultTransaction> self = shared_from_this();
    // The database is locked once and held for the whole commit, so it cannot disappear between
    // two changes.
    std::shared_ptr<Shared::IAsynchronousDatabase> database = database_.lock();
    if (!database) {
        throw Platform::InvalidOperationException("The transaction's database is gone");
    }
    // All or nothing: every change is checked before the first is applied, so a change that would
    // fail leaves the database as it was.
    ct.ThrowIfCancellationRequested();
    // The loops below walk this copy, because a listener may queue into changes_ during an await
    // and invalidate its iterators.
    const std::vector<std::shared_ptr<const Change>> queue = changes_;
    const uint64_t version = changesVersion_;
    for (const std::shared_ptr<const Change>& change : queue) {
        if (const Shared::IModel* model = change->GetModelOrDefault()) {
            try {
                database->CheckUpsert(*model, "UpsertUnsafe", "UpsertUnsafe");
            } catch (...) {
                ThrowWrappedDatabaseError("UpsertUnsafe", caller, *Platform::CaptureCurrentException());
            }
        } else if (!change->GetDeletedModelOrDefault().IsEmptyReference()) {
            try {
                database->CheckDelete(change->GetDeletedModelOrDefault(), "DeleteUnsafe", "DeleteUnsafe");
            } catch (...) {
                ThrowWrappedDatabaseError("DeleteUnsafe", caller, *Platform::CaptureCurrentException());
            }
        }
    }
    std::vector<std::shared_ptr<const Change>> applied;
    applied.reserve(queue.size());
    for (const std::shared_ptr<const Change>& change : queue) {
        // Chosen before the attempt so that the wrapped error can name the operation that failed.
        const char* operation = change->GetModelOrDefault() != nullptr ? "UpsertUnsafe" : "DeleteUnsafe";
        std::exception_ptr failure;
        try {
            if (const Shared::IModel* model = change->GetModelOrDefault()) {
                co_await database->UpsertModel(*model, "UpsertUnsafe", ct, "UpsertUnsafe");
            } else if (!change->GetDeletedModelOrDefault().IsEmptyReference()) {
                co_await database->DeleteModel(change->GetDeletedModelOrDefault(), nullptr, "DeleteUnsafe",
                                               ct, "DeleteUnsafe");
            }
        } catch (...) {
            // Carried out of the handler and rethrown below, which makes it the current exception
            // again for CaptureCurrentException.
            failure = std::current_exception();
        }
        // With A, B, C queued and B failing, A leaves the queue while B and C stay in it for a
        // retry.
        if (failure) {
            // Only a database that fails after its checks gets here; what it applied stays applied
            // and leaves the queue, so a retry never applies it twice.
            ForgetApplied(applied);
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                ThrowWrappedDatabaseError(operation, caller, *Platform::CaptureCurrentException());
            }
        }
        // A deletion with an empty reference counts as applied although nothing was sent, so it
        // leaves the queue with the others.
        applied.push_back(change);
    }
    // The counter is compared rather than the queue's size, since clearing the queue and adding
    // again could end at the same size.
    if (changesVersion_ != version) {
        // A listener queued into this transaction while it was committed: what was applied leaves
        // the queue, the rest waits for the next commit.
        ForgetApplied(applied);
        throw Platform::InvalidOperationException(
            "Collection was modified; enumeration operation may not execute.");
    }
    // Reached only when the queue is unchanged since the copy was taken, so clearing it drops
    // exactly what was applied.
    DeleteChanges();
}

void DefaultTransaction::DeleteChanges() {
    changes_.clear();
    // Counts as a change too, so a commit that is still awaiting a write notices that its queue
    // was cleared.
    ++changesVersion_;
}

void DefaultTransaction::Dispose() {
    // Each change holds nothing that needs releasing; the queue itself stays as it is.
}

}  // namespace Korvel::Services
