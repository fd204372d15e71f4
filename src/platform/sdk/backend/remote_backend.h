#pragma once

#include <memory>
#include <string>

#include "platform/sdk/backend/backend_api.h"
#include "platform/sdk/http/http_client.h"

// The SDK's interfaces over HTTP to a backend host (programs/quellmark-backend): the same calls and
// answers as the in-process emulator, the session ticket in a header of every client call. A call
// the network lost answers ConnectionError (2); reads are asked again first, writes never, so that
// a write the host may have applied is not applied twice behind the caller's back.
namespace Platform::Sdk::Backend {

struct RemoteBackendOptions {
    // "http://127.0.0.1:8470"
    std::string BaseAddress;
    // Deadline, body limit and worker threads of every call.
    Http::HttpClientOptions Http{TimeSpan::FromSeconds(15), std::size_t{8} * 1024 * 1024, 4};
    // Attempts of a read before it answers ConnectionError.
    int ReadAttempts = 3;
};

class RemoteBackend : public std::enable_shared_from_this<RemoteBackend> {
public:
    // FormatException for an address that is not an absolute http one.
    static std::shared_ptr<RemoteBackend> Create(RemoteBackendOptions options);

    // A client acting through this login state (the SDK's static player by default).
    std::shared_ptr<IBackendClientApi> CreateClient(AuthenticationContext* player = nullptr);
    std::shared_ptr<IBackendCloudScript> CreateCloudScript(AuthenticationContext* player = nullptr);
    // The host's server interface, presenting this credential; for the backend's own tools.
    std::shared_ptr<IBackendServerApi> CreateServer(std::string credential);

    const RemoteBackendOptions& Options() const { return options_; }
    Http::HttpClient& Client() { return *http_; }

private:
    explicit RemoteBackend(RemoteBackendOptions options);

    RemoteBackendOptions options_;
    std::shared_ptr<Http::HttpClient> http_;
};

// Installs a remote backend as the SDK's process-wide one (client and cloud functions) with the
// title id, as StartEmbeddedBackend does for the emulator. The caller keeps it alive.
std::shared_ptr<RemoteBackend> StartRemoteBackend(RemoteBackendOptions options, const std::string& titleId);

}  // namespace Platform::Sdk::Backend
