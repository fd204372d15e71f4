#include "platform/sdk/http/http_client.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Sdk::Http {

std::string StatusCodeName(int statusCode) {
    static const std::map<int, std::string> names = {
        {100, "Continue"},
        {101, "SwitchingProtocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "NonAuthoritativeInformation"},
        {204, "NoContent"},
        {205, "ResetContent"},
        {206, "PartialContent"},
        {300, "Ambiguous"},
        {301, "Moved"},
        {302, "Redirect"},
        {303, "RedirectMethod"},
        {304, "NotModified"},
        {305, "UseProxy"},
        {307, "TemporaryRedirect"},
        {308, "PermanentRedirect"},
        {400, "BadRequest"},
        {401, "Unauthorized"},
        {402, "PaymentRequired"},
        {403, "Forbidden"},
        {404, "NotFound"},
        {405, "MethodNotAllowed"},
        {406, "NotAcceptable"},
        {407, "ProxyAuthenticationRequired"},
        {408, "RequestTimeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "LengthRequired"},
        {412, "PreconditionFailed"},
        {413, "RequestEntityTooLarge"},
        {414, "RequestUriTooLong"},
        {415, "UnsupportedMediaType"},
        {416, "RequestedRangeNotSatisfiable"},
        {417, "ExpectationFailed"},
        {422, "UnprocessableEntity"},
        {426, "UpgradeRequired"},
        {429, "TooManyRequests"},
        {500, "InternalServerError"},
        {501, "NotImplemented"},
        {502, "BadGateway"},
        {503, "ServiceUnavailable"},
        {504, "GatewayTimeout"},
        {505, "HttpVersionNotSupported"},
    };
    auto found = names.find(statusCode);
    return found == names.end() ? std::to_string(statusCode) : found->second;
}

HttpAddress HttpAddress::Parse(const std::string& absolute) {
    const std::size_t schemeEnd = absolute.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) {
        throw FormatException("Invalid URI: The format of the URI could not be determined.");
    }
    HttpAddress address;
    address.Scheme = absolute.substr(0, schemeEnd);
    if (address.Scheme != "http") {
        throw FormatException("Invalid URI: only http addresses are supported.");
    }
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t pathStart = absolute.find('/', authorityStart);
    const std::string authority = absolute.substr(
        authorityStart, pathStart == std::string::npos ? std::string::npos : pathStart - authorityStart);
    address.PathAndQuery = pathStart == std::string::npos ? "/" : absolute.substr(pathStart);
    const std::size_t colon = authority.rfind(':');
    address.Host = authority.substr(0, colon);
    address.Port = 80;
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5) {
            throw FormatException("Invalid URI: Invalid port specified.");
        }
        address.Port = std::stoi(port);
        if (address.Port > 65535) {
            throw FormatException("Invalid URI: Invalid port specified.");
        }
    }
    if (address.Host.empty()) {
        throw FormatException("Invalid URI: The hostname could not be parsed.");
    }
    return address;
}

std::string HttpAddress::ToString() const {
    return Scheme + "://" + Host + (Port == 80 ? "" : ":" + std::to_string(Port)) + PathAndQuery;
}

std::string ResolveUri(const std::string& baseAddress, const std::string& relative) {
    HttpAddress base = HttpAddress::Parse(baseAddress);
    std::string path = base.PathAndQuery;
    const std::size_t query = path.find_first_of("?#");
    if (query != std::string::npos) {
        path = path.substr(0, query);
    }
    base.PathAndQuery = path.substr(0, path.rfind('/') + 1) + relative;
    return base.ToString();
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// One request as both threads see it. The watchdog and a cancellation stop it through the
// connection the worker registers while the request runs.
struct RequestControl {
    std::mutex mutex;
    httplib::Client* connection = nullptr;
    bool stopped = false;
    std::atomic<bool> cancelled{false};
    // Set by the watchdog when it stopped the request for its deadline.
    std::atomic<bool> expired{false};
    SteadyClock::time_point deadline;

    void Stop() {
        std::lock_guard lock(mutex);
        stopped = true;
        if (connection != nullptr) {
            connection->stop();
        }
    }
};

enum class OutcomeKind { Answered, Failed, TimedOut, Cancelled, TooLarge };

struct Outcome {
    OutcomeKind Kind = OutcomeKind::Failed;
    HttpResponse Response;
    std::string Failure;
};

std::chrono::microseconds Remaining(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - SteadyClock::now());
    return std::max(left, std::chrono::microseconds(1));
}

