/*
 * Spawns the backend script on a temporary folder and a pair of neighbouring loopback ports, then
 * judges it by its exit status, its captured output and the answers of its two hosts.
 * ServiceScript owns one run: the constructor spawns the process, its output goes to a file that
 * the waits read, and the destructor stops what still runs. Free functions find and probe ports
 * and speak plain HTTP to a host. The test strings several runs together on one data folder, so
 * the player id and key read in the first serving run are what the later runs are held to.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdk/backend/backend_wire.h"
#include "support/backend_host_process.h"
#include "support/temp_folder.h"

extern char** environ;

// scripts/run-backend.sh as whoever runs the shared service meets it: started, stopped and started
// again on one data folder, and started beside a program that holds one of its ports.
namespace {

using namespace std::chrono_literals;
using Json = Platform::Sdk::Backend::Wire::Json;

// A file that is missing or empty reads as empty text, so callers see no difference between the
// two.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A listening socket on a free port; the port in `port`.
int Listen(int port, int& bound) {
    // Close-on-exec matters when a script is spawned while this socket is open: an inherited copy
    // would keep the port taken after the test closes its own.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // Lets the bind succeed on a port whose old connections still linger in TIME_WAIT after a host
    // stopped; a port with a live listener is still refused.
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, 8) != 0) {
        ::close(socket);
        return -1;
    }
    // With `port` 0 the system picks the number, so it is read back from the socket; with a fixed
    // port this gives the same number again.
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    bound = ntohs(address.sin_port);
    return socket;
}

// Two free ports, one after the other, as the script takes them.
int FreePortPair() {
    // The first port comes from the system and stays held while its successor is tried: given
    // 40000, the second attempt is 40001. 65535 has no successor and counts as a miss. Both
    // sockets are closed before the return, so the pair is free but not reserved.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int first = 0;
        int second = 0;
        const int a = Listen(0, first);
        const int b = first < 65535 ? Listen(first + 1, second) : -1;
        ::close(a);
        if (b >= 0) {
            ::close(b);
            return first;
        }
    }
    // Fifty misses give 0, which the test rejects before it starts a script.
    return 0;
}

// One run of the script, from spawn to reaping. It cannot be copied, since two owners would both
// signal and wait for the same process.
class ServiceScript {
public:
    ServiceScript(const std::filesystem::path& data, int port, std::vector<std::string> extra) {
        // The output file lies beside the data folder, not in it, so that capturing output does
        // not create or fill the folder under test. The counter keeps the files of successive runs
        // on one folder apart.
        output_ = data.parent_path() / (data.filename().string() + "-script-" + std::to_string(runs_++) + ".out");
        const std::string script = std::string(KORVEL_TEST_ASSETS_DIR) + "/../scripts/run-backend.sh";
        std::vector<std::string> arguments = {"/bin/bash", script, "--data", data.string(), "--workers", "1"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(std::to_string(port));
        // These pointers lead into the strings of `arguments`, which must not grow or change from
        // here until the spawn. The list ends with a null pointer, as exec expects.
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment = {std::string("QUELLMARK_BACKEND=") + QUELLMARK_BACKEND_PROGRAM,
                                                std::string("LSAN_OPTIONS=suppressions=") + KORVEL_HOST_LEAK_SUPPRESSIONS};
        // The test's own environment is passed on without two variables: LSAN_OPTIONS, which is
        // set above and must not appear twice, and the secret key, so that a key from the
        // developer's shell does not reach the service.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable(*entry);
            if (!variable.starts_with("LSAN_OPTIONS=") && !variable.starts_with("KORVEL_BACKEND_DEVELOPER_SECRET_KEY=")) {
                environment.push_back(variable);
            }
        }
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Actions run in the order they are added: standard output must be the file before
        // standard error is made a copy of it, or the errors would go to the test's own output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // With no group named, the script leads a new process group whose id is its own pid. Stop
        // relies on this when it signals `-pid_` to reach the script's children as well.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // A failed spawn is told by the return value, not by errno, and leaves -1, so the
        // destructor has nothing to stop.
        if (posix_spawn(&pid_, "/bin/bash", &actions, &attributes, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~ServiceScript() {
        if (pid_ > 0) {
            Stop();
        }
        std::filesystem::remove(output_);
    }
    ServiceScript(const ServiceScript&) = delete;
    ServiceScript& operator=(const ServiceScript&) = delete;

    // Whether the script says it serves, or its status once it ended first.
    bool WaitUntilServing(std::chrono::milliseconds limit) {
        // An early end also finishes the wait, so a script that fails at start does not use up the
        // whole limit. The check after it turns that case, like a timeout, into false.
        return Testing::WaitUntil([&] { return Output().find("Start a game against") != std::string::npos || Ended(); },
                                  limit) &&
               !Ended();
    }
    // Its exit status once it ends by itself within the limit; -1 when it does not.
    int WaitForEnd(std::chrono::milliseconds limit) {
        Testing::WaitUntil([&] { return Ended(); }, limit);
        // This is the status as waitpid gives it, not the bare exit code: on Linux an exit with 1
        // reads as 256. Use WIFEXITED and WEXITSTATUS to take it apart.
        return Ended() ? status_ : -1;
    }
    // Stops the service as its operator would; its exit status.
    int Stop() {
        // Asking first avoids signalling a pid that was already reaped and may belong to another
        // process. SIGTERM goes to the script alone, which has to bring down its own children; the
        // whole group is killed only after a minute without an end.
        if (!Ended()) {
            kill(pid_, SIGTERM);
            if (!Testing::WaitUntil([&] { return Ended(); }, 60000ms)) {
                kill(-pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
                ended_ = true;
                ADD_FAILURE() << "the script did not stop: " << Output();
            }
        }
        return status_;
    }
    std::string Output() const { return ReadFile(output_); }

private:
    bool Ended() {
        // WNOHANG makes this a poll: it yields 0 while the script runs and the pid once it has
        // ended. A child can be reaped only once, so `ended_` remembers it and `status_` keeps its
        // value for later calls.
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
            ended_ = true;
        }
        return ended_;
    }

    static inline int runs_ = 0;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::filesystem::path output_;
};

// The player's id, logging in as `customId` (creating the account when asked).
std::string LogIn(int port, const std::string& customId, bool create) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20s);
    const Json request = {{"TitleId", "Quellmark"}, {"CustomId", customId}, {"CreateAccount", create}};
    auto answer = client.Post("/Client/LoginWithCustomID", request.dump(), "application/json");
    if (!answer || answer->status != 200) {
        return "";
    }
    // Parsing without exceptions turns a malformed body into a value that contains nothing, so it
    // ends as an empty id just as a refused login does.
    const Json body = Json::parse(answer->body, nullptr, false);
    return body.contains("payload") ? body["payload"].value("PlayFabId", "") : "";
}

// Whether the server interface answers a call carrying `key`.
bool ServedTo(int port, const std::string& key) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20s);
    auto answer = client.Post(std::string(Platform::Sdk::Backend::Wire::ServerRoute) + "GetTitleData",
                              {{Platform::Sdk::Backend::Wire::CredentialHeader, key}}, "{}", "application/json");
    // A refusal may come as another status or as an `error` member in a 200 answer; both count as
    // not served.
    return answer && answer->status == 200 && !Json::parse(answer->body, nullptr, false).contains("error");
}

bool PortFree(int port) {
    int bound = 0;
    // Taking the port and giving it back is the probe, so the answer holds for that moment only.
    const int socket = Listen(port, bound);
    ::close(socket);
    return socket >= 0;
}

// The blocks depend on their order: the second makes the database and the key that the later ones
// need. Each script is a local of its block, so it is stopped before the next one takes the same
// ports.
TEST(ServiceScript, KeepsItsPlayersAndItsKeyAcrossRestarts) {
    Testing::TempFolder folder;
    // Run by root, the database server's own user must reach the folder.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    const auto data = folder.Path() / "service";
    const int port = FreePortPair();
    ASSERT_GT(port, 0);
    std::string player;
    std::string key;
    {
        SCOPED_TRACE("a folder without a database, not asked for a new one");
        ServiceScript script(data, port, {});
        EXPECT_NE(script.WaitForEnd(60000ms), 0);
        EXPECT_NE(script.Output().find("holds no database; --new makes one there"), std::string::npos) << script.Output();
    }
    {
        SCOPED_TRACE("the first run");
        ServiceScript script(data, port, {"--new"});
        ASSERT_TRUE(script.WaitUntilServing(120000ms)) << script.Output();
        player = LogIn(port, "alice", true);
        ASSERT_FALSE(player.empty());
        const auto keyFile = data / "server-key";
        struct stat status {};
        ASSERT_EQ(stat(keyFile.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        key = ReadFile(keyFile);
        ASSERT_GE(key.size(), 32u);
        const std::string output = script.Output();
        EXPECT_NE(output.find(keyFile.string()), std::string::npos) << "the script names the key's file: " << output;
        EXPECT_EQ(output.find(key), std::string::npos) << "the key itself is never shown";
        EXPECT_TRUE(ServedTo(port + 1, key)) << "the hosts serve the server interface to the key";
        EXPECT_FALSE(ServedTo(port + 1, "not the key"));
        // Stopped here by hand, because the destructor would run only after the port check below.
        script.Stop();
        EXPECT_TRUE(PortFree(port) && PortFree(port + 1));
    }
    {
        SCOPED_TRACE("the next run");
        ServiceScript script(data, port, {});
        ASSERT_TRUE(script.WaitUntilServing(120000ms)) << script.Output();
        // The ports are swapped against the first run, with the login at the second host and the
        // key at the first, so both hosts are seen to serve both interfaces.
        EXPECT_EQ(LogIn(port + 1, "alice", false), player) << "the account outlives the restart";
        EXPECT_EQ(ReadFile(data / "server-key"), key);
        EXPECT_TRUE(ServedTo(port, key));
    }
    {
        SCOPED_TRACE("--new over a database");
        ServiceScript script(data, port, {"--new"});
        EXPECT_NE(script.WaitForEnd(60000ms), 0);
        EXPECT_NE(script.Output().find("already holds a database"), std::string::npos) << script.Output();
    }
    {
        SCOPED_TRACE("a port taken by another program");
        int taken = 0;
        // Holding the second port lets the first host start and the second fail, which shows
        // whether the script takes down what it had already started.
        const int other = Listen(port + 1, taken);
        ASSERT_GE(other, 0);
        ServiceScript script(data, port, {});
        const int status = script.WaitForEnd(120000ms);
        ::close(other);
        // The script must have ended by itself with an error: death by a signal does not pass
        // WIFEXITED, and on Linux neither does the -1 of a timeout.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
        const std::string output = script.Output();
        EXPECT_NE(output.find("the host on 127.0.0.1:" + std::to_string(port + 1) + " could not start"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("Address already in use"), std::string::npos) << output;
        EXPECT_TRUE(PortFree(port)) << "the other host is stopped with it";
        EXPECT_FALSE(std::filesystem::exists(data / "run" / "postgres.url")) << "and so is the database server";
    }
    // The database survived every run.
    ServiceScript script(data, port, {});
    // Neither the refused `--new` nor the failed start may have harmed the data: the login does
    // not create an account, so it can only find the old one.
    ASSERT_TRUE(script.WaitUntilServing(120000ms)) << script.Output();
    EXPECT_EQ(LogIn(port, "alice", false), player);
}

}  // namespace
