/*
 * Implements the database operations that need no record type at compile time: joining sequences,
 * toggling a flag and applying an envelope. Both writing operations do their first part at once
 * and leave only the waiting to a coroutine. Errors from that first part are returned as a failed
 * task, so callers meet them where they await.
 */
#include "data/database_extensions.h"

#include "foundation/task_extension.h"

namespace Korvel::Shared::DatabaseExtensions {

Platform::Enumerable<ModelBox> Detail::Concatenate(std::vector<Platform::Enumerable<ModelBox>> sources) {
    static constexpr auto walk = [](std::vector<Platform::Enumerable<ModelBox>> all) -> Platform::Generator<ModelBox> {
        for (const auto& source : all) {
            for (ModelBox& model : source) {
                co_yield std::move(model);
            }
        }
    };
    // The factory keeps its own copy of the sources and hands another to walk, whose by-value
    // parameter lives in the coroutine frame. That lets every enumeration start afresh and outlive
    // the caller's vector.
    return Platform::Enumerable<ModelBox>([sources] { return walk(sources); });
}

// Turns a write without a result into one that completes with true; a failed or cancelled write
// throws at the await and never reaches it.
Platform::Task<bool> Detail::AwaitWrite(Platform::Task<> write, Platform::CancellationToken ct) {
    co_await TaskExtension::WithCancel(std::move(write), std::move(ct));
    co_return true;
}

Platform::Task<bool> ToggleFeatureFlag(ISynchronousDatabase& database, ModelType type, bool enabled,
                                       Platform::CancellationToken ct) {
    Platform::Task<> write;
    try {
        ModelBox record = database.GetUnsafeSingleton(type, "ToggleFeatureFlag");
        if (record.IsNull()) {
            throw Platform::NullReferenceException();
        }
        auto* flag = dynamic_cast<IFeatureFlag*>(&const_cast<IModel&>(record.Model()));
        if (flag == nullptr) {
            throw Platform::InvalidCastException();
        }
        flag->SetFeatureFlag(enabled);
        // The write is started here, inside the try, so an error thrown while starting it also
        // becomes a failed task.
        write = database.UpsertUnsafe(record.Model(), ct, "ToggleFeatureFlag");
    } catch (...) {
        return Platform::Task<bool>::FromException(Platform::CaptureCurrentException());
    }
    return Detail::AwaitWrite(std::move(write), std::move(ct));
}

namespace {

Platform::Task<> CommitAndDispose(std::shared_ptr<ITransaction> transaction, Platform::CancellationToken ct) {
    // Its destructor disposes the transaction however the coroutine ends, including when the
    // commit throws or is cancelled.
    struct Release {
        std::shared_ptr<ITransaction> transaction;
        ~Release() { transaction->Dispose(); }
    } release{transaction};
    co_await TaskExtension::WithCancel(transaction->Commit(ct, "ForceUpsertDTO"), ct);
}

}  // namespace

Platform::Task<> ForceUpsertDTO(ISynchronousDatabase& database, const IDataTransferObject& dto,
                                Platform::CancellationToken ct, Platform::String caller) {
    // Stands outside the try: if no transaction can be begun there is nothing to dispose, and the
    // exception goes straight to the caller.
    std::shared_ptr<ITransaction> transaction = database.BeginTransaction();
    try {
        transaction->UpsertUnsafe(dto.GetAllModels(), caller);
        transaction->DeleteUnsafe(dto.GetDeletedModels(), caller);
    } catch (...) {
        transaction->Dispose();
        return Platform::Task<>::FromException(Platform::CaptureCurrentException());
    }
    return CommitAndDispose(std::move(transaction), std::move(ct));
}

}  // namespace Korvel::Shared::DatabaseExtensions
