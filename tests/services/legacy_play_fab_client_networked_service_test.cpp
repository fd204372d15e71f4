/*
 * Checks a service whose calls run either as a cloud function on a fake backend or as a local body
 * in the app. SendRequest chooses the road from the configuration and the force-local flag, and
 * the markers registered in SetUp decide where a local result is written. Results of server-only
 * methods go to the backend database on a client, and other results go to the local one. Tests
 * therefore look at four places: the recorded backend calls, the body counter and the two
 * databases. The configuration must be changed before Make is called, because it is handed over
 * when the service is constructed.
 */
#include "services/legacy_play_fab_client_networked_service.h"

#include <gtest/gtest.h>

#include "services/request_error_model.h"
#include "services/service_test_records.h"
#include "support/capturing_logger.h"
#include "support/fake_backend.h"
#include "support/frame_fixture.h"

namespace Korvel::Services::CloudTesting {

using Models::ServiceTestRecord;
using Record = Result<ServiceTestRecord>;

// Named as a real service: the cloud function is named after the class.
class InventoryService : public LegacyPlayFabClientNetworkedService {
public:
    using LegacyPlayFabClientNetworkedService::LegacyPlayFabClientNetworkedService;
    // Tells the two roads apart: a cloud call leaves it unchanged and a local call adds one.
    int bodyCalls = 0;

    Platform::Task<Record> ClaimReward(Platform::String productId, Platform::CancellationToken ct) {
        return SendRequest(
            [this](Platform::String id, Platform::CancellationToken) {
                ++bodyCalls;
                // The local body answers 7, while the cloud test lets the backend answer 9, so the
                // value also shows which road was taken.
                return Platform::FromResult(Record(ServiceTestRecord(id, 7)));
            },
            productId, ct, "ClaimReward");
    }
    Platform::Task<Record> GetInventory(Platform::CancellationToken ct) {
        // This body takes no parameter besides the token, which exercises the other form of
        // SendRequest.
        return SendRequest(
            [this](Platform::CancellationToken) {
                ++bodyCalls;
                return Platform::FromResult(Record(ServiceTestRecord("bag", 1)));
            },
            ct, "GetInventory");
    }
    // Returns a result without a value, for which the cloud road has its own rules, tested below.
    Platform::Task<Result<>> AddResources(Platform::String id, Platform::CancellationToken ct) {
        return SendRequest(
            [this](Platform::String, Platform::CancellationToken) {
                ++bodyCalls;
                return Platform::FromResult(Result<>(true));
            },
            id, ct, "AddResources");
    }
};

// A subclass nobody declared to the dispatch: it inherits its base's markers.
class SeasonalInventoryService : public InventoryService {
public:
    using InventoryService::InventoryService;
};

}  // namespace Korvel::Services::CloudTesting

