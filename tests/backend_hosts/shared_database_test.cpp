/*
 * Runs backend host processes against one PostgreSQL database and checks that concurrent calls,
 * killed processes and a database outage neither lose nor double a player's data. Calls go through
 * remote clients to the hosts, while results are read back with Inspect, apart from the clients
 * that made them. Purchases are judged by arithmetic: the items held determine how many gems and
 * coins must be left. The last test runs the game program itself as a child process and compares
 * the player ids it saves.
 */
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend_hosts/host_fixture.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform::Sdk::Backend;
using Testing::BackendHostProcess;

// CoinProduct1 costs 10 gems and holds 100 coins; a player starts with 250 coins and 20 gems.
constexpr int StartCoins = 250;
constexpr int StartGems = 20;

// Adds to the host fixture what the tests here share: a player with one session for several
// clients, a wait for many answers, and the balance check.
class SharedDatabaseTest : public Testing::HostFixture {
protected:
    // Clients are created with the address of `session`, and the login fills in its player id
    // later. A Player must therefore stay where it is while its clients are in use.
    struct Player {
        AuthenticationContext session;
        // The same session through each host.
        std::vector<std::shared_ptr<IBackendClientApi>> clients;
    };

    // Every task started at once, then every answer awaited.
    template <typename T>
    std::vector<BackendResult<T>> AwaitAll(const std::vector<Platform::Task<BackendResult<T>>>& tasks) {
        // The tasks are already running, so waiting for them one by one takes about as long as the
        // slowest. Answers keep the order of the tasks, and the limit of a minute applies to each
        // wait, not to the sum.
        std::vector<BackendResult<T>> answers;
        for (const auto& task : tasks) {
            answers.push_back(Await(task, std::chrono::milliseconds(60000)));
        }
        return answers;
    }

    // Coins and gems a player holds must be what was granted and paid: a purchase applied in part
    // (the gems taken without the coins, or the item without either) breaks it.
    void ExpectConsistent(const std::string& playFabId, int grantedCoins, int grantedGems, const std::string& label) {
        // The number of items stands for the number of purchases. With two bought, 56 coins
        // granted and no gems, 20 + 0 - 20 leaves 0 gems and 250 + 56 + 200 makes 506 coins. The
        // ASSERT leaves only this helper, not the test that called it.
        auto inventory = Inspect()->GetUserInventory(playFabId);
        ASSERT_TRUE(inventory.IsSuccess());
        const int bought = static_cast<int>(inventory.Payload.Inventory.size());
        EXPECT_EQ(inventory.Payload.VirtualCurrency.at("HC"), StartGems + grantedGems - 10 * bought) << label;
        EXPECT_EQ(inventory.Payload.VirtualCurrency.at("SC"), StartCoins + grantedCoins + 100 * bought) << label;
    }
};

