#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace Platform {

enum class LogChannel { Info, Warning, Error };

const char* ToString(LogChannel channel);

// The engine's console log: three channels, written to stderr by default. Rich-text colour tags
// ("<color=#rrggbb>...</color>") become 24-bit ANSI colours when stderr is a terminal and stay as
// text otherwise.
class EngineLog {
public:
    using Sink = std::function<void(LogChannel channel, const std::string& line)>;

    static void Info(const std::string& text) { Write(LogChannel::Info, text); }
    static void Warning(const std::string& text) { Write(LogChannel::Warning, text); }
    static void Error(const std::string& text) { Write(LogChannel::Error, text); }
    static void Write(LogChannel channel, const std::string& text);

    // Replaces where lines go for the scope's lifetime (tests, the in-game console); the previous
    // sink comes back afterwards. Sinks receive the line with its colour tags untouched.
    class SinkScope {
    public:
        explicit SinkScope(Sink sink);
        ~SinkScope();
        SinkScope(const SinkScope&) = delete;
        SinkScope& operator=(const SinkScope&) = delete;

    private:
        Sink previous_;
    };

    // Writes one line as the console does: warnings and errors marked with their channel, colour
    // tags rendered as ANSI escapes when `ansi` is set.
    static void WriteConsoleLine(std::ostream& out, LogChannel channel, const std::string& text, bool ansi);

    // Turns well-formed colour tags into ANSI escapes (ansi) or leaves the text as it is. Tags with
    // a colour other than "#rrggbb" or "#rrggbbaa", and unmatched closing tags, stay as text.
    static std::string RenderColorTags(const std::string& text, bool ansi);

private:
    static Sink& CurrentSink();
};

}  // namespace Platform
