/*
 * Sends service calls over real HTTP to a server started by the test and checks both the request
 * and what becomes of the answer. The sample service passes a local body and an operation name to
 * SendRequest, which either posts to the configured host or runs the body in the app. Tests
 * install a handler on the server, build a service with Make, run frames until the task has an
 * answer and then look at the result, the log and the in-memory database. A good answer is stored
 * in that database, while the failures checked for it leave no record.
 */
#include "services/legacy_networked_service.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/sdk/local_http_server.h"
#include "services/service_test_records.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace Korvel::Services {
namespace {

using Models::ServiceTestRecord;
using Record = Result<ServiceTestRecord>;
using Shared::ResultType;

class AccountWebService : public LegacyNetworkedService {
public:
    using LegacyNetworkedService::LegacyNetworkedService;
    // Counts runs of the local body. It stays at 0 when a call really went over the network.
    int bodyCalls = 0;

    Platform::Task<Record> Login(ServiceTestRecord parameter, Platform::CancellationToken ct) {
        // The operation name passed at the end becomes the last part of the address, so this call
        // goes to "Login" below the host.
        return SendRequest(
            [this](ServiceTestRecord p, Platform::CancellationToken) {
                ++bodyCalls;
                return Platform::FromResult(Record(p));
            },
            parameter, ct, "Login");
    }
};

class LegacyNetworkedServiceTest : public Testing::FrameFixture {
public:
    void Step() { RunFrames(1); }

protected:
    // By default requests go to the backend. Either switching that off or forcing local calls
    // keeps them in the app.
    std::shared_ptr<AccountWebService> Make(std::string host, bool useBackend = true,
                                            bool forceLocal = false) {
        NetworkConfig config = NetworkConfig::CreateDefaultWithHost(std::move(host), "", nullptr);
        config.UseBackendForServiceRequests = useBackend;
        return std::make_shared<AccountWebService>(config, client, dependencies, forceLocal);
    }

    // Members are initialised in the order they are declared: the database needs the logger, and
    // the dependencies need both. Moving the logger below them would hand them an empty pointer.
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<InMemoryDatabase> database = std::make_shared<InMemoryDatabase>(logger);
    std::shared_ptr<ServiceDependencies> dependencies = std::make_shared<ServiceDependencies>(
        "1.0.0", database, std::make_shared<InMemoryCache>(logger), logger, nullptr);
    Testing::LocalHttpServer local;
    std::shared_ptr<Platform::Sdk::Http::HttpClient> client =
        std::make_shared<Platform::Sdk::Http::HttpClient>(Platform::TimeSpan::FromSeconds(5));
    Platform::CancellationTokenSource source;
};

TEST_F(LegacyNetworkedServiceTest, PostsPlainJsonUnderTheOperationNameAndStoresTheAnswer) {
    std::string body;
    std::string contentType;
    local.server.Post("/api/Login", [&](const httplib::Request& request, httplib::Response& response) {
        body = request.body;
        contentType = request.get_header_value("Content-Type");
        // The answer differs from the request in both ID and value, so the checks below cannot
        // pass with the parameter that was sent.
        response.set_content(R"({"ID":"player","Value":42})", "application/json");
    });
    auto service = Make(local.BaseAddress() + "/api/");
    auto task = service->Login(ServiceTestRecord("p", 1), source.Token());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    EXPECT_EQ(task.Result(), Record(ServiceTestRecord("player", 42)));
    // The body must carry no type entry, unlike the JSON with type names used elsewhere for
    // results.
    EXPECT_EQ(body.find("$type"), std::string::npos);
    EXPECT_NE(body.find("\"ID\":\"p\""), std::string::npos);
    // The body is JSON, yet it is sent as plain text, and the test pins that down.
    EXPECT_EQ(contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(service->bodyCalls, 0);
    EXPECT_EQ(database->GetOrDefault<ServiceTestRecord>("player", "test").Value, 42);
}

TEST_F(LegacyNetworkedServiceTest, HostWithoutFinalSlashHasItsLastSegmentReplaced) {
    bool reached = false;
    local.server.Post("/Login", [&](const httplib::Request&, httplib::Response& response) {
        reached = true;
        response.set_content(R"({"ID":"x","Value":1})", "application/json");
    });
    // The operation name is resolved as a relative address. After "/api/" it gives "/api/Login",
    // but after "/api" it replaces the last segment and gives "/Login".
    auto service = Make(local.BaseAddress() + "/api");
    auto task = service->Login(ServiceTestRecord("p", 1), source.Token());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    EXPECT_TRUE(reached);
    EXPECT_FALSE(task.Result().IsError());
}

TEST_F(LegacyNetworkedServiceTest, RefusedStatusBecomesConnectionFailedWithTheAddressStatusAndBody) {
    local.server.Post("/api/Login", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("nope", "text/plain");
    });
    auto service = Make(local.BaseAddress() + "/api/");
    auto task = service->Login(ServiceTestRecord("p", 1), source.Token());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    const std::string expected =
        local.BaseAddress() + "/api/Login http request error: NotFound with content: nope";
    EXPECT_EQ(task.Result(), Record(ResultType::GenericError, expected, "Generic.Errors.ConnectionFailed"));
    bool logged = false;
    // Searches all entries, since other lines may be logged around the expected one.
    for (const auto& entry : logger->Entries()) {
        logged = logged || (entry.Caller == "SendNetworkRequest" && entry.Message == expected);
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "p"));
}

