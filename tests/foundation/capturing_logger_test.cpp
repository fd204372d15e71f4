/*
 * Checks that the capturing logger drops silenced lines and keeps the others in order, each with
 * its level, caller and colour.
 */
#include "support/capturing_logger.h"

#include <gtest/gtest.h>

#include "foundation/korvel_logger_extensions.h"

namespace Ext = Korvel::Services::KorvelLoggerExtensions;
using Korvel::Shared::LoggingLevel;

TEST(CapturingLogger, SilencedLinesAreDroppedAndTheRestKeptInOrder) {
    Testing::CapturingLogger logger;
    logger.Silence("[Init]: expected noise");
    logger.SilenceContaining("retrying");
    Ext::LogWarning(logger, "expected noise", "Init");
    Ext::LogWarning(logger, "Caller: Load failed a task, retrying 1/2 times", "WaitWithRetry");
    Ext::LogMessageGreen(logger, "done", "Load");
    // This message stays although its text matches a silenced one: silencing compares the whole
    // formatted line, and "[Other]: " differs from "[Init]: ".
    Ext::LogError(logger, "expected noise", "Other");
    logger.ExpectLines({"<color=#1ad94a>[Load]: done</color>", "[Other]: expected noise"});
    ASSERT_EQ(logger.Entries().size(), 2u);
    EXPECT_EQ(logger.Entries()[1].Level, LoggingLevel::Error);
    EXPECT_EQ(logger.Entries()[1].Caller, "Other");
    EXPECT_TRUE(logger.Entries()[1].Color.IsNull());
}
