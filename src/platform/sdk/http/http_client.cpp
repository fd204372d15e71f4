#include "platform/sdk/http/http_client.h"

#include <httplib.h>

#include <map>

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

HttpClient::~HttpClient() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) {
        worker.join();
    }
}

Task<HttpResponse> HttpClient::PostAsync(std::string address, std::string content, std::string mediaType,
                                         CancellationToken ct) {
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
    FrameScheduler& scheduler = FrameScheduler::Current();
    auto registration = std::make_shared<CancellationTokenRegistration>(
        ct.Register([source]() mutable { source.TrySetCanceled(); }));
    const TimeSpan timeout = timeout_;
    // The worker never touches the task: its outcome is posted to the main thread.
    std::thread worker([&scheduler, source, registration, target, content = std::move(content),
                        mediaType = std::move(mediaType), timeout]() mutable {
        httplib::Client client(target.Host, target.Port);
        const auto seconds = timeout.Ticks / TimeSpan::TicksPerSecond;
        client.set_connection_timeout(static_cast<time_t>(seconds));
        client.set_read_timeout(static_cast<time_t>(seconds));
        client.set_write_timeout(static_cast<time_t>(seconds));
        httplib::Result answer = client.Post(target.PathAndQuery, content, mediaType);
        bool ok = static_cast<bool>(answer);
        HttpResponse response;
        std::string failure;
        if (ok) {
            response.StatusCode = answer->status;
            response.Body = answer->body;
        } else {
            failure = httplib::to_string(answer.error());
        }
        // Everything shared with the main thread moves into the posted action, so that nothing is
        // released here.
        scheduler.Post([source = std::move(source), registration = std::move(registration), ok,
                        response = std::move(response), failure]() mutable {
            registration->Dispose();
            if (ok) {
                source.TrySetResult(std::move(response));
            } else {
                source.TrySetException(std::make_shared<HttpRequestException>(
                    "An error occurred while sending the request: " + failure));
            }
        });
    });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.push_back(std::move(worker));
    }
    return source.GetTask();
}

}  // namespace Platform::Sdk::Http
