#include <httplib.h>
#include <sched.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend_hosts/host_fixture.h"
#include "platform/sdk/backend/backend_wire.h"

// Calls as a player and the host's monitoring meet them: a call answered as failed has not
// happened, cloud functions included; an answer's HTTP status is its error's; a request id stands
// for one request; a host's default count of workers fits the cores it may use.
namespace {

using namespace Platform::Sdk::Backend;
using Json = Wire::Json;
using namespace std::chrono_literals;

class HostCallsTest : public Testing::HostFixture {
protected:
    struct Player {
        AuthenticationContext session;
        std::shared_ptr<IBackendClientApi> client;
    };

    std::unique_ptr<Player> LogIn(RemoteBackend& backend, const std::string& customId) {
        auto player = std::make_unique<Player>();
        player->client = backend.CreateClient(&player->session);
        auto login = Await(player->client->LoginWithCustomID(LoginAs(customId), ct));
        EXPECT_TRUE(login.IsSuccess()) << (login.Error ? login.Error->ErrorMessage : "");
        return player;
    }

    int Balance(const std::string& playFabId, const std::string& code) {
        return Inspect()->GetUserInventory(playFabId).Payload.VirtualCurrency.at(code);
    }

    // The game's cloud-function call as it crosses the network.
    static std::string FunctionCall(const char* function, const char* method, std::vector<std::string> parameters) {
        ExecuteFunctionRequest request;
        request.FunctionName = function;
        request.FunctionParameter = {{"Headers", {{"X-Game-Version", "1.0.0"}}},
                                     {"MethodName", method},
                                     {"Parameters", parameters}};
        return Wire::Encode(request).dump();
    }

    static std::string ClaimOf(const char* productId) {
        return FunctionCall("InventoryService", "ClaimReward", {Json(productId).dump()});
    }

    // The error code of an answer's body, 0 for a success.
    static int CodeOf(const httplib::Result& answer) {
        const Json body = Json::parse(answer->body, nullptr, false);
        return body.contains("error") ? body["error"]["code"].get<int>() : 0;
    }
};

// A claim that waits in the database past the host's deadline: answered as failed by then, and
// neither granted nor counted as the period's claim once the database lets go; the worker is free
// again at the answer.
TEST_F(HostCallsTest, AClaimAnsweredAsFailedIsNeitherGrantedNorUsedUp) {
    Testing::BackendHostProcess host(database, {"--workers", "1", "--request-timeout", "2"});
    auto backend = Connect(host);
    auto alice = LogIn(*backend, "alice");
    const std::string id = alice->session.PlayFabId;
    const int before = Balance(id, "SC");
    httplib::Client http("127.0.0.1", host.Port());
    http.set_read_timeout(30, 0);
    const httplib::Headers ticket{{Wire::TicketHeader, alice->session.SessionTicket}};

    // Another session holds alice's balances, which the reward adds to, for longer than the deadline.
    auto holder = Inspect();
    holder->Connection().Execute("BEGIN");
    holder->Connection().Prepare("SELECT amount FROM balances WHERE player = ? FOR UPDATE").Bind(1, id).Run();
    const auto sent = std::chrono::steady_clock::now();
    auto claim = http.Post(Wire::FunctionRoute, ticket, ClaimOf("FreeStoreReward"), "application/json");
    const auto waited = std::chrono::steady_clock::now() - sent;
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->status, 503) << claim->body;
    EXPECT_EQ(CodeOf(claim), static_cast<int>(ErrorCode::ConnectionError)) << claim->body;
    EXPECT_NE(claim->body.find(BackendEmulator::TimedOutMessage), std::string::npos) << claim->body;
    // The deadline, and the moment it takes to give the work up; not a retry past it.
    EXPECT_LT(waited, 3500ms);
    auto health = http.Get(Wire::HealthRoute);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << "the worker is still held by the claim it answered";
    holder->Connection().Execute("COMMIT");

