#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/i_korvel_logger.h"
#include "platform/engine/engine_log.h"

namespace Testing {

struct LoggedLine {
    Korvel::Shared::LoggingLevel Level;
    Platform::String Message;
    Platform::String Caller;
    Platform::String Color;  // null for plain lines
    std::string Line;        // the full text KorvelLogger would write
};

// An IKorvelLogger that records every line. Lines silenced beforehand are dropped instead of
// recorded, so a test can state the noise it expects and still assert on the rest.
class CapturingLogger : public Korvel::Shared::IKorvelLogger {
public:
    void Log(Korvel::Shared::LoggingLevel level, const Platform::String& message,
             const Platform::String& caller = {}) override;
    void LogColor(Korvel::Shared::LoggingLevel level, const Platform::String& message,
                  const Platform::String& color, const Platform::String& caller = {}) override;
    void LogObjectJson(Korvel::Shared::LoggingLevel level, const std::string& json,
                       const Platform::String& caller = {}) override;

    const std::vector<LoggedLine>& Entries() const { return entries_; }
    // The full lines in order.
    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(Korvel::Shared::LoggingLevel level) const;
    void Clear() { entries_.clear(); }

    // Drops lines equal to `line` (the full text) from now on.
    void Silence(std::string line);
    // Drops lines whose full text contains `fragment` from now on.
    void SilenceContaining(std::string fragment);

    // Test assertions: the recorded full lines are exactly these, in order.
    void ExpectLines(const std::vector<std::string>& expected) const;
    // No recorded line at Warning or Error.
    void ExpectNoWarningsOrErrors() const;

private:
    void Record(LoggedLine entry);
    std::vector<LoggedLine> entries_;
    std::vector<std::string> silencedLines_;
    std::vector<std::string> silencedFragments_;
};

// Keeps IKorvelLogger::Instance as it was before the test touched it.
class ScopedLoggerInstance {
public:
    ScopedLoggerInstance() : previous_(Korvel::Shared::IKorvelLogger::Instance()) {}
    ~ScopedLoggerInstance() { Korvel::Shared::IKorvelLogger::SetInstance(std::move(previous_)); }
    ScopedLoggerInstance(const ScopedLoggerInstance&) = delete;
    ScopedLoggerInstance& operator=(const ScopedLoggerInstance&) = delete;

private:
    std::shared_ptr<Korvel::Shared::IKorvelLogger> previous_;
};

struct EngineLogLine {
    Platform::LogChannel Channel;
    std::string Line;
    bool operator==(const EngineLogLine&) const = default;
};
void PrintTo(const EngineLogLine& line, std::ostream* out);

// Captures the engine log while alive and restores the previous sink afterwards.
class CapturingEngineLog {
public:
    CapturingEngineLog();
    CapturingEngineLog(const CapturingEngineLog&) = delete;
    CapturingEngineLog& operator=(const CapturingEngineLog&) = delete;

    const std::vector<EngineLogLine>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    void ExpectLines(const std::vector<EngineLogLine>& expected) const;

private:
    std::vector<EngineLogLine> lines_;
    Platform::EngineLog::SinkScope scope_;
};

}  // namespace Testing
