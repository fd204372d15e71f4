/*
 * Words and logs the failures for the result templates in the header, which pass in the caller's
 * name and get back either a log entry or a message text.
 */
#include "services/service_extensions.h"

#include "platform/runtime/format.h"

namespace Korvel::Services::ServiceExtensions::Detail {

using KorvelLoggerExtensions::LogError;

// The tag is fixed here and the caller appears only in the text.
void LogDefaultResult(Shared::LoggerRef logger, const Platform::String& caller) {
    LogError(
        logger,
        caller + " request caused an error which returned a default result. Most likely due to an exception",
        "TryHandleErrorResult");
}

Platform::String DefaultResultMessage(const Platform::String& caller) {
    return caller + " tried to handle default result";
}

// Here the caller is both part of the text and the tag.
void LogTaskFailure(Shared::LoggerRef logger, const Platform::String& caller,
                    const Platform::Exception& error) {
    LogError(logger, Platform::Format("Caller: {0} failed a task - Exception: {1}", caller, error), caller);
}

// The tag names the helper that saw the error result, for example WithSafeResult.
void LogErrorResult(Shared::LoggerRef logger, const Platform::String& tag, const Platform::String& caller,
                    const Platform::String& developerErrorMessage) {
    LogError(logger, caller + " failed with error: " + developerErrorMessage, tag);
}

}  // namespace Korvel::Services::ServiceExtensions::Detail
