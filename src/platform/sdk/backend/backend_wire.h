#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/backend/backend_api.h"

// The backend's records as they cross the network between the SDK and a backend host: JSON
// objects with the records' member names, times as ticks, maps in their entry order, and every
// answer in the SDK's result shape {"error": {"code", "message"}} or {"payload": …}.
namespace Platform::Sdk::Backend::Wire {

using Json = nlohmann::ordered_json;

// The routes a host serves: "/Client/<call>", "/Server/<call>", "/CloudScript/ExecuteFunction",
// and "/health".
inline constexpr const char* ClientRoute = "/Client/";
inline constexpr const char* ServerRoute = "/Server/";
inline constexpr const char* FunctionRoute = "/CloudScript/ExecuteFunction";
inline constexpr const char* HealthRoute = "/health";
// The session ticket of a client call, and the host credential of a server call.
inline constexpr const char* TicketHeader = "X-Authorization";
inline constexpr const char* CredentialHeader = "X-SecretKey";

template <typename T>
Json Encode(const T& value);
// Throws on a body that does not hold the record.
template <typename T>
T Decode(const Json& json);

template <typename T>
std::string EncodeResult(const BackendResult<T>& result);
// InvalidOperationException on a body that is not an answer.
template <typename T>
BackendResult<T> DecodeResult(const std::string& body);

}  // namespace Platform::Sdk::Backend::Wire
