/*
 * Default bodies for the virtual calls behind the typed templates, answering from the object's own
 * tables. The two reads cast this object to ISynchronousDatabase, so a database that does not
 * implement that interface must override them, or the cast throws std::bad_cast at the call.
 */
#include "data/i_database.h"

namespace Korvel::Shared {

Platform::Task<ModelBox> IAsynchronousDatabase::GetTypedOrDefault(ModelType type, const Platform::String& id,
                                                                  Platform::CancellationToken ct,
                                                                  const Platform::String& caller) {
    (void)ct;
    // IAsynchronousDatabase is a virtual base, so only dynamic_cast can go down from it.
    const IModel* stored =
        dynamic_cast<ISynchronousDatabase&>(*this).FindStored(type, id, false, "GetOrDefault", caller);
    // The stored pointer is valid only until the next write, hence the boxed copy.
    return Platform::FromResult(stored == nullptr ? ModelBox() : ModelBox::CopyOf(*stored));
}

Platform::Task<Platform::Enumerable<ModelBox>> IAsynchronousDatabase::GetAllTyped(ModelType type,
                                                                                  Platform::CancellationToken ct,
                                                                                  const Platform::String& caller) {
    (void)ct, (void)caller;
    // With true, only the table of exactly this type is read.
    return Platform::FromResult(dynamic_cast<ISynchronousDatabase&>(*this).GetTableUnsafe(type, true));
}

Platform::Task<> IAsynchronousDatabase::UpsertTypedBatch(ModelType type, std::vector<ModelBox> models,
                                                         Platform::CancellationToken ct,
                                                         const Platform::String& caller) {
    (void)type;
    for (const auto& model : models) {
        // UpsertModel may throw at the call, while bulk forms report failure through the task.
        // Nothing is rolled back: if the second of three records throws, the first stays written
        // and the third is never tried.
        try {
            UpsertModel(model.Model(), "Upsert", ct, caller);
        } catch (...) {
            return Platform::Task<>::FromException(Platform::CaptureCurrentException());
        }
        // Tested after each write, so an empty batch completes normally even with a cancelled
        // token.
        if (ct.IsCancellationRequested()) {
            return Platform::Task<>::FromCanceled();
        }
    }
    return Detail::Done();
}

Platform::Task<bool> IAsynchronousDatabase::DeleteTypedBatch(ModelType type, std::vector<DeletedModel> references,
                                                             Platform::CancellationToken ct,
                                                             const Platform::String& caller) {
    (void)type;
    // Each reference carries its own type, so the declared one is not needed.
    return DeleteUnsafe(Platform::Enumerable<DeletedModel>::From(std::move(references)), std::move(ct), caller);
}

}  // namespace Korvel::Shared