// Six players, four rounds and two hosts make 48 writes, 48 purchases and 48 grants, all started
// before the first answer is awaited, so that the calls of one player overlap on the same rows.
TEST_F(SharedDatabaseTest, ManyClientsOnTwoHostsLoseNoUpdateAndGrantNothingTwice) {
    // Each host several workers, so that one player's calls also meet across workers of one host.
    BackendHostProcess first(database, {"--workers", "3"});
    BackendHostProcess second(database, {"--workers", "3"});
    std::vector<std::shared_ptr<RemoteBackend>> hosts = {Connect(first, 16), Connect(second, 16)};

    constexpr int Players = 6;
    constexpr int Rounds = 4;
    // Held by pointer because the vector grows while logins are under way: growing moves the
    // pointers, but the sessions stay at the addresses their clients were given.
    std::vector<std::unique_ptr<Player>> players;
    std::vector<Platform::Task<BackendResult<LoginResult>>> logins;
    for (int p = 0; p < Players; ++p) {
        auto player = std::make_unique<Player>();
        for (auto& host : hosts) {
            player->clients.push_back(host->CreateClient(&player->session));
        }
        // Logins spread over both hosts.
        logins.push_back(player->clients[p % 2]->LoginWithCustomID(LoginAs("crowd-" + std::to_string(p)), ct));
        players.push_back(std::move(player));
    }
    for (const auto& login : AwaitAll(logins)) {
        // The streamed message is evaluated only when the assertion fails, so `Error` is not
        // dereferenced for a successful answer.
        ASSERT_TRUE(login.IsSuccess()) << login.Error->ErrorMessage;
    }

    // Each player at once on both hosts: one write, one purchase and one grant of 7 coins per host
    // and round, 3 purchases' worth of gems in reach (2 of the 2 * Rounds refused).
    std::vector<Platform::Task<BackendResult<UpdateUserDataResult>>> writes;
    std::vector<Platform::Task<BackendResult<PurchaseItemResult>>> purchases;
    std::vector<Platform::Task<BackendResult<ModifyUserVirtualCurrencyResult>>> grants;
    std::vector<std::shared_ptr<IBackendServerApi>> servers = {hosts[0]->CreateServer(BackendHostProcess::Credential),
                                                               hosts[1]->CreateServer(BackendHostProcess::Credential)};
    for (int round = 0; round < Rounds; ++round) {
        for (int p = 0; p < Players; ++p) {
            for (int h = 0; h < 2; ++h) {
                auto& player = *players[static_cast<std::size_t>(p)];
                UpdateUserDataRequest write;
                // Every write of a player has a key of its own, from Slot0 to Slot7 (round 3 at
                // host 1 gives 3 * 2 + 1). An update that overwrote another's result would show as
                // a missing key.
                write.Data = OrderedMap<std::string>{{"Slot" + std::to_string(round * 2 + h), "written"}};
                writes.push_back(player.clients[h]->UpdateUserData(write, ct));
                purchases.push_back(player.clients[h]->PurchaseItem({"CoinProduct1", "HC", 10}, ct));
                grants.push_back(servers[h]->AddUserVirtualCurrency({player.session.PlayFabId, "SC", 7}, ct));
            }
        }
    }
    for (const auto& write : AwaitAll(writes)) {
        EXPECT_TRUE(write.IsSuccess()) << write.Error->ErrorMessage;
    }
    // Counted by message, so that the total also pins the wording. A clash between the hosts that
    // reached the client as some other error fails in the loop.
    std::map<std::string, int> refused;
    for (const auto& purchase : AwaitAll(purchases)) {
        if (!purchase.IsSuccess()) {
            ++refused[purchase.Error->ErrorMessage];
            EXPECT_EQ(purchase.Error->Error, ErrorCode::InsufficientFunds) << purchase.Error->ErrorMessage;
        }
    }
    for (const auto& grant : AwaitAll(grants)) {
        EXPECT_TRUE(grant.IsSuccess()) << grant.Error->ErrorMessage;
    }
    // Each player tries eight purchases with gems for two, so 6 * (8 - 2) = 36 must be refused.
    EXPECT_EQ(refused["Insufficient funds"], Players * (2 * Rounds - 2));

    for (const auto& player : players) {
        const std::string& id = player->session.PlayFabId;
        auto data = Inspect()->GetUserData(id, BackendEmulator::UserDataStore, std::nullopt, false).Payload;
        EXPECT_EQ(data.DataVersion, static_cast<uint32_t>(2 * Rounds)) << "every write raised the version once";
        EXPECT_EQ(data.Data.size(), static_cast<std::size_t>(2 * Rounds)) << "no write lost another";
        auto inventory = Inspect()->GetUserInventory(id).Payload;
        EXPECT_EQ(inventory.Inventory.size(), 2u) << "20 gems buy two, never more";
        // Eight grants of 7 make 56 coins. They are checked together with the purchases because
        // both change the same coin balance.
        ExpectConsistent(id, 7 * 2 * Rounds, 0, id);
    }
}

