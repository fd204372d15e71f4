/*
 * Follows a log line from the engine's static calls to the installed sink, the console text and
 * the registered listeners. The sink receives colour tags as written; they are turned into
 * terminal escapes, or dropped, only when a console line is rendered. Capturing logs replace the
 * sink for a scope, while listeners stay registered until removed by their handle.
 */
#include "platform/engine/engine_log.h"
#include "platform/engine/log_message_event.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/capturing_logger.h"

using Platform::EngineLog;
using Platform::LogChannel;
using Testing::CapturingEngineLog;
using Testing::EngineLogLine;

TEST(EngineLog, ChannelsReachTheInstalledSinkWithTagsUntouched) {
    CapturingEngineLog log;
    EngineLog::Info("<color=#1ad94a>[Load]: done</color>");
    EngineLog::Warning("w");
    EngineLog::Error("e");
    log.ExpectLines({{LogChannel::Info, "<color=#1ad94a>[Load]: done</color>"},
                     {LogChannel::Warning, "w"},
                     {LogChannel::Error, "e"}});
}

TEST(EngineLog, SinkScopeRestoresThePreviousSink) {
    CapturingEngineLog outer;
    {
        // While the inner capture lives it takes the lines, and its destruction hands the sink
        // back to `outer`, which must not have seen "inner".
        CapturingEngineLog inner;
        EngineLog::Info("inner");
        inner.ExpectLines({{LogChannel::Info, "inner"}});
    }
    EngineLog::Info("outer");
    outer.ExpectLines({{LogChannel::Info, "outer"}});
}

TEST(EngineLog, RenderColorTagsOnATerminal) {
    // The hex digits of the tag become decimal components: 1a, d9, 4a are 26, 217, 74.
    const std::string green = "\x1b[38;2;26;217;74m";
    const std::string red = "\x1b[38;2;245;59;59m";
    const std::string reset = "\x1b[39m";
    struct Case {
        std::string text;
        std::string rendered;
        std::string plain;  // for a pipe or a file
    };
    // Hex digits may be in either case, and an alpha pair is accepted but not rendered. Closing an
    // inner tag returns to the outer colour, not to the default, and an unclosed tag is reset at
    // the end so the colour cannot run on into later output. Whatever is not a complete tag with
    // six or eight hex digits stays as literal text, as does a closing tag that has no opening
    // one.
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"<color=#1ad94a>[Load]: done</color>", green + "[Load]: done" + reset, "[Load]: done"},
        {"<color=#1AD94A>x</color>", green + "x" + reset, "x"},
        {"<color=#1ad94aff>x</color>", green + "x" + reset, "x"},
        {"<color=#1ad94a>a<color=#f53b3b>b</color>c</color>", green + "a" + red + "b" + green + "c" + reset, "abc"},
        {"<color=red>x</color>", "<color=red>x</color>", "<color=red>x</color>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<color=#1ad94g>x</color>", "<color=#1ad94g>x</color>", "<color=#1ad94g>x</color>"},
        {"x</color>", "x</color>", "x</color>"},
        {"<color=#1ad94a>unclosed", green + "unclosed" + reset, "unclosed"},
        {"<color=#1ad94a no end", "<color=#1ad94a no end", "<color=#1ad94a no end"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngineLog::RenderColorTags(c.text, true), c.rendered) << c.text;
        EXPECT_EQ(EngineLog::RenderColorTags(c.text, false), c.plain) << c.text;
    }
}

TEST(EngineLog, ConsoleLineMarksWarningsAndErrors) {
    std::ostringstream out;
    EngineLog::WriteConsoleLine(out, LogChannel::Info, "<color=#1ad94a>i</color>", false);
    EngineLog::WriteConsoleLine(out, LogChannel::Warning, "w", false);
    EngineLog::WriteConsoleLine(out, LogChannel::Error, "<color=#f53b3b>e</color>", true);
    // Info lines carry no prefix. The last argument selects escapes or plain text, so the first
    // line loses its tags and the third has them rendered.
    EXPECT_EQ(out.str(), "i\nWarning: w\nError: \x1b[38;2;245;59;59me\x1b[39m\n");
}

// A listener's failure (a reporter that cannot write the line) is the listener's: the log call
// returns, the listeners after it still hear the line, and the failure is told on the console.
TEST(EngineLog, AListenerThatThrowsNeverEndsTheLogCall) {
    CapturingEngineLog log;
    std::vector<std::string> heard;
    const auto throwing =
        Platform::LogMessageEvent::Add([](const std::string&, const std::string&, Platform::LogType) {
            throw std::runtime_error("bad text");
        });
    // Throws an int, which a handler for `std::exception` would not catch.
    const auto foreign = Platform::LogMessageEvent::Add(
        [](const std::string&, const std::string&, Platform::LogType) { throw 42; });
    const auto recording = Platform::LogMessageEvent::Add(
        [&](const std::string& message, const std::string&, Platform::LogType) { heard.push_back(message); });
    EXPECT_NO_THROW(EngineLog::Error("bad\xff line"));
    // Listeners are removed before the checks, so the throwing ones cannot disturb later tests.
    Platform::LogMessageEvent::Remove(throwing);
    Platform::LogMessageEvent::Remove(foreign);
    Platform::LogMessageEvent::Remove(recording);
    // One entry only: the reports about failed listeners are not sent to the listeners again,
    // which would make them fail once more.
    EXPECT_EQ(heard, std::vector<std::string>{"bad\xff line"});
    // The original line comes first, then one report for each failure in order of registration.
    // The int carries no message, so its report ends without one.
    log.ExpectLines({{LogChannel::Error, "bad\xff line"},
                     {LogChannel::Error, "A log listener failed: bad text"},
                     {LogChannel::Error, "A log listener failed"}});
}