SteadyClock::time_point DeadlineAfter(TimeSpan timeout) {
    const auto ticks = std::max<int64_t>(timeout.Ticks, 0);
    // Ticks are 100 ns; a deadline past any real wait is kept finite.
    const auto capped = std::min<int64_t>(ticks / 10, int64_t{365} * 24 * 3600 * 1'000'000);
    return SteadyClock::now() + std::chrono::microseconds(capped);
}

}  // namespace

struct HttpClient::PendingMap {
    struct Entry {
        TaskCompletionSource<HttpResponse> Source;
        CancellationTokenRegistration Registration;
        FrameScheduler::Poster Poster;
    };
    // By id, so that outstanding requests end in the order they were made.
    std::map<uint64_t, Entry> Entries;
};

// Shared by the client and its threads; the threads keep it alive after the client is gone. It
// never holds anything of the main thread: outcomes travel as plain data through the poster.
struct HttpClient::Pool {
    struct Job {
        uint64_t Id = 0;
        HttpAddress Target;
        std::string Content;
        std::string MediaType;
        HttpClient::Headers Headers;
        std::size_t MaxBodyBytes = 0;
        std::shared_ptr<RequestControl> Control;
        FrameScheduler::Poster Poster;
        std::weak_ptr<PendingMap> Pending;
    };

    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable watch;
    std::deque<Job> queue;
    std::vector<std::shared_ptr<RequestControl>> running;
    std::size_t maxWorkers = 1;
    std::size_t workers = 0;
    std::size_t idle = 0;
    bool watching = false;
    bool closed = false;

    static void Work(std::shared_ptr<Pool> pool) {
        std::unique_lock lock(pool->mutex);
        while (true) {
            ++pool->idle;
            pool->work.wait(lock, [&] { return pool->closed || !pool->queue.empty(); });
            --pool->idle;
            if (pool->queue.empty()) {
                --pool->workers;
                return;
            }
            Job job = std::move(pool->queue.front());
            pool->queue.pop_front();
            lock.unlock();
            Run(job);
            lock.lock();
            std::erase(pool->running, job.Control);
        }
    }

    // Stops what is cancelled or past its deadline; a stop that raced with the connection's start
    // is repeated until the worker lets go of it.
    static void Watch(std::shared_ptr<Pool> pool) {
        std::unique_lock lock(pool->mutex);
        while (!(pool->closed && pool->running.empty())) {
            const auto now = SteadyClock::now();
            auto next = SteadyClock::time_point::max();
            for (const auto& control : pool->running) {
                if (control->cancelled || control->deadline <= now) {
                    if (!control->cancelled) {
                        control->expired = true;
                    }
                    control->Stop();
                    next = std::min(next, now + std::chrono::milliseconds(5));
                } else {
                    next = std::min(next, control->deadline);
                }
            }
            if (next == SteadyClock::time_point::max()) {
                pool->watch.wait(lock);
            } else {
                pool->watch.wait_until(lock, next);
            }
        }
        pool->watching = false;
    }

