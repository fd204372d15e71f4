/*
 * Runs the backend host as a child process and reports on its state. Start builds arguments and
 * environment, spawns the program with its output on a pipe and its errors in a file, and reads
 * the port from the first line. `pid_` is positive from a successful spawn until Signal has reaped
 * the child; `port_` turns positive once that line is parsed. The destructor also ends the host
 * through Signal, so a host the test has already ended is not signalled again.
 */
#include "support/backend_host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/sdk/backend/backend_store.h"

extern char** environ;

namespace Testing {

namespace {

// The host's first line: "quellmark-backend listening on http://127.0.0.1:PORT".
std::string ReadLine(int descriptor, std::chrono::milliseconds limit) {
    // One deadline covers the whole line, so a host that writes slowly cannot stretch the wait
    // with each byte.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd wanted{descriptor, POLLIN, 0};
        // Zero means the time ran out and a negative answer an error, such as an interrupting
        // signal. Both go back to the deadline check, which decides whether to give up.
        if (poll(&wanted, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t got = read(descriptor, &c, 1);
        // A stream that ends before the newline gives an empty line and drops the part already
        // read. This is how a host that exits early is noticed before the limit.
        if (got <= 0) {
            return {};
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
}

}  // namespace

BackendHostProcess::BackendHostProcess(const std::string& database, std::vector<std::string> extraArguments) {
    Start(database, std::move(extraArguments), true);
}

BackendHostProcess::BackendHostProcess(MayFail, const std::string& database, std::vector<std::string> extraArguments) {
    Start(database, std::move(extraArguments), false);
}

BackendHostProcess::BackendHostProcess(OwnWorkerCount, const std::string& database) {
    Start(database, {}, true, false);
}

void BackendHostProcess::Start(const std::string& database, std::vector<std::string> extraArguments, bool mustListen,
                               bool nameWorkers) {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, the counter the hosts within
    // one program.
    errorFile_ = "/tmp/korvel-host-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".err";
    int output[2];
    // Both ends close by themselves in the child when it executes the host. The copy made on
    // standard output below does not inherit the flag, so that one stays open.
    if (pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the host's output";
        return;
    }
    std::vector<std::string> arguments = {QUELLMARK_BACKEND_PROGRAM, "--database", database, "--listen", "127.0.0.1:0",
                                          "--seed", std::string(KORVEL_TEST_ASSETS_DIR) + "/backend"};
    const bool countNamed = std::find(extraArguments.begin(), extraArguments.end(), "--workers") != extraArguments.end();
    if (Platform::Sdk::Backend::IsPostgresLocation(database) && !countNamed && nameWorkers) {
        arguments.insert(arguments.end(), {"--workers", "2"});
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // These pointers refer into the strings of `arguments`, which must not change from here until
    // the spawn. The same holds for `envp` and `environment`.
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    std::string leakOptions = std::string("LSAN_OPTIONS=suppressions=") + KORVEL_HOST_LEAK_SUPPRESSIONS;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("LSAN_OPTIONS=")) {
            // 13 is the length of "LSAN_OPTIONS=". An inherited verbosity=1 thus gives
            // LSAN_OPTIONS=suppressions=FILE:verbosity=1, and the child sees the variable once
            // with both settings.
            leakOptions += ":" + std::string(variable.substr(13));
        } else {
            environment.emplace_back(variable);
        }
    }
    // The host's leak check, less what its database library is known to lose.
    environment.push_back(leakOptions);
    environment.push_back(std::string("KORVEL_BACKEND_DEVELOPER_SECRET_KEY=") + Credential);
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&pid_, QUELLMARK_BACKEND_PROGRAM, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end: while it is open, ReadLine gets no end of stream
    // from a host that died and waits out the full 20 seconds.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        // A failed spawn leaves the pid unspecified, and Signal, Workers and the destructor all go
        // by its sign.
        pid_ = -1;
        ADD_FAILURE() << "the backend host did not start";
        return;
    }
    const std::string line = ReadLine(output[0], std::chrono::milliseconds(20000));
    close(output[0]);
    const auto at = line.rfind(':');
    if (line.find("listening on http://") == std::string::npos || at == std::string::npos) {
        if (!mustListen) {
            // The pid stays set while the port stays 0, so the test can fetch the exit status
            // through Signal. If it does not, the destructor does, and that expects 0.
            return;
        }
        ADD_FAILURE() << "the backend host did not listen: " << ErrorOutput();
        Signal(SIGKILL);
        return;
    }
    port_ = std::stoi(line.substr(at + 1));
    address_ = "http://127.0.0.1:" + std::to_string(port_);
}

BackendHostProcess::~BackendHostProcess() {
    if (pid_ > 0) {
        // A stopped host ends with 0; a sanitised one only when its leak check found nothing.
        const int status = Signal(SIGTERM);
        EXPECT_EQ(status, 0) << "the backend host did not end cleanly: " << ErrorOutput();
    }
    std::remove(errorFile_.c_str());
}

int BackendHostProcess::Signal(int signal, std::chrono::milliseconds limit) {
    if (pid_ <= 0) {
        return -1;
    }
    // A child that has already ended stays a zombie until it is reaped, so its pid is not reused
    // and the wait below returns the status it ended with.
    kill(pid_, signal);
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) {
        // A host that outlasts the limit is killed, and the blocking wait reaps it. The status
        // then tells of the kill and is not 0, which also fails the destructor's check.
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return status;
}

std::vector<pid_t> BackendHostProcess::Workers() const {
    std::vector<pid_t> workers;
    if (pid_ <= 0) {
        return workers;
    }
    // The supervisor forks them all from its one thread.
    std::ifstream children("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
    pid_t child = 0;
    // The file holds pids separated by spaces. If it cannot be opened, the first extraction fails
    // and the list stays empty.
    while (children >> child) {
        workers.push_back(child);
    }
    return workers;
}

bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // "PID (NAME) STATE ...": the name may hold spaces and parentheses, the state follows the last.
    const auto close = line.rfind(')');
    // The state stands two places after the last parenthesis: in "42 (a b) Z 1" that is at 7 and
    // the Z at 9.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

std::string BackendHostProcess::ErrorOutput() const {
    std::ifstream in(errorFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace Testing