// A lost answer does not tell whether the purchase was applied. The test therefore checks the
// balance right after the kill, then repeats the unanswered purchases under their old ids at the
// surviving host.
TEST_F(SharedDatabaseTest, AHostKilledDuringWritesLeavesNoHalfWriteAndTheRetryLands) {
    auto doomed = std::make_unique<BackendHostProcess>(database);
    BackendHostProcess survivor(database);
    auto viaDoomed = Connect(*doomed, 8);
    auto viaSurvivor = Connect(survivor, 8);
    Player player;
    auto client = viaDoomed->CreateClient(&player.session);
    ASSERT_TRUE(Await(client->LoginWithCustomID(LoginAs("unlucky"), ct)).IsSuccess());
    auto server = viaSurvivor->CreateServer(BackendHostProcess::Credential);
    // With the 20 at the start this makes 1000 gems. The 61 purchases below cost 610, so none can
    // fail for lack of funds and blur the count of lost answers.
    ASSERT_TRUE(Await(server->AddUserVirtualCurrency({player.session.PlayFabId, "HC", 980}, ct)).IsSuccess());

    // A stream of purchases at the doomed host; it dies with some of them on their way.
    std::vector<Platform::Task<BackendResult<PurchaseItemResult>>> purchases;
    for (int i = 0; i < 60; ++i) {
        // The last field is the id of the tap. The retries further down send the same id again,
        // and that is what keeps an applied tap from being bought twice.
        purchases.push_back(client->PurchaseItem({"CoinProduct1", "HC", 10, "tap-" + std::to_string(i)}, ct));
    }
    // Five finished purchases show that the host is at work, while others should still be on their
    // way when it is killed. The check after the loop confirms that some were.
    ASSERT_TRUE(Testing::WaitUntil(
        [&] {
            RunFrames(1);
            return std::count_if(purchases.begin(), purchases.end(), [](const auto& t) { return t.IsCompleted(); }) >= 5;
        },
        std::chrono::milliseconds(30000)));
    // The pids are noted while the host lives, since they are needed after its death to see that
    // its workers are gone too.
    const std::vector<pid_t> workers = doomed->Workers();
    EXPECT_EQ(workers.size(), 2u);
    // SIGKILL cannot be caught, so the host gets no chance to finish or undo what it is doing;
    // only the database can keep the purchases whole.
    doomed->Signal(SIGKILL);
    EXPECT_TRUE(Testing::WaitUntil(
        [&] { return std::all_of(workers.begin(), workers.end(), Testing::ProcessGone); }, std::chrono::milliseconds(10000)))
        << "the killed host's workers went with it";
    int landed = 0;
    int lost = 0;
    std::vector<int> unanswered;
    for (std::size_t i = 0; i < purchases.size(); ++i) {
        // Each purchase must settle one way or the other: success, or a connection error for those
        // the kill cut off. A request left hanging fails here.
        auto answer = Await(purchases[i]);
        if (answer.IsSuccess()) {
            ++landed;
        } else {
            EXPECT_EQ(answer.Error->Error, ErrorCode::ConnectionError) << answer.Error->ErrorMessage;
            ++lost;
            unanswered.push_back(static_cast<int>(i));
        }
    }
    EXPECT_GT(lost, 0) << "the kill came while requests were on their way";
    ExpectConsistent(player.session.PlayFabId, 0, 980, "after the kill");
    const auto held = Inspect()->GetUserInventory(player.session.PlayFabId).Payload.Inventory.size();
    // More may be held than were answered, as a purchase can be applied and its answer lost. With
    // 12 answered and 2 applied unheard, 14 are held.
    EXPECT_GE(held, static_cast<std::size_t>(landed)) << "every answered purchase is there";

    // The client retries at the other host with the same session.
    auto retry = Await(viaSurvivor->CreateClient(&player.session)->PurchaseItem({"CoinProduct1", "HC", 10}, ct));
    // This purchase carries no tap id, so it counts as a new one and raises the number held by
    // exactly one. It needs no new login: the session made at the killed host is honoured by the
    // other.
    ASSERT_TRUE(retry.IsSuccess()) << retry.Error->ErrorMessage;
    EXPECT_EQ(Inspect()->GetUserInventory(player.session.PlayFabId).Payload.Inventory.size(), held + 1);
    ExpectConsistent(player.session.PlayFabId, 0, 980, "after the retry");

    // The game's retries of the unanswered taps, with their ids: each tap bought exactly once,
    // whether or not the killed host had applied it.
    auto again = viaSurvivor->CreateClient(&player.session);
    for (int i : unanswered) {
        auto answer = Await(again->PurchaseItem({"CoinProduct1", "HC", 10, "tap-" + std::to_string(i)}, ct));
        EXPECT_TRUE(answer.IsSuccess()) << answer.Error->ErrorMessage;
    }
    // Sixty taps and the one purchase without an id. The balance must then be 1000 - 610 = 390
    // gems and 250 + 6100 = 6350 coins.
    EXPECT_EQ(Inspect()->GetUserInventory(player.session.PlayFabId).Payload.Inventory.size(), 60u + 1u);
    ExpectConsistent(player.session.PlayFabId, 0, 980, "after the retries of every tap");
}

