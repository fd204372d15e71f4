#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "backend_hosts/host_fixture.h"
#include "backend_hosts/raw_connection.h"
#include "data/store_models.h"
#include "foundation/serialization_extension.h"
#include "platform/sdk/backend/backend_wire.h"
#include "support/temp_folder.h"

// The host as an attacker and a busy service meet it: calls that outlast their deadline, repeated
// purchases, bodies without a length, slow and idle connections, a port already taken.
namespace {

using namespace Platform::Sdk::Backend;

using Testing::RawConnection;
using Testing::StatusOf;

class HostLimitsTest : public Testing::HostFixture {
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
};

// A purchase that waits in the database past the host's deadline is answered as failed and never
// applied; repeated with its request id, the purchase that did go through answers again instead of
// buying a second time.
TEST_F(HostLimitsTest, OneTapIsOnePurchaseHoweverTheAnswerFares) {
    // One worker, so that a call stuck in the database holds up the next one behind it.
    Testing::BackendHostProcess host(database, {"--workers", "1", "--request-timeout", "1"});
    auto backend = Connect(host);
    auto alice = LogIn(*backend, "alice");
    const std::string id = alice->session.PlayFabId;
    const int before = Balance(id, "HC");

    // Another transaction holds alice's balances while she buys.
    auto holder = Inspect();
    holder->Connection().Execute("BEGIN");
    holder->Connection().Prepare("SELECT amount FROM balances WHERE player = ? FOR UPDATE").Bind(1, id).Run();
    PurchaseItemRequest tap{"CoinProduct1", "HC", 10, "tap-1"};
    auto late = Await(alice->client->PurchaseItem(tap, ct));
    holder->Connection().Execute("COMMIT");
    ASSERT_FALSE(late.IsSuccess());
    EXPECT_EQ(late.Error->Error, ErrorCode::ConnectionError);
    // Anything the stuck call would still do is done before this is answered.
    ASSERT_TRUE(Await(alice->client->GetUserInventory({}, ct)).IsSuccess());
    EXPECT_EQ(Balance(id, "HC"), before) << "a purchase answered as failed was applied";
    EXPECT_TRUE(Inspect()->GetUserInventory(id).Payload.Inventory.empty());

    // The game's retry of the same tap buys once; a repeat of one that went through answers it again.
    auto bought = Await(alice->client->PurchaseItem(tap, ct));
    ASSERT_TRUE(bought.IsSuccess()) << bought.Error->ErrorMessage;
    auto repeated = Await(alice->client->PurchaseItem(tap, ct));
    ASSERT_TRUE(repeated.IsSuccess());
    EXPECT_EQ(repeated.Payload.Items.at(0).ItemInstanceId, bought.Payload.Items.at(0).ItemInstanceId);
    EXPECT_EQ(Balance(id, "HC"), before - 10);
    EXPECT_EQ(Inspect()->GetUserInventory(id).Payload.Inventory.size(), 1u);

    // A new tap is a new purchase; an id is the player's own, and one call's id is not another's.
    ASSERT_TRUE(Await(alice->client->PurchaseItem({"CoinProduct1", "HC", 10, "tap-2"}, ct)).IsSuccess());
    EXPECT_EQ(Balance(id, "HC"), before - 20);
    auto bob = LogIn(*backend, "bob");
    ASSERT_TRUE(Await(bob->client->PurchaseItem(tap, ct)).IsSuccess());
    EXPECT_EQ(Balance(bob->session.PlayFabId, "HC"), before - 10);
    ConsumeItemRequest misused{"", bought.Payload.Items.at(0).ItemInstanceId, 1, "tap-1"};
    EXPECT_EQ(Await(alice->client->ConsumeItem(misused, ct)).Error->Error, ErrorCode::InvalidParams);
}

TEST_F(HostLimitsTest, EveryBodyIsBoundedHoweverItIsFramed) {
    Testing::BackendHostProcess host(database, {"--max-request-bytes", "65536"});
    const std::string head = "POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
    std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    for (int chunk = 0; chunk < 64; ++chunk) {
        chunked += "1000\r\n" + std::string(4096, ' ') + "\r\n";
    }
    chunked += "0\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"chunked past the limit", chunked, 413},
        {"a length past the limit", head + "Content-Length: 262144\r\n\r\n" + std::string(262144, ' '), 413},
        {"a compressed body", head + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd", 415},
        {"a head without end", "GET /health HTTP/1.1\r\n" + std::string(128 * 1024, 'X'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(host.Port());
        ASSERT_TRUE(connection.Connected());
        connection.Send(c.request);
        bool closed = false;
        const std::string answer = connection.ReadUntilClosed(std::chrono::milliseconds(5000), &closed);
        EXPECT_TRUE(closed) << "the connection is closed after a refused body";
        if (c.status != 0) {
            EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 200);
        }
    }
    // A chunked body within the limit is read whole.
    RawConnection fine(host.Port());
    fine.Send("POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
              "2\r\n{}\r\n0\r\n\r\n");
    const std::string answer = fine.ReadUntilClosed(std::chrono::milliseconds(5000));
    EXPECT_EQ(StatusOf(answer), 401) << answer.substr(0, 200);
    EXPECT_NE(answer.find(R"("code":1074)"), std::string::npos) << "read and refused for its missing ticket";
}

// Connections that send their request a byte at a time, and kept-alive ones that call now and
// then, take no more than their share: an ordinary call is answered all the same, and a connection
// that does not finish its request in time is closed.
TEST_F(HostLimitsTest, SlowAndIdleConnectionsDoNotHoldTheHost) {
    Testing::BackendHostProcess host(database, {"--workers", "1", "--header-timeout", "1", "--idle-timeout", "1"});
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(host.Port()));
        slow.back()->Send("POST /Client/GetTime HTTP/1.1\r\nHo");
    }
    std::vector<std::unique_ptr<httplib::Client>> kept;
    for (int i = 0; i < 20; ++i) {
        kept.push_back(std::make_unique<httplib::Client>("127.0.0.1", host.Port()));
        kept.back()->set_keep_alive(true);
        ASSERT_TRUE(kept.back()->Get("/health"));
    }
    httplib::Client ordinary("127.0.0.1", host.Port());
    ordinary.set_connection_timeout(std::chrono::seconds(2));
    ordinary.set_read_timeout(std::chrono::seconds(2));
    auto health = ordinary.Get("/health");
    ASSERT_TRUE(health) << "an ordinary call waited behind the held connections";
    EXPECT_EQ(health->status, 200);

