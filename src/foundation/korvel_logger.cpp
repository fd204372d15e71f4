/*
 * Turns a level, a message and a caller into one line of text and writes it to the engine log.
 * Each write first maps the level to a channel, then builds the line, so plain and coloured output
 * share the same "[caller]: message" core. Creating a logger also registers it as the shared
 * instance.
 */
#include "foundation/korvel_logger.h"

#include "platform/engine/engine_log.h"

namespace Korvel::Services::Engine {

using Korvel::Shared::LoggingLevel;

namespace {

// Checked before anything is written, so a bad level leaves the log untouched.
Platform::LogChannel ChannelFor(LoggingLevel level) {
    switch (level) {
        case LoggingLevel::Debug:
        case LoggingLevel::Message:
            return Platform::LogChannel::Info;
        case LoggingLevel::Warning:
            return Platform::LogChannel::Warning;
        case LoggingLevel::Error:
            return Platform::LogChannel::Error;
    }
    // Reached by a number cast to the enum outside its four values: 7 throws with the text "7".
    throw Platform::ArgumentOutOfRangeException("level", std::to_string(static_cast<int32_t>(level)));
}

}  // namespace

std::shared_ptr<KorvelLogger> KorvelLogger::Create() {
    // make_shared needs a public constructor; the Passkey argument keeps outside code from using
    // it.
    auto logger = std::make_shared<KorvelLogger>(Passkey{});
    IKorvelLogger::SetInstance(logger);
    return logger;
}

void KorvelLogger::Log(LoggingLevel level, const Platform::String& message, const Platform::String& caller) {
    const Platform::LogChannel channel = ChannelFor(level);
    Platform::EngineLog::Write(channel, BuildLine(message, caller));
}

void KorvelLogger::LogColor(LoggingLevel level, const Platform::String& message,
                            const Platform::String& color, const Platform::String& caller) {
    const Platform::LogChannel channel = ChannelFor(level);
    Platform::EngineLog::Write(channel, BuildColorLine(message, color, caller));
}

void KorvelLogger::LogObjectJson(LoggingLevel level, const std::string& json,
                                 const Platform::String& caller) {
    Log(level, json, caller);
}

std::string KorvelLogger::BuildLine(const Platform::String& message, const Platform::String& caller) {
    return "[" + caller.Value() + "]: " + message.Value();
}

std::string KorvelLogger::BuildColorLine(const Platform::String& message, const Platform::String& color,
                                         const Platform::String& caller) {
    // The tag encloses the caller too: "#1ad94a", "Load" and "Hi" give "<color=#1ad94a>[Load]:
    // Hi</color>".
    return "<color=" + color.Value() + ">" + BuildLine(message, caller) + "</color>";
}

}  // namespace Korvel::Services::Engine
