/*
 * Gives callers ready-made log calls with a fixed level and colour over whatever logger they pass
 * in. The plain and coloured calls go through two helpers that drop null or empty messages, while
 * the exception calls write to the logger directly. The load timing calls work as a pair: the time
 * returned by the first is handed to the second, which reports the difference.
 */
#include "foundation/korvel_logger_extensions.h"

#include "foundation/exception_extensions.h"
#include "platform/runtime/format.h"

namespace Korvel::Services::KorvelLoggerExtensions {

namespace {

void LogIfAny(LoggerRef logger, LoggingLevel level, const Platform::String& message,
              const Platform::String& caller) {
    // The test comes before the level is looked at, so an empty message with a bad level passes
    // silently too.
    if (message.IsNullOrEmpty()) {
        return;
    }
    logger->Log(level, message, caller);
}

void LogColorIfAny(LoggerRef logger, LoggingLevel level, const Platform::String& message, const char* color,
                   const Platform::String& caller) {
    if (message.IsNullOrEmpty()) {
        return;
    }
    logger->LogColor(level, message, color, caller);
}

}  // namespace

void LogMessage(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogIfAny(logger, LoggingLevel::Message, message, caller);
}
void LogWarning(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogIfAny(logger, LoggingLevel::Warning, message, caller);
}
void LogError(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogIfAny(logger, LoggingLevel::Error, message, caller);
}

void LogMessageGreen(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Message, message, Green, caller);
}
void LogMessageBlue(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Message, message, Blue, caller);
}
void LogMessageYellow(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Message, message, Yellow, caller);
}
void LogMessageRed(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Message, message, Red, caller);
}

// This and the coloured debug variants are compiled in every build; only the macros vanish without
// DEBUG. A direct call therefore still logs.
void LogDebug(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogIfAny(logger, LoggingLevel::Debug, message, caller);
}
void LogDebugGreen(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Debug, message, Green, caller);
}
void LogDebugBlue(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Debug, message, Blue, caller);
}
void LogDebugYellow(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Debug, message, Yellow, caller);
}
void LogDebugRed(LoggerRef logger, const Platform::String& message, const Platform::String& caller) {
    LogColorIfAny(logger, LoggingLevel::Debug, message, Red, caller);
}

bool LogException(LoggerRef logger, const Platform::Exception& exception, const Platform::String& caller) {
    // Bypasses LogIfAny, so an exception whose message is empty still produces an error line.
    logger->Log(LoggingLevel::Error, exception.Message(), caller);
    return true;
}

void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const Platform::AggregateException& exception, const Platform::String& caller) {
    // Flattening lifts the exceptions inside nested aggregates to one level before the text is
    // made. The overload is chosen by static type, so an aggregate passed as a plain Exception
    // reference takes the other overload and is not flattened.
    logger->Log(LoggingLevel::Error,
                Korvel::Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(exception.Flatten(),
                                                                                          messagePrefix),
                caller);
}

void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const Platform::Exception& exception, const Platform::String& caller) {
    logger->Log(
        LoggingLevel::Error,
        Korvel::Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(exception, messagePrefix),
        caller);
}

Platform::DateTime LogStartLoad(LoggerRef logger, const Platform::String& caller) {
    // Read once, so the logged time and the returned one are the same instant.
    const Platform::DateTime now = Platform::DateTime::UtcNow();
    LogMessageBlue(logger, Platform::Format("{0} Start Load Time: {1:G}", caller, now), caller);
    return now;
}

Platform::TimeSpan LogLoadTime(LoggerRef logger, Platform::DateTime startTime,
                               const Platform::String& caller) {
    // Taken before any formatting or logging, so the cost of writing the line is not counted as
    // load time.
    const Platform::DateTime endTime = Platform::DateTime::UtcNow();
    // startTime must be UTC, as LogStartLoad returns it; a local time would shift the result by
    // the zone's offset.
    const Platform::TimeSpan elapsed = endTime - startTime;
    // F0 prints whole milliseconds, while the returned span keeps its full precision.
    LogMessageGreen(logger,
                    Platform::Format("{0} Load Time: {1:F0}ms - Start time: {2} - End time: {3}", caller,
                                     elapsed.TotalMilliseconds(), startTime, endTime),
                    "LogLoadTime");
    return elapsed;
}

}  // namespace Korvel::Services::KorvelLoggerExtensions
