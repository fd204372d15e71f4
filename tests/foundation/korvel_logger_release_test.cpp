// Built as a build without DEBUG would be, to check that the debug-only calls vanish.
#undef DEBUG

#include <gtest/gtest.h>

#include "foundation/korvel_logger_extensions.h"
#include "support/capturing_logger.h"

TEST(KorvelLoggerExtensions, DebugOnlyCallsVanishWithTheirArgumentsWithoutDebug) {
    Testing::CapturingLogger logger;
    int evaluated = 0;
    auto sideEffect = [&evaluated] {
        ++evaluated;
        return std::string("x");
    };
    KORVEL_LOG_DEBUG(logger, sideEffect(), "C");
    KORVEL_LOG_DEBUG_GREEN(logger, sideEffect(), "C");
    KORVEL_LOG_DEBUG_BLUE(logger, sideEffect(), "C");
    KORVEL_LOG_DEBUG_YELLOW(logger, sideEffect(), "C");
    KORVEL_LOG_DEBUG_RED(logger, sideEffect(), "C");
    KORVEL_LOG_BREADCRUMBS(logger, &logger, sideEffect());
    KORVEL_LOG_DEBUG_OBJECT(logger, sideEffect(), "C");
    KORVEL_LOG_DEBUG_REQUEST_RESULT(logger, sideEffect(), "C");
    (void)sideEffect;  // only ever named inside the vanished calls
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(logger.Entries().empty());
}
