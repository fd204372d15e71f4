#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Services {

using HeaderMap = Platform::Dictionary<std::string, std::string>;

// Where the backend is and how to reach it. Copies share the header map, so a header added later
// reaches every copy; every other field is copied. The developer secret key is a setting kept out
// of every text form of the record: it is never logged or written out.
struct NetworkConfig {
    static constexpr const char* GameVersionHeaderName = "X-Game-Version";

    uint32_t RequestTimeoutMs = 0;
    Platform::String Host;
    bool UseBackendForServiceRequests = false;
    Platform::String DeveloperSecretKey;
    Platform::String AppsFlyerDevKey;
    std::shared_ptr<HeaderMap> ExtraHeaders;
    bool IsBackend = false;

    static NetworkConfig CreateDefaultWithHost(Platform::String host, Platform::String developerSecretKey,
                                               std::shared_ptr<HeaderMap> extraHeaders);

    // Presets, each with its own empty header map.
    static const NetworkConfig& Local();
    static const NetworkConfig& Client();
    static const NetworkConfig& Backend();

    // A text for logs: every field but the keys, which show only whether they are set, and the
    // header values, of which only the names show.
    std::string ToLogString() const;
};

// Does nothing; kept for the environment's start-up call.
namespace PredefinedJsonSettings {
inline void SetDefaultSettings() {}
}  // namespace PredefinedJsonSettings

}  // namespace Korvel::Services

// Read from the networking configuration asset. The two keys are left out: they are settings, never
// part of a committed file or of any text written from the record.
KORVEL_DECLARE_TYPE(Korvel::Services::NetworkConfig);
