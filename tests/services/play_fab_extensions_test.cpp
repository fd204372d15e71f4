/*
 * Checks how backend answers become Result values and how failed calls are repeated. The mapping
 * tests build answers by hand and compare the result type, message and localization key. The retry
 * tests play a scripted list of answers, one per call, and use the fixture's clock and the logger
 * to see when attempts happened and what was reported. The final test runs whole answers through
 * the conversion to a result task, with and without a selector.
 */
#include "services/play_fab_extensions.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Korvel::Services {
namespace {

using namespace PlayFabExtensions;
using Platform::Sdk::Backend::BackendResult;
using Platform::Sdk::Backend::ErrorCode;
using Shared::ResultType;

struct Payload {
    // Zero is also what an int holds when nothing was set, and the selector test near the end
    // relies on that.
    int Coins = 0;
};
using Answer = BackendResult<Payload>;

TEST(PlayFabExtensions, CodeMappingGivesTypeAndKey) {
    struct Case {
        int code;
        ResultType type;
        const char* key;
    };
    // The first two codes have keys of their own, while 2 and 1234 both end in the connection
    // error. The cast lets the table use any number as a code.
    for (const Case& c :
         std::vector<Case>{{1074, ResultType::NotAuthenticated, "Generic.Errors.NotAuthenticated"},
                           {1059, ResultType::GenericError, "Store.Errors.NotEnoughResource"},
                           {2, ResultType::GenericError, "Generic.Errors.ConnectionFailed"},
                           {1234, ResultType::GenericError, "Generic.Errors.ConnectionFailed"}}) {
        Result<int> result;
        EXPECT_TRUE(
            TryGetErrorResult(Answer::Failure(static_cast<ErrorCode>(c.code), "sdk says no"), result));
        EXPECT_EQ(result, Result<int>(c.type, "sdk says no", c.key)) << c.code;
    }
    Result<> none;
    // A successful answer returns false and leaves the output result as it was.
    EXPECT_FALSE(TryGetErrorResult(Answer::Success({}), none));
    EXPECT_EQ(none, Result<>());
}

TEST(PlayFabExtensions, BackendErrorPayloadIsCutAtTheBrace) {
    struct Case {
        std::string message;
        ResultType type;
    };
    // The payload asks for VersionMismatch while the SDK code given below is NotAuthenticated, so
    // the resulting type tells whether the payload was used or the code was the fallback.
    const std::string payload =
        R"({"$type":"Korvel.Services.RequestError, Korvel.Models","ResultType":2001,"Payload":"x"})";
    // Text before the brace and after the JSON is tolerated. The payload without $type and the
    // broken one count as no payload, so the SDK code decides.
    for (const Case& c : std::vector<Case>{{"Function failed: " + payload, ResultType::VersionMismatch},
                                           {payload, ResultType::VersionMismatch},
                                           {"refused" + payload + " (trace)", ResultType::VersionMismatch},
                                           {R"(refused {"ResultType":2002})", ResultType::NotAuthenticated},
                                           {"no payload at all", ResultType::NotAuthenticated},
                                           {"broken {ResultType:", ResultType::NotAuthenticated}}) {
        Result<Payload> result;
        EXPECT_TRUE(
            TryGetBackendErrorResult(Answer::Failure(ErrorCode::NotAuthenticated, c.message), result));
        EXPECT_EQ(result.ResultType, c.type) << c.message;
        if (c.type == ResultType::VersionMismatch) {
            // The whole original message is kept behind the prefix, not just the JSON part.
            EXPECT_EQ(result.DeveloperErrorMessage, "Backend caused error: " + c.message);
            EXPECT_EQ(result.PlayerMessageLocalizationKey, "Generic.Errors.InvalidAction");
        } else {
            EXPECT_EQ(result.DeveloperErrorMessage, c.message);
        }
    }
    EXPECT_EQ(Detail::GetErrorMessageJsonOrEmpty("words {\"a\":1}"), "{\"a\":1}");
    EXPECT_EQ(Detail::GetErrorMessageJsonOrEmpty("no brace"), "");
}

TEST(PlayFabExtensions, FunctionExecutionErrorAloneIsNoCallError) {
    FunctionResult answer = FunctionResult::Success({});
    // A failure inside the function sits in the payload while the call itself succeeded.
    // TryGetBackendErrorResult does not report it, so callers need IsError to notice it.
    answer.Payload.Error = Platform::Sdk::Backend::FunctionExecutionError{"JavascriptException", "inside"};
    Result<> result;
    EXPECT_FALSE(TryGetBackendErrorResult(answer, result));
    EXPECT_TRUE(IsError(answer));
    EXPECT_EQ(GetFunctionErrorMessageOrDefault(answer), "inside");
    EXPECT_TRUE(GetFunctionErrorMessageOrDefault(FunctionResult::Success({})).IsNull());
}

class WaitPlayFabWithRetryTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::vector<Answer> script;
    std::vector<Platform::TimeSpan> callTimes;

