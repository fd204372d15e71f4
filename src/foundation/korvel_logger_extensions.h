#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/i_korvel_logger.h"
#include "foundation/simple_type_name.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/time_span.h"

// The debug-only operations are called through these macros: in a build without DEBUG the call,
// and the evaluation of its arguments, disappear.
#ifdef DEBUG
#define KORVEL_LOG_DEBUG(...) ::Korvel::Services::KorvelLoggerExtensions::LogDebug(__VA_ARGS__)
#define KORVEL_LOG_DEBUG_OBJECT(...) ::Korvel::Services::KorvelLoggerExtensions::LogDebugObject(__VA_ARGS__)
#define KORVEL_LOG_DEBUG_GREEN(...) ::Korvel::Services::KorvelLoggerExtensions::LogDebugGreen(__VA_ARGS__)
#define KORVEL_LOG_DEBUG_BLUE(...) ::Korvel::Services::KorvelLoggerExtensions::LogDebugBlue(__VA_ARGS__)
#define KORVEL_LOG_DEBUG_YELLOW(...) ::Korvel::Services::KorvelLoggerExtensions::LogDebugYellow(__VA_ARGS__)
#define KORVEL_LOG_DEBUG_RED(...) ::Korvel::Services::KorvelLoggerExtensions::LogDebugRed(__VA_ARGS__)
#define KORVEL_LOG_BREADCRUMBS(...) ::Korvel::Services::KorvelLoggerExtensions::LogBreadcrumbs(__VA_ARGS__)
#define KORVEL_LOG_DEBUG_REQUEST_RESULT(...) \
    ::Korvel::Services::KorvelLoggerExtensions::LogDebugRequestResult(__VA_ARGS__)
#else
#define KORVEL_LOG_DEBUG(...) ((void)0)
#define KORVEL_LOG_DEBUG_OBJECT(...) ((void)0)
#define KORVEL_LOG_DEBUG_GREEN(...) ((void)0)
#define KORVEL_LOG_DEBUG_BLUE(...) ((void)0)
#define KORVEL_LOG_DEBUG_YELLOW(...) ((void)0)
#define KORVEL_LOG_DEBUG_RED(...) ((void)0)
#define KORVEL_LOG_BREADCRUMBS(...) ((void)0)
#define KORVEL_LOG_DEBUG_REQUEST_RESULT(...) ((void)0)
#endif

// Fixed-form logging over an IKorvelLogger. Operations that are skipped for an absent or empty
// message do not touch the logger at all.
namespace Korvel::Services::KorvelLoggerExtensions {

using Korvel::Shared::LoggerRef;
using Korvel::Shared::LoggingLevel;

inline constexpr const char* DebugPreprocessor = "DEBUG";
inline constexpr const char* Green = "#1ad94a";
inline constexpr const char* Blue = "#30d6ff";
inline constexpr const char* Yellow = "#d9cd2b";
inline constexpr const char* Red = "#f53b3b";

void LogMessage(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogWarning(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogError(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});

void LogMessageGreen(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogMessageBlue(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogMessageYellow(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogMessageRed(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});

// Error line with the exception's message; always answers true.
bool LogException(LoggerRef logger, const Platform::Exception& exception,
                  const Platform::String& caller = {});
// A null exception raises NullReferenceException.
template <typename T>
requires std::is_base_of_v<Platform::Exception, T>
bool LogException(LoggerRef logger, const std::shared_ptr<T>& exception,
                  const Platform::String& caller = {}) {
    if (!exception) {
        throw Platform::NullReferenceException();
    }
    return LogException(logger, *exception, caller);
}

// Error line with the prettified text of the flattened aggregate.
void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const Platform::AggregateException& exception,
                            const Platform::String& caller = {});
// Error line with the prettified text of the exception.
void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const Platform::Exception& exception, const Platform::String& caller = {});
// Picks the form by the pointer's static type, as the overloads above; null raises
// NullReferenceException.
template <typename T>
requires std::is_base_of_v<Platform::Exception, T>
void LogPrettifiedException(LoggerRef logger, const Platform::String& messagePrefix,
                            const std::shared_ptr<T>& exception, const Platform::String& caller = {}) {
    if (!exception) {
        throw Platform::NullReferenceException();
    }
    LogPrettifiedException(logger, messagePrefix, *exception, caller);
}

// Blue "{caller} Start Load Time: {now:G}" under the caller; answers the UTC time it read.
Platform::DateTime LogStartLoad(LoggerRef logger, const Platform::String& caller = {});
// Green "{caller} Load Time: {ms:F0}ms - Start time: {start} - End time: {now}" under "LogLoadTime";
// answers the time elapsed since startTime on the UTC clock.
Platform::TimeSpan LogLoadTime(LoggerRef logger, Platform::DateTime startTime,
                               const Platform::String& caller = {});

// Writes nothing: cancellations are expected and not worth a line.
inline void LogCancel(LoggerRef logger, const Platform::String& messagePrefix,
                      const Platform::String& caller = {}) {
    (void)logger;
    (void)messagePrefix;
    (void)caller;
}

// Debug-only: call through the KORVEL_LOG_DEBUG... macros.
void LogDebug(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogDebugGreen(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogDebugBlue(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogDebugYellow(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});
void LogDebugRed(LoggerRef logger, const Platform::String& message, const Platform::String& caller = {});

// Debug-only: the object as plain JSON at Debug; skipped for a null pointer.
template <typename T>
void LogDebugObject(LoggerRef logger, const T& obj, const Platform::String& caller = {}) {
    if constexpr (requires { obj == nullptr; }) {
        if (obj == nullptr) {
            return;
        }
    }
    logger->LogObject(LoggingLevel::Debug, obj, caller);
}

// Debug-only: "Breadcrumbs" under "<run-time type of callerObject> - caller"; skipped for null.
template <typename T>
void LogBreadcrumbs(LoggerRef logger, const T* callerObject, const Platform::String& caller = {}) {
    if (callerObject == nullptr) {
        return;
    }
    logger->Log(LoggingLevel::Debug, "Breadcrumbs",
                Korvel::Shared::Detail::SimpleTypeName(typeid(*callerObject)) + " - " + caller.Value());
}
template <typename T>
void LogBreadcrumbs(LoggerRef logger, const std::shared_ptr<T>& callerObject,
                    const Platform::String& caller = {}) {
    LogBreadcrumbs(logger, callerObject.get(), caller);
}

// Debug-only: green "Result: " + the plain JSON of obj.
template <typename T>
void LogDebugRequestResult(LoggerRef logger, const T& obj, const Platform::String& caller = {}) {
    logger->LogColor(LoggingLevel::Debug, "Result: " + Korvel::Shared::LogObjectWriter<T>::ToJson(obj), Green,
                     caller);
}

}  // namespace Korvel::Services::KorvelLoggerExtensions
