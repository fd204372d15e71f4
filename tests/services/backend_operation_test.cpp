#include "services/backend_operation.h"

#include <gtest/gtest.h>

#include "services/request_error_model.h"
#include "services/service_test_records.h"

namespace Korvel::Shared {
namespace {

using Models::ServiceTestRecord;
using Services::Result;

struct RewardFunctions {
    int calls = 0;
    Platform::Task<Result<ServiceTestRecord>> ClaimReward(ServiceTestRecord reward, Platform::String note,
                                                          Platform::CancellationToken) {
        ++calls;
        reward.Value += static_cast<int32_t>(note.size());
        return Platform::FromResult(Result<ServiceTestRecord>(reward));
    }
};

class BackendOperationTest : public ::testing::Test {
protected:
    MethodInfo method = BackendOperation<&RewardFunctions::ClaimReward>(
        "ClaimReward", std::make_shared<APITarget::ServerOnly>(Release::Alpha()), {"reward", "note"});
    RewardFunctions functions;
};

TEST_F(BackendOperationTest, RunsTheOperationFromParameterTextsAndAnswersJsonWithTypeNames) {
    EXPECT_EQ(method.Parameters.size(), 2u);
    EXPECT_EQ(method.Parameters[1].Name, "note");
    auto answer =
        BackendUtility::InvokeHelper(&functions, method,
                                     {Services::ServiceJson::ToJsonWithType(ServiceTestRecord("gift", 1)),
                                      Services::ServiceJson::ToJsonWithType(Platform::String("abc"))},
                                     {});
    ASSERT_TRUE(answer.IsCompletedSuccessfully());
    auto result = Services::ServiceJson::FromJsonWithType<Result<ServiceTestRecord>>(answer.Result());
    EXPECT_EQ(result, Result<ServiceTestRecord>(ServiceTestRecord("gift", 4)));
}

TEST_F(BackendOperationTest, ParameterNamingAnotherTypeIsRefusedWithoutRunningTheOperation) {
    Models::RequestErrorModel other;
    other.ResultType = ResultType::VersionMismatch;
    auto answer = BackendUtility::InvokeHelper(&functions, method,
                                               {Services::ServiceJson::ToJsonWithType(other),
                                                Services::ServiceJson::ToJsonWithType(Platform::String("x"))},
                                               {});
    ASSERT_TRUE(answer.IsFaulted());
    EXPECT_EQ(
        answer.Exception()->InnerExceptions()[0]->Message().rfind("Unable to invoke method: ClaimReward", 0),
        0u);
    EXPECT_EQ(functions.calls, 0);

    auto tooFew = BackendUtility::InvokeHelper(&functions, method, {"{}"}, {});
    EXPECT_TRUE(tooFew.IsFaulted());
    EXPECT_EQ(functions.calls, 0);
}

}  // namespace
}  // namespace Korvel::Shared
