#include "services/service_task_extensions.h"

#include <gtest/gtest.h>

#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Korvel::Services {
namespace {

using Shared::ResultType;
using namespace ServiceTaskExtensions;

struct Entry {
    Platform::String ID;
    int Count = 0;
    Platform::String Id() const { return ID; }
    bool operator==(const Entry&) const = default;
};

Result<int> Error(const char* message) {
    return Result<int>::Failure(message, "k", ResultType::GenericError);
}

class ServiceTaskExtensionsTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::CancellationTokenSource source;
};

TEST_F(ServiceTaskExtensionsTest, WaitWithRetryResultRetriesErrorsAtOnceAndLogsEachRetry) {
    int calls = 0;
    auto alwaysFails = [&calls](Platform::CancellationToken) {
        ++calls;
        return Platform::FromResult(Error("down"));
    };
    auto task = WaitWithRetryResult(0, alwaysFails, source.Token(), logger, 2, "Sync");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(task.Result().IsError());
    logger->ExpectLines({"[WaitWithRetryResult]: Caller: Sync failed a task, retrying 1/2 times",
                         "[WaitWithRetryResult]: Caller: Sync failed a task, retrying 2/2 times"});

    logger->Clear();
    calls = 0;
    WaitWithRetryResult(0, alwaysFails, source.Token(), logger, 0, "Sync");
    EXPECT_EQ(calls, 1);
    logger->ExpectLines({});

    auto cancelledResult = WaitWithRetryResult(
        0,
        [](int, Platform::CancellationToken) {
            return Platform::FromResult(Result<int>::UserCancelled("u"));
        },
        7, source.Token(), logger, 3, "Sync");
    EXPECT_EQ(cancelledResult.Result().ResultType, ResultType::UserCancelled);
}

TEST_F(ServiceTaskExtensionsTest, WaitWithRetryResultPassesItsParameters) {
    std::vector<std::string> seen;
    auto task = WaitWithRetryResult(
        0,
        [&seen](int a, std::string b, Platform::CancellationToken) {
            seen.push_back(std::to_string(a) + b);
            return Platform::FromResult(seen.size() < 2 ? Error("x") : Result<int>(a));
        },
        4, std::string("b"), source.Token(), logger, 5, "Two");
    EXPECT_EQ(task.Result(), Result<int>(4));
    EXPECT_EQ(seen, (std::vector<std::string>{"4b", "4b"}));
}

TEST_F(ServiceTaskExtensionsTest, WhenAllReturnsTheFirstErrorInArgumentOrder) {
    int mapperCalls = 0;
    auto task = WhenAllWithResultHandling(
        Platform::FromResult(Result<int>(1)), Platform::FromResult(Error("second")),
        Platform::FromResult(Result<int>(3)), Platform::FromResult(Error("fourth")),
        Platform::FromResult(Result<int>(5)), source.Token(), logger,
        [&mapperCalls](int, int, int, int, int) {
            ++mapperCalls;
            return 1;
        },
        "Join");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().DeveloperErrorMessage, "second");
    EXPECT_EQ(mapperCalls, 0);
}

TEST_F(ServiceTaskExtensionsTest, WhenAllMapsModelsAndTurnsFaultsIntoResultsAtTheNextFrame) {
    Platform::TaskCompletionSource<Result<int>> slow;
    Platform::TaskCompletionSource<Result<int>> faulting;
    auto sum = [](int a, int b, int c, int d, int e, int f) { return a + b + c + d + e + f; };
    auto task =
        WhenAllWithResultHandling(Platform::FromResult(Result<int>(1)), slow.GetTask(), faulting.GetTask(),
                                  Platform::FromResult(Result<int>(1)), Platform::FromResult(Result<int>(1)),
                                  Platform::FromResult(Result<int>(1)), source.Token(), logger, sum, "Join");
    RunFrames(2);
    EXPECT_FALSE(task.IsCompleted());
    faulting.TrySetException(std::make_shared<Platform::InvalidOperationException>("broken"));
    RunFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().ResultType, ResultType::GenericError);
    EXPECT_EQ(task.Result().PlayerMessageLocalizationKey, "Generic.Errors.Exception");
    EXPECT_EQ(logger->Entries().back().Caller, "Join");

    auto zero = WhenAllWithResultHandling(
        Platform::FromResult(Result<int>(0)), Platform::FromResult(Result<int>(0)),
        Platform::FromResult(Result<int>(0)), Platform::FromResult(Result<int>(0)),
        Platform::FromResult(Result<int>(0)), source.Token(), logger,
        [](int a, int, int, int, int) { return a; }, "Join");
    EXPECT_EQ(zero.Result().DeveloperErrorMessage, "Int32 was not set");
    EXPECT_EQ(zero.Result().PlayerMessageLocalizationKey, "Generic.Errors.ConnectionFailed");
}

TEST_F(ServiceTaskExtensionsTest, WhenAllCancelledTokenGivesTheLoggedFailure) {
    Platform::TaskCompletionSource<Result<int>> never;
    auto task = WhenAllWithResultHandling(
        never.GetTask(), Platform::FromResult(Result<int>(1)), Platform::FromResult(Result<int>(1)),
        Platform::FromResult(Result<int>(1)), Platform::FromResult(Result<int>(1)), source.Token(), logger,
        [](int a, int, int, int, int) { return a; }, "Join");
    source.Cancel();
    RunFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().ResultType, ResultType::GenericError);
}

TEST_F(ServiceTaskExtensionsTest, WithCachingStoresSuccessesUnderKeyOrId) {
    auto cache = std::make_shared<InMemoryCache>(logger);
    ServiceExtensions::WithCaching(Platform::FromResult(Result<Entry>(Entry{"catalog", 2})), cache,
                                   source.Token(), "")
        .Result();
    EXPECT_EQ(cache->GetOrDefault<Entry>("catalog", {}).Result().Count, 2);
    ServiceExtensions::WithDTOCaching(Platform::FromResult(Result<Entry>(Entry{"x", 3})), cache,
                                      source.Token(), "k")
        .Result();
    EXPECT_EQ(cache->GetDTOOrDefault<Entry>("k", {}).Result().Count, 3);
    ServiceExtensions::WithCaching(Platform::FromResult(Result<Entry>::NotAuthenticated("n")), cache,
                                   source.Token(), "bad")
        .Result();
    EXPECT_EQ(cache->GetOrDefault<Entry>("bad", {}).Result(), Entry{});
}

}  // namespace
}  // namespace Korvel::Services
