/*
 * Drives KorvelLogger against a captured engine log to pin down the channel and the exact text of
 * what it writes, and checks who owns the process-wide logger. The two fixture tests send levels,
 * texts and colours through Log and LogColor and read the result back from the captured lines. The
 * last test works on the shared instance itself: creating a logger installs it there, so the order
 * of creating, replacing and clearing is what it checks.
 */
#include "foundation/korvel_logger.h"

#include <gtest/gtest.h>

#include "support/capturing_logger.h"

using Korvel::Services::Engine::KorvelLogger;
using Korvel::Shared::IKorvelLogger;
using Korvel::Shared::LoggingLevel;
using Platform::LogChannel;
using Testing::CapturingEngineLog;
using Testing::EngineLogLine;

namespace {

class KorvelLoggerTest : public ::testing::Test {
protected:
    // Members are built from top to bottom, so this one exists before Create below replaces the
    // process-wide instance.
    Testing::ScopedLoggerInstance keepInstance;
    CapturingEngineLog engineLog;
    std::shared_ptr<KorvelLogger> logger = KorvelLogger::Create();
};

}  // namespace

TEST_F(KorvelLoggerTest, RoutesLevelsToChannelsWithTheLineForms) {
    struct Case {
        LoggingLevel level;
        std::string message;
        std::string color;  // empty: Log, else LogColor
        std::string caller;
        EngineLogLine written;
    };
    // Message and Debug share the Info channel. An empty caller or message keeps its place in the
    // line, giving "[]: x" and "[Run]: ". The colour goes into the tag as it stands: "not a
    // colour" is written, not rejected.
    const Case cases[] = {
        {LoggingLevel::Warning, "x", "", "Run", {LogChannel::Warning, "[Run]: x"}},
        {LoggingLevel::Message, "x", "", "", {LogChannel::Info, "[]: x"}},
        {LoggingLevel::Error, "", "", "Run", {LogChannel::Error, "[Run]: "}},
        {LoggingLevel::Debug, "d", "", "Run", {LogChannel::Info, "[Run]: d"}},
        {LoggingLevel::Debug,
         "done",
         "#1ad94a",
         "Load",
         {LogChannel::Info, "<color=#1ad94a>[Load]: done</color>"}},
        {LoggingLevel::Message, "m", "#30d6ff", "", {LogChannel::Info, "<color=#30d6ff>[]: m</color>"}},
        {LoggingLevel::Warning,
         "w",
         "not a colour",
         "A",
         {LogChannel::Warning, "<color=not a colour>[A]: w</color>"}},
        {LoggingLevel::Error, "e", "#f53b3b", "A", {LogChannel::Error, "<color=#f53b3b>[A]: e</color>"}},
    };
    for (const Case& c : cases) {
        // Without this, the lines of earlier cases would still be there when ExpectLines compares
        // against a single line.
        engineLog.Clear();
        if (c.color.empty()) {
            logger->Log(c.level, c.message, c.caller);
        } else {
            logger->LogColor(c.level, c.message, c.color, c.caller);
        }
        engineLog.ExpectLines({c.written});
    }
}

TEST_F(KorvelLoggerTest, LevelOutsideTheFourRaisesAndWritesNothing) {
    // One value above the valid levels and one below, each tried through both entry points.
    for (const int value : {4, -1}) {
        const auto level = static_cast<LoggingLevel>(value);
        for (const bool colored : {false, true}) {
            try {
                if (colored) {
                    logger->LogColor(level, "x", "#1ad94a", "Run");
                } else {
                    logger->Log(level, "x", "Run");
                }
                ADD_FAILURE() << "no error for level " << value;
            } catch (const Platform::ArgumentOutOfRangeException& e) {
                EXPECT_EQ(e.ParamName(), "level");
                // The exception carries the raw number as text, so the level cast from -1 reads
                // "-1".
                EXPECT_EQ(e.ActualValue(), std::to_string(value));
            }
        }
    }
    EXPECT_TRUE(engineLog.Lines().empty());
}

TEST(KorvelLoggerInstance, TheMostRecentLoggerIsTheInstanceAndStaysAlive) {
    Testing::ScopedLoggerInstance keepInstance;
    // Starting with no instance means the equalities below can only come from Create.
    IKorvelLogger::SetInstance(nullptr);
    std::weak_ptr<KorvelLogger> second;
    {
        auto first = KorvelLogger::Create();
        EXPECT_EQ(IKorvelLogger::Instance(), first);
        auto created = KorvelLogger::Create();
        // A weak pointer does not own the logger, so once the block ends it shows whether another
        // owner is left.
        second = created;
        EXPECT_EQ(IKorvelLogger::Instance(), created);
    }
    // The creators are gone; the instance still owns the second logger.
    ASSERT_FALSE(second.expired());
    EXPECT_EQ(IKorvelLogger::Instance(), second.lock());

    CapturingEngineLog engineLog;
    IKorvelLogger::Instance()->Log(LoggingLevel::Message, "still here", "Test");
    engineLog.ExpectLines({{LogChannel::Info, "[Test]: still here"}});

    // Clearing the instance drops the last owner, so the logger is destroyed here and the weak
    // pointer expires.
    IKorvelLogger::SetInstance(nullptr);
    EXPECT_TRUE(second.expired());
}
