#include "services/service_extensions.h"

#include <gtest/gtest.h>

#include "data/account_models.h"
#include "foundation/option.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Korvel::Services {
namespace {

using Shared::ResultType;
using namespace ServiceExtensions;

struct Sample {
    int Value = 0;
    bool operator==(const Sample&) const = default;
};

TEST(Result, BoolConstructorGivesSuccessWithEmptyTextsWhateverTheFlag) {
    EXPECT_EQ(Result<>(false), Result<>(true));
    EXPECT_EQ(Result<>(true).ResultType, ResultType::Succeeded);
    EXPECT_EQ(Result<>(true).DeveloperErrorMessage, "");
    EXPECT_FALSE(Result<>(true).IsError());
    EXPECT_NE(Result<>(true), Result<>());
}

TEST(Result, IsErrorFromTwoThousandUp) {
    const std::vector<std::pair<int, bool>> cases = {{0, false},   {1, false},   {1000, false}, {1999, false},
                                                     {2000, true}, {2001, true}, {2002, true},  {5000, true}};
    for (const auto& [code, error] : cases) {
        EXPECT_EQ(Result<Sample>(static_cast<ResultType>(code), "", "").IsError(), error) << code;
    }
}

TEST(Result, FactoriesSetTypeAndKey) {
    EXPECT_EQ(Result<>::UserCancelled("m"),
              Result<>(ResultType::UserCancelled, "m", "Generic.UserCancelled"));
    EXPECT_EQ(Result<Sample>::VersionMismatch("m").PlayerMessageLocalizationKey,
              "Generic.Errors.InvalidAction");
    EXPECT_EQ(Result<Sample>::NotAuthenticated("m").ResultType, ResultType::NotAuthenticated);
    EXPECT_EQ(Result<>::Failure("d", "k", ResultType::GenericError),
              Result<>(ResultType::GenericError, "d", "k"));
}

TEST(Result, ToGenericResultKeepsTextsOfErrorsOnly) {
    auto mismatch = Result<Sample>::VersionMismatch("old").ToGenericResult();
    EXPECT_EQ(mismatch, Result<>(ResultType::GenericError, "old", "Generic.Errors.InvalidAction"));
    EXPECT_EQ(Result<Sample>::UserCancelled("x").ToGenericResult(), Result<>(true));
}

TEST(ServiceExtensions, ToResultFailsForDefaultModelNamingTheDeclaredType) {
    auto failed = ToResult(Sample{});
    EXPECT_EQ(failed.ResultType, ResultType::GenericError);
    EXPECT_EQ(failed.DeveloperErrorMessage, "Sample was not set");
    EXPECT_EQ(failed.PlayerMessageLocalizationKey, "Generic.Errors.ConnectionFailed");
    EXPECT_EQ(ToResult(Sample{3}), Result<Sample>(Sample{3}));
}

// The advert records are classes: a fresh one is a live object, present although every field is
// default, where a fresh value record counts as missing.
TEST(ServiceExtensions, FreshClassRecordsArePresentWhereFreshValueRecordsAreMissing) {
    using Korvel::Models::AdHistoryModel;
    using Korvel::Models::AdRevenueModel;
    EXPECT_TRUE(Shared::Option<AdHistoryModel>(AdHistoryModel{}).HasValue());
    EXPECT_TRUE(Shared::Option<AdRevenueModel>(AdRevenueModel{}).HasValue());
    EXPECT_FALSE(ToResult(AdHistoryModel{}).IsError());
    EXPECT_FALSE(ToResult(AdRevenueModel{}).NoModelIsFound());
    EXPECT_FALSE(Shared::Option<Korvel::Models::AccountModel>(Korvel::Models::AccountModel{}).HasValue());
    EXPECT_TRUE(ToResult(Korvel::Models::AccountModel{}).IsError());
}

TEST(ServiceExtensions, ConvertFailureResultCopiesTypeAndTextsAndDropsTheModel) {
    Result<int> converted = ConvertFailureResult<int>(Result<Sample>(Sample{4}));
    EXPECT_EQ(converted, Result<int>(ResultType::Succeeded, "", ""));
    EXPECT_EQ(ConvertFailureResult<void>(Result<Sample>::NotAuthenticated("n")),
              Result<>::NotAuthenticated("n"));
}

TEST(ServiceExtensions, TryHandleErrorResultReplacesAllDefaultAndPassesOthers) {
    Testing::CapturingLogger logger;
    Result<> out;
    EXPECT_FALSE(TryHandleErrorResult(Result<>(true), logger, out, "Op"));
    EXPECT_EQ(out, Result<>(true));
    EXPECT_FALSE(TryHandleErrorResult(Result<>::UserCancelled("c"), logger, out, "Op"));
    EXPECT_TRUE(
        TryHandleErrorResult(Result<>::Failure("bad", "k", ResultType::GenericError), logger, out, "Op"));
    EXPECT_EQ(out.DeveloperErrorMessage, "bad");
    logger.ExpectLines({});

    EXPECT_TRUE(TryHandleErrorResult(Result<>(ResultType::None, nullptr, nullptr), logger, out, "Op"));
    EXPECT_EQ(out, Result<>(ResultType::GenericError, "Op tried to handle default result",
                            "Generic.Errors.Exception"));
    ASSERT_EQ(logger.Entries().size(), 1u);
    EXPECT_EQ(logger.Entries()[0].Message,
              "Op request caused an error which returned a default result. Most likely due to an exception");
    EXPECT_EQ(logger.Entries()[0].Caller, "TryHandleErrorResult");
}

class WithSafeResultTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::CancellationTokenSource source;
};