namespace Korvel::Services {
namespace {

using CloudTesting::InventoryService;
using Models::ServiceTestRecord;
using Platform::Sdk::Backend::ErrorCode;
using Shared::ResultType;
using Record = Result<ServiceTestRecord>;

// Records what reaches the backend database instead of writing anywhere.
class RecordingBackendDatabase : public IBackendDatabase {
public:
    Platform::Task<> Upsert(const Shared::IModel& model, Platform::CancellationToken,
                            Platform::String caller) override {
        // Each write is kept as the model's ID, an at sign and the caller, so ClaimReward for
        // "sword" gives "sword@ClaimReward".
        writes.push_back(model.Id().Value() + "@" + caller.Value());
        return Platform::CompletedTask();
    }
    Platform::Task<> UpsertDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken,
                               Platform::String caller) override {
        writes.push_back(dto.Id().Value() + "@" + caller.Value());
        return Platform::CompletedTask();
    }
    std::vector<std::string> writes;
};

class NetworkedServiceTest : public Testing::FrameFixture {
protected:
    void SetUp() override {
        // Markers are registered under the class InventoryService. ClaimReward and AddResources
        // are server-only and GetInventory is open to all targets, and the tests on the local road
        // depend on this difference.
        Shared::BackendUtility::RegisterMethods<InventoryService, LegacyPlayFabClientNetworkedService>({
            Method("ClaimReward", std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha())),
            Method("AddResources", std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha())),
            Method("GetInventory", std::make_shared<Shared::APITarget::AllTargets>(Shared::Release::Alpha())),
        });
        // Expected again in the headers of the cloud function's parameter.
        config.ExtraHeaders->emplace("X-Game-Version", "1.0.0");
    }

    static Shared::MethodInfo Method(std::string name, std::shared_ptr<const Shared::ApiMarker> marker) {
        Shared::MethodInfo method;
        method.Name = std::move(name);
        method.Marker = std::move(marker);
        return method;
    }

    // Without a backend database the other constructor is used, which is the case that must fail
    // for server-only results on a client.
    std::shared_ptr<InventoryService> Make(bool forceLocal = false, bool withBackendDatabase = true) {
        if (withBackendDatabase) {
            return std::make_shared<InventoryService>(dependencies, config, backendDatabase, forceLocal,
                                                      backend);
        }
        return std::make_shared<InventoryService>(dependencies, config, forceLocal, backend);
    }

    // With no stored model this reads a default one, whose type is None. None therefore means that
    // no error was stored.
    Shared::ResultType StoredError() {
        return database->GetOrDefault<Models::RequestErrorModel>("RequestErrorModel", "test").ResultType;
    }

    // Writes the answer with its type name, then parses it into JSON that keeps the order of its
    // keys.
    static nlohmann::ordered_json AnswerJson(const Record& answer) {
        return nlohmann::ordered_json::parse(ServiceJson::ToJsonWithType(answer));
    }

    // The logger comes first because the database, the cache and the dependencies are initialised
    // with it, in the order of declaration.
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<InMemoryDatabase> database = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<ServiceDependencies> dependencies = std::make_shared<ServiceDependencies>(
        "1.0.0", database, std::make_shared<InMemoryCache>(logger), logger, nullptr);
    std::shared_ptr<Testing::FakeBackend> backend = std::make_shared<Testing::FakeBackend>();
    std::shared_ptr<RecordingBackendDatabase> backendDatabase = std::make_shared<RecordingBackendDatabase>();
    NetworkConfig config = NetworkConfig::CreateDefaultWithHost("", "", nullptr);
    Platform::CancellationTokenSource source;
};

TEST_F(NetworkedServiceTest, CloudRoadCallsTheFunctionNamedAfterTheClassWithTheGoldenParameter) {
    auto service = Make();
    backend->AnswerWith(AnswerJson(Record(ServiceTestRecord("sword", 9))));
    auto task = service->ClaimReward("sword", source.Token());
    RunUntilComplete(task);
    EXPECT_EQ(task.Result(), Record(ServiceTestRecord("sword", 9)));
    EXPECT_EQ(service->bodyCalls, 0);

    ASSERT_EQ(backend->Calls().size(), 1u);
    EXPECT_EQ(backend->Calls()[0].FunctionName, "InventoryService");
    // Compared as text, so the order of the keys matters as well. Each parameter is itself a JSON
    // text inside a string, which is why the name sword appears with escaped quotes.
    EXPECT_EQ(backend->Calls()[0].FunctionParameter.dump(2), R"({
  "Headers": {
    "X-Game-Version": "1.0.0"
  },
  "MethodName": "ClaimReward",
  "Parameters": [
    "\"sword\""
  ]
})");
    // The answer lands in the local database, never in the backend database.
    EXPECT_EQ(database->GetOrDefault<ServiceTestRecord>("sword", "test").Value, 9);
    EXPECT_TRUE(backendDatabase->writes.empty());
    EXPECT_EQ(logger->Entries()[0].Message,
              "Sending networked request to ClaimReward with parameters: [\"sword\"]");
    EXPECT_EQ(logger->Entries()[0].Caller, "SendRequest");
}