    // The slow ones are closed once their head is late, without an answer to a half request.
    for (auto& connection : slow) {
        bool closed = false;
        connection->ReadUntilClosed(std::chrono::milliseconds(5000), &closed);
        EXPECT_TRUE(closed);
    }
}

TEST_F(HostLimitsTest, TheDatabaseKeepsItsOwnWordsAndTheInventoryFunctionsServeTheCaller) {
    Testing::BackendHostProcess host(database);
    auto backend = Connect(host);
    auto alice = LogIn(*backend, "alice");

    // A key the database cannot index fails inside it; the player learns no table or index name.
    std::string key;
    uint32_t noise = 12345;
    for (int i = 0; i < 12000; ++i) {
        noise = noise * 1103515245u + 12345u;
        key += static_cast<char>('!' + (noise >> 16) % 90);
    }
    UpdateUserDataRequest write;
    write.Data = OrderedMap<std::string>{{key, "x"}};
    auto refused = Await(alice->client->UpdateUserData(write, ct));
    ASSERT_FALSE(refused.IsSuccess());
    EXPECT_EQ(refused.Error->Error, ErrorCode::InternalServerError);
    for (const char* word : {"user_data", "index", "PostgreSQL", "btree"}) {
        EXPECT_EQ(refused.Error->ErrorMessage.find(word), std::string::npos) << refused.Error->ErrorMessage;
    }

    auto bought = Await(alice->client->PurchaseItem({"CoinProduct1", "HC", 10}, ct));
    ASSERT_TRUE(bought.IsSuccess());
    const std::string instance = bought.Payload.Items.at(0).ItemInstanceId;
    auto functions = backend->CreateCloudScript(&alice->session);
    auto call = [&](const char* method, std::vector<std::string> parameters) {
        ExecuteFunctionRequest request;
        request.FunctionName = "InventoryService";
        request.FunctionParameter = {{"Headers", {{"X-Game-Version", "1.0.0"}}},
                                     {"MethodName", method},
                                     {"Parameters", parameters}};
        auto answer = Await(functions->ExecuteFunction(request, ct));
        EXPECT_TRUE(answer.IsSuccess()) << (answer.Error ? answer.Error->ErrorMessage : "");
        EXPECT_FALSE(answer.Payload.Error.has_value()) << answer.Payload.Error->Message;
        return answer.Payload.FunctionResult.value_or(nullptr).dump();
    };
    const std::string inventory = call("GetInventory", {});
    EXPECT_NE(inventory.find(instance), std::string::npos) << inventory;
    EXPECT_EQ(inventory.find("client interface"), std::string::npos) << inventory;
    // The instance has no uses to consume: the backend itself says so.
    Korvel::Models::InventoryItemModel item(instance, "CoinProduct1", 1, false);
    const std::string consumed = call("ConsumeItem", {Korvel::Shared::SerializationExtension::ToJsonWithType(item)});
    EXPECT_EQ(consumed.find("client interface"), std::string::npos) << consumed;
    EXPECT_NE(consumed.find("uses left"), std::string::npos) << consumed;
}

TEST(HostPort, AHostWhosePortIsTakenEndsWithTheReason) {
    Testing::TempFolder folder;
    const std::string postgres = Testing::NewTestPostgresDatabase();
    ASSERT_FALSE(postgres.empty()) << "these tests need the test run's PostgreSQL server (KORVEL_TEST_POSTGRES)";
    // Another program of the same user on the port, sharing it as far as the system allows.
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(other, 8), 0);
    socklen_t length = sizeof address;
    getsockname(other, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string taken = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    Testing::BackendHostProcess first(postgres);
    ASSERT_TRUE(first.IsRunning());
    struct Case {
        const char* name;
        std::string database;
        std::string listen;
    };
    const Case cases[] = {
        {"workers over PostgreSQL, another program's port", postgres, taken},
        {"one process over SQLite, another program's port", (folder.Path() / "backend.sqlite").string(), taken},
        {"a second host on a host's port", postgres, "127.0.0.1:" + std::to_string(first.Port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::BackendHostProcess second(Testing::BackendHostProcess::MayFail{}, c.database, {"--listen", c.listen});
        EXPECT_FALSE(second.Listening());
        const int status = second.Signal(SIGTERM, std::chrono::milliseconds(20000));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
        EXPECT_NE(second.ErrorOutput().find("cannot listen on " + c.listen + ": Address already in use"),
                  std::string::npos)
            << second.ErrorOutput();
    }
    ::close(other);
    // The first host still has its port to itself.
    httplib::Client client("127.0.0.1", first.Port());
    auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

}  // namespace
