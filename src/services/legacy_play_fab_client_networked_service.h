#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/data_envelopes.h"
#include "foundation/option.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "services/backend_utility.h"
#include "services/function_call_dto.h"
#include "services/i_backend_database.h"
#include "services/legacy_service.h"
#include "services/network_config.h"
#include "services/play_fab_extensions.h"
#include "services/service_json.h"

namespace Korvel::Services {

// Base of the services whose operations may run on the game backend as the cloud function named
// after the service's class. Each call takes the cloud road when backend requests are enabled and
// the service was not built force-local; otherwise the local road, where the records of server-only
// operations go through the backend database on a client.
class LegacyPlayFabClientNetworkedService : public LegacyService {
public:
    using CloudScript = std::shared_ptr<Platform::Sdk::Backend::IBackendCloudScript>;

    LegacyPlayFabClientNetworkedService(std::shared_ptr<ServiceDependencies> dependencies,
                                        NetworkConfig networkConfig, bool forceLocalRequests,
                                        CloudScript cloudScript = nullptr);
    LegacyPlayFabClientNetworkedService(std::shared_ptr<ServiceDependencies> dependencies,
                                        NetworkConfig networkConfig,
                                        std::shared_ptr<IBackendDatabase> backendDatabase,
                                        bool forceLocalRequests, CloudScript cloudScript = nullptr);

    using ModelCollection = Models::ModelCollectionDTO<Shared::IModel>;