    // The amount counts retries after the first call, so 2 allows three calls. Every attempt must
    // receive the same request, 7.
    Platform::Task<Answer> Run(int amount) {
        return WaitPlayFabWithRetry<int, Answer>(
            7,
            [this](int request, Platform::CancellationToken) {
                EXPECT_EQ(request, 7);
                callTimes.push_back(clock.Monotonic());
                // The time is recorded first, so the size minus one is the index of the current
                // call. With at(), a call beyond the script throws instead of reading past its
                // end.
                Answer next = script.at(callTimes.size() - 1);
                return Platform::FromResult(next);
            },
            Platform::CancellationToken::None(), logger, amount, "Login");
    }
};

TEST_F(WaitPlayFabWithRetryTest, RepeatsConnectionErrorsAfterTwoSecondsEachAndReturnsTheLast) {
    script = {Answer::Failure(ErrorCode::ConnectionError, "a"),
              Answer::Failure(ErrorCode::ConnectionError, "b"),
              Answer::Failure(ErrorCode::ConnectionError, "c")};
    auto task = Run(2);
    RunUntilComplete(task);
    ASSERT_EQ(callTimes.size(), 3u);
    EXPECT_GE(callTimes[1] - callTimes[0], Platform::TimeSpan::FromMilliseconds(2000));
    EXPECT_GE(callTimes[2] - callTimes[1], Platform::TimeSpan::FromMilliseconds(2000));
    // The wait also follows the last failure, although no call comes after it, so three failures
    // take at least 6000 ms before the task ends.
    EXPECT_GE(clock.Monotonic() - callTimes[2], Platform::TimeSpan::FromMilliseconds(2000));
    EXPECT_EQ(task.Result().Error->ErrorMessage, "c");
    // Attempts are numbered from 0, so "2/2" belongs to the third failed call.
    logger->ExpectLines({
        "[WaitPlayFabWithRetry]: Caller: Login failed a task, retry attempt 0/2. Next in 2000 ms",
        "[WaitPlayFabWithRetry]: Caller: Login failed a task, retry attempt 1/2. Next in 2000 ms",
        "[WaitPlayFabWithRetry]: Caller: Login failed a task, retry attempt 2/2. Next in 2000 ms",
    });
}

TEST_F(WaitPlayFabWithRetryTest, SuccessAfterARetryLogsItsAttemptNumber) {
    script = {Answer::Failure(ErrorCode::ConnectionError, "a"), Answer::Success({5})};
    auto task = Run(2);
    RunUntilComplete(task);
    EXPECT_EQ(callTimes.size(), 2u);
    EXPECT_EQ(task.Result().Payload.Coins, 5);
    // The first call was attempt 0, so success on the second call is reported as 1/2.
    EXPECT_EQ(logger->Lines().back(), "[WaitPlayFabWithRetry]: Caller: Login succeeded after 1/2 attempts");
}

TEST_F(WaitPlayFabWithRetryTest, OtherCodesReturnAtOnceWithoutRetry) {
    script = {Answer::Failure(ErrorCode::InsufficientFunds, "poor")};
    auto task = Run(2);
    // Only connection errors are repeated in this form. Any wait would need frames, and none have
    // been run when the task is already complete.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(callTimes.size(), 1u);
    logger->ExpectLines({});
}

