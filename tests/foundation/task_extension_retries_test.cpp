#include "foundation/task_extension_retries.h"

#include <gtest/gtest.h>

#include <deque>

#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

using namespace Platform;
using Korvel::Shared::LoggingLevel;
namespace TE = Korvel::Shared::TaskExtension;

namespace {

class TaskExtensionRetries : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();

    // A factory answering the scripted results in order, counting its calls.
    std::function<Task<bool>()> Script(std::deque<bool> results) {
        auto remaining = std::make_shared<std::deque<bool>>(std::move(results));
        return [this, remaining] {
            ++attempts;
            const bool next = remaining->front();
            remaining->pop_front();
            return FromResult(next);
        };
    }
    int attempts = 0;
};

ExceptionPtr Failure() { return std::make_shared<InvalidOperationException>("boom"); }

}  // namespace

TEST_F(TaskExtensionRetries, SoftTimeoutReturnsTheResultInTime) {
    TaskCompletionSource<bool> source;
    Task<bool> timed = TE::WithSoftTimeout(source.GetTask(), logger, TimeSpan::FromSeconds(2),
                                           CancellationToken::None(), "Initialize");
    RunFor(TimeSpan::FromSeconds(1));
    source.SetResult(true);
    RunFrames(1);
    EXPECT_TRUE(timed.Result());
    logger->ExpectLines({});
}

TEST_F(TaskExtensionRetries, SoftTimeoutWarnsOnceTheDeadlinePassesAndLeavesTheTaskRunning) {
    TaskCompletionSource<bool> never;
    Task<bool> timed = TE::WithSoftTimeout(never.GetTask(), logger, TimeSpan::FromSeconds(2),
                                           CancellationToken::None(), "Initialize");
    RunFor(TimeSpan::FromSeconds(2));
    EXPECT_FALSE(timed.IsCompleted());
    RunFrames(1);
    ASSERT_TRUE(timed.IsCompleted());
    EXPECT_FALSE(timed.Result());
    logger->ExpectLines({"[WithSoftTimeout]: Timeout [Initialize] running a task"});
    EXPECT_EQ(logger->Entries()[0].Level, LoggingLevel::Warning);
    EXPECT_FALSE(never.GetTask().IsCompleted());
}

TEST_F(TaskExtensionRetries, SoftTimeoutTreatsAFaultLikeATimeOut) {
    Task<bool> timed = TE::WithSoftTimeout(Task<bool>::FromException(Failure()), logger, TimeSpan::FromSeconds(2),
                                           CancellationToken::None(), "Initialize");
    EXPECT_FALSE(timed.Result());
    logger->ExpectLines({"[WithSoftTimeout]: Timeout [Initialize] running a task"});

    Task<bool> zero = TE::WithSoftTimeout(FromResult(true), logger, TimeSpan(), CancellationToken::None(), "x");
    EXPECT_TRUE(zero.Result());
    EXPECT_EQ(logger->Entries().size(), 1u);

    Task<Korvel::Shared::Option<int>> typed = TE::WithSoftTimeout(FromResult(3), logger, TimeSpan::FromSeconds(1),
                                                                  CancellationToken::None(), "x");
    EXPECT_EQ(typed.Result().Or(0), 3);
}

TEST_F(TaskExtensionRetries, WaitUntilWithLoggerReportsTheTimeout) {
    Task<bool> waited = TE::WaitUntil([] { return false; }, CancellationToken::None(), TimeSpan(), logger);
    RunFrames(1);
    EXPECT_FALSE(waited.Result());
    logger->ExpectLines({"[WaitUntil]: Timeout waiting"});
    EXPECT_EQ(logger->Entries()[0].Level, LoggingLevel::Error);
}

struct RetryCase {
    const char* name;
    std::deque<bool> results;
    int amount;
    bool expected;
    int attempts;
    std::vector<std::string> lines;
};