    // Stores the records through the local data-transfer road under the server-only name
    // "ForceUpsertDTO": through the backend database on a client, locally where the code runs as
    // the backend. Never takes the cloud road.
    Platform::Task<Result<ModelCollection>> ForceUpsertDTO(std::vector<Shared::ModelBox> models,
                                                           Platform::CancellationToken ct);

protected:
    // The request forms of the cloud road; each hands over to the local form of its arity when the
    // call stays in the app. On the cloud road the body is never called.
    template <typename Factory>
    auto SendRequest(Factory taskFactory, Platform::CancellationToken ct, Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequest(std::move(taskFactory), std::move(ct), std::move(caller));
        }
        return CloudRoad<R, false>([] { return std::vector<std::string>{}; },
                                   "Sending networked request to " + caller, "SendRequest", ct, caller);
    }
    template <typename Factory, typename P1>
    auto SendRequest(Factory taskFactory, P1 param1, Platform::CancellationToken ct,
                     Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequest(std::move(taskFactory), std::move(param1), std::move(ct),
                                    std::move(caller));
        }
        return CloudRoad<R, false>(
            [param1] { return std::vector<std::string>{ServiceJson::ToJsonWithType(param1)}; },
            NetworkedLine<R>("Sending networked request to ", caller, param1), "SendRequest", ct, caller);
    }
    template <typename Factory, typename P1, typename P2>
    auto SendRequest(Factory taskFactory, P1 param1, P2 param2, Platform::CancellationToken ct,
                     Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequest(std::move(taskFactory), std::move(param1), std::move(param2),
                                    std::move(ct), std::move(caller));
        }
        return CloudRoad<R, false>(
            [param1, param2] {
                return std::vector<std::string>{ServiceJson::ToJsonWithType(param1),
                                                ServiceJson::ToJsonWithType(param2)};
            },
            NetworkedLine<R>("Sending networked request to ", caller, param1, param2), "SendRequest", ct,
            caller);
    }
    template <typename Factory, typename P1, typename P2, typename P3>
    auto SendRequest(Factory taskFactory, P1 param1, P2 param2, P3 param3, Platform::CancellationToken ct,
                     Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2, P3>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequest(std::move(taskFactory), std::move(param1), std::move(param2),
                                    std::move(param3), std::move(ct), std::move(caller));
        }
        return CloudRoad<R, false>(
            [param1, param2, param3] {
                return std::vector<std::string>{ServiceJson::ToJsonWithType(param1),
                                                ServiceJson::ToJsonWithType(param2),
                                                ServiceJson::ToJsonWithType(param3)};
            },
            NetworkedLine<R>("Sending networked request to ", caller, param1, param2, param3), "SendRequest",
            ct, caller);
    }

    template <typename Factory>
    auto SendRequestWithDTO(Factory taskFactory, Platform::CancellationToken ct,
                            Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequestWithDTO(std::move(taskFactory), std::move(ct), std::move(caller));
        }
        return CloudRoad<R, true>([] { return std::vector<std::string>{}; },
                                  "Sending networked request with dto to " + caller, "SendRequestWithDTO", ct,
                                  caller);
    }
    template <typename Factory, typename P1>
    auto SendRequestWithDTO(Factory taskFactory, P1 param1, Platform::CancellationToken ct,
                            Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequestWithDTO(std::move(taskFactory), std::move(param1), std::move(ct),
                                           std::move(caller));
        }
        return CloudRoad<R, true>(
            [param1] { return std::vector<std::string>{ServiceJson::ToJsonWithType(param1)}; },
            NetworkedLine<R>("Sending networked request with dto to ", caller, param1), "SendRequestWithDTO",
            ct, caller);
    }
    template <typename Factory, typename P1, typename P2>
    auto SendRequestWithDTO(Factory taskFactory, P1 param1, P2 param2, Platform::CancellationToken ct,
                            Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequestWithDTO(std::move(taskFactory), std::move(param1), std::move(param2),
                                           std::move(ct), std::move(caller));
        }
        return CloudRoad<R, true>(
            [param1, param2] {
                return std::vector<std::string>{ServiceJson::ToJsonWithType(param1),
                                                ServiceJson::ToJsonWithType(param2)};
            },
            NetworkedLine<R>("Sending networked request with dto to ", caller, param1, param2),
            "SendRequestWithDTO", ct, caller);
    }
    template <typename Factory, typename P1, typename P2, typename P3>
    auto SendRequestWithDTO(Factory taskFactory, P1 param1, P2 param2, P3 param3,
                            Platform::CancellationToken ct, Platform::String caller = nullptr) {
        using R = LocalRoadDetail::BodyResult<Factory, P1, P2, P3>;
        if (!ShouldSendNetworkedRequest()) {
            return SendLocalRequestWithDTO(std::move(taskFactory), std::move(param1), std::move(param2),
                                           std::move(param3), std::move(ct), std::move(caller));
        }
        return CloudRoad<R, true>(
            [param1, param2, param3] {
                return std::vector<std::string>{ServiceJson::ToJsonWithType(param1),
                                                ServiceJson::ToJsonWithType(param2),
                                                ServiceJson::ToJsonWithType(param3)};
            },
            NetworkedLine<R>("Sending networked request with dto to ", caller, param1, param2, param3),
            "SendRequestWithDTO", ct, caller);
    }

    // Answers of the cloud road: a success carrying a record goes into the local database.
    template <typename T>
    Platform::Task<Result<T>> HandleBackendResult(Result<T> originalResult, Platform::CancellationToken ct,
                                                  Platform::String caller) {
        Result<T> handled;
        if (ServiceExtensions::TryHandleErrorResult(originalResult, Logger(), handled, caller)) {
            co_return handled;
        }
        if (LocalRoadDetail::CarriesRecord(originalResult)) {
            co_await Database().UpsertModel(originalResult.Model, "Upsert", ct, caller);
        }
        co_return originalResult;
    }
    template <typename T>
    Platform::Task<Result<T>> HandleBackendDTOResult(Result<T> originalResult, Platform::CancellationToken ct,
                                                     Platform::String caller) {
        Result<T> handled;
        if (ServiceExtensions::TryHandleErrorResult(originalResult, Logger(), handled, caller)) {
            co_return handled;
        }
        if (LocalRoadDetail::CarriesRecord(originalResult)) {
            co_await Database().UpsertDTO(originalResult.Model, ct, caller);
        }
        co_return originalResult;
    }

    // The local road's writes: server-only operations go through the backend database on a client.
    Platform::Task<> StoreModel(const Shared::IModel& model, Platform::CancellationToken ct,
                                Platform::String caller) override;
    Platform::Task<> StoreDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                              Platform::String caller) override;

    bool ShouldSendNetworkedRequest() const {
        return Config.UseBackendForServiceRequests && !ForceLocalRequests;
    }
    bool IsBackend() const { return Config.IsBackend; }
    // The player this instance acts for: the calling player on the backend, else the SDK's
    // logged-in player.
    std::string CallerPlayFabId() const;
    // The backend's own instance, acting for a calling player: it holds no client session of its own.
    bool HasBackendCaller() const { return Dependencies->Caller != nullptr; }
    // The backend host's server interface; null in a client, where a server call then fails.
    std::shared_ptr<Platform::Sdk::Backend::IBackendServerApi> CallerServer() const {
        return Dependencies->Caller ? Dependencies->Caller->Server : nullptr;
    }
    bool IsBackendOnlyMethod(const Platform::String& methodName) const;
    bool ShouldClientUseBackendDatabase(const Platform::String& methodName) const;
    static Platform::String CreateBackendLogMessage(const Platform::String& errorMessage) {
        return "PlayFab backend: " + errorMessage;
    }

    // The function call of one operation, answered as the SDK reports it.
    Platform::Task<PlayFabExtensions::FunctionResult> CallPlayFabFunction(Platform::String callingMethodName,
                                                                          std::vector<std::string> parameters,
                                                                          Platform::CancellationToken ct);
    // The cloud function's name: the simple name of the service object's own class.
    std::string FunctionName() const;

    const Shared::Option<std::shared_ptr<IBackendDatabase>> BackendDatabase;
    const bool ForceLocalRequests;
    const NetworkConfig Config;
    const CloudScript Backend;