TEST_F(WithSafeResultTest, PassesResultsOnAndLogsOnlyErrors) {
    struct Case {
        ResultType type;
        size_t lines;
    };
    for (const Case& c : std::vector<Case>{{ResultType::None, 0},
                                           {ResultType::UserCancelled, 0},
                                           {ResultType::Succeeded, 0},
                                           {ResultType::GenericError, 1},
                                           {ResultType::VersionMismatch, 1},
                                           {ResultType::NotAuthenticated, 1}}) {
        logger->Clear();
        Result<Sample> given(c.type, "dev", "key");
        auto task = WithSafeResult(Platform::FromResult(given), source.Token(), logger, "Buy");
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result(), given);
        ASSERT_EQ(logger->Entries().size(), c.lines) << static_cast<int>(c.type);
        if (c.lines == 1) {
            EXPECT_EQ(logger->Entries()[0].Message, "Buy failed with error: dev");
            EXPECT_EQ(logger->Entries()[0].Caller, "WithSafeResult");
        }
    }
}

TEST_F(WithSafeResultTest, FaultBecomesLoggedGenericError) {
    auto faulted = Platform::Task<Result<Sample>>::FromException(
        std::make_shared<Platform::InvalidOperationException>("boom"));
    auto task = WithSafeResult(faulted, source.Token(), logger, "Buy");
    ASSERT_TRUE(task.IsCompleted());
    const auto& result = task.Result();
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_EQ(result.PlayerMessageLocalizationKey, "Generic.Errors.Exception");
    EXPECT_EQ(result.DeveloperErrorMessage.Value().rfind("Buy caught an exception: ", 0), 0u);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Caller, "Buy");
    EXPECT_NE(logger->Entries()[0].Message.Value().find(
                  "Caller: Buy failed a task - Exception: System.AggregateException"),
              std::string::npos);
    EXPECT_NE(logger->Entries()[0].Message.Value().find("boom"), std::string::npos);
}

TEST_F(WithSafeResultTest, CancelledInnerTaskIsGenericErrorNotUserCancelled) {
    auto task = WithSafeResult(Platform::Task<Result<Sample>>::FromCanceled(), source.Token(), logger, "Buy");
    EXPECT_EQ(task.Result().ResultType, ResultType::GenericError);
}

TEST_F(WithSafeResultTest, CancelledTokenGivesUserCancelledAtNextFrameWhileBodyRunsOn) {
    Platform::TaskCompletionSource<Result<Sample>> body;
    auto task = WithSafeResult(body.GetTask(), source.Token(), logger, "Buy");
    RunFrames(2);
    EXPECT_FALSE(task.IsCompleted());
    source.Cancel();
    RunFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), Result<Sample>::UserCancelled("Operation Buy was cancelled"));
    EXPECT_FALSE(body.GetTask().IsCompleted());
    body.TrySetResult(Result<Sample>(Sample{1}));
    logger->ExpectLines({});
}

TEST_F(WithSafeResultTest, SequenceReturnsFirstErrorWithoutAwaitingLaterTasks) {
    Platform::TaskCompletionSource<Result<Sample>> third;
    int mapperCalls = 0;
    std::vector<Platform::Task<Result<Sample>>> tasks = {
        Platform::FromResult(Result<Sample>(Sample{1})),
        Platform::FromResult(Result<Sample>::Failure("second", "k", ResultType::GenericError)),
        third.GetTask()};
    auto task = WithSafeResult(
        tasks, source.Token(), logger,
        [&](const std::vector<Result<Sample>>&) {
            ++mapperCalls;
            return Result<Sample>(Sample{9});
        },
        "All");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().DeveloperErrorMessage, "second");
    EXPECT_EQ(mapperCalls, 0);

    auto empty = WithSafeResult(
        std::vector<Platform::Task<Result<Sample>>>{}, source.Token(), logger,
        [](const std::vector<Result<Sample>>& all) {
            return Result<Sample>(Sample{static_cast<int>(all.size()) + 5});
        },
        "All");
    EXPECT_EQ(empty.Result().Model.Value, 5);
}

TEST_F(WithSafeResultTest, AntiThrottleDeliversThreeSecondsAfterCompletionButFaultsAtOnce) {
    Platform::TaskCompletionSource<int> inner;
    auto task = WithAntiThrottle(inner.GetTask(), source.Token());
    RunFrames(3);
    inner.TrySetResult(4);
    const auto completedAt = clock.Monotonic();
    RunUntilComplete(task);
    EXPECT_GE(clock.Monotonic() - completedAt, Platform::TimeSpan::FromSeconds(3));
    EXPECT_EQ(task.Result(), 4);

    auto faulted = WithAntiThrottle(
        Platform::Task<int>::FromException(std::make_shared<Platform::InvalidOperationException>("x")),
        source.Token());
    RunFrames(2);
    EXPECT_TRUE(faulted.IsFaulted());
}

TEST_F(WithSafeResultTest, ResultLoggingLogsErrorUnderItsTag) {
    auto task = WithResultLogging(
        Platform::FromResult(Result<Sample>::Failure("bad", "k", ResultType::GenericError)), logger, "Op");
    EXPECT_TRUE(task.Result().IsError());
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Caller, "WithResultLogging");
}

}  // namespace
}  // namespace Korvel::Services
