#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/i_korvel_logger.h"
#include "foundation/task_extension.h"
#include "platform/runtime/nullable.h"
#include "services/result.h"
#include "services/service_extensions.h"
#include "services/service_json.h"

namespace Korvel::Services {

// What a transport answers for one operation: the error result, or the answer as JSON with type names.
struct SerializedAnswer {
    std::optional<Result<>> Error;
    std::string ResultJson;
};

// The transport between the two halves of a split service.
class INetworkingService {
public:
    virtual ~INetworkingService() = default;

    virtual bool ShouldSendNetworkedRequest(const Platform::String& caller) = 0;

    // Sends the operation `callingMethod` of the class `callingType` with its arguments; `method` is
    // the operation itself and is not run here. Every failure becomes an error result.
    template <typename TResult, typename Method, typename P1>
    Platform::Task<Result<TResult>> SendRequest(Method method, P1 param1, Platform::CancellationToken ct,
                                                const std::type_info& callingType,
                                                Platform::String callingMethod = nullptr) {
        (void)method;
        return Send<TResult>(
            [param1] { return std::vector<std::string>{ServiceJson::ToJsonWithType(param1)}; }, ct,
            &callingType, std::move(callingMethod));
    }
    template <typename TResult, typename Method, typename P1, typename P2>
    Platform::Task<Result<TResult>> SendRequest(Method method, P1 param1, P2 param2,
                                                Platform::CancellationToken ct,
                                                const std::type_info& callingType,
                                                Platform::String caller = nullptr) {
        (void)method;
        return Send<TResult>(
            [param1, param2] {
                return std::vector<std::string>{ServiceJson::ToJsonWithType(param1),
                                                ServiceJson::ToJsonWithType(param2)};
            },
            ct, &callingType, std::move(caller));
    }
    template <typename TResult, typename Method, typename P1, typename P2, typename P3>
    Platform::Task<Result<TResult>> SendRequest(Method method, P1 param1, P2 param2, P3 param3,
                                                Platform::CancellationToken ct,
                                                const std::type_info& callingType,
                                                Platform::String caller = nullptr) {
        (void)method;
        return Send<TResult>(
            [param1, param2, param3] {
                return std::vector<std::string>{ServiceJson::ToJsonWithType(param1),
                                                ServiceJson::ToJsonWithType(param2),
                                                ServiceJson::ToJsonWithType(param3)};
            },
            ct, &callingType, std::move(caller));
    }

protected:
    // One call: arguments as JSON with type names, in order.
    virtual Platform::Task<SerializedAnswer> SendSerializedRequest(std::vector<std::string> parameters,
                                                                   const std::type_info& callingType,
                                                                   Platform::String callingMethod,
                                                                   Platform::CancellationToken ct) = 0;
    virtual std::shared_ptr<Shared::IKorvelLogger> RequestLogger() const = 0;

private:
    template <typename TResult>
    Platform::Task<Result<TResult>> Read(std::function<std::vector<std::string>()> serialize,
                                         Platform::CancellationToken ct, const std::type_info* callingType,
                                         Platform::String callingMethod) {
        SerializedAnswer answer =
            co_await SendSerializedRequest(serialize(), *callingType, callingMethod, ct);
        if (answer.Error) {
            co_return ServiceExtensions::ConvertFailureResult<TResult>(*answer.Error);
        }
        co_return ServiceJson::FromJsonWithType<Result<TResult>>(answer.ResultJson);
    }
    template <typename TResult>
    Platform::Task<Result<TResult>> Send(std::function<std::vector<std::string>()> serialize,
                                         Platform::CancellationToken ct, const std::type_info* callingType,
                                         Platform::String callingMethod) {
        auto request = Read<TResult>(std::move(serialize), ct, callingType, callingMethod);
        co_return co_await Shared::TaskExtension::WithCancel(
            ServiceExtensions::WithSafeResult(request, ct, RequestLogger(), callingMethod), ct,
            Platform::String("SendRequest"));
    }
};

class IHasNetworkingService {
public:
    virtual ~IHasNetworkingService() = default;
    virtual std::shared_ptr<INetworkingService> NetworkingService() const = 0;
};

}  // namespace Korvel::Services
