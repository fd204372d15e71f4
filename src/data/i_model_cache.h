/*
 * Gives crew-mission code typed writes, reads and subscriptions that all forward to the database
 * an implementer returns from CacheDatabase. Reads and writes pass the method's own name as the
 * caller, so an error text that names its caller shows "Upsert" or "Get" and not the code that
 * used the cache.
 */
#pragma once

#include <functional>

#include "data/i_database.h"

namespace Korvel::Shared {

// The database reduced to what the crew-mission records use: no tokens, no caller names.
class IModelCache {
public:
    virtual ~IModelCache() = default;
    virtual ISynchronousDatabase& CacheDatabase() = 0;

    template <Detail::Record T>
    void Upsert(const T& model) {
        CacheDatabase().Upsert(model, {}, "Upsert");
    }
    template <Detail::Record T>
    T Get(const Platform::String& id) {
        return CacheDatabase().Get<T>(id, "Get");
    }
    void UpsertUnsafe(const IModel& model) { CacheDatabase().UpsertUnsafe(model, {}, "UpsertUnsafe"); }
    // Each record in order; a failure is raised at the call.
    void UpsertUnsafe(Platform::Enumerable<ModelBox> models) {
        // The batch hands back a task that carries its failure; Result() is what raises it here.
        CacheDatabase().UpsertUnsafe(std::move(models), {}, "UpsertUnsafe").Result();
    }
    template <Detail::Record T>
    std::shared_ptr<ISubscription> Subscribe(std::function<void(const T&)> listener, DatabasePredicate<T> predicate) {
        // The listener moves into the wrapping lambda, which drops the token the database passes.
        return CacheDatabase().Subscribe<T>(
            [listener = std::move(listener)](const T& model, Platform::CancellationToken) { listener(model); },
            std::move(predicate), {});
    }
    template <Detail::Record T>
    std::shared_ptr<ISubscription> Subscribe(const Platform::String& id, std::function<void(const T&)> listener) {
        return CacheDatabase().Subscribe<T>(
            id, [listener = std::move(listener)](const T& model, Platform::CancellationToken) { listener(model); }, {});
    }
};

}  // namespace Korvel::Shared