class WaitWithRetryForm2 : public TaskExtensionRetries, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(WaitWithRetryForm2, AttemptsAndLines) {
    const RetryCase& c = GetParam();
    auto script = Script(c.results);
    Task<bool> retried = TE::WaitWithRetry(
        nullptr, [script](CancellationToken) { return script(); }, CancellationToken::None(), logger, c.amount,
        "LoadAd");
    EXPECT_EQ(retried.Result(), c.expected);
    EXPECT_EQ(attempts, c.attempts);
    logger->ExpectLines(c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    TaskExtension, WaitWithRetryForm2,
    ::testing::Values(
        RetryCase{"FalseFalseTrue", {false, false, true}, 2, true, 3,
                  {"[WaitWithRetry]: Caller: LoadAd failed a task, retry attempt 0/2",
                   "[WaitWithRetry]: Caller: LoadAd failed a task, retry attempt 1/2",
                   "[WaitWithRetry]: Caller: LoadAd succeeded after 2/2 attempts"}},
        RetryCase{"AllFalse", {false, false, false}, 2, false, 3,
                  {"[WaitWithRetry]: Caller: LoadAd failed a task, retry attempt 0/2",
                   "[WaitWithRetry]: Caller: LoadAd failed a task, retry attempt 1/2",
                   "[WaitWithRetry]: Caller: LoadAd failed a task, retry attempt 2/2",
                   "[WaitWithRetry]: Caller: LoadAd unable to complete task after 2 retry attempts"}},
        RetryCase{"AmountZeroOneAttempt", {true}, 0, true, 1,
                  {"[WaitWithRetry]: Caller: LoadAd succeeded after 0/0 attempts"}},
        RetryCase{"NegativeAmountNoAttempt", {}, -1, false, 0,
                  {"[WaitWithRetry]: Caller: LoadAd unable to complete task after -1 retry attempts"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskExtensionRetries, WaitWithRetryForm1UnderWithCancel) {
    Task<bool> retried = TE::WaitWithRetry(nullptr, Script({false, true}), CancellationToken::None(), logger, 2, "x");
    EXPECT_TRUE(retried.Result());
    EXPECT_EQ(attempts, 2);
}

TEST_F(TaskExtensionRetries, WaitWithRetryStopsAtAnError) {
    int calls = 0;
    Task<bool> retried = TE::WaitWithRetry(
        nullptr,
        [&calls](CancellationToken) {
            ++calls;
            return Task<bool>::FromException(Failure());
        },
        CancellationToken::None(), logger, 2, "x");
    EXPECT_TRUE(retried.IsFaulted());
    EXPECT_EQ(calls, 1);
    logger->ExpectLines({});
}

TEST_F(TaskExtensionRetries, WaitWithRetryForm6WarnsBeforeEachRetry) {
    Task<bool> once = TE::WaitWithRetry(nullptr, [] {}, Script({false, true}), CancellationToken::None(), logger, 2,
                                        "Show");
    EXPECT_TRUE(once.Result());
    logger->ExpectLines({"[WaitWithRetry]: Caller: Show failed a task, retrying 1/2 times"});
    logger->Clear();
    attempts = 0;
    Task<bool> never = TE::WaitWithRetry(nullptr, [] {}, Script({false, false, false}), CancellationToken::None(),
                                         logger, 2, "Show");
    EXPECT_FALSE(never.Result());
    EXPECT_EQ(attempts, 3);
    logger->ExpectLines({"[WaitWithRetry]: Caller: Show failed a task, retrying 1/2 times",
                         "[WaitWithRetry]: Caller: Show failed a task, retrying 2/2 times"});
}

TEST_F(TaskExtensionRetries, WaitWithRetryForms3To5) {
    auto flaky = std::make_shared<int>(0);
    Task<bool> form3 = TE::WaitWithRetry(
        nullptr, [flaky](int threshold, CancellationToken) { return FromResult(++*flaky >= threshold); }, 2,
        CancellationToken::None(), logger, 2, "P");
    EXPECT_TRUE(form3.Result());
    logger->ExpectLines({"[WaitWithRetry]: Caller: P failed a task, retried 0/2 times"});
    logger->Clear();

    Task<int> form4 = TE::WaitWithRetry(
        nullptr, [](int v, CancellationToken) { return FromResult(v * 2); }, 21, CancellationToken::None(), logger,
        2, "P");
    EXPECT_EQ(form4.Result(), 42);
    logger->ExpectLines({"[WaitWithRetry]: Caller: P succeeded after 0/2 attempts"});
    logger->Clear();

    auto count = std::make_shared<int>(0);
    Task<int> form5 = TE::WaitWithRetry(
        nullptr, [count](int, CancellationToken) { return FromResult(++*count); },
        std::function<bool(const int&)>([](const int& v) { return v > 5; }), 0, CancellationToken::None(), logger,
        1, "P");
    EXPECT_EQ(form5.Result(), 2);
    logger->ExpectLines({"[WaitWithRetry]: Caller: P failed a task, retry attempt 0/1",
                         "[WaitWithRetry]: Caller: P failed a task, retry attempt 1/1",
                         "[WaitWithRetry]: Caller: P unable to complete task after 1 retry attempts"});
}

TEST_F(TaskExtensionRetries, WithExceptionCatchingTurnsErrorsIntoLines) {
    EXPECT_TRUE(TE::WithExceptionCatching(CompletedTask(), logger, "Sync").Result());
    EXPECT_FALSE(TE::WithExceptionCatching(Task<>::FromException(Failure()), logger, "Sync").Result());
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Caller, "WithExceptionCatching");
    EXPECT_EQ(logger->Entries()[0].Level, LoggingLevel::Error);
    EXPECT_EQ(logger->Entries()[0].Message.Value().rfind("Caller: Sync failed a task - Exception: "
                                                 "System.InvalidOperationException: boom",
                                                 0),
              0u);

    EXPECT_FALSE(TE::LogExceptions(Task<>::FromException(Failure()), logger, "Sync").Result());
    EXPECT_EQ(logger->Entries().back().Caller, "LogExceptions");

    std::vector<std::string> stderrLines;
    StandardError::Capture capture([&stderrLines](const std::string& line) { stderrLines.push_back(line); });
    EXPECT_FALSE(TE::WithExceptionCatching(Task<>::FromException(Failure()), "Boot").Result());
    EXPECT_EQ(TE::WithExceptionCatching(Task<int>::FromException(Failure()), "Boot").Result(), 0);
    ASSERT_EQ(stderrLines.size(), 2u);
    EXPECT_EQ(stderrLines[0].rfind("Caller: Boot failed a task - Exception: System.InvalidOperationException", 0),
              0u);
    // The second form writes the error flattened: an aggregate whose inner error is the fault.
    EXPECT_NE(stderrLines[1].find("InvalidOperationException"), std::string::npos);
}

TEST_F(TaskExtensionRetries, WithExceptionCatchingWithATokenTurnsCancellationIntoTheDefault) {
    TaskCompletionSource<int> never;
    CancellationTokenSource cts;
    Task<int> caught = TE::WithExceptionCatching(never.GetTask(), logger, cts.Token(), "Sync");
    RunFrames(1);
    cts.Cancel();
    RunFrames(1);
    ASSERT_TRUE(caught.IsCompletedSuccessfully());
    EXPECT_EQ(caught.Result(), 0);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_NE(logger->Entries()[0].Message.Value().find("System.OperationCanceledException"), std::string::npos);
}
