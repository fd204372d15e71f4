/*
 * Sends one service operation from a client through the backend emulator and checks where its body
 * ran and where its result landed. The client turns ClaimReward into a function call, the
 * registered function builds a second instance of the same class and runs the body there, and the
 * answer is stored in the client's database. Each side has its own database and cache, so a record
 * found with the client must have come back in an answer. The fixture registers the method and the
 * function before it logs the player in.
 */
#include <gtest/gtest.h>

#include "backend/cloud_function_host.h"
#include "data/in_memory_cache.h"
#include "services/legacy_play_fab_client_networked_service.h"
#include "services/request_error_model.h"
#include "services/service_test_records.h"
#include "support/backend_fixture.h"

namespace Korvel::Services::CloudEndToEnd {

using Models::ServiceTestRecord;
using Record = Result<ServiceTestRecord>;

// Named as a service whose operation runs on the backend.
class RewardService : public LegacyPlayFabClientNetworkedService {
public:
    using LegacyPlayFabClientNetworkedService::LegacyPlayFabClientNetworkedService;
    int bodyCalls = 0;

    // The lambda is the operation's body. A client set to use the backend sends the name and the
    // product id instead of running it, which leaves its bodyCalls at 0. The name is the same
    // string that ClaimRewardMethod registers.
    Platform::Task<Record> ClaimReward(Platform::String productId, Platform::CancellationToken ct) {
        return SendRequest(
            [this](Platform::String id, Platform::CancellationToken) {
                ++bodyCalls;
                return Platform::FromResult(Record(ServiceTestRecord(id, 7)));
            },
            productId, ct, "ClaimReward");
    }
};

}  // namespace Korvel::Services::CloudEndToEnd

namespace {

using namespace Korvel::Services;
using CloudEndToEnd::RewardService;
using Korvel::Models::ServiceTestRecord;
using Korvel::Shared::ResultType;

Korvel::Shared::MethodInfo ClaimRewardMethod() {
    Korvel::Shared::MethodInfo method;
    method.Name = "ClaimReward";
    // Version 0.2.0 is the lowest one served: a caller at 0.2.5 is answered, one at 0.1.9 gets
    // VersionMismatch.
    method.Marker = std::make_shared<Korvel::Shared::APITarget::ServerOnly>(0, 2, 0);
    method.Parameters = {{"System.String", "productId"}};
    // Parameters arrive as JSON strings by position, and the whole Result goes back as JSON,
    // errors included. The vector is a reference that the coroutine does not copy, so it is read
    // before the co_await; at(0) throws when the list is empty.
    method.Invoke = [](auto instance, const std::vector<std::string>& parameters,
                       Platform::CancellationToken ct) -> Platform::Task<std::string> {
        RewardService* service = nullptr;
        if constexpr (std::is_pointer_v<decltype(instance)>) {
            service = static_cast<RewardService*>(instance);
        } else {
            service = instance.template As<RewardService>();
        }
        const auto productId = ServiceJson::FromJsonWithType<Platform::String>(parameters.at(0));
        Platform::Task<CloudEndToEnd::Record> claimed = service->ClaimReward(productId, ct);
        CloudEndToEnd::Record result = co_await claimed;
        co_return ServiceJson::ToJsonWithType(result);
    };
    return method;
}

class CloudFunctionTest : public Testing::BackendFixture {
protected:
    void SetUp() override {
        Korvel::Shared::BackendUtility::RegisterMethods<RewardService, LegacyPlayFabClientNetworkedService>(
            {ClaimRewardMethod()});
        emulator->RegisterFunction(
            "RewardService", CloudFunctionHost::Serve<RewardService>([this](const std::string&) {
                // Keeps the instance built for the latest call, so a test can read its bodyCalls.
                // It stays null as long as no call gets as far as building a service.
                backendService =
                    std::make_shared<RewardService>(backendDependencies, NetworkConfig::Backend(), true);
                return backendService;
            }));
        LoginDirectly("device-1");
    }

    // The version travels in the header map, so this argument alone decides which version the
    // backend sees.
    std::shared_ptr<RewardService> Client(const std::string& gameVersion) {
        auto headers = std::make_shared<HeaderMap>();
        headers->emplace(NetworkConfig::GameVersionHeaderName, gameVersion);
        NetworkConfig config = NetworkConfig::CreateDefaultWithHost("", "", headers);
        config.UseBackendForServiceRequests = true;
        return std::make_shared<RewardService>(clientDependencies, config, false, sdk.CloudScript);
    }

    std::shared_ptr<Korvel::Services::InMemoryDatabase> clientDatabase =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    std::shared_ptr<ServiceDependencies> clientDependencies = std::make_shared<ServiceDependencies>(
        "0.2.5", clientDatabase, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, nullptr);
    std::shared_ptr<Korvel::Services::InMemoryDatabase> backendDatabase =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    std::shared_ptr<ServiceDependencies> backendDependencies = std::make_shared<ServiceDependencies>(
        "0.2.5", backendDatabase, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, nullptr);
    std::shared_ptr<RewardService> backendService;
};

TEST_F(CloudFunctionTest, ABackendOperationRunsInTheEmulatorAndItsResultReachesTheClientDatabase) {
    auto client = Client("0.2.5");
    auto result = Completed(client->ClaimReward("sword", ct));
    ASSERT_FALSE(result.IsError()) << result.DeveloperErrorMessage.Value();
    EXPECT_EQ(result.Model, ServiceTestRecord("sword", 7));
    EXPECT_EQ(client->bodyCalls, 0) << "the client never runs the body";
    ASSERT_TRUE(backendService);
    EXPECT_EQ(backendService->bodyCalls, 1);
    EXPECT_EQ(emulator->CallCount("ExecuteFunction"), 1);
    EXPECT_TRUE(clientDatabase->Contains<ServiceTestRecord>("sword"));
}

// 0.1.9 lies below the marker's 0.2.0, so the call is refused before a backend instance is built.
// The client keeps the refusal as a RequestErrorModel and stores no reward record.
TEST_F(CloudFunctionTest, AGameVersionWithoutAnOperationLandsAsARequestError) {
    auto client = Client("0.1.9");
    logger->SilenceContaining("RewardService");
    logger->SilenceContaining("ClaimReward");
    auto result = Completed(client->ClaimReward("sword", ct));
    EXPECT_EQ(result.ResultType, ResultType::VersionMismatch);
    EXPECT_FALSE(backendService);
    auto stored =
        clientDatabase->GetOrDefault<Korvel::Models::RequestErrorModel>("RequestErrorModel", "test");
    EXPECT_EQ(stored.ResultType, ResultType::VersionMismatch);
    EXPECT_FALSE(clientDatabase->Contains<ServiceTestRecord>("sword"));
}

TEST_F(CloudFunctionTest, AnExpiredSessionIsRefusedBeforeTheFunctionRuns) {
    // SetUp has already logged in, so just the ticket is wrong here; the rest of the call matches
    // the successful test.
    Platform::Sdk::Backend::StaticPlayer().SessionTicket = "stale";
    logger->SilenceContaining("ClaimReward");
    auto result = Completed(Client("0.2.5")->ClaimReward("sword", ct));
    EXPECT_EQ(result.ResultType, ResultType::NotAuthenticated);
    EXPECT_FALSE(backendService);
}

}  // namespace