TEST_F(NetworkedServiceTest, VersionMismatchCallErrorIsStoredAsRequestErrorModelOnAClientOnly) {
    for (bool isBackend : {false, true}) {
        // Removes the error stored in the first round, which the second round would otherwise find
        // although it must store none.
        database->DeleteAll({}, "test");
        config.IsBackend = isBackend;
        auto service = Make();
        // The error text has a plain prefix before the JSON record. The ResultType 2001 in that
        // record has to come out as VersionMismatch.
        backend->FailWith(
            ErrorCode::CloudScriptFunctionError,
            R"(Refused: {"$type":"Korvel.Services.RequestError, Korvel.Services","ResultType":2001,"Payload":""})");
        auto task = service->ClaimReward("sword", source.Token());
        RunUntilComplete(task);
        EXPECT_EQ(task.Result().ResultType, ResultType::VersionMismatch);
        EXPECT_EQ(task.Result().PlayerMessageLocalizationKey, "Generic.Errors.InvalidAction");
        // The result is the same on both sides, but only the client keeps the error as a model.
        EXPECT_EQ(StoredError(), isBackend ? ResultType::None : ResultType::VersionMismatch) << isBackend;
    }
}

TEST_F(NetworkedServiceTest, ErrorInsideTheFunctionIsAnErrorNotASuccess) {
    auto service = Make();
    // Here the call goes through and the function itself reports an error, unlike FailWith, where
    // the call is refused.
    backend->FailInsideFunction("JavascriptException", "null reference");
    auto typed = service->ClaimReward("sword", source.Token());
    RunUntilComplete(typed);
    EXPECT_EQ(typed.Result().ResultType, ResultType::GenericError);
    EXPECT_EQ(typed.Result().DeveloperErrorMessage, "Backend caused error: null reference");
    EXPECT_EQ(StoredError(), ResultType::GenericError);

    backend->FailInsideFunction("JavascriptException", "again");
    // The call without a value does not read an answer, so it needs its own check that such an
    // error is not taken for success.
    auto untyped = service->AddResources("gold", source.Token());
    RunUntilComplete(untyped);
    EXPECT_TRUE(untyped.Result().IsError());
}

TEST_F(NetworkedServiceTest, UntypedCloudCallSucceedsWithoutReadingTheAnswerAndStoresNoCallError) {
    auto service = Make();
    // No answer was prepared, and the call still succeeds because its content does not matter for
    // a result without a value.
    auto ok = service->AddResources("gold", source.Token());
    RunUntilComplete(ok);
    EXPECT_EQ(ok.Result(), Result<>(true));
    EXPECT_EQ(logger->Entries()[0].Message, "Sending networked request to AddResources");

    backend->FailWith(ErrorCode::NotAuthenticated, "expired");
    auto refused = service->AddResources("gold", source.Token());
    RunUntilComplete(refused);
    EXPECT_EQ(refused.Result().ResultType, ResultType::NotAuthenticated);
    // A refused call without a value returns its error but stores no model, in contrast to the
    // typed call above.
    EXPECT_EQ(StoredError(), ResultType::None);
}

TEST_F(NetworkedServiceTest, UnreadableAnswerBecomesTheWrappersExceptionResult) {
    auto service = Make();
    // Valid JSON, but a string where an object is expected, so reading the result throws.
    backend->AnswerWith(nlohmann::ordered_json("not an object"));
    auto task = service->ClaimReward("sword", source.Token());
    RunUntilComplete(task);
    EXPECT_EQ(task.Result().PlayerMessageLocalizationKey, "Generic.Errors.Exception");
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(task.Result().DeveloperErrorMessage.Value().rfind(
                  "PlayFab backend: ClaimReward caught an exception: ", 0),
              0u);
}

