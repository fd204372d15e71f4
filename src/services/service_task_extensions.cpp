/*
 * Writes the log entries of the retry loop and of the joined wait, whose templates are in the
 * header.
 */
#include "services/service_task_extensions.h"

#include "foundation/korvel_logger_extensions.h"

namespace Korvel::Services::ServiceTaskExtensions::Detail {

// The retry number starts at 1, so an amount of 2 logs 1/2 and then 2/2, each before its call.
void LogRetrying(Shared::LoggerRef logger, const Platform::String& caller, int retry, int amount) {
    logger->Log(Shared::LoggingLevel::Warning,
                Platform::Format("Caller: {0} failed a task, retrying {1}/{2} times", caller, retry, amount),
                "WaitWithRetryResult");
}

void LogJoinFailure(Shared::LoggerRef logger, const Platform::String& caller,
                    const Platform::Exception& error) {
    KorvelLoggerExtensions::LogError(
        logger, Platform::Format("Caller: {0} failed a task - Exception: {1}", caller, error), caller);
}

}  // namespace Korvel::Services::ServiceTaskExtensions::Detail
