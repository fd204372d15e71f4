/*
 * Records what the tested code logs, through the game's logger and through the engine log. The
 * logger's entry points build an entry with its full text and end in Record, which drops silenced
 * lines and keeps the rest in order for the queries and assertions. Filtering happens on arrival,
 * so silencing a line does not remove one already recorded. The engine log capture has no such
 * filter.
 */
#include "support/capturing_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "foundation/korvel_logger.h"

namespace Testing {

using Korvel::Services::Engine::KorvelLogger;
using Korvel::Shared::LoggingLevel;

void CapturingLogger::Log(LoggingLevel level, const Platform::String& message,
                          const Platform::String& caller) {
    Record({level, message, caller, {}, KorvelLogger::BuildLine(message, caller)});
}

void CapturingLogger::LogColor(LoggingLevel level, const Platform::String& message,
                               const Platform::String& color, const Platform::String& caller) {
    Record({level, message, caller, color, KorvelLogger::BuildColorLine(message, color, caller)});
}

void CapturingLogger::LogObjectJson(LoggingLevel level, const std::string& json,
                                    const Platform::String& caller) {
    // Goes through the virtual Log, so JSON is recorded as a plain line without a colour.
    Log(level, json, caller);
}

void CapturingLogger::Record(LoggedLine entry) {
    if (std::find(silencedLines_.begin(), silencedLines_.end(), entry.Line) != silencedLines_.end()) {
        return;
    }
    for (const std::string& fragment : silencedFragments_) {
        // An empty fragment is found in every line and would silence them all.
        if (entry.Line.find(fragment) != std::string::npos) {
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

std::vector<std::string> CapturingLogger::Lines() const {
    std::vector<std::string> lines;
    for (const LoggedLine& entry : entries_) {
        lines.push_back(entry.Line);
    }
    return lines;
}

std::vector<std::string> CapturingLogger::Lines(LoggingLevel level) const {
    std::vector<std::string> lines;
    for (const LoggedLine& entry : entries_) {
        if (entry.Level == level) {
            lines.push_back(entry.Line);
        }
    }
    return lines;
}

void CapturingLogger::Silence(std::string line) {
    silencedLines_.push_back(std::move(line));
}
void CapturingLogger::SilenceContaining(std::string fragment) {
    silencedFragments_.push_back(std::move(fragment));
}

void CapturingLogger::ExpectLines(const std::vector<std::string>& expected) const {
    // Compares number, order and text of the lines, but not their levels.
    EXPECT_EQ(Lines(), expected);
}

void CapturingLogger::ExpectNoWarningsOrErrors() const {
    for (const LoggedLine& entry : entries_) {
        // Rests on the numeric order of the levels: Warning and anything above it fails.
        EXPECT_LT(static_cast<int>(entry.Level), static_cast<int>(LoggingLevel::Warning))
            << "unexpected line: " << entry.Line;
    }
}

// GoogleTest finds this by its name and namespace and uses it to show lines when a comparison
// fails.
void PrintTo(const EngineLogLine& line, std::ostream* out) {
    *out << Platform::ToString(line.Channel) << " \"" << line.Line << "\"";
}

// The sink holds `this`, so the object must stay where it is. `lines_` is declared before `scope_`
// and therefore exists before the sink is installed and outlives it.
CapturingEngineLog::CapturingEngineLog()
    : scope_([this](Platform::LogChannel channel, const std::string& line) {
          lines_.push_back({channel, line});
      }) {}

void CapturingEngineLog::ExpectLines(const std::vector<EngineLogLine>& expected) const {
    EXPECT_EQ(lines_, expected);
}

}  // namespace Testing
