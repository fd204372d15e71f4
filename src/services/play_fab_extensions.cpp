/*
 * Interprets backend answers for the templates that build results: it picks an error message, maps
 * an error code to a player message key and digs a result type out of JSON embedded in an error
 * text. For that last step TryGetBackendErrorResult first cuts the text at its brace and then
 * reads the number; None makes it fall back to the mapping by code. The log helpers serve the
 * retry loops.
 */
#include "services/play_fab_extensions.h"

#include <nlohmann/json.hpp>

#include "foundation/korvel_logger_extensions.h"

namespace Korvel::Services::PlayFabExtensions {

Platform::String GetFunctionErrorMessageOrDefault(const FunctionResult& result) {
    // The call's own error wins; the function's error is looked at only when the call itself went
    // through.
    if (result.Error) {
        return Platform::String(result.Error->ErrorMessage);
    }
    if (result.Payload.Error) {
        return Platform::String(result.Payload.Error->Message);
    }
    return nullptr;
}

Platform::String CreateBackendErrorMessage(const Platform::String& errorMessage) {
    return "Backend caused error: " + errorMessage;
}

Platform::String ToPlayerMessageKey(Sdk::ErrorCode errorCode) {
    switch (errorCode) {
        case Sdk::ErrorCode::InsufficientFunds:
            return ResultKeys::NotEnoughResource;
        case Sdk::ErrorCode::NotAuthenticated:
            return ResultKeys::NotAuthenticated;
        // Also covers Success, the code CreateErrorResult passes on for an answer without an
        // error.
        default:
            return ResultKeys::ConnectionFailed;
    }
}

namespace Detail {

// The payload starts at the brace itself: cutting one character earlier, as the message layout
// once suggested, loses a payload at the start of the message and breaks the read after a letter.
std::string GetErrorMessageJsonOrEmpty(const Platform::String& message) {
    const std::string& text = message.Value();
    const std::size_t brace = text.find('{');
    return brace == std::string::npos ? std::string() : text.substr(brace);
}

Shared::ResultType ReadRequestErrorType(const std::string& json) {
    // Only the number is read; the payload's own type name is not trusted to build anything.
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        // The first parse fails when text follows the payload, as in {"ResultType":2001} at step
        // 3. Cutting after the last closing brace gives it a second chance; the false argument
        // makes a failed parse return a discarded value instead of throwing.
        const std::size_t last = json.rfind('}');
        if (last != std::string::npos) {
            parsed = nlohmann::json::parse(json.substr(0, last + 1), nullptr, false);
        }
    }
    if (parsed.is_discarded() || !parsed.is_object()) {
        return Shared::ResultType::None;
    }
    auto found = parsed.find("ResultType");
    // A missing field, the text "2001" and the fraction 2001.5 all give None.
    if (found == parsed.end() || !found->is_number_integer()) {
        return Shared::ResultType::None;
    }
    return static_cast<Shared::ResultType>(found->get<int32_t>());
}

// `attempt` is the loop's zero-based index, so a success on the first try with amount 3 logs
// "0/3".
void LogSucceeded(Shared::LoggerRef logger, const Platform::String& caller, int attempt, int amount) {
    logger->Log(Shared::LoggingLevel::Message,
                Platform::Format("Caller: {0} succeeded after {1}/{2} attempts", caller, attempt, amount),
                "WaitPlayFabWithRetry");
}

void LogRetry(Shared::LoggerRef logger, const Platform::String& caller, int attempt, int amount,
              bool withWait) {
    // The 2000 ms is written into the text, so it must change together with the delay in
    // WaitPlayFabWithRetry.
    const char* format = withWait ? "Caller: {0} failed a task, retry attempt {1}/{2}. Next in 2000 ms"
                                  : "Caller: {0} failed a task, retry attempt {1}/{2}";
    logger->Log(Shared::LoggingLevel::Warning, Platform::Format(format, caller, attempt, amount),
                "WaitPlayFabWithRetry");
}

}  // namespace Detail

}  // namespace Korvel::Services::PlayFabExtensions