    static void Run(Job& job) {
        RequestControl& control = *job.Control;
        Outcome outcome;
        {
            httplib::Client connection(job.Target.Host, job.Target.Port);
            // The watchdog ends the request at its deadline; the socket's own waits are a margin
            // longer, so that they only catch what the watchdog could not stop.
            const auto left = Remaining(control.deadline) + std::chrono::milliseconds(100);
            connection.set_connection_timeout(left);
            connection.set_read_timeout(left);
            connection.set_write_timeout(left);
            // The library writes a request's head and body apart: under Nagle's rule the body waits
            // for the server's delayed acknowledgement of the head, some 40 ms on every request.
            connection.set_tcp_nodelay(true);
            bool started = false;
            {
                std::lock_guard lock(control.mutex);
                if (!control.stopped) {
                    control.connection = &connection;
                    started = true;
                }
            }
            bool ok = false;
            bool tooLarge = false;
            httplib::Error error = httplib::Error::Canceled;
            if (started) {
                httplib::Request request;
                request.method = "POST";
                request.path = job.Target.PathAndQuery;
                request.set_header("Content-Type", job.MediaType);
                for (const auto& [name, value] : job.Headers) {
                    request.set_header(name, value);
                }
                request.body = std::move(job.Content);
                std::string body;
                const std::size_t limit = job.MaxBodyBytes;
                request.content_receiver = [&body, &tooLarge, limit](const char* data, std::size_t length,
                                                                     uint64_t, uint64_t) {
                    if (length > limit - std::min(limit, body.size())) {
                        tooLarge = true;
                        return false;
                    }
                    body.append(data, length);
                    return true;
                };
                httplib::Response response;
                ok = connection.send(request, response, error);
                std::lock_guard lock(control.mutex);
                control.connection = nullptr;
                if (ok) {
                    outcome.Response.StatusCode = response.status;
                    outcome.Response.Body = std::move(body);
                }
            }
            if (ok) {
                outcome.Kind = OutcomeKind::Answered;
            } else if (control.cancelled) {
                outcome.Kind = OutcomeKind::Cancelled;
            } else if (tooLarge) {
                outcome.Kind = OutcomeKind::TooLarge;
                outcome.Failure = std::to_string(job.MaxBodyBytes);
            } else if (control.expired || SteadyClock::now() >= control.deadline) {
                outcome.Kind = OutcomeKind::TimedOut;
            } else {
                outcome.Kind = OutcomeKind::Failed;
                outcome.Failure = httplib::to_string(error);
            }
        }
        job.Poster.Post(
            [pending = std::move(job.Pending), id = job.Id, outcome = std::move(outcome)]() mutable {
                Complete(pending.lock(), id, std::move(outcome));
            });
    }

    // On the main thread; nothing when the client is gone.
    static void Complete(const std::shared_ptr<PendingMap>& pending, uint64_t id, Outcome outcome) {
        if (!pending) {
            return;
        }
        auto found = pending->Entries.find(id);
        if (found == pending->Entries.end()) {
            return;
        }
        PendingMap::Entry entry = std::move(found->second);
        pending->Entries.erase(found);
        entry.Registration.Dispose();
        switch (outcome.Kind) {
            case OutcomeKind::Answered:
                entry.Source.TrySetResult(std::move(outcome.Response));
                break;
            case OutcomeKind::Cancelled:
                entry.Source.TrySetCanceled();
                break;
            case OutcomeKind::TimedOut:
                entry.Source.TrySetException(std::make_shared<TimeoutException>(
                    "The request was canceled due to the configured timeout elapsing."));
                break;
            case OutcomeKind::TooLarge:
                entry.Source.TrySetException(std::make_shared<HttpRequestException>(
                    "The response body is larger than the limit of " + outcome.Failure + " bytes."));
                break;
            case OutcomeKind::Failed:
                entry.Source.TrySetException(std::make_shared<HttpRequestException>(
                    "An error occurred while sending the request: " + outcome.Failure));
                break;
        }
    }
};

HttpClient::HttpClient(TimeSpan timeout) : HttpClient(HttpClientOptions{timeout}) {}

