/*
 * Checks through a capturing logger that LogResult writes a line for an error result only and that
 * LogSuccess writes nothing.
 */
#include "services/korvel_logger_result_extensions.h"

#include <gtest/gtest.h>

#include "support/capturing_logger.h"

using namespace Korvel::Services;
namespace Log = Korvel::Services::KorvelLoggerExtensions;

TEST(KorvelLoggerResultExtensions, LogResultWritesOnlyErrors) {
    Testing::CapturingLogger logger;
    Log::LogResult(logger, Result<int>(Korvel::Shared::ResultType::Succeeded, "fine", ""), "Buy");
    // A cancellation by the user counts as no error here, so the log stays empty after two calls.
    Log::LogResult(logger, Result<int>(Korvel::Shared::ResultType::UserCancelled, "cancelled", ""), "Buy");
    logger.ExpectLines({});
    Log::LogResult(logger, Result<int>(Korvel::Shared::ResultType::VersionMismatch, "old build", ""), "Buy");
    logger.ExpectLines({"[LogResult]: Buy failed with message: old build"});
    EXPECT_EQ(logger.Entries()[0].Level, Korvel::Shared::LoggingLevel::Error);
}

TEST(KorvelLoggerResultExtensions, LogSuccessWritesNothing) {
    Testing::CapturingLogger logger;
    // Even an error result leaves no line, so a failure has to go through LogResult to be seen.
    Log::LogSuccess(logger, Result<>(Korvel::Shared::ResultType::GenericError, "x", "y"), "Buy");
    Log::LogSuccess(logger, Result<int>(Korvel::Shared::ResultType::Succeeded, "x", "y"), "Buy");
    logger.ExpectLines({});
}
