#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// A backend host (programs/quellmark-backend) run as a child process, as a deployment runs it:
// started on a free loopback port, its address read from the line it prints once listening, and
// ended with SIGTERM (or killed at once) when the object goes, which must end it cleanly: with a
// sanitised build, its leak check is in that exit status (a host of several workers ends cleanly
// only when each of them did). A host over PostgreSQL runs two workers unless the arguments name
// another count: every test then crosses workers, at the cost of two sanitised processes rather
// than a core's count of them.
namespace Testing {

class BackendHostProcess {
public:
    static constexpr const char* Credential = "test-host-credential";

    // Starts the host over `database` with the host credential in its environment and waits until it
    // listens; fails the test (and answers an object that is not running) when it does not.
    explicit BackendHostProcess(const std::string& database, std::vector<std::string> extraArguments = {});
    // A host expected not to start: no failure when it does not listen; Listening() tells, and
    // Signal gives its exit status once it has ended by itself.
    struct MayFail {};
    BackendHostProcess(MayFail, const std::string& database, std::vector<std::string> extraArguments);
    // A host left to choose its own count of workers.
    struct OwnWorkerCount {};
    BackendHostProcess(OwnWorkerCount, const std::string& database);
    bool Listening() const { return port_ > 0; }
    ~BackendHostProcess();
    BackendHostProcess(const BackendHostProcess&) = delete;
    BackendHostProcess& operator=(const BackendHostProcess&) = delete;

    bool IsRunning() const { return pid_ > 0; }
    const std::string& BaseAddress() const { return address_; }
    int Port() const { return port_; }
    // Sends the signal and waits for the process to end; its exit status as waitpid gives it.
    int Signal(int signal, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
    // What the host wrote to its error stream so far.
    std::string ErrorOutput() const;
    // The host's worker processes (none for a host of one, which serves in its own process).
    std::vector<pid_t> Workers() const;
    // The process, for a check once it is gone.
    pid_t Pid() const { return pid_; }

private:
    void Start(const std::string& database, std::vector<std::string> extraArguments, bool mustListen,
               bool nameWorkers = true);

    pid_t pid_ = -1;
    int port_ = 0;
    std::string address_;
    std::string errorFile_;
};

// Waits in real time, a millisecond apart, until the condition holds or the limit passes.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        struct timespec pause {0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

// Whether the process has ended (a zombie waiting for a parent to reap it has).
bool ProcessGone(pid_t pid);

}  // namespace Testing