HttpClient::HttpClient(HttpClientOptions options)
    : options_(options), pool_(std::make_shared<Pool>()), pending_(std::make_shared<PendingMap>()) {
    pool_->maxWorkers = std::max<std::size_t>(options_.MaxWorkers, 1);
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(pool_->mutex);
        pool_->closed = true;
        pool_->queue.clear();
        for (const auto& control : pool_->running) {
            control->cancelled = true;
        }
    }
    pool_->work.notify_all();
    pool_->watch.notify_all();
    // The threads finish on their own; the tasks end cancelled in the next frame.
    for (auto& [id, entry] : pending_->Entries) {
        entry.Registration.Dispose();
        entry.Poster.Post([source = entry.Source]() mutable { source.TrySetCanceled(); });
    }
}

std::size_t HttpClient::WorkerCount() const {
    std::lock_guard lock(pool_->mutex);
    return pool_->workers;
}

std::size_t HttpClient::RunningCount() const {
    std::lock_guard lock(pool_->mutex);
    return pool_->queue.size() + pool_->running.size();
}

Task<HttpResponse> HttpClient::PostAsync(std::string address, std::string content, std::string mediaType,
                                         CancellationToken ct) {
    return PostAsync(std::move(address), std::move(content), std::move(mediaType), options_.Timeout,
                     std::move(ct));
}

Task<HttpResponse> HttpClient::PostAsync(std::string address, std::string content, std::string mediaType,
                                         TimeSpan timeout, CancellationToken ct) {
    return PostAsync(std::move(address), std::move(content), std::move(mediaType), Headers{}, timeout,
                     std::move(ct));
}

Task<HttpResponse> HttpClient::PostAsync(std::string address, std::string content, std::string mediaType,
                                         Headers headers, TimeSpan timeout, CancellationToken ct) {
    TaskCompletionSource<HttpResponse> source;
    if (ct.IsCancellationRequested()) {
        source.TrySetCanceled();
        return source.GetTask();
    }
    HttpAddress target;
    try {
        target = HttpAddress::Parse(address);
    } catch (...) {
        source.TrySetException(CaptureCurrentException());
        return source.GetTask();
    }
    if (content.size() > options_.MaxBodyBytes) {
        source.TrySetException(
            std::make_shared<HttpRequestException>("The request body is larger than the limit of " +
                                                   std::to_string(options_.MaxBodyBytes) + " bytes."));
        return source.GetTask();
    }
    const uint64_t id = nextId_++;
    auto control = std::make_shared<RequestControl>();
    control->deadline = DeadlineAfter(timeout);
    const FrameScheduler::Poster poster = FrameScheduler::Current().GetPoster();

    PendingMap::Entry& entry = pending_->Entries[id];
    entry.Source = source;
    entry.Poster = poster;
    entry.Registration = ct.Register([source, control, weakPool = std::weak_ptr<Pool>(pool_)]() mutable {
        source.TrySetCanceled();
        control->cancelled = true;
        if (auto pool = weakPool.lock()) {
            pool->watch.notify_all();
        }
    });

    Pool::Job job{
        id,      std::move(target), std::move(content), std::move(mediaType), std::move(headers),
        options_.MaxBodyBytes, control, poster, pending_};
    bool startWorker = false;
    bool startWatch = false;
    {
        std::lock_guard lock(pool_->mutex);
        pool_->queue.push_back(std::move(job));
        pool_->running.push_back(control);
        if (pool_->idle == 0 && pool_->workers < pool_->maxWorkers) {
            ++pool_->workers;
            startWorker = true;
        }
        if (!pool_->watching) {
            pool_->watching = true;
            startWatch = true;
        }
    }
    if (startWorker) {
        std::thread(&Pool::Work, pool_).detach();
    }
    if (startWatch) {
        std::thread(&Pool::Watch, pool_).detach();
    }
    pool_->work.notify_one();
    pool_->watch.notify_all();
    return source.GetTask();
}

}  // namespace Platform::Sdk::Http
