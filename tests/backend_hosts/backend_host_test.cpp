/*
 * Runs the backend as a separate host process and talks to it over HTTP, mostly through the same
 * client interfaces the game uses. The fixture tests log players in, call the host as them, and
 * use Inspect to look at the stored state behind the host's back, which shows whether a refused
 * call left a trace. Access is checked from three sides: the player's ticket, the server
 * credential, and the shape of raw requests. The last two tests manage host processes themselves,
 * to cover a restart on the same file and a stop signal right after start.
 */
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include "backend_hosts/host_fixture.h"
#include "platform/sdk/backend/backend_wire.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform::Sdk::Backend;

class BackendHostTest : public Testing::HostFixture {
protected:
    BackendHostTest() : host(database), backend(Connect(host)) {}

    struct Player {
        // Both clients are created with a pointer to this session: login fills it, and later calls
        // take the ticket from it. The player therefore lives on the heap and must not be copied
        // or moved away from that address.
        AuthenticationContext session;
        std::shared_ptr<IBackendClientApi> client;
        std::shared_ptr<IBackendCloudScript> functions;
    };

    std::unique_ptr<Player> LogIn(const std::string& customId) {
        auto player = std::make_unique<Player>();
        player->client = backend->CreateClient(&player->session);
        player->functions = backend->CreateCloudScript(&player->session);
        auto login = Await(player->client->LoginWithCustomID(LoginAs(customId), ct));
        EXPECT_TRUE(login.IsSuccess()) << (login.Error ? login.Error->ErrorMessage : "");
        return player;
    }

    BackendResult<UpdateUserDataResult> Write(Player& player, const std::string& key, const std::string& value,
                                              UserDataPermission permission = UserDataPermission::Private,
                                              const std::string& naming = "") {
        UpdateUserDataRequest request;
        // The id a caller names is sent along as is. It is empty by default, which leaves the
        // player to be determined by the ticket.
        request.PlayFabId = naming;
        request.Data = OrderedMap<std::string>{{key, value}};
        request.Permission = permission;
        return Await(player.client->UpdateUserData(request, ct));
    }

    // Declared before the backend because connecting needs a started host; members are initialised
    // in this order and destroyed in reverse.
    Testing::BackendHostProcess host;
    std::shared_ptr<RemoteBackend> backend;
};

TEST_F(BackendHostTest, APlayerReachesOnlyTheirOwnRecordsOverHttp) {
    auto alice = LogIn("alice");
    auto bob = LogIn("bob");
    ASSERT_TRUE(Write(*alice, "Progress", "alice's").IsSuccess());
    ASSERT_TRUE(Write(*alice, "Profile", "public face", UserDataPermission::Public).IsSuccess());

    // Naming alice writes bob's own store; reading her shows only what she made public.
    ASSERT_TRUE(Write(*bob, "Progress", "bob's", UserDataPermission::Private, alice->session.PlayFabId).IsSuccess());
    auto seen = Await(bob->client->GetUserData({alice->session.PlayFabId, std::nullopt}, ct));
    ASSERT_TRUE(seen.IsSuccess());
    EXPECT_EQ(seen.Payload.Data.count("Progress"), 0u);
    EXPECT_EQ(seen.Payload.Data.at("Profile").Value, "public face");

    auto own = Await(alice->client->GetUserData({}, ct));
    EXPECT_EQ(own.Payload.Data.at("Progress").Value, "alice's");
    // Alice made two writes. Had bob's write landed in her store, the version would be 3.
    EXPECT_EQ(own.Payload.DataVersion, 2u);
    EXPECT_EQ(Await(bob->client->GetUserData({}, ct)).Payload.Data.at("Progress").Value, "bob's");

    // Alice's purchase is hers: bob cannot spend it, nor her currency.
    auto bought = Await(alice->client->PurchaseItem({"CoinProduct1", "HC", 10}, ct));
    ASSERT_TRUE(bought.IsSuccess()) << bought.Error->ErrorMessage;
    ConsumeItemRequest consume{alice->session.PlayFabId, bought.Payload.Items.at(0).ItemInstanceId, 1};
    // The item is looked up among bob's own items even though the request names alice, so to him
    // it does not exist.
    EXPECT_EQ(Await(bob->client->ConsumeItem(consume, ct)).Error->Error, ErrorCode::ItemNotFound);
    auto inventories = Inspect();
    // Both start with 20 HC. The purchase takes 10 from alice and nothing from bob.
    EXPECT_EQ(inventories->GetUserInventory(alice->session.PlayFabId).Payload.VirtualCurrency.at("HC"), 10);
    EXPECT_EQ(inventories->GetUserInventory(bob->session.PlayFabId).Payload.VirtualCurrency.at("HC"), 20);
}

