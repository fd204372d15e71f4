#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// Posts text over HTTP on a worker thread and completes on the main thread, through the scheduler
// that was current at the call. The client must outlive its requests' scheduler frames; destroying
// it waits for the workers.
class HttpClient {
public:
    explicit HttpClient(TimeSpan timeout = TimeSpan::FromSeconds(100)) : timeout_(timeout) {}
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Answers the status and body whatever the status; a connection failure faults the task with
    // an HttpRequestException; a cancelled token ends it cancelled at once.
    Task<HttpResponse> PostAsync(std::string address, std::string content, std::string mediaType,
                                 CancellationToken ct);

private:
    TimeSpan timeout_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

PLATFORM_EXCEPTION_KIND(HttpRequestException, Exception, "System.Net.Http.HttpRequestException",
                        "An error occurred while sending the request.")

}  // namespace Platform::Sdk::Http
