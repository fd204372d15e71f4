/*
 * Checks the level, colour and text that the logging helpers write, and the cases in which they
 * write nothing. Most tests send a helper to a CapturingLogger and compare the captured entries;
 * one table of operations serves both the filled and the empty message. The exception tests follow
 * an error down to its base error and stack trace. The load time tests use a manual clock, so
 * durations and printed times are exact.
 */
#include "foundation/korvel_logger_extensions.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/exception_extensions.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Ext = Korvel::Services::KorvelLoggerExtensions;
using Korvel::Shared::LoggingLevel;
using Testing::CapturingLogger;

namespace {

// What a captured entry should hold. An empty color stands for an entry without colour.
struct Entry {
    LoggingLevel level;
    std::string color;
    std::string line;
};

// Requires exactly one entry, so a helper that writes twice fails too. The ASSERT protects front()
// from an empty list, but it leaves only this function: the calling test goes on.
void ExpectEntry(const CapturingLogger& logger, const Entry& expected, const std::string& what) {
    ASSERT_EQ(logger.Entries().size(), 1u) << what;
    const auto& entry = logger.Entries().front();
    EXPECT_EQ(entry.Level, expected.level) << what;
    EXPECT_EQ(entry.Color.Value(), expected.color) << what;
    EXPECT_EQ(entry.Line, expected.line) << what;
}

struct Operation {
    std::string name;
    // The caller name is fixed inside the callable, so the tests vary nothing but the message.
    std::function<void(CapturingLogger&, const std::string& message)> call;
    Entry written;  // for message "x", caller "C"
};

std::vector<Operation> MessageOperations() {
    using L = LoggingLevel;
    // Each row wraps its helper in a lambda, which gives the functions and the KORVEL_LOG_DEBUG
    // forms one signature. For coloured rows the colour is expected twice: in the entry's own
    // field and as a tag around the whole line, caller included.
    return {
        {"LogMessage", [](auto& l, auto& m) { Ext::LogMessage(l, m, "C"); }, {L::Message, "", "[C]: x"}},
        {"LogWarning", [](auto& l, auto& m) { Ext::LogWarning(l, m, "C"); }, {L::Warning, "", "[C]: x"}},
        {"LogError", [](auto& l, auto& m) { Ext::LogError(l, m, "C"); }, {L::Error, "", "[C]: x"}},
        {"LogMessageGreen",
         [](auto& l, auto& m) { Ext::LogMessageGreen(l, m, "C"); },
         {L::Message, "#1ad94a", "<color=#1ad94a>[C]: x</color>"}},
        {"LogMessageBlue",
         [](auto& l, auto& m) { Ext::LogMessageBlue(l, m, "C"); },
         {L::Message, "#30d6ff", "<color=#30d6ff>[C]: x</color>"}},
        {"LogMessageYellow",
         [](auto& l, auto& m) { Ext::LogMessageYellow(l, m, "C"); },
         {L::Message, "#d9cd2b", "<color=#d9cd2b>[C]: x</color>"}},
        {"LogMessageRed",
         [](auto& l, auto& m) { Ext::LogMessageRed(l, m, "C"); },
         {L::Message, "#f53b3b", "<color=#f53b3b>[C]: x</color>"}},
        {"KORVEL_LOG_DEBUG", [](auto& l, auto& m) { KORVEL_LOG_DEBUG(l, m, "C"); }, {L::Debug, "", "[C]: x"}},
        {"KORVEL_LOG_DEBUG_GREEN",
         [](auto& l, auto& m) { KORVEL_LOG_DEBUG_GREEN(l, m, "C"); },
         {L::Debug, "#1ad94a", "<color=#1ad94a>[C]: x</color>"}},
        {"KORVEL_LOG_DEBUG_BLUE",
         [](auto& l, auto& m) { KORVEL_LOG_DEBUG_BLUE(l, m, "C"); },
         {L::Debug, "#30d6ff", "<color=#30d6ff>[C]: x</color>"}},
        {"KORVEL_LOG_DEBUG_YELLOW",
         [](auto& l, auto& m) { KORVEL_LOG_DEBUG_YELLOW(l, m, "C"); },
         {L::Debug, "#d9cd2b", "<color=#d9cd2b>[C]: x</color>"}},
        {"KORVEL_LOG_DEBUG_RED",
         [](auto& l, auto& m) { KORVEL_LOG_DEBUG_RED(l, m, "C"); },
         {L::Debug, "#f53b3b", "<color=#f53b3b>[C]: x</color>"}},
    };
}

}  // namespace