// Kills one worker and leaves its host alone, unlike the test before it, and expects the host to
// fill the gap by itself.
TEST_F(SharedDatabaseTest, AWorkerThatDiesIsReplacedAndTheHostKeepsAnswering) {
    BackendHostProcess host(database);
    Player player;
    ASSERT_TRUE(Await(Connect(host)->CreateClient(&player.session)->LoginWithCustomID(LoginAs("steady"), ct)).IsSuccess());
    const std::vector<pid_t> before = host.Workers();
    ASSERT_EQ(before.size(), 2u);
    kill(before[0], SIGKILL);
    // The count alone would not do: a list read just after the kill could still show the old pair.
    // The wait ends only when there are two workers and the killed one is not among them.
    ASSERT_TRUE(Testing::WaitUntil(
        [&] {
            const auto now = host.Workers();
            return now.size() == 2 && std::find(now.begin(), now.end(), before[0]) == now.end();
        },
        std::chrono::milliseconds(20000)))
        << host.ErrorOutput();
    EXPECT_NE(host.ErrorOutput().find("starting another"), std::string::npos) << host.ErrorOutput();

    // New connections, spread by the system over both workers, the new one among them.
    constexpr int Writes = 8;
    for (int i = 0; i < Writes; ++i) {
        UpdateUserDataRequest write;
        write.Data = OrderedMap<std::string>{{"Slot" + std::to_string(i), "after the loss"}};
        // A fresh Connect for each write avoids reusing one connection, which would stay with one
        // worker. The session dates from before the loss, so the replacement has to accept it
        // without a new login.
        auto answer = Await(Connect(host)->CreateClient(&player.session)->UpdateUserData(write, ct));
        EXPECT_TRUE(answer.IsSuccess()) << answer.Error->ErrorMessage;
    }
    auto data = Inspect()->GetUserData(player.session.PlayFabId, BackendEmulator::UserDataStore, std::nullopt, false);
    // Eight means that each write was applied once, by whichever worker took it.
    EXPECT_EQ(data.Payload.DataVersion, static_cast<uint32_t>(Writes));
    // The host's end, checked as it goes: a SIGTERM ends the replacement too, with status 0.
}

// A server of the test's own, so that stopping it stops no other test's database.
class PrivateServer {
public:
    // Starting the server writes its address to the state file, whose first line becomes `url`.
    // The script must have returned before the file is read.
    PrivateServer() : state_((folder_.Path() / "server.url").string()) {
        Script("start");
        std::ifstream in(state_);
        std::getline(in, url);
    }
    // The destructor body runs before the members are destroyed, so the folder and its state file
    // are still there when the stop command needs them.
    ~PrivateServer() { Script("stop"); }
    void Script(const std::string& command) {
        // The call blocks until the script ends, so a test can go on right after `halt` or
        // `resume`. A failing command is recorded without ending the test.
        const std::string line = std::string("'") + KORVEL_SOURCE_ASSETS + "/../scripts/local-postgres.sh' " + command +
                                 " '" + state_ + "' --fast >/dev/null 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << line;
    }
    std::string url;

private:
    // Must stay declared before `state_`: members are initialised in order of declaration, and the
    // path of `state_` is taken from this folder.
    Testing::TempFolder folder_;
    std::string state_;
};

