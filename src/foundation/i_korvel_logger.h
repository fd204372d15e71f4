#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "foundation/logging_level.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Shared {

// Turns an object into plain JSON for LogObject. Defined by the JSON writer; until its header is
// included, logging an object does not compile.
template <typename T, typename Enable = void>
struct LogObjectWriter;

// The one logging interface of the system. Lines are never filtered by level; an absent message or
// caller is written as empty text.
class IKorvelLogger {
public:
    virtual ~IKorvelLogger() = default;

    virtual void Log(LoggingLevel level, const Platform::String& message,
                     const Platform::String& caller = {}) = 0;
    virtual void LogColor(LoggingLevel level, const Platform::String& message, const Platform::String& color,
                          const Platform::String& caller = {}) = 0;
    // The object already written as plain JSON; LogObject below is the call form.
    virtual void LogObjectJson(LoggingLevel level, const std::string& json,
                               const Platform::String& caller = {}) = 0;

    // Writes `obj` as plain JSON (the JSON writer's default settings) at `level`.
    template <typename T>
    void LogObject(LoggingLevel level, const T& obj, const Platform::String& caller = {}) {
        LogObjectJson(level, LogObjectWriter<T>::ToJson(obj), caller);
    }

    // The process-wide logger for code that receives none; absent until the first KorvelLogger is
    // created. It shares ownership, so it never dangles.
    static std::shared_ptr<IKorvelLogger> Instance();
    static void SetInstance(std::shared_ptr<IKorvelLogger> logger);
};

// The logger argument of the logging helpers: a reference or a shared pointer. A null pointer
// raises NullReferenceException only when the helper actually writes.
class LoggerRef {
public:
    LoggerRef(IKorvelLogger& logger) : logger_(&logger) {}  // NOLINT(google-explicit-constructor)
    template <typename T>
    requires std::is_base_of_v<IKorvelLogger, T> LoggerRef(const std::shared_ptr<T>& logger)
        : logger_(logger.get()) {}  // NOLINT(google-explicit-constructor)

    IKorvelLogger& Get() const {
        if (!logger_) {
            throw Platform::NullReferenceException();
        }
        return *logger_;
    }
    IKorvelLogger* operator->() const { return &Get(); }

private:
    IKorvelLogger* logger_;
};

}  // namespace Korvel::Shared