TEST(KorvelLoggerExtensions, MessageOperationsWriteTheirLevelAndColour) {
    for (const Operation& op : MessageOperations()) {
        CapturingLogger logger;
        op.call(logger, "x");
        ExpectEntry(logger, op.written, op.name);
    }
}

TEST(KorvelLoggerExtensions, EmptyMessagesAreSkippedWithoutTouchingTheLogger) {
    for (const Operation& op : MessageOperations()) {
        // A fresh logger for each operation keeps one helper's output from being blamed on the
        // next.
        CapturingLogger logger;
        op.call(logger, "");
        EXPECT_TRUE(logger.Entries().empty()) << op.name;
    }
    // A skipped call never dereferences the logger; a writing one reports the missing logger.
    std::shared_ptr<CapturingLogger> none;
    EXPECT_NO_THROW(Ext::LogError(none, ""));
    EXPECT_THROW(Ext::LogError(none, "x"), Platform::NullReferenceException);
}

TEST(KorvelLoggerExtensions, LogExceptionWritesTheMessageAndAnswersTrue) {
    CapturingLogger logger;
    EXPECT_TRUE(Ext::LogException(logger, Platform::InvalidOperationException("boom"), "Run"));
    // The second call passes a shared pointer where the first passes the exception itself; both
    // forms must write the plain message at error level.
    const Platform::ExceptionPtr error = std::make_shared<Platform::TimeoutException>("late");
    EXPECT_TRUE(Ext::LogException(logger, error, "Run"));
    logger.ExpectLines({"[Run]: boom", "[Run]: late"});
    EXPECT_EQ(logger.Lines(LoggingLevel::Error).size(), 2u);
}

TEST(KorvelLoggerExtensions, LogPrettifiedExceptionUsesTheBaseErrorAndItsStack) {
    CapturingLogger logger;
    Platform::InvalidOperationException inner("inner boom");
    // The trace is set before Clone(), so that the copy held by outer carries it.
    inner.SetStackTrace("   at Inner()");
    const Platform::GeneralException outer("outer", inner.Clone());

    // The outer error's own message does not appear: the line is built from the inner error,
    // followed by a line break and its stack trace.
    Ext::LogPrettifiedException(logger, "Load", outer, "Run");
    Ext::LogPrettifiedException(logger, "", outer, "Run");
    // With an empty process name the message still begins with the space before "failed", so two
    // spaces follow the caller prefix.
    logger.ExpectLines({"[Run]: Load failed with Exception: inner boom\n   at Inner()",
                        "[Run]: "
                        " failed with Exception: inner boom\n   at Inner()"});
    EXPECT_EQ(logger.Entries()[1].Message.Value().rfind(" failed with Exception: ", 0), 0u);
    EXPECT_EQ(logger.Lines(LoggingLevel::Error).size(), 2u);
}

TEST(KorvelLoggerExtensions, LogPrettifiedExceptionFlattensOnlyTheAggregateForm) {
    const auto a = std::make_shared<Platform::InvalidOperationException>("a");
    const auto b = std::make_shared<Platform::InvalidOperationException>("b");
    const auto nested =
        std::make_shared<Platform::AggregateException>(std::vector<Platform::ExceptionPtr>{a});
    // The tree is aggregate -> (nested -> a), b. Flattened it lists a and b side by side;
    // unflattened, the message of nested appears inside that of aggregate.
    const auto aggregate =
        std::make_shared<Platform::AggregateException>(std::vector<Platform::ExceptionPtr>{nested, b});

    CapturingLogger logger;
    Ext::LogPrettifiedException(logger, "P", *aggregate);
    Ext::LogPrettifiedException(logger, "P", aggregate);
    // The cast selects the overload for a plain Exception, which does not flatten, although the
    // object is still an aggregate. The choice follows the static type of the argument, so a
    // caller holding a base reference gets the nested text.
    Ext::LogPrettifiedException(logger, "P", static_cast<const Platform::Exception&>(*aggregate));
    // No caller was given, hence "[]". These errors have no stack trace, so the lines end right
    // after the line break.
    logger.ExpectLines({
        "[]: P failed with Exception: One or more errors occurred. (a) (b)\n",
        "[]: P failed with Exception: One or more errors occurred. (a) (b)\n",
        "[]: P failed with Exception: One or more errors occurred. (One or more errors occurred. (a)) (b)\n",
    });
}

TEST(KorvelLoggerExtensions, LogCancelWritesNothing) {
    CapturingLogger logger;
    Ext::LogCancel(logger, "GameView:Show", "Show");
    // A null logger is accepted, even with a non-empty process name.
    std::shared_ptr<CapturingLogger> none;
    Ext::LogCancel(none, "GameView:Show");
    EXPECT_TRUE(logger.Entries().empty());
}

