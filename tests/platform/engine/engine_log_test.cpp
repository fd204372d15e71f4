#include "platform/engine/engine_log.h"

#include <gtest/gtest.h>

#include <sstream>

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
        CapturingEngineLog inner;
        EngineLog::Info("inner");
        inner.ExpectLines({{LogChannel::Info, "inner"}});
    }
    EngineLog::Info("outer");
    outer.ExpectLines({{LogChannel::Info, "outer"}});
}

TEST(EngineLog, RenderColorTagsOnATerminal) {
    const std::string green = "\x1b[38;2;26;217;74m";
    const std::string red = "\x1b[38;2;245;59;59m";
    const std::string reset = "\x1b[39m";
    struct Case {
        std::string text;
        std::string rendered;
        std::string plain;  // for a pipe or a file
    };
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
    EXPECT_EQ(out.str(), "i\nWarning: w\nError: \x1b[38;2;245;59;59me\x1b[39m\n");
}
