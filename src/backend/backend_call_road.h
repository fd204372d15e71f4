#pragma once

#include <memory>
#include <utility>

#include "foundation/i_korvel_logger.h"
#include "foundation/task_extension.h"
#include "platform/sdk/backend/backend_api.h"
#include "services/play_fab_extensions.h"
#include "services/service_extensions.h"

// The road every backend wrapper call takes: at most three attempts (the connection error retried
// after 2000 ms), the SDK error mapped to a result, the answer mapped to the program's records,
// optionally exceptions turned into results, all awaited under the caller's token.
namespace Korvel::Services::BackendCallRoad {

namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;

inline constexpr int RetryAmount = 2;

// The SDK's current client interface; InvalidOperationException when none is installed.
Sdk::IBackendClientApi& Client();
// The given server interface, else the SDK's installed one. The game installs none: only the backend
// host and developer tools hold the server interface, so a client reaching it fails here.
Sdk::IBackendServerApi& Server(const std::shared_ptr<Sdk::IBackendServerApi>& server = nullptr);
// The backend id of the player the SDK is logged in as.
std::string CurrentPlayFabId();

enum class Safety { ExceptionsBecomeResults, ExceptionsEscape };

// `call(request, ct)` answers Task<BackendResult<P>>; `mapper(payload, params...)` the record.
template <typename TRequest, typename Call, typename Mapper, typename... Params>
auto Run(Platform::String caller, TRequest request, Call call, Platform::CancellationToken ct,
         LoggerPtr logger, Safety safety, Mapper mapper, Params... params) {
    using Answer = std::decay_t<decltype(call(request, ct).Result())>;
    using Payload = decltype(Answer{}.Payload);
    using Record = std::decay_t<std::invoke_result_t<Mapper, const Payload&, const Params&...>>;
    return [](Platform::String caller, TRequest request, Call call, Platform::CancellationToken ct,
              LoggerPtr logger, Safety safety, Mapper mapper,
              Params... params) -> Platform::Task<Result<Record>> {
        Platform::Task<Answer> attempts = PlayFabExtensions::WaitPlayFabWithRetry<TRequest, Answer>(
            std::move(request), call, ct, logger, RetryAmount, caller);
        Platform::Task<Result<Record>> mapped =
            PlayFabExtensions::FromPlayFabToResultTask(attempts, ct, mapper, params...);
        if (safety == Safety::ExceptionsBecomeResults) {
            mapped = ServiceExtensions::WithSafeResult(mapped, ct, logger, caller);
        }
        Result<Record> result = co_await Shared::TaskExtension::WithCancel(mapped, ct, caller);
        co_return result;
    }(std::move(caller), std::move(request), std::move(call), ct, std::move(logger), safety,
                                std::move(mapper), std::move(params)...);
}

// A direct SDK call that the caller's cancellation ends early.
template <typename T>
Platform::Task<Sdk::BackendResult<T>> Awaited(Platform::Task<Sdk::BackendResult<T>> call,
                                              Platform::CancellationToken ct, const char* caller) {
    return Shared::TaskExtension::WithCancel(std::move(call), ct, Platform::String(caller));
}

}  // namespace Korvel::Services::BackendCallRoad
