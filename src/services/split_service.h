/*
 * Base classes for services split between device and backend, with a cloud transport and helpers
 * that route calls to it. Both halves reach their logger, database and cache through one shared
 * ServiceDependencies object. A client can ask its transport whether to send, then pass itself to
 * NetworkingExtensions::SendRequest, which fetches the transport from the caller and adds the
 * caller's run-time type. PlayFabNetworkingService derives the function name from the type it is
 * handed, so renaming a concrete service class changes which backend function is called.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "content/i_saving_service.h"
#include "data/i_database.h"
#include "data/in_memory_cache.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/task_extension.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "services/i_networking_service.h"
#include "services/network_config.h"
#include "services/result.h"
#include "services/service_dependencies.h"
#include "services/service_extensions.h"
#include "services/service_json.h"

namespace Korvel::Services {

// The split service design: a device half (ClientService) and a backend half (BackendService)
// joined by a transport (INetworkingService).
class Service {
public:
    // Makes the class polymorphic, which also lets typeid on a reference to a service yield the
    // concrete class rather than the declared one.
    virtual ~Service() = default;

protected:
    // The pointer must not be null, because the accessors below dereference it without a check.
    explicit Service(std::shared_ptr<ServiceDependencies> serviceDependencies)
        : Dependencies(std::move(serviceDependencies)) {}

    // The accessors return references to the pointers held inside Dependencies. They therefore
    // show a member replaced there later, and a reference must not outlive that object.
    const std::shared_ptr<Shared::IKorvelLogger>& Logger() const { return Dependencies->Logger; }
    const std::shared_ptr<Shared::ISynchronousDatabase>& SynchronousDatabase() const {
        return Dependencies->Database;
    }
    const std::shared_ptr<Shared::ICache>& Cache() const { return Dependencies->Cache; }
    const std::shared_ptr<IAnalyticsAggregationService>& AnalyticsService() const {
        return Dependencies->AnalyticsService;
    }

    // The pointer cannot be reseated after construction, but the object it points to is shared
    // with whoever else holds it.
    const std::shared_ptr<ServiceDependencies> Dependencies;
};

// The device half: sends an operation over its transport when that says so.
class ClientService : public Service, public IHasNetworkingService {
public:
    // Public, unlike the other accessors, because the free functions in NetworkingExtensions call
    // it on the service from outside the class.
    std::shared_ptr<INetworkingService> NetworkingService() const override { return networkingService_; }

protected:
    // The protected constructor leaves creation to derived services, which pass all three
    // collaborators on.
    ClientService(std::shared_ptr<ServiceDependencies> dependencies,
                  std::shared_ptr<INetworkingService> networkingService,
                  std::shared_ptr<ISavingService> savingService)
        : Service(std::move(dependencies)),
          SavingService(std::move(savingService)),
          networkingService_(std::move(networkingService)) {}

    // The decision belongs entirely to the transport. It is dereferenced unchecked, so a client
    // built with a null transport cannot call this.
    bool ShouldSendNetworkedRequest(const Platform::String& caller) const {
        return networkingService_->ShouldSendNetworkedRequest(caller);
    }

    // GenericError "Unable to execute method <caller> because it is not networked and no client
    // backend support was provided", logged.
    template <typename T>
    Result<T> CreateClientUnableToExecuteMethodErrorResult(const Platform::String& caller) const {
        const Platform::String text =
            "Unable to execute method " + caller +
            " because it is not networked and no client backend support was provided";
        // The same text goes to the log and into the result, so a failure seen by a caller can be
        // matched to its log entry.
        KorvelLoggerExtensions::LogError(Logger(), text, "CreateClientUnableToExecuteMethodErrorResult");
        return Result<T>::Failure(text, ResultKeys::InvalidAction, Shared::ResultType::GenericError);
    }

    const std::shared_ptr<ISavingService> SavingService;

private:
    // Private, so derived clients read it through NetworkingService(), which hands out a shared
    // owner.
    std::shared_ptr<INetworkingService> networkingService_;
};

// The backend half, working on the database it is given.
class BackendService : public Service {
protected:
    BackendService(std::shared_ptr<Shared::IAsynchronousDatabase> asynchronousDatabase,
                   std::shared_ptr<ServiceDependencies> serviceDependencies)
        : Service(std::move(serviceDependencies)), AsynchronousDatabase(std::move(asynchronousDatabase)) {}

    // Separate from the synchronous database that the base class offers through Dependencies; a
    // backend service has access to both.
    const std::shared_ptr<Shared::IAsynchronousDatabase> AsynchronousDatabase;
};

// The cloud-function transport: the function named after the calling class, the arguments in the
// FunctionCallDTO, every call error recorded as RequestErrorModel.
class PlayFabNetworkingService : public INetworkingService {
public:
    // A null cloudScript is accepted here and becomes an exception only when a request is sent.
    PlayFabNetworkingService(std::shared_ptr<Shared::IKorvelLogger> logger,
                             std::shared_ptr<Shared::ISynchronousDatabase> synchronousDatabase,
                             NetworkConfig networkConfig,
                             std::shared_ptr<Platform::Sdk::Backend::IBackendCloudScript> cloudScript)
        : Logger(std::move(logger)),
          Config(std::move(networkConfig)),
          SynchronousDatabase(std::move(synchronousDatabase)),
          Backend(std::move(cloudScript)) {}

    // The switch covers the whole transport: with the flag on, "GetA" and "GetB" both get true. As
    // Config is const, the answer stays the same for the object's lifetime.
    bool ShouldSendNetworkedRequest(const Platform::String& caller) override {
        (void)caller;
        return Config.UseBackendForServiceRequests;
    }

protected:
    // Reads the same flag as ShouldSendNetworkedRequest, for derived classes that have no caller
    // name to give.
    bool IsNetworkingEnabled() const { return Config.UseBackendForServiceRequests; }
    Platform::Task<SerializedAnswer> SendSerializedRequest(std::vector<std::string> parameters,
                                                           const std::type_info& callingType,
                                                           Platform::String callingMethod,
                                                           Platform::CancellationToken ct) override;
    std::shared_ptr<Shared::IKorvelLogger> RequestLogger() const override { return Logger; }

    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    // A private copy of the settings, so later changes to the caller's NetworkConfig object do not
    // reach this transport.
    const NetworkConfig Config;
    const std::shared_ptr<Shared::ISynchronousDatabase> SynchronousDatabase;
    const std::shared_ptr<Platform::Sdk::Backend::IBackendCloudScript> Backend;
};

namespace NetworkingExtensions {

// Sends the operation over the caller's own transport, naming the caller's run-time class.
template <typename TResult, typename TCaller, typename Method, typename P1>
Platform::Task<Result<TResult>> SendRequest(const TCaller& caller, Method method, P1 param1,
                                            Platform::CancellationToken ct,
                                            Platform::String callingMethod = nullptr) {
    // typeid(caller) gives the run-time class only if TCaller is polymorphic; otherwise it gives
    // the static type. The template keyword is needed because the transport's type depends on
    // TCaller.
    return caller.NetworkingService()->template SendRequest<TResult>(method, param1, ct, typeid(caller),
                                                                     callingMethod);
}
// The two-argument form. TResult comes first in the template list because it cannot be deduced and
// must be written at the call, while the rest follow from the arguments.
template <typename TResult, typename TCaller, typename Method, typename P1, typename P2>
Platform::Task<Result<TResult>> SendRequest(const TCaller& caller, Method method, P1 param1, P2 param2,
                                            Platform::CancellationToken ct,
                                            Platform::String callingMethod = nullptr) {
    return caller.NetworkingService()->template SendRequest<TResult>(method, param1, param2, ct,
                                                                     typeid(caller), callingMethod);
}
// The three-argument form; the token always follows the last operation argument, as in the shorter
// overloads.
template <typename TResult, typename TCaller, typename Method, typename P1, typename P2, typename P3>
Platform::Task<Result<TResult>> SendRequest(const TCaller& caller, Method method, P1 param1, P2 param2,
                                            P3 param3, Platform::CancellationToken ct,
                                            Platform::String callingMethod = nullptr) {
    return caller.NetworkingService()->template SendRequest<TResult>(method, param1, param2, param3, ct,
                                                                     typeid(caller), callingMethod);
}

}  // namespace NetworkingExtensions

}  // namespace Korvel::Services
