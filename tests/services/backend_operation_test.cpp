#include "services/backend_operation.h"

#include <gtest/gtest.h>

#include "services/function_call_dto.h"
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
        BackendUtility::InvokeHelper(ServiceInstance::Of(functions), method,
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
    auto answer = BackendUtility::InvokeHelper(ServiceInstance::Of(functions), method,
                                               {Services::ServiceJson::ToJsonWithType(other),
                                                Services::ServiceJson::ToJsonWithType(Platform::String("x"))},
                                               {});
    ASSERT_TRUE(answer.IsFaulted());
    EXPECT_EQ(
        answer.Exception()->InnerExceptions()[0]->Message().rfind("Unable to invoke method: ClaimReward", 0),
        0u);
    EXPECT_EQ(functions.calls, 0);

    auto tooFew = BackendUtility::InvokeHelper(ServiceInstance::Of(functions), method, {"{}"}, {});
    EXPECT_TRUE(tooFew.IsFaulted());
    EXPECT_EQ(functions.calls, 0);
}

// The operation's class sits second among the bases, so its address differs from the instance's.
struct Audited {
    virtual ~Audited() = default;
    int64_t audits = 0;
};
struct ShopFunctions : Audited, RewardFunctions {};
struct Unrelated {
    int64_t guard = 42;
};

TEST_F(BackendOperationTest, RunsOnlyOnItsOwnClassReachedThroughDeclaredBases) {
    BackendUtility::RegisterMethods<ShopFunctions, RewardFunctions>({});
    const std::vector<std::string> parameters = {
        Services::ServiceJson::ToJsonWithType(ServiceTestRecord("gift", 1)),
        Services::ServiceJson::ToJsonWithType(Platform::String("ab"))};
    ShopFunctions shop;
    auto onSubclass = BackendUtility::InvokeHelper(ServiceInstance::Of(shop), method, parameters, {});
    ASSERT_TRUE(onSubclass.IsCompletedSuccessfully());
    EXPECT_EQ(shop.calls, 1) << "ran on the RewardFunctions part of the shop";
    EXPECT_EQ(shop.audits, 0);

    Unrelated other;
    for (ServiceInstance wrong : {ServiceInstance::Of(other), ServiceInstance{}}) {
        auto refused = BackendUtility::InvokeHelper(wrong, method, parameters, {});
        ASSERT_TRUE(refused.IsFaulted());
        const std::string text = refused.Exception()->InnerExceptions()[0]->ToString();
        EXPECT_NE(text.find("System.InvalidCastException"), std::string::npos) << text;
    }
    EXPECT_EQ(other.guard, 42);
    EXPECT_EQ(functions.calls, 0);
}

TEST_F(BackendOperationTest, ErrorTextIsBoundedHoweverManyParametersArrive) {
    const std::vector<std::string> flood(100000, std::string(600, 'x'));
    auto answer = BackendUtility::InvokeHelper(ServiceInstance::Of(functions), method, flood, {});
    ASSERT_TRUE(answer.IsFaulted());
    const std::string message = answer.Exception()->InnerExceptions()[0]->Message();
    EXPECT_LT(message.size(), 8192u);
    EXPECT_NE(message.find("more)"), std::string::npos);
}

// The receiving end of a cloud-function call: the operation chosen by the call's method name and
// its "X-Game-Version" header, run with the call's parameter texts.
struct VersionedFunctions {
    Platform::Task<Result<ServiceTestRecord>> GetTestValue_V1(Platform::String id,
                                                              Platform::CancellationToken) {
        return Platform::FromResult(Result<ServiceTestRecord>(ServiceTestRecord(id, 1)));
    }
    Platform::Task<Result<ServiceTestRecord>> GetTestValue_V2(Platform::String id,
                                                              Platform::CancellationToken) {
        return Platform::FromResult(Result<ServiceTestRecord>(ServiceTestRecord(id, 2)));
    }
};

TEST(BackendDispatch, FunctionCallIsServedByTheVersionItsHeaderAsksFor) {
    BackendUtility::RegisterMethods<VersionedFunctions>({
        BackendOperation<&VersionedFunctions::GetTestValue_V1>(
            "GetTestValue_V1", std::make_shared<MinimumGameVersionAttribute>(0, 0, 1), {"id"}),
        BackendOperation<&VersionedFunctions::GetTestValue_V2>(
            "GetTestValue_V2", std::make_shared<MinimumGameVersionAttribute>(0, 2, 0), {"id"}),
    });
    VersionedFunctions functions;
    const struct {
        const char* version;
        int32_t expected;  // 0: version mismatch
    } cases[] = {{"0.2.5", 2}, {"0.1.9", 1}, {"0.0.0", 0}};
    for (const auto& c : cases) {
        FunctionCallDTO call;
        call.Headers =
            std::make_shared<Services::HeaderMap>(Services::HeaderMap{{"X-Game-Version", c.version}});
        call.MethodName = "GetTestValue";
        call.Parameters = Platform::List<Platform::String>{
            Platform::String(Services::ServiceJson::ToJsonWithType(Platform::String("gem")))};
        const auto wire = call.ToWireJson();
        const Platform::String version(wire["Headers"]["X-Game-Version"].get<std::string>());
        const Platform::String name(wire["MethodName"].get<std::string>());
        if (c.expected == 0) {
            EXPECT_THROW(BackendUtility::GetVersionedMethod(typeid(VersionedFunctions), name, version),
                         Platform::ArgumentException);
            continue;
        }
        const MethodInfo& method =
            BackendUtility::GetVersionedMethod(typeid(VersionedFunctions), name, version);
        std::vector<std::string> parameters;
        for (const auto& text : wire["Parameters"]) {
            parameters.push_back(text.get<std::string>());
        }
        auto answer = BackendUtility::InvokeHelper(ServiceInstance::Of(functions), method, parameters, {});
        auto result = Services::ServiceJson::FromJsonWithType<Result<ServiceTestRecord>>(answer.Result());
        EXPECT_EQ(result.Model, ServiceTestRecord("gem", c.expected)) << c.version;
    }
}

}  // namespace
}  // namespace Korvel::Shared
