/*
 * Builds the records that tell services how to reach the backend, and gives two views of them: a
 * log text and the registered fields. The presets share one builder and are created on first use
 * as function-local statics. They are handed out as const references, but their header map sits
 * behind a shared pointer, so a header added through a copy of a preset changes the preset as
 * well.
 */
#include "services/network_config.h"

namespace Korvel::Services {

namespace {

// The flags are (false, false) for Local, (true, false) for Client and (false, true) for Backend,
// so no preset sets both.
NetworkConfig Preset(bool useBackend, bool isBackend) {
    NetworkConfig config;
    config.RequestTimeoutMs = 2000;
    config.Host = "";
    config.UseBackendForServiceRequests = useBackend;
    config.DeveloperSecretKey = "";
    config.ExtraHeaders = std::make_shared<HeaderMap>();
    config.IsBackend = isBackend;
    return config;
}

}  // namespace

NetworkConfig NetworkConfig::CreateDefaultWithHost(Platform::String host, Platform::String developerSecretKey,
                                                   std::shared_ptr<HeaderMap> extraHeaders) {
    NetworkConfig config;
    config.RequestTimeoutMs = 2000;
    config.Host = std::move(host);
    config.UseBackendForServiceRequests = true;
    config.DeveloperSecretKey = std::move(developerSecretKey);
    // A given map is kept, not copied, so the caller's later additions show up in the record. Null
    // becomes an empty map, so a header can be added without a check.
    config.ExtraHeaders = extraHeaders ? std::move(extraHeaders) : std::make_shared<HeaderMap>();
    config.IsBackend = false;
    return config;
}

const NetworkConfig& NetworkConfig::Local() {
    static const NetworkConfig preset = Preset(false, false);
    return preset;
}

const NetworkConfig& NetworkConfig::Client() {
    static const NetworkConfig preset = Preset(true, false);
    return preset;
}

const NetworkConfig& NetworkConfig::Backend() {
    static const NetworkConfig preset = Preset(false, true);
    return preset;
}

std::string NetworkConfig::ToLogString() const {
    std::string headers;
    if (ExtraHeaders) {
        // Names only: a header value may be a session ticket or a key.
        for (const auto& entry : *ExtraHeaders) {
            // The separator goes before each name except the first, so two headers read "A, B". A
            // null map and an empty one both print as {}.
            headers += (headers.empty() ? "" : ", ") + entry.first;
        }
    }
    return "RequestTimeoutMs: " + std::to_string(RequestTimeoutMs) + ", Host: " + Host.Value() +
           ", UseBackendForServiceRequests: " + (UseBackendForServiceRequests ? "True" : "False") +
           ", DeveloperSecretKey: " + (DeveloperSecretKey.IsNullOrEmpty() ? "(none)" : "(set)") +
           ", AppsFlyerDevKey: " + (AppsFlyerDevKey.IsNullOrEmpty() ? "(none)" : "(set)") +
           ", ExtraHeaders: {" + headers + "}, IsBackend: " + (IsBackend ? "True" : "False");
}

}  // namespace Korvel::Services

KORVEL_DEFINE_TYPE(Korvel::Services::NetworkConfig, "Korvel.Services.NetworkConfig", "Korvel.Services") {
    using Headers = std::optional<Platform::Dictionary<Platform::String, Platform::String>>;
    type.Field("RequestTimeoutMs", &Self::RequestTimeoutMs)
        .Field("Host", &Self::Host)
        .Field("UseBackendForServiceRequests", &Self::UseBackendForServiceRequests)
        .Property(
            "ExtraHeaders",
            [](const Self& config) {
                // The optional keeps a null map (no value) apart from an empty one (an empty
                // dictionary), so the difference survives writing and reading.
                Headers headers;
                if (config.ExtraHeaders) {
                    headers.emplace();
                    for (const auto& [name, value] : *config.ExtraHeaders) {
                        headers->emplace(name, value);
                    }
                }
                return headers;
            },
            [](Self& config, const Headers& headers) {
                // The pointer is replaced instead of the map being cleared, because other copies
                // of the record may still share the old map.
                config.ExtraHeaders = nullptr;
                if (headers) {
                    config.ExtraHeaders = std::make_shared<Korvel::Services::HeaderMap>();
                    for (const auto& [name, value] : *headers) {
                        config.ExtraHeaders->emplace(name.Value(), value.Value());
                    }
                }
            })
        .Field("IsBackend", &Self::IsBackend);
}
