#include "foundation/korvel_logger_extensions.h"

#include "foundation/exception_extensions.h"

namespace Korvel::Services::KorvelLoggerExtensions {

namespace {

void LogIfAny(LoggerRef logger, LoggingLevel level, const Platform::String& message, const Platform::String& caller) {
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
    logger->Log(LoggingLevel::Error, exception.Message(), caller);
    return true;
}

void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const Platform::AggregateException& exception, const Platform::String& caller) {
    logger->Log(LoggingLevel::Error,
                Korvel::Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(exception.Flatten(),
                                                                                          messagePrefix),
                caller);
}

void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const Platform::Exception& exception, const Platform::String& caller) {
    logger->Log(LoggingLevel::Error,
                Korvel::Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(exception, messagePrefix),
                caller);
}

}  // namespace Korvel::Services::KorvelLoggerExtensions
