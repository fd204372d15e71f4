/*
 * Keeps entries in one hash map; null keys throw before the map is touched, and a second store
 * replaces the first.
 */
#include "data/in_memory_cache.h"

namespace Korvel::Services {

namespace {
void RequireKey(const Platform::String& key) {
    if (key.IsNull()) {
        throw Platform::ArgumentNullException("key");
    }
}
}  // namespace

Platform::Task<bool> InMemoryCache::Store(const Platform::String& key, std::any value) {
    RequireKey(key);
    Cache[key] = std::move(value);
    return Platform::FromResult(true);
}

// Points into the map: a later Store under this key changes what it shows.
const std::any* InMemoryCache::Find(const Platform::String& key) {
    RequireKey(key);
    auto found = Cache.find(key);
    return found == Cache.end() ? nullptr : &found->second;
}

}  // namespace Korvel::Services