TEST_F(WaitPlayFabWithRetryTest, NegativeAmountMakesOneRealAttempt) {
    // Includes the smallest int, which cannot be negated without overflow. Each negative amount
    // must still make the first call and return its real answer.
    for (const int amount : {-1, -5, std::numeric_limits<int>::min()}) {
        // The number of recorded calls is also the index into the script, so it has to start at
        // zero for every amount.
        callTimes.clear();
        script = {Answer::Failure(ErrorCode::InsufficientFunds, "poor")};
        auto task = Run(amount);
        RunUntilComplete(task);
        EXPECT_EQ(callTimes.size(), 1u) << amount;
        ASSERT_TRUE(task.Result().Error.has_value()) << "no made-up success for " << amount;
        EXPECT_EQ(task.Result().Error->ErrorMessage, "poor");
    }
}

TEST_F(WaitPlayFabWithRetryTest, CancellationDuringTheWaitEndsTheTask) {
    // The second answer is a success, so a retry that slipped through would end the task normally
    // and raise the call count.
    script = {Answer::Failure(ErrorCode::ConnectionError, "a"), Answer::Success({})};
    Platform::CancellationTokenSource source;
    // Calls the helper directly because Run passes a token that cannot be cancelled.
    auto task = WaitPlayFabWithRetry<int, Answer>(
        1,
        [this](int, Platform::CancellationToken) {
            callTimes.push_back(clock.Monotonic());
            return Platform::FromResult(script.at(callTimes.size() - 1));
        },
        source.Token(), logger, 2, "Login");
    // Lets the first call fail and the two-second wait begin, so that the cancellation lands
    // inside the wait.
    RunFrames(3);
    source.Cancel();
    RunFrames(2);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(callTimes.size(), 1u);
}

TEST_F(WaitPlayFabWithRetryTest, ParameterFormRetriesAnyErrorAtOnce) {
    script = {Answer::Failure(ErrorCode::InsufficientFunds, "a"), Answer::Success({1})};
    // With an extra parameter for the call, any error is repeated and there is no wait.
    // InsufficientFunds, which ends the other form at once, is retried here, the task completes
    // without frames and the log line names no delay.
    auto task = WaitPlayFabWithRetry<int, Answer, std::string>(
        1,
        [this](int, std::string param, Platform::CancellationToken) {
            EXPECT_EQ(param, "p");
            callTimes.push_back(clock.Monotonic());
            return Platform::FromResult(script.at(callTimes.size() - 1));
        },
        std::string("p"), Platform::CancellationToken::None(), logger, 2, "Grant");
    ASSERT_TRUE(task.IsCompleted());
    logger->ExpectLines({"[WaitPlayFabWithRetry]: Caller: Grant failed a task, retry attempt 0/2",
                         "[WaitPlayFabWithRetry]: Caller: Grant succeeded after 1/2 attempts"});
}

TEST(PlayFabExtensions, FromPlayFabToResultTaskMapsThePayloadThroughToResult) {
    auto ok = FromPlayFabToResultTask(Platform::FromResult(Answer::Success({3})),
                                      Platform::CancellationToken::None(),
                                      [](const Payload& p) { return p.Coins * 2; });
    EXPECT_EQ(ok.Result(), Result<int>(6));
    // The selector returns 0, the default of int, and the conversion treats that as a missing
    // value. A genuine zero therefore comes out as an error, not as a success.
    auto unset = FromPlayFabToResultTask(Platform::FromResult(Answer::Success({0})),
                                         Platform::CancellationToken::None(),
                                         [](const Payload& p) { return p.Coins; });
    EXPECT_EQ(unset.Result().DeveloperErrorMessage, "Int32 was not set");
    // The trailing 1 is handed to the selector after the payload. For a failed answer the error
    // mapping decides the result, with the same key as in the code table above.
    auto refused = FromPlayFabToResultTask(
        Platform::FromResult(Answer::Failure(ErrorCode::InsufficientFunds, "no")),
        Platform::CancellationToken::None(), [](const Payload& p, int extra) { return p.Coins + extra; }, 1);
    EXPECT_EQ(refused.Result(),
              Result<int>(ResultType::GenericError, "no", "Store.Errors.NotEnoughResource"));
    // Without a selector the payload is dropped and only success remains.
    auto untyped = FromPlayFabToResultTask(Platform::FromResult(Answer::Success({})),
                                           Platform::CancellationToken::None());
    EXPECT_EQ(untyped.Result(), Result<>(true));
}

}  // namespace
}  // namespace Korvel::Services
