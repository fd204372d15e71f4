#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/sdk/http/http_client.h"
#include "services/legacy_service.h"
#include "services/network_config.h"
#include "services/service_json.h"

namespace Korvel::Services {

// A service base whose networked road is a plain HTTP POST of the operation's parameter to the
// configured host, under the operation's name; the JSON answer becomes the operation's result.
class LegacyNetworkedService : public LegacyService {
public:
    static constexpr const char* ConnectionFailedKey = "Generic.Errors.ConnectionFailed";

    // The client is shared with the caller; each request's deadline is the configuration's
    // RequestTimeoutMs when it is set, else the client's own.
    LegacyNetworkedService(NetworkConfig networkConfig,
                           std::shared_ptr<Platform::Sdk::Http::HttpClient> httpClient,
                           std::shared_ptr<ServiceDependencies> dependencies, bool forceLocalRequests = false)
        : LegacyService(std::move(dependencies)),
          ForceLocalRequests(forceLocalRequests),
          HttpClient(std::move(httpClient)),
          Config(std::move(networkConfig)) {}

protected:
    template <typename Factory, typename P>
    auto SendRequest(Factory taskFactory, P parameter, Platform::CancellationToken ct,
                     Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequest(std::move(taskFactory), std::move(parameter), std::move(ct),
                                    std::move(caller));
        }
        return NetworkRoad<R, false>([parameter] { return ServiceJson::ToLogJson(parameter); }, ct, caller);
    }
    template <typename Factory, typename P>
    auto SendRequestWithDTO(Factory taskFactory, P parameter, Platform::CancellationToken ct,
                            Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequestWithDTO(std::move(taskFactory), std::move(parameter), std::move(ct),
                                           std::move(caller));
        }
        return NetworkRoad<R, true>([parameter] { return ServiceJson::ToJsonWithType(parameter); }, ct,
                                    caller);
    }

    const bool ForceLocalRequests;
    const std::shared_ptr<Platform::Sdk::Http::HttpClient> HttpClient;
    const NetworkConfig Config;

private:
    bool ShouldSendNetworkedRequest() const {
        return Config.UseBackendForServiceRequests && !ForceLocalRequests;
    }

    // The error text of a refused request, with the answer's body cut to a bounded length.
    static Platform::String HttpErrorMessage(const std::string& address, int status, const std::string& body);

    template <typename R, bool Dto>
    Platform::Task<R> SendNetworkRequest(std::function<std::string()> serialize,
                                         Platform::CancellationToken ct, Platform::String uri) {
        const char* tag = Dto ? "SendNetworkRequestWithDTO" : "SendNetworkRequest";
        const std::string address = Platform::Sdk::Http::ResolveUri(Config.Host.Value(), uri.Value());
        std::string body = serialize();
        Platform::Task<Platform::Sdk::Http::HttpResponse> posted =
            Config.RequestTimeoutMs > 0
                ? HttpClient->PostAsync(address, std::move(body), "text/plain; charset=utf-8",
                                        Platform::TimeSpan::FromMilliseconds(Config.RequestTimeoutMs), ct)
                : HttpClient->PostAsync(address, std::move(body), "text/plain; charset=utf-8", ct);
        Platform::Sdk::Http::HttpResponse response =
            co_await Shared::TaskExtension::WithCancel(posted, ct, Platform::String(tag));
        if (response.IsSuccessStatusCode()) {
            using T = typename R::ModelType;
            T model = Dto ? ServiceJson::FromJsonWithType<T>(response.Body)
                          : ServiceJson::FromJson<T>(response.Body);
            co_return ServiceExtensions::ToResult(std::move(model));
        }
        Platform::String message = HttpErrorMessage(address, response.StatusCode, response.Body);
        KorvelLoggerExtensions::LogError(Logger(), message, tag);
        co_return R::Failure(message, ConnectionFailedKey, Shared::ResultType::GenericError);
    }

    template <typename R, bool Dto>
    Platform::Task<R> NetworkRoad(std::function<std::string()> serialize, Platform::CancellationToken ct,
                                  Platform::String caller) {
        Platform::Task<R> request = SendNetworkRequest<R, Dto>(std::move(serialize), ct, caller);
        R result = co_await Shared::TaskExtension::WithCancel(
            ServiceExtensions::WithSafeResult(request, ct, Logger(), caller), ct,
            Platform::String(Dto ? "SendRequestWithDTO" : "SendRequest"));
        if constexpr (Dto) {
            co_return co_await HandleDTOResult(std::move(result), ct, caller);
        } else {
            co_return co_await HandleResult(std::move(result), ct, caller);
        }
    }
};

}  // namespace Korvel::Services