TEST_F(BackendHostTest, EveryClientCallNeedsALiveTicket) {
    auto alice = LogIn("alice");
    const std::string live = alice->session.SessionTicket;
    struct Case {
        const char* name;
        std::string ticket;
    };
    // The last case is a real ticket short of one character, so a comparison by prefix would
    // wrongly accept it.
    const Case cases[] = {{"missing", ""}, {"forged", "0000000000000000-" + std::string(48, 'A')},
                          {"another title's shape", live.substr(0, live.size() - 1)}};
    for (const auto& [name, ticket] : cases) {
        SCOPED_TRACE(name);
        // The clients read the ticket from the session at each call, so changing it here changes
        // what the next calls send.
        alice->session.SessionTicket = ticket;
        EXPECT_EQ(Await(alice->client->GetUserData({}, ct)).Error->Error, ErrorCode::NotAuthenticated);
        EXPECT_EQ(Write(*alice, "Progress", "forged").Error->Error, ErrorCode::NotAuthenticated);
        EXPECT_EQ(Await(alice->client->PurchaseItem({"CoinProduct1", "HC", 10}, ct)).Error->Error,
                  ErrorCode::NotAuthenticated);
        ExecuteFunctionRequest call;
        call.FunctionName = "InventoryService";
        EXPECT_EQ(Await(alice->functions->ExecuteFunction(call, ct)).Error->Error, ErrorCode::NotAuthenticated);
    }
    alice->session.SessionTicket = live;
    ASSERT_TRUE(Await(alice->client->GetUserData({}, ct)).IsSuccess());

    // Sessions live in the database: one ended there is ended for every host.
    Inspect()->ExpireSessions(alice->session.PlayFabId);
    EXPECT_EQ(Await(alice->client->GetUserData({}, ct)).Error->Error, ErrorCode::NotAuthenticated);
    // Version 0 means that no write ever reached the store, including the ones tried with the bad
    // tickets above.
    EXPECT_EQ(Inspect()->GetUserData(alice->session.PlayFabId, BackendEmulator::UserDataStore, std::nullopt, false)
                  .Payload.DataVersion,
              0u)
        << "no refused call wrote anything";
}

TEST_F(BackendHostTest, TheServerInterfaceAnswersOnlyTheHostCredential) {
    auto alice = LogIn("alice");
    AddUserVirtualCurrencyRequest grant{alice->session.PlayFabId, "SC", 50};
    // The list includes a valid player ticket: being logged in as a player gives no right to the
    // server calls.
    for (const std::string& credential : {std::string(), std::string("guess"), alice->session.SessionTicket}) {
        auto refused = Await(backend->CreateServer(credential)->AddUserVirtualCurrency(grant, ct));
        ASSERT_FALSE(refused.IsSuccess());
        EXPECT_EQ(refused.Error->Error, ErrorCode::NotAuthorizedByTitle);
    }
    auto granted = Await(backend->CreateServer(Testing::BackendHostProcess::Credential)->AddUserVirtualCurrency(grant, ct));
    ASSERT_TRUE(granted.IsSuccess());
    // The seed gives 250 SC, and one grant of 50 makes 300. A refused grant that still took effect
    // would raise this further.
    EXPECT_EQ(granted.Payload.Balance, 300);
}