namespace {
// The virtual destructor makes the type polymorphic, which run-time type lookup through a base
// pointer depends on.
struct BreadcrumbSource {
    virtual ~BreadcrumbSource() = default;
};
struct GameViewLike : BreadcrumbSource {};
}  // namespace

TEST(KorvelLoggerExtensions, BreadcrumbsNameTheRunTimeTypeOfTheCaller) {
    CapturingLogger logger;
    const GameViewLike view;
    // The static type is BreadcrumbSource, yet the line must name GameViewLike, the type of the
    // object behind the pointer.
    const BreadcrumbSource* source = &view;
    KORVEL_LOG_BREADCRUMBS(logger, source, "Show");
    // A null source writes nothing: ExpectEntry below accepts one entry only, the one from the
    // call before.
    KORVEL_LOG_BREADCRUMBS(logger, static_cast<const BreadcrumbSource*>(nullptr), "Show");
    ExpectEntry(logger, {LoggingLevel::Debug, "", "[GameViewLike - Show]: Breadcrumbs"}, "breadcrumbs");
}

// The chain is top -> middle -> innermost, and only the last one's message and trace are used;
// neither "top" nor "middle" appears.
TEST(ExceptionExtensions, PrettifiedTextOfAChainUsesTheInnermostError) {
    Platform::KeyNotFoundException innermost("missing key");
    innermost.SetStackTrace("   at Find()\n   at Load()");
    const auto middle = std::make_shared<Platform::InvalidOperationException>("middle", innermost.Clone());
    const auto top = std::make_shared<Platform::GeneralException>("top", middle);
    EXPECT_EQ(Korvel::Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(top, "Init"),
              "Init failed with Exception: missing key\n   at Find()\n   at Load()");
    // A null exception pointer is an error here, not an empty message.
    EXPECT_THROW(Korvel::Shared::ExceptionExtensions::CreatePrettifiedBaseExceptionMessage(
                     Platform::ExceptionPtr(), "Init"),
                 Platform::NullReferenceException);
}

namespace {
class LoadTimeTest : public Testing::FrameFixture {};
}  // namespace

TEST_F(LoadTimeTest, StartAndLoadLinesOnTheManualClock) {
    CapturingLogger logger;
    // LogStartLoad returns the time it logged, and that value must be handed to LogLoadTime, which
    // measures from it.
    const Platform::DateTime start = Ext::LogStartLoad(logger, "Boot");
    EXPECT_EQ(start, clock.UtcNow());
    clock.Advance(Platform::TimeSpan::FromMilliseconds(1500));
    const Platform::TimeSpan elapsed = Ext::LogLoadTime(logger, start, "Boot");
    EXPECT_EQ(elapsed, Platform::TimeSpan::FromMilliseconds(1500));

    // Printed times stop at whole seconds, so an end 1.5 seconds after the start reads 00:00:01;
    // the exact duration is in the 1500ms part.
    logger.ExpectLines({
        "<color=#30d6ff>[Boot]: Boot Start Load Time: 01/01/2024 00:00:00</color>",
        "<color=#1ad94a>[LogLoadTime]: Boot Load Time: 1500ms - Start time: 01/01/2024 00:00:00 - End time: "
        "01/01/2024 00:00:01</color>",
    });
    ASSERT_EQ(logger.Entries().size(), 2u);
    EXPECT_EQ(logger.Entries()[1].Level, LoggingLevel::Message);
    // In this line "Boot" belongs to the message, while the caller is the helper's own name.
    EXPECT_EQ(logger.Entries()[1].Caller, "LogLoadTime");
}

TEST_F(LoadTimeTest, LoadTimeRoundsToWholeMillisecondsAndKeepsAnAbsentCallerEmpty) {
    CapturingLogger logger;
    // A tick is 100 nanoseconds, so 15'006 ticks are 1.5006 ms. The text rounds this to 2ms, but
    // the returned duration keeps every tick.
    const Platform::DateTime start = clock.UtcNow() - Platform::TimeSpan(15'006);  // 1.5006 ms ago
    EXPECT_EQ(Ext::LogLoadTime(logger, start), Platform::TimeSpan(15'006));
    ASSERT_EQ(logger.Entries().size(), 1u);
    // Without a caller the message starts with the space that would have followed the name.
    EXPECT_EQ(logger.Entries()[0].Message.Value().rfind(" Load Time: 2ms - Start time: ", 0), 0u);
}