    // One worker: anything the claim would still do is done before this is answered.
    ASSERT_TRUE(Await(alice->client->GetUserInventory({}, ct)).IsSuccess());
    EXPECT_EQ(Balance(id, "SC"), before) << "a claim answered as failed was granted";
    auto claimed = Inspect();
    auto& claims = claimed->Connection().Prepare("SELECT COUNT(*) FROM reward_claims WHERE player = ?");
    claims.Bind(1, id);
    ASSERT_TRUE(claims.Step());
    EXPECT_EQ(claims.Int(0), 0) << "a claim answered as failed used up the period's claim";
    claims.Rewind();

    // The period's claim is still the player's, once.
    auto granted = http.Post(Wire::FunctionRoute, ticket, ClaimOf("FreeStoreReward"), "application/json");
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->status, 200);
    EXPECT_EQ(Json::parse(granted->body)["payload"].value("Error", Json()), Json()) << granted->body;
    EXPECT_EQ(Balance(id, "SC"), before + 50);
}

// Each error code comes under one HTTP status, whichever step refused the call, and the body says
// the same in the SDK's shape.
TEST_F(HostCallsTest, AnAnswersStatusIsItsErrorsStatus) {
    Testing::BackendHostProcess host(database);
    auto backend = Connect(host);
    auto alice = LogIn(*backend, "alice");
    httplib::Client http("127.0.0.1", host.Port());
    const httplib::Headers ticket{{Wire::TicketHeader, alice->session.SessionTicket}};
    const std::string client = Wire::ClientRoute;

    struct Case {
        const char* name;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int code;
        int status;
    };
    const Case cases[] = {
        {"a success", client + "GetTime", ticket, "{}", 0, 200},
        {"no session", client + "GetTime", {}, "{}", 1074, 401},
        {"a session that is not one", client + "GetTime", {{Wire::TicketHeader, "forged"}}, "{}", 1074, 401},
        {"a body that is not a request", client + "PurchaseItem", ticket, "[1, 2]", 1000, 400},
        {"a price the catalog does not ask", client + "PurchaseItem", ticket,
         R"({"ItemId": "CoinProduct1", "VirtualCurrency": "HC", "Price": 1})", 1000, 400},
        {"a price the player cannot pay", client + "PurchaseItem", ticket,
         R"({"ItemId": "CoinProduct3", "VirtualCurrency": "HC", "Price": 80})", 1059, 400},
        {"an item the catalog does not have", client + "ConsumeItem", ticket,
         R"({"ItemInstanceId": "none", "ConsumeCount": 1})", 1047, 400},
        {"the server interface without the credential", std::string(Wire::ServerRoute) + "GetTime",
         {{Wire::CredentialHeader, "guess"}}, "{}", 1089, 403},
        {"a function for a game version without it", Wire::FunctionRoute, ticket,
         Json::parse(FunctionCall("InventoryService", "NoSuchOperation", {})).dump(), 1430, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = http.Post(c.path, c.headers, c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(CodeOf(answer), c.code) << answer->body;
        EXPECT_EQ(answer->status, c.status) << answer->body;
    }
}

// A request id stands for one request: the same request again answers as the first time, another
// request under it is refused; its length counts characters; and ids past their day go for every
// player, whoever makes the next call with an id.
TEST_F(HostCallsTest, ARequestIdStandsForOneRequestForADay) {
    Testing::BackendHostProcess host(database, {"--workers", "1"});
    auto backend = Connect(host);
    auto alice = LogIn(*backend, "alice");
    const std::string id = alice->session.PlayFabId;
    const int before = Balance(id, "HC");

    PurchaseItemRequest tap{"CoinProduct1", "HC", 10, "tap-1"};
    auto bought = Await(alice->client->PurchaseItem(tap, ct));
    ASSERT_TRUE(bought.IsSuccess()) << bought.Error->ErrorMessage;
    struct Case {
        const char* name;
        PurchaseItemRequest request;
    };
    const Case others[] = {
        {"another product", {"CoinProduct2", "HC", 45, "tap-1"}},
        {"another price", {"CoinProduct1", "HC", 11, "tap-1"}},
        {"another currency", {"CoinProduct1", "SC", 10, "tap-1"}},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        auto refused = Await(alice->client->PurchaseItem(c.request, ct));
        ASSERT_FALSE(refused.IsSuccess()) << "another request was answered as the first";
        EXPECT_EQ(refused.Error->Error, ErrorCode::InvalidParams);
        EXPECT_NE(refused.Error->ErrorMessage.find("another request"), std::string::npos) << refused.Error->ErrorMessage;
    }
    auto repeated = Await(alice->client->PurchaseItem(tap, ct));
    ASSERT_TRUE(repeated.IsSuccess());
    EXPECT_EQ(repeated.Payload.Items.at(0).ItemInstanceId, bought.Payload.Items.at(0).ItemInstanceId);
    EXPECT_EQ(Balance(id, "HC"), before - 10);

    // 64 characters of two bytes each are an id; 65 are not.
    std::string longest;
    for (int i = 0; i < 64; ++i) {
        longest += "\xC3\xA9";
    }
    auto accented = Await(alice->client->PurchaseItem({"CoinProduct1", "HC", 10, longest}, ct));
    ASSERT_TRUE(accented.IsSuccess()) << accented.Error->ErrorMessage;
    auto tooLong = Await(alice->client->PurchaseItem({"CoinProduct1", "HC", 10, longest + "\xC3\xA9"}, ct));
    ASSERT_FALSE(tooLong.IsSuccess());
    EXPECT_NE(tooLong.Error->ErrorMessage.find("64 characters"), std::string::npos) << tooLong.Error->ErrorMessage;
    EXPECT_EQ(Balance(id, "HC"), before - 20);

    // Two days on for alice's ids; bob, on another host, makes the next call with an id.
    auto ager = Inspect();
    ager->Connection()
        .Prepare("UPDATE call_answers SET created = created - ? WHERE player = ?")
        .Bind(1, Platform::TimeSpan::FromDays(2).Ticks)
        .Bind(2, id)
        .Run();
    Testing::BackendHostProcess other(database, {"--workers", "1"});
    auto otherBackend = Connect(other);
    auto bob = LogIn(*otherBackend, "bob");
    ASSERT_TRUE(Await(bob->client->PurchaseItem({"CoinProduct1", "HC", 10, "bob-1"}, ct)).IsSuccess());
    auto& kept = ager->Connection().Prepare("SELECT COUNT(*) FROM call_answers WHERE player = ?");
    kept.Bind(1, id);
    ASSERT_TRUE(kept.Step());
    EXPECT_EQ(kept.Int(0), 0) << "alice's old ids wait for her next purchase";
    kept.Rewind();
}

// Left to choose, a host runs one worker per core it may use, not one per core of the machine.
TEST_F(HostCallsTest, TheDefaultWorkersAreTheCoresTheHostMayUse) {
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            allowed.push_back(cpu);
        }
    }
    struct Case {
        std::size_t cores;
        // A host of one serves in its own process.
        std::size_t workerProcesses;
    };
    for (const Case c : {Case{1, 0}, Case{2, 2}}) {
        if (allowed.size() < c.cores) {
            continue;
        }
        SCOPED_TRACE(std::to_string(c.cores) + " cores");
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (std::size_t i = 0; i < c.cores; ++i) {
            CPU_SET(allowed[i], &narrow);
        }
        // The host inherits this thread's cores.
        ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
        Testing::BackendHostProcess host(Testing::BackendHostProcess::OwnWorkerCount{}, database);
        ASSERT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
        ASSERT_TRUE(host.Listening());
        EXPECT_EQ(host.Workers().size(), c.workerProcesses);
        httplib::Client http("127.0.0.1", host.Port());
        auto health = http.Get(Wire::HealthRoute);
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200);
    }
}

}  // namespace