TEST_F(BackendHostTest, MalformedOversizedAndUnknownRequestsAreRefusedInTheSdkShape) {
    // A plain HTTP client, because the typed requests cannot express most of these bodies.
    httplib::Client raw("127.0.0.1", host.Port());
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        ErrorCode code;
    };
    // The numbers are chosen to look valid if cut to 32 bits: 4294967306 is 2^32 + 10 and would
    // become the correct price 10, and -4294967295 would become a count of 1. They must be refused
    // and not wrapped.
    const Case cases[] = {
        {"not JSON", "/Client/LoginWithCustomID", "{nope", 400, ErrorCode::InvalidParams},
        {"wrong member type", "/Client/LoginWithCustomID", R"({"CustomId": 7})", 400, ErrorCode::InvalidParams},
        {"over the size limit", "/Client/UpdateUserData", std::string(2 * 1024 * 1024, ' '), 413,
         ErrorCode::InvalidParams},
        {"unknown call", "/Client/DropAllTables", "{}", 404, ErrorCode::InvalidParams},
        {"a number past its member's range", "/Client/PurchaseItem",
         R"({"ItemId": "CoinProduct1", "VirtualCurrency": "HC", "Price": 4294967306})", 400, ErrorCode::InvalidParams},
        {"a negative count", "/Client/ConsumeItem", R"({"ItemInstanceId": "x", "ConsumeCount": -4294967295})", 400,
         ErrorCode::InvalidParams},
        {"a NUL inside a text", "/Client/LoginWithCustomID",
         R"({"TitleId": "Quellmark", "CustomId": "nul\u0000x", "CreateAccount": true})", 400, ErrorCode::InvalidParams},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = raw.Post(c.path.c_str(), c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // The result type is a placeholder for the decoder; the test reads only the error part,
        // which has the same form for all calls.
        const auto body = Wire::DecodeResult<GetTimeResult>(answer->body);
        ASSERT_TRUE(body.Error.has_value()) << answer->body;
        EXPECT_EQ(body.Error->Error, c.code);
    }
    // The host must still serve normally after all the refused requests.
    auto health = raw.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Inspect()->GetTitleData(std::nullopt).Payload.Data.size() > 0, true) << "the host seeded the database";
}

TEST(BackendHostOverSqlite, AHostOnOneFileKeepsWhatItWasToldAcrossARestart) {
    Testing::TempFolder folder;
    const std::string file = (folder.Path() / "backend.sqlite").string();
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler(clock);
    Platform::FrameScheduler::Scope scope(scheduler);
    // Each poll runs one frame, because the call completes through the scheduler; waiting without
    // frames would run into the 30 second limit.
    auto await = [&](const auto& task) {
        Testing::WaitUntil(
            [&] {
                scheduler.RunFrame();
                return task.IsCompleted();
            },
            std::chrono::milliseconds(30000));
        return task.Result();
    };
    // Kept outside the block so that the ticket from the first host is reused with the second,
    // which sees no login.
    AuthenticationContext player;
    {
        Testing::BackendHostProcess host(file);
        auto client = RemoteBackend::Create({host.BaseAddress()})->CreateClient(&player);
        ASSERT_TRUE(await(client->LoginWithCustomID({"Quellmark", "solo", true, std::nullopt}, {})).IsSuccess());
        UpdateUserDataRequest write;
        write.Data = OrderedMap<std::string>{{"Progress", "kept"}};
        ASSERT_TRUE(await(client->UpdateUserData(write, {})).IsSuccess());
        // The first process has ended before the second one opens the same file. A status of 0
        // means a normal exit with code 0.
        EXPECT_EQ(host.Signal(SIGTERM), 0) << "a stopped host ends cleanly";
    }
    Testing::BackendHostProcess again(file);
    auto client = RemoteBackend::Create({again.BaseAddress()})->CreateClient(&player);
    auto read = await(client->GetUserData({}, {}));
    ASSERT_TRUE(read.IsSuccess()) << "the session lives in the file too";
    EXPECT_EQ(read.Payload.Data.at("Progress").Value, "kept");
}

// A deployment may stop a host the moment it is up: the stop must neither be lost nor hang it,
// whether the host serves in its own process or its workers do.
TEST(BackendHostStop, AHostStoppedAsSoonAsItListensEndsCleanlyEveryTime) {
    Testing::TempFolder folder;
    struct Case {
        const char* name;
        std::string database;
        int attempts;
    };
    const Case cases[] = {{"one process over SQLite", (folder.Path() / "backend.sqlite").string(), 8},
                          {"workers over PostgreSQL", Testing::NewTestPostgresDatabase(), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.database.empty()) << "these tests need the test run's PostgreSQL server (KORVEL_TEST_POSTGRES)";
        // Repeated because the stop races with the host's start, and a single run could miss the
        // bad moment. All attempts of a case use the same database, so later hosts start on one
        // that already exists.
        for (int attempt = 0; attempt < c.attempts; ++attempt) {
            SCOPED_TRACE(attempt);
            Testing::BackendHostProcess host(c.database);
            ASSERT_TRUE(host.IsRunning());
            const int status = host.Signal(SIGTERM, std::chrono::milliseconds(20000));
            // A process killed by SIGTERM's default action has not exited in this sense, so this
            // tells a handled stop from a plain kill. The exit code means something only when this
            // holds.
            EXPECT_TRUE(WIFEXITED(status)) << "not ended by the stop itself, status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 0) << host.ErrorOutput();
        }
    }
}

}  // namespace
