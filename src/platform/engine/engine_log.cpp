/*
 * Sends each log line to the console first and then to the registered message listeners. The
 * console step goes to the installed sink, or to stderr with colour tags rendered when there is
 * none. The sink, the listener list and the exception mark are function-local statics shared by
 * the whole program. LogException sets the mark immediately before writing, and Write consumes it
 * to choose the type that listeners see.
 */
#include "platform/engine/engine_log.h"

#include "platform/engine/log_message_event.h"

#include <unistd.h>

#include <algorithm>

#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Platform {

namespace {

constexpr std::string_view OpenTag = "<color=";
constexpr std::string_view CloseTag = "</color>";
constexpr std::string_view DefaultForeground = "\x1b[39m";

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa" (alpha ignored) as an ANSI foreground escape.
std::optional<std::string> AnsiColor(std::string_view color) {
    if ((color.size() != 7 && color.size() != 9) || color[0] != '#') {
        return std::nullopt;
    }
    int channels[4] = {};
    // Each pair of digits fills one channel: "#ff8000" is read at i = 1, 3 and 5 and gives 255,
    // 128, 0. In the nine-character form the pair at i = 7 must still be valid hex, though its
    // value is not used.
    for (size_t i = 1; i < color.size(); i += 2) {
        const int high = HexDigit(color[i]);
        const int low = HexDigit(color[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i / 2] = high * 16 + low;
    }
    return "\x1b[38;2;" + std::to_string(channels[0]) + ";" + std::to_string(channels[1]) + ";" +
           std::to_string(channels[2]) + "m";
}

}  // namespace

const char* ToString(LogChannel channel) {
    switch (channel) {
        case LogChannel::Info:
            return "Info";
        case LogChannel::Warning:
            return "Warning";
        case LogChannel::Error:
            return "Error";
    }
    return "Unknown";
}

EngineLog::Sink& EngineLog::CurrentSink() {
    static Sink sink;
    return sink;
}

namespace {

struct MessageListenerEntry {
    LogMessageEvent::ListenerId Id;
    // Shared so that a listener removed while it runs stays alive until it returns.
    std::shared_ptr<LogMessageEvent::Listener> Listener;
};

// Set for the one line LogException writes through the error channel.
bool& NextLineIsException() {
    static bool exception = false;
    return exception;
}

std::vector<MessageListenerEntry>& MessageListeners() {
    static std::vector<MessageListenerEntry> listeners;
    return listeners;
}

LogType TypeOf(LogChannel channel) {
    switch (channel) {
        case LogChannel::Info:
            return LogType::Log;
        case LogChannel::Warning:
            return LogType::Warning;
        case LogChannel::Error:
            return LogType::Error;
    }
    return LogType::Log;
}

}  // namespace

void EngineLog::Write(LogChannel channel, const std::string& text) {
    // The mark is read and cleared before a sink or listener runs, so a line logged from inside
    // one of them gets the type of its own channel.
    const LogType type = std::exchange(NextLineIsException(), false) ? LogType::Exception : TypeOf(channel);
    const auto toConsole = [](LogChannel lineChannel, const std::string& line) {
        if (const Sink& sink = CurrentSink()) {
            sink(lineChannel, line);
        } else {
            // Asked once, at the first line that reaches stderr, and remembered for the rest of
            // the run.
            static const bool terminal = ::isatty(STDERR_FILENO) == 1;
            WriteConsoleLine(std::cerr, lineChannel, line, terminal);
            std::cerr.flush();
        }
    };
    toConsole(channel, text);
    if (MessageListeners().empty()) {
        return;
    }
    // Iterates over a copy, because a listener may call Add or Remove, which would invalidate
    // iterators into the live list.
    const std::vector<MessageListenerEntry> listeners = MessageListeners();
    for (const MessageListenerEntry& entry : listeners) {
        // The live list is looked up again for each entry, so a listener removed by an earlier one
        // no longer hears this line.
        const auto& current = MessageListeners();
        const bool stillThere = std::any_of(current.begin(), current.end(),
                                            [&](const MessageListenerEntry& known) { return known.Id == entry.Id; });
        if (!stillThere) {
            continue;
        }
        // A listener that throws must not end the line's writer (nor the program, from a
        // destructor or a noexcept frame): its failure is told on the console, past the listeners.
        try {
            (*entry.Listener)(text, std::string(), type);
        } catch (const std::exception& error) {
            toConsole(LogChannel::Error, std::string("A log listener failed: ") + error.what());
        } catch (...) {
            toConsole(LogChannel::Error, "A log listener failed");
        }
    }
}

void LogMessageEvent::LogException(const std::string& text) {
    NextLineIsException() = true;
    EngineLog::Error(text);
}

LogMessageEvent::ListenerId LogMessageEvent::Add(Listener listener) {
    static ListenerId nextId = 1;
    // Ids count up from 1 and are not reused after Remove, so an old id cannot match a later
    // listener.
    const ListenerId id = nextId++;
    MessageListeners().push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void LogMessageEvent::Remove(ListenerId id) {
    std::erase_if(MessageListeners(), [id](const MessageListenerEntry& entry) { return entry.Id == id; });
}

// Scopes nest by each keeping the sink it replaced, so they must end in reverse order of creation.
// An empty sink sends lines to stderr for as long as its scope lasts.
EngineLog::SinkScope::SinkScope(Sink sink) : previous_(std::exchange(CurrentSink(), std::move(sink))) {}
EngineLog::SinkScope::~SinkScope() {
    CurrentSink() = std::move(previous_);
}

void EngineLog::WriteConsoleLine(std::ostream& out, LogChannel channel, const std::string& text, bool ansi) {
    if (channel != LogChannel::Info) {
        out << ToString(channel) << ": ";
    }
    out << RenderColorTags(text, ansi) << '\n';
}

std::string EngineLog::RenderColorTags(const std::string& text, bool ansi) {
    // Each open tag pushes its escape, or nothing when it was kept as text, so that its closing
    // tag is kept as text too and nested colours come back when an inner one closes.
    std::vector<std::optional<std::string>> open;
    std::string rendered;
    rendered.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view rest = std::string_view(text).substr(pos);
        if (rest.starts_with(OpenTag)) {
            // An open tag with no '>' after it falls through to the end of the loop and is copied
            // one character at a time.
            const size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                std::optional<std::string> escape =
                    AnsiColor(rest.substr(OpenTag.size(), end - OpenTag.size()));
                // A refused colour such as "<color=red>" is copied whole. A valid tag adds its
                // escape with ansi on and nothing with ansi off.
                if (!escape) {
                    rendered += rest.substr(0, end + 1);
                } else if (ansi) {
                    rendered += *escape;
                }
                open.push_back(std::move(escape));
                pos += end + 1;
                continue;
            }
        } else if (rest.starts_with(CloseTag) && !open.empty()) {
            const bool literal = !open.back().has_value();
            open.pop_back();
            if (literal) {
                rendered += CloseTag;
            } else if (ansi) {
                const std::string* outer = nullptr;
                // Searches outwards for the nearest colour still open, skipping tags kept as text.
                // In "<color=#ff0000>a<color=#00ff00>b</color>c</color>" the first closing tag
                // writes the red escape again for "c", and the second writes the default
                // foreground.
                for (auto it = open.rbegin(); it != open.rend() && !outer; ++it) {
                    if (*it)
                        outer = &**it;
                }
                rendered += outer ? std::string_view(*outer) : DefaultForeground;
            }
            pos += CloseTag.size();
            continue;
        }
        rendered += text[pos];
        ++pos;
    }
    // Text may end with colours still open. One reset ends them all, so that they do not run on
    // into later output.
    for (const auto& escape : open) {
        if (escape && ansi) {
            rendered += DefaultForeground;
            break;
        }
    }
    return rendered;
}

}  // namespace Platform
