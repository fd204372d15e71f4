#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// What kind of line the application-wide log-message event reports.
enum class LogType { Error, Assert, Warning, Log, Exception };

// The engine log's application-wide message event: every line written to the engine log, as written,
// with its type; the stack trace is empty. Listeners run in registration order; one added while a
// line is delivered hears the next line.
class LogMessageEvent {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
    using ListenerId = uint64_t;

    static ListenerId Add(Listener listener);
    static void Remove(ListenerId id);

    // A caught or unhandled exception's text: written on the error channel, reported as an exception.
    static void LogException(const std::string& text);
};

}  // namespace Platform