TEST_F(SharedDatabaseTest, ADatabaseThatGoesAwayAnswersConnectionErrorsUntilItIsBack) {
    // Declared before the host, so it is destroyed after it and the database outlives the process
    // that uses it.
    PrivateServer server;
    BackendHostProcess host(server.url);
    auto backend = Connect(host);
    Player player;
    auto client = backend->CreateClient(&player.session);
    ASSERT_TRUE(Await(client->LoginWithCustomID(LoginAs("patient"), ct)).IsSuccess());
    httplib::Client raw("127.0.0.1", host.Port());

    server.Script("halt");
    UpdateUserDataRequest write;
    write.Data = OrderedMap<std::string>{{"Progress", "during the outage"}};
    auto during = Await(client->UpdateUserData(write, ct));
    ASSERT_FALSE(during.IsSuccess());
    // The host itself is still up and answers; the client must nevertheless see the loss of the
    // database as a connection error, for reads as well as writes.
    EXPECT_EQ(during.Error->Error, ErrorCode::ConnectionError) << during.Error->ErrorMessage;
    EXPECT_EQ(Await(client->GetUserData({}, ct)).Error->Error, ErrorCode::ConnectionError);
    EXPECT_EQ(raw.Get("/health")->status, 503);

    server.Script("resume");
    // The same host recovers, without a restart: every worker, each holding a connection the server
    // closed, answers the first call after it.
    constexpr int Writes = 6;
    for (int i = 0; i < Writes; ++i) {
        write.Data = OrderedMap<std::string>{{"Progress", "after " + std::to_string(i)}};
        // Checked at the first attempt, without a wait or a retry: the caller must not notice that
        // a worker's old database connection is dead.
        auto after = Await(Connect(host)->CreateClient(&player.session)->UpdateUserData(write, ct));
        ASSERT_TRUE(after.IsSuccess()) << i << ": " << after.Error->ErrorMessage;
    }
    // The health answer may lag behind the calls, so it alone is given time to turn back to 200.
    EXPECT_TRUE(Testing::WaitUntil([&] { return raw.Get("/health")->status == 200; }, std::chrono::milliseconds(20000)));
    auto read = Await(client->GetUserData({}, ct));
    EXPECT_EQ(read.Payload.Data.at("Progress").Value, "after " + std::to_string(Writes - 1));
    // Six writes came after the outage. A seventh version would mean that the write reported as
    // failed had been applied after all.
    EXPECT_EQ(read.Payload.DataVersion, static_cast<uint32_t>(Writes)) << "the write during the outage left nothing";
}

// The game program against a host: it logs in, makes its player and synchronises over loopback,
// and a second device is a second player.
TEST_F(SharedDatabaseTest, TheGameBootsAgainstAHostAndASecondDeviceIsAnotherPlayer) {
    BackendHostProcess host(database);
    Testing::TempFolder folder;
    // A device is no more than a data folder: the same name finds the preferences saved before, a
    // new name starts with none. The lambda uses EXPECT because an ASSERT cannot return from a
    // function that yields a value.
    auto run = [&](const std::string& device) {
        const auto data = folder.Path() / device;
        const auto output = folder.Path() / (device + ".txt");
        const std::string command = std::string("'") + QUELLMARK_PROGRAM + "' --headless --data '" + data.string() +
                                    "' --backend " + host.BaseAddress() + " > '" + output.string() + "' 2>&1";
        // Waits for the game to exit, so the three runs follow one another and the files below are
        // complete when they are read.
        const int status = std::system(command.c_str());
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(status, 0) << text.str();
        EXPECT_NE(text.str().find("Initialization successful!"), std::string::npos) << text.str();
        EXPECT_EQ(text.str().find("Error: "), std::string::npos) << text.str();
        std::ifstream saved(data / "preferences.json");
        const auto preferences = nlohmann::json::parse(saved);
        // The account is stored as JSON text inside a string of the preferences, hence the second
        // parse. A missing key or malformed text throws and fails the test.
        return nlohmann::json::parse(preferences.at("com.korvel.quellmark-AccountModel").get<std::string>())
            .at("ThirdPartyServicePlayerId")
            .get<std::string>();
    };
    const std::string first = run("phone");
    const std::string again = run("phone");
    const std::string second = run("tablet");
    EXPECT_EQ(again, first) << "the same device finds its player again";
    EXPECT_NE(second, first);
    auto backend = Inspect();
    for (const auto& id : {first, second}) {
        // Read from the database for both players, so that the ids the game saved are shown to
        // exist there with their account and not just on the device.
        auto data = backend->GetUserData(id, BackendEmulator::ReadOnlyDataStore, std::nullopt, false).Payload;
        EXPECT_GT(data.Data.count("AccountModel"), 0u) << "the game synchronised its records to the host";
    }
}

}  // namespace