TEST_F(NetworkedServiceTest, CancelledTokenEndsTheCloudCallWithTheCancellationError) {
    auto service = Make();
    // Holds back the answer, so the call is still pending when the token is cancelled.
    backend->HoldNext();
    auto task = service->ClaimReward("sword", source.Token());
    RunFrames(2);
    source.Cancel();
    RunFrames(2);
    EXPECT_TRUE(task.IsCanceled());
    // The held answer is let go only after the check, so the task was ended by the token and not
    // by an answer.
    backend->Release();
}

TEST_F(NetworkedServiceTest, UndeclaredSubclassStillSendsServerOnlyResultsThroughTheBackendDatabase) {
    config.UseBackendForServiceRequests = false;
    // No markers are registered for this subclass itself. ClaimReward must still count as
    // server-only through InventoryService, or "sword" would land in the local database.
    auto service = std::make_shared<CloudTesting::SeasonalInventoryService>(dependencies, config,
                                                                            backendDatabase, false, backend);
    RunUntilComplete(service->ClaimReward("sword", source.Token()));
    RunUntilComplete(service->GetInventory(source.Token()));
    // A single write is expected: GetInventory is open to all targets, so "bag" goes to the local
    // database.
    EXPECT_EQ(backendDatabase->writes, (std::vector<std::string>{"sword@ClaimReward"}));
    EXPECT_FALSE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "sword"));
    EXPECT_TRUE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "bag"));
}

TEST_F(NetworkedServiceTest, LocalRoadSendsServerOnlyResultsThroughTheBackendDatabaseOnAClient) {
    config.UseBackendForServiceRequests = false;
    auto service = Make();
    auto claimed = service->ClaimReward("sword", source.Token());
    RunUntilComplete(claimed);
    EXPECT_EQ(service->bodyCalls, 1);
    EXPECT_TRUE(backend->Calls().empty());
    EXPECT_EQ(backendDatabase->writes, (std::vector<std::string>{"sword@ClaimReward"}));
    // The absence matters as much as the write above: a server-only result must not also appear in
    // the client's own database.
    EXPECT_FALSE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "sword"));

    auto inventory = service->GetInventory(source.Token());
    RunUntilComplete(inventory);
    EXPECT_TRUE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "bag"));
    // Still the one write from ClaimReward, so the second call added nothing.
    EXPECT_EQ(backendDatabase->writes.size(), 1u);
}

TEST_F(NetworkedServiceTest, LocalRoadWithoutBackendDatabaseThrowsNamingTheOperation) {
    config.UseBackendForServiceRequests = false;
    auto service = Make(false, false);
    auto task = service->ClaimReward("sword", source.Token());
    RunUntilComplete(task);
    // The task faults and gives no error result, so a service built without the database is
    // noticed at its first server-only call.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(
        task.Exception()->InnerExceptions()[0]->Message(),
        "Unable to handle backend result for method ClaimReward, backend database doesn't exist. Did you "
        "remember to pass it in ctor?");

    // On the backend itself the same construction works, and the result goes into the service's
    // own database. A second service is made because the first was constructed with the old
    // configuration.
    config.IsBackend = true;
    auto host = Make(false, false);
    auto onHost = host->ClaimReward("sword", source.Token());
    RunUntilComplete(onHost);
    EXPECT_TRUE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "sword"));
}

TEST_F(NetworkedServiceTest, ForceLocalKeepsEveryCallInTheApp) {
    // The configuration is the one the cloud tests use, so the force-local flag alone keeps the
    // call in the app.
    auto service = Make(true);
    auto task = service->GetInventory(source.Token());
    RunUntilComplete(task);
    EXPECT_EQ(service->bodyCalls, 1);
    EXPECT_TRUE(backend->Calls().empty());
    for (const auto& entry : logger->Entries()) {
        // The cloud road logs a line with the word "networked" for each request, so its absence
        // also shows that the road was not entered.
        EXPECT_EQ(entry.Message.Value().find("networked"), std::string::npos);
    }
}

}  // namespace
}  // namespace Korvel::Services