private:
    static constexpr std::size_t MaxLoggedParametersLength = 512;

    static Platform::Task<Result<ModelCollection>> RequestForceUpsertDTO(std::vector<Shared::ModelBox> models,
                                                                         Platform::CancellationToken ct);

    template <typename R, typename... P>
    static Platform::String NetworkedLine(const char* prefix, const Platform::String& caller,
                                          const P&... params) {
        if constexpr (std::is_same_v<R, Result<>>) {
            // The untyped forms send their arguments but do not log them.
            return prefix + caller;
        } else {
            std::string json = "[";
            bool first = true;
            ((json += (first ? "" : ",") + ServiceJson::ToLogJson(params), first = false), ...);
            json += "]";
            if (json.size() > MaxLoggedParametersLength) {
                json = json.substr(0, MaxLoggedParametersLength) + "...";
            }
            return prefix + caller + " with parameters: " + json;
        }
    }

    // A call error, or an error raised inside the function: the error result and, for typed
    // answers on a client, the RequestErrorModel record.
    Platform::Task<> RecordRequestError(Shared::ResultType resultType, Platform::CancellationToken ct);
    static bool TryGetFunctionError(const PlayFabExtensions::FunctionResult& answer,
                                    Platform::String& message);

    template <typename R>
    Platform::Task<R> SendPlayFabNetworkRequest(std::function<std::vector<std::string>()> serialize,
                                                Platform::CancellationToken ct,
                                                Platform::String callingMethodName) {
        auto answer = co_await Shared::TaskExtension::WithCancel(
            CallPlayFabFunction(callingMethodName, serialize(), ct), ct,
            Platform::String("SendPlayFabNetworkRequest"));
        R error;
        if (PlayFabExtensions::TryGetBackendErrorResult(answer, error)) {
            if constexpr (!std::is_same_v<R, Result<>>) {
                co_await RecordRequestError(error.ResultType, ct);
            }
            co_return error;
        }
        Platform::String functionError;
        if (TryGetFunctionError(answer, functionError)) {
            // The function failed inside: an error, not the success its absent value would suggest.
            R failed = R::Failure(PlayFabExtensions::CreateBackendErrorMessage(functionError),
                                  ResultKeys::ConnectionFailed, Shared::ResultType::GenericError);
            if constexpr (!std::is_same_v<R, Result<>>) {
                co_await RecordRequestError(failed.ResultType, ct);
            }
            co_return failed;
        }
        if constexpr (std::is_same_v<R, Result<>>) {
            co_return Result<>(true);
        } else {
            const auto& value = answer.Payload.FunctionResult;
            if (!value || !value->is_object()) {
                throw Platform::InvalidCastException("The function's result is not a JSON object.");
            }
            co_return ServiceJson::FromJsonWithType<R>(value->dump());
        }
    }

    template <typename R, bool Dto>
    Platform::Task<R> CloudRoad(std::function<std::vector<std::string>()> serialize, Platform::String line,
                                const char* tag, Platform::CancellationToken ct, Platform::String caller) {
        KorvelLoggerExtensions::LogMessageBlue(Logger(), line, tag);
        Platform::Task<R> request = SendPlayFabNetworkRequest<R>(std::move(serialize), ct, caller);
        R result = co_await Shared::TaskExtension::WithCancel(
            ServiceExtensions::WithSafeResult(request, ct, Logger(), CreateBackendLogMessage(caller)), ct,
            Platform::String(tag));
        if constexpr (std::is_same_v<R, Result<>>) {
            co_return co_await HandleResult(std::move(result), ct, caller);
        } else if constexpr (Dto) {
            co_return co_await HandleBackendDTOResult(std::move(result), ct, caller);
        } else {
            co_return co_await HandleBackendResult(std::move(result), ct, caller);
        }
    }
};

}  // namespace Korvel::Services
