#include "services/split_service.h"

#include <gtest/gtest.h>

#include "data/in_memory_database.h"
#include "services/backend_utility.h"
#include "services/request_error_model.h"
#include "services/service_test_records.h"
#include "services/test_service.h"
#include "support/capturing_logger.h"
#include "support/fake_backend.h"
#include "support/frame_fixture.h"

namespace Korvel::Services::SplitTesting {

using Models::ServiceTestRecord;

// A device half named like the crew prototype's: the function is named after it.
class PCrewClientService : public ClientService {
public:
    PCrewClientService(std::shared_ptr<ServiceDependencies> dependencies,
                       std::shared_ptr<INetworkingService> networkingService)
        : ClientService(std::move(dependencies), std::move(networkingService), nullptr) {}
    int bodyCalls = 0;

    Platform::Task<Result<ServiceTestRecord>> StartMission(Platform::String missionId,
                                                           Platform::CancellationToken ct) {
        if (!ShouldSendNetworkedRequest("StartMission")) {
            return Platform::FromResult(
                CreateClientUnableToExecuteMethodErrorResult<ServiceTestRecord>("StartMission"));
        }
        return NetworkingExtensions::SendRequest<ServiceTestRecord>(
            *this,
            [this](Platform::String, Platform::CancellationToken) {
                ++bodyCalls;
                return Platform::FromResult(Result<ServiceTestRecord>());
            },
            missionId, ct, "StartMission");
    }
};

}  // namespace Korvel::Services::SplitTesting

namespace Korvel::Services {
namespace {

using Models::ServiceTestRecord;
using Platform::Sdk::Backend::ErrorCode;
using Shared::ResultType;
using SplitTesting::PCrewClientService;

class SplitServiceTest : public Testing::FrameFixture {
protected:
    std::shared_ptr<PCrewClientService> Make(bool useBackend) {
        NetworkConfig config = NetworkConfig::CreateDefaultWithHost("", "", nullptr);
        config.UseBackendForServiceRequests = useBackend;
        auto transport = std::make_shared<PlayFabNetworkingService>(logger, database, config, backend);
        return std::make_shared<PCrewClientService>(dependencies, transport);
    }

    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<InMemoryDatabase> database = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<ServiceDependencies> dependencies = std::make_shared<ServiceDependencies>(
        "1.0.0", database, std::make_shared<InMemoryCache>(logger), logger, nullptr);
    std::shared_ptr<Testing::FakeBackend> backend = std::make_shared<Testing::FakeBackend>();
};

TEST_F(SplitServiceTest, TransportCallsTheFunctionOfTheCallingClassAndNeverRunsTheMethod) {
    auto client = Make(true);
    backend->AnswerWith(nlohmann::ordered_json::parse(
        ServiceJson::ToJsonWithType(Result<ServiceTestRecord>(ServiceTestRecord("crew", 2)))));
    auto task = client->StartMission("m1", {});
    RunUntilComplete(task);
    EXPECT_EQ(task.Result(), Result<ServiceTestRecord>(ServiceTestRecord("crew", 2)));
    EXPECT_EQ(client->bodyCalls, 0);
    ASSERT_EQ(backend->Calls().size(), 1u);
    EXPECT_EQ(backend->Calls()[0].FunctionName, "PCrewClientService");
    EXPECT_EQ(backend->Calls()[0].FunctionParameter["MethodName"], "StartMission");
    EXPECT_EQ(backend->Calls()[0].FunctionParameter["Parameters"], nlohmann::ordered_json::array({"\"m1\""}));
}

TEST_F(SplitServiceTest, EveryCallErrorIsRecordedBeforeTheErrorResultReturns) {
    auto client = Make(true);
    backend->FailWith(ErrorCode::ConnectionError, R"(x {"ResultType":2001})");
    auto task = client->StartMission("m1", {});
    RunUntilComplete(task);
    EXPECT_EQ(task.Result().ResultType, ResultType::VersionMismatch);
    EXPECT_EQ(database->GetOrDefault<Models::RequestErrorModel>("RequestErrorModel", "test").ResultType,
              ResultType::VersionMismatch);

    backend->AnswerWith(nlohmann::ordered_json::array());
    auto notObject = client->StartMission("m1", {});
    RunUntilComplete(notObject);
    EXPECT_EQ(notObject.Result().PlayerMessageLocalizationKey, "Generic.Errors.Exception");
}

TEST_F(SplitServiceTest, ClientWithoutNetworkingReturnsTheUnableToExecuteError) {
    auto client = Make(false);
    auto task = client->StartMission("m1", {});
    EXPECT_EQ(task.Result(), Result<ServiceTestRecord>(
                                 ResultType::GenericError,
                                 "Unable to execute method StartMission because it is not networked and no "
                                 "client backend support was provided",
                                 "Generic.Errors.InvalidAction"));
    EXPECT_EQ(logger->Entries().back().Caller, "CreateClientUnableToExecuteMethodErrorResult");
    EXPECT_TRUE(backend->Calls().empty());
}

TEST(TestService, OperationsAnswerFreshGuidsAndCarryTheirTargets) {
    TestService service(nullptr);
    auto first = service.GetAllTargets({}).Result();
    auto second = service.GetServerOnly({}).Result();
    EXPECT_EQ(first.Model.RandomGuid.size(), 36u);
    EXPECT_NE(first.Model.RandomGuid, second.Model.RandomGuid);
    EXPECT_EQ(first.Model.Id(), "TestServiceReturnValueModel");
    EXPECT_FALSE(Shared::BackendUtility::IsServerOnlyMethod(typeid(TestService), "GetAllTargets", "1.0.0"));
    EXPECT_TRUE(Shared::BackendUtility::IsServerOnlyMethod(typeid(TestService), "GetServerOnly", "1.0.0"));
    EXPECT_FALSE(Shared::BackendUtility::IsVersionedMethod(typeid(TestService), "GetClientOnly", "1.0.0"));
}

}  // namespace
}  // namespace Korvel::Services
