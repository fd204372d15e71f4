#pragma once

#include <any>
#include <memory>
#include <string>
#include <unordered_map>

#include "data/model_contracts.h"
#include "foundation/i_korvel_logger.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {

// A string-keyed store of records and envelopes with no expiry. Records and envelopes share one key
// space; every task is complete when returned; the token is not used.
class ICache {
public:
    virtual ~ICache() = default;

    template <typename TValue>
    Platform::Task<bool> Set(const Platform::String& key, const TValue& value, Platform::CancellationToken ct) {
        (void)ct;
        return Store(key, std::any(value));
    }
    // The entry as TValue, or defaultValue; InvalidCastException when it holds another type.
    template <typename TValue>
    Platform::Task<TValue> GetOrDefault(const Platform::String& key, Platform::CancellationToken ct,
                                        TValue defaultValue = TValue{}) {
        (void)ct;
        const std::any* entry = Find(key);
        if (entry == nullptr) {
            return Platform::FromResult(std::move(defaultValue));
        }
        const TValue* typed = std::any_cast<TValue>(entry);
        if (typed == nullptr) {
            throw Platform::InvalidCastException();
        }
        return Platform::FromResult(TValue(*typed));
    }
    template <typename TDTO>
    Platform::Task<bool> SetDTO(const Platform::String& key, const TDTO& dto, Platform::CancellationToken ct) {
        return Set(key, dto, std::move(ct));
    }
    template <typename TDTO>
    Platform::Task<TDTO> GetDTOOrDefault(const Platform::String& key, Platform::CancellationToken ct,
                                         TDTO defaultValue = TDTO{}) {
        return GetOrDefault<TDTO>(key, std::move(ct), std::move(defaultValue));
    }

protected:
    // Absent keys (null) throw ArgumentNullException.
    virtual Platform::Task<bool> Store(const Platform::String& key, std::any value) = 0;
    virtual const std::any* Find(const Platform::String& key) = 0;
};

}  // namespace Korvel::Shared

namespace Korvel::Services {

class InMemoryCache final : public Shared::ICache {
public:
    explicit InMemoryCache(std::shared_ptr<Shared::IKorvelLogger> logger) : Logger(std::move(logger)) {}

    std::unordered_map<Platform::String, std::any> Cache;
    std::shared_ptr<Shared::IKorvelLogger> Logger;

protected:
    Platform::Task<bool> Store(const Platform::String& key, std::any value) override;
    const std::any* Find(const Platform::String& key) override;
};

}  // namespace Korvel::Services
