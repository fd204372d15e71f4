#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/task.h"

// The game-backend SDK as the system calls it: static settings, the logged-in player, the common
// answer shape {error {code, message} | payload} and cloud-function execution. Transports (a scripted
// fake, the in-process emulator, a remote host) implement IBackendCloudScript.
namespace Platform::Sdk::Backend {

// Error codes with a meaning of their own to the callers; any other number may arrive too.
enum class ErrorCode : int {
    Success = 0,
    ConnectionError = 2,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    ItemNotFound = 1047,
    InsufficientFunds = 1059,
    NotAuthenticated = 1074,
    NotAuthorizedByTitle = 1089,
    InternalServerError = 1110,
    CloudScriptFunctionError = 1430,
};

struct BackendError {
    ErrorCode Error = ErrorCode::Success;
    std::string ErrorMessage;
};

// Every SDK answer: the error when refused, otherwise the payload.
template <typename TPayload>
struct BackendResult {
    std::optional<BackendError> Error;
    TPayload Payload{};

    bool IsSuccess() const { return !Error.has_value(); }
    static BackendResult Success(TPayload payload) { return BackendResult{std::nullopt, std::move(payload)}; }
    static BackendResult Failure(ErrorCode code, std::string message) {
        return BackendResult{BackendError{code, std::move(message)}, TPayload{}};
    }
};

// Process-wide settings written once at start-up. The developer secret key authorises the server
// interface; it is never logged, never written out, and empty unless the environment supplies it.
class BackendSettings {
public:
    static BackendSettings& Static();

    std::string TitleId;
    std::string ProductionEnvironmentUrl;

    const std::string& DeveloperSecretKey() const { return developerSecretKey_; }
    void SetDeveloperSecretKey(std::string key) { developerSecretKey_ = std::move(key); }
    bool HasDeveloperSecretKey() const { return !developerSecretKey_.empty(); }

    // Restores the empty settings (tests, resets).
    void Reset();

private:
    std::string developerSecretKey_;
};

// The name of the environment variable a development build or the backend host reads the key from.
inline constexpr const char* DeveloperSecretKeyVariable = "KORVEL_BACKEND_DEVELOPER_SECRET_KEY";
// The key from the environment, or empty text.
std::string DeveloperSecretKeyFromEnvironment();

struct EntityKey {
    std::string Id;
    std::string Type;
    bool operator==(const EntityKey&) const = default;
};

// The logged-in player as the SDK keeps it after login.
struct AuthenticationContext {
    std::string PlayFabId;
    std::string SessionTicket;
    EntityKey Entity;
    bool IsLoggedIn() const { return !SessionTicket.empty(); }
    bool operator==(const AuthenticationContext&) const = default;
};

// The process-wide logged-in player, empty before login.
AuthenticationContext& StaticPlayer();

struct ExecuteFunctionRequest {
    EntityKey Entity;
    std::string FunctionName;
    // The function's one parameter, as the SDK writes it on the wire.
    nlohmann::ordered_json FunctionParameter;
    Backend::AuthenticationContext AuthenticationContext;
};

// An error raised inside the function, reported apart from a call error.
struct FunctionExecutionError {
    std::string Error;
    std::string Message;
};

struct ExecuteFunctionResult {
    std::string FunctionName;
    // The function's return value, parsed as JSON; absent when it returned nothing.
    std::optional<nlohmann::ordered_json> FunctionResult;
    std::optional<FunctionExecutionError> Error;
};

// Entity cloud-function execution. The task completes on the main thread.
class IBackendCloudScript {
public:
    virtual ~IBackendCloudScript() = default;
    virtual Task<BackendResult<ExecuteFunctionResult>> ExecuteFunction(ExecuteFunctionRequest request,
                                                                       CancellationToken ct) = 0;
};

}  // namespace Platform::Sdk::Backend