TEST_F(LegacyNetworkedServiceTest, UnreadableSuccessBodyIsTheExceptionResult) {
    local.server.Post("/api/Login", [](const httplib::Request&, httplib::Response& response) {
        // The status is a success, so the failure comes from reading the body and ends in the
        // exception result, not in the one for a failed connection.
        response.set_content("<html>", "text/html");
    });
    auto service = Make(local.BaseAddress() + "/api/");
    auto task = service->Login(ServiceTestRecord("p", 1), source.Token());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    EXPECT_EQ(task.Result().PlayerMessageLocalizationKey, "Generic.Errors.Exception");
}

// A short real timeout: the socket needs it.
TEST_F(LegacyNetworkedServiceTest, RequestTimeoutOfTheConfigurationBoundsEachRequest) {
    // Shared with the handler, which runs on the server's side and may still hold the gate when
    // this test function ends.
    auto gate = std::make_shared<Testing::Gate>();
    struct OpenAtEnd {
        std::shared_ptr<Testing::Gate> gate;
        // Opens the gate on every way out, including the early return of ASSERT_TRUE. Otherwise
        // the handler would stay blocked while the fixture shuts down the server.
        ~OpenAtEnd() { gate->Open(); }
    } openAtEnd{gate};
    local.server.Post("/api/Login", [gate](const httplib::Request&, httplib::Response& response) {
        gate->Wait();
        response.set_content(R"({"ID":"late","Value":1})", "application/json");
    });
    NetworkConfig config = NetworkConfig::CreateDefaultWithHost(local.BaseAddress() + "/api/", "", nullptr);
    config.UseBackendForServiceRequests = true;
    // The configured 200 ms must win over the client's 5 s. The limit of 1.5 s below lies between
    // the two, which leaves room for a slow machine and still tells them apart.
    config.RequestTimeoutMs = 200;
    auto service = std::make_shared<AccountWebService>(config, client, dependencies);
    const auto start = std::chrono::steady_clock::now();
    auto task = service->Login(ServiceTestRecord("p", 1), source.Token());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5)
        << "the client's own 5 s do not apply";
    EXPECT_TRUE(task.Result().IsError());
    EXPECT_FALSE(database->ContainsModel(Shared::ModelTypeOf<ServiceTestRecord>(), "late"));
}

TEST_F(LegacyNetworkedServiceTest, ForceLocalOrDisabledBackendRunsInTheApp) {
    bool reached = false;
    local.server.Post("/api/Login", [&](const httplib::Request&, httplib::Response&) { reached = true; });
    // Two ways to stay local: the first service has the backend enabled but is forced local, the
    // second has it disabled.
    for (auto service :
         {Make(local.BaseAddress() + "/api/", true, true), Make(local.BaseAddress() + "/api/", false)}) {
        auto task = service->Login(ServiceTestRecord("p", 1), source.Token());
        // Complete without a single frame being run, because the body returns a finished task.
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(service->bodyCalls, 1);
    }
    EXPECT_FALSE(reached);
}

}  // namespace
}  // namespace Korvel::Services
