#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"

namespace Platform::Sdk::Http {

struct HttpResponse {
    int StatusCode = 0;
    std::string Body;
    bool IsSuccessStatusCode() const { return StatusCode >= 200 && StatusCode <= 299; }
};

// The .NET name of a status code ("NotFound"), or its number when it has none.
std::string StatusCodeName(int statusCode);

// An address split into what a connection needs: "http://127.0.0.1:8080/api/Login".
struct HttpAddress {
    std::string Scheme;
    std::string Host;
    int Port = 0;
    std::string PathAndQuery;
    // FormatException for anything that is not an absolute http address.
    static HttpAddress Parse(const std::string& absolute);
    std::string ToString() const;
};

// Resolves a relative reference against an absolute base as RFC 3986 does for a plain path: a base
// ending in "/" keeps its whole path; otherwise the relative part replaces the last segment.
std::string ResolveUri(const std::string& baseAddress, const std::string& relative);

struct HttpClientOptions {
    // The whole request, from connecting to the last byte of the answer.
    TimeSpan Timeout = TimeSpan::FromSeconds(100);
    // A request or answer body above this many bytes is refused.
    std::size_t MaxBodyBytes = std::size_t{64} * 1024 * 1024;
    // Worker threads, reused from request to request; requests beyond them wait their turn.
    std::size_t MaxWorkers = 4;
};

// Posts text over HTTP on worker threads and completes on the main thread, through the scheduler
// that was current at the call. A completion arriving after that scheduler is gone does nothing.
// Destroying the client never waits: requests still running are stopped and their tasks end
// cancelled in the next frame.
class HttpClient {
public:
    explicit HttpClient(TimeSpan timeout = TimeSpan::FromSeconds(100));
    explicit HttpClient(HttpClientOptions options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Answers the status and body whatever the status. A connection failure or a body over the
    // limit faults the task with an HttpRequestException, the deadline with a TimeoutException;
    // a cancelled token ends it cancelled at once and stops the request.
    Task<HttpResponse> PostAsync(std::string address, std::string content, std::string mediaType,
                                 CancellationToken ct);
    // With its own deadline in place of the client's.
    Task<HttpResponse> PostAsync(std::string address, std::string content, std::string mediaType,
                                 TimeSpan timeout, CancellationToken ct);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // With header fields of its own (a credential, say), sent after the content type.
    Task<HttpResponse> PostAsync(std::string address, std::string content, std::string mediaType, Headers headers,
                                 TimeSpan timeout, CancellationToken ct);

    const HttpClientOptions& Options() const { return options_; }
    // Worker threads alive; never more than MaxWorkers.
    std::size_t WorkerCount() const;
    // Requests queued or on a worker.
    std::size_t RunningCount() const;

    struct Pool;
    struct PendingMap;

private:
    HttpClientOptions options_;
    std::shared_ptr<Pool> pool_;
    // Main thread only: what each unfinished request's task needs to complete.
    std::shared_ptr<PendingMap> pending_;
    uint64_t nextId_ = 1;
};

PLATFORM_EXCEPTION_KIND(HttpRequestException, Exception, "System.Net.Http.HttpRequestException",
                        "An error occurred while sending the request.")

}  // namespace Platform::Sdk::Http
