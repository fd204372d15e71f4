/*
 * Runs a server as one supervising process and a fixed number of forked workers that share a
 * listening socket. The supervisor opens the socket and blocks its signals before it forks, then
 * loops over a signal descriptor and a pipe on which workers report that they listen. Once there
 * are as many reports as slots, the caller is told the port. A worker that ends before then stops
 * the whole host; one that ends later is replaced. SIGTERM or SIGINT starts a stop, which lasts
 * until the last worker has been reaped.
 */
#include "host_workers.h"

#include "platform/sdk/backend/backend_http_connections.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace QuellmarkBackend {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A worker that ended is replaced no sooner than this after its slot's last start: one that cannot
// start (its database away) is tried again once a second, not in a tight loop.
constexpr auto WorkerRestartPause = std::chrono::seconds(1);
// Workers still running this long after the stop are killed.
constexpr auto WorkerStopLimit = std::chrono::seconds(20);

// Owns one file descriptor, with -1 for none. Moving leaves -1 behind, so the descriptor is closed
// by one owner only.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return descriptor_; }
    void Close() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            // Makes a second Close do nothing; the number may by then belong to another open file.
            descriptor_ = -1;
        }
    }

private:
    int descriptor_;
};

std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

class WorkerSupervisor {
public:
    WorkerSupervisor(const WorkerOptions& options, const Worker& worker) : options_(options), worker_(worker) {}

    // Returns 0 after a clean stop, and 1 when a worker failed at the start or during the stop or
    // had to be killed. It throws when the signal descriptor or the pipe cannot be made. The
    // watched signals stay blocked in the calling thread afterwards.
    int Run(const std::function<void(int)>& listening) {
        listening_ = Descriptor(Platform::Sdk::Backend::OpenListeningSocket(options_.Host, options_.Port, port_));
        sigset_t watched;
        sigemptyset(&watched);
        sigaddset(&watched, SIGTERM);
        sigaddset(&watched, SIGINT);
        sigaddset(&watched, SIGCHLD);
        // SIGCHLD blocked before the first fork, so that no worker's end goes unseen.
        pthread_sigmask(SIG_BLOCK, &watched, nullptr);
        signals_ = Descriptor(signalfd(-1, &watched, SFD_NONBLOCK | SFD_CLOEXEC));
        int ready[2];
        // Non-blocking because the supervisor keeps the write end open for workers it forks later:
        // the pipe never reaches its end, and a blocking read would hang once it was empty.
        if (signals_.Get() < 0 || pipe2(ready, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::runtime_error("The backend host cannot watch its workers");
        }
        readyRead_ = Descriptor(ready[0]);
        readyWrite_ = Descriptor(ready[1]);

        slots_.resize(static_cast<std::size_t>(options_.Count));
        for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
            Start(slot);
        }
        // Having no worker alive does not end the loop before a stop, since all slots may be
        // waiting out their restart pause.
        while (!stopping_ || Alive() > 0) {
            if (!announced_ && !stopping_ && readyCount_ == options_.Count) {
                announced_ = true;
                listening(port_);
            }
            Wait();
            TakeReadiness();
            // Signals are taken before ended workers are reaped, so that a worker ending along
            // with a stop request already read is judged as part of the stop and not replaced.
            TakeSignals();
            Reap();
            if (!stopping_) {
                RestartDue();
            } else if (SteadyClock::now() >= stopDeadline_ && !killed_) {
                killed_ = true;
                failed_ = true;
                std::cerr << "quellmark-backend: workers did not stop in time; killing them\n";
                for (const auto& slot : slots_) {
                    if (slot.Pid > 0) {
                        kill(slot.Pid, SIGKILL);
                    }
                }
            }
        }
        return failed_ ? 1 : 0;
    }

private:
    // A slot is running (Pid above 0), waiting for a restart (Due), or finished during a stop
    // (neither). Started is the last attempt, even one whose fork failed.
    struct Slot {
        pid_t Pid = -1;
        SteadyClock::time_point Started;
        bool Due = false;
    };

    int Alive() const {
        int alive = 0;
        for (const auto& slot : slots_) {
            alive += slot.Pid > 0 ? 1 : 0;
        }
        return alive;
    }

    void Start(std::size_t slot) {
        // What the worker would otherwise write a second time from its copy of the buffers.
        std::cout.flush();
        std::fflush(nullptr);
        const pid_t supervisor = getpid();
        slots_[slot].Started = SteadyClock::now();
        slots_[slot].Due = false;
        const pid_t pid = fork();
        if (pid < 0) {
            std::cerr << "quellmark-backend: cannot start a worker\n";
            // The slot stays empty and RestartDue tries again after the pause; a failed fork does
            // not stop the host.
            slots_[slot].Due = true;
            return;
        }
        if (pid == 0) {
            // The child must not return into the supervisor's loop. std::exit still flushes its
            // streams and runs its exit handlers.
            std::exit(RunWorker(supervisor));
        }
        slots_[slot].Pid = pid;
    }

    int RunWorker(pid_t supervisor) {
        // Linux sends this signal when the thread that forked ends, so Run has to stay on a thread
        // that outlives the workers.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The supervisor died before the signal was asked for.
        if (getppid() != supervisor) {
            _exit(1);
        }
        signals_.Close();
        readyRead_.Close();
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        // Only SIGCHLD is unblocked. SIGTERM and SIGINT are still blocked in the worker, which has
        // to unblock them or collect them itself to stop before the kill.
        pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
        const int readyWrite = readyWrite_.Get();
        try {
            return worker_(listening_.Get(), port_, [readyWrite] {
                const char byte = 1;
                [[maybe_unused]] const ssize_t written = write(readyWrite, &byte, 1);
            });
        } catch (const std::exception& error) {
            std::cerr << "quellmark-backend: " << error.what() << "\n";
            return 1;
        }
    }

    void Wait() {
        int timeout = -1;
        const auto now = SteadyClock::now();
        auto until = [&](SteadyClock::time_point at) {
            // Rounded up, because 0.4 ms cut to 0 would make poll return at once, over and over,
            // until the time came. A time already past gives 0, since poll takes a negative
            // timeout as no limit.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - now).count();
            const int wait = static_cast<int>(std::max<long long>(0, left));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        };
        if (stopping_) {
            if (!killed_) {
                until(stopDeadline_);
            }
        } else {
            for (const auto& slot : slots_) {
                if (slot.Due) {
                    until(slot.Started + WorkerRestartPause);
                }
            }
        }
        pollfd watched[2] = {{signals_.Get(), POLLIN, 0}, {readyRead_.Get(), POLLIN, 0}};
        // The result is not needed: after a timeout or an interruption the steps that follow
        // simply find nothing to read.
        poll(watched, 2, timeout);
    }

    void TakeReadiness() {
        char bytes[64];
        ssize_t got = 0;
        while ((got = read(readyRead_.Get(), bytes, sizeof bytes)) > 0) {
            // Each byte is one report, so three workers reporting before this read add 3.
            readyCount_ += static_cast<int>(got);
        }
    }

    void TakeSignals() {
        signalfd_siginfo taken{};
        // SIGCHLD is read only to wake the loop; Reap finds out who ended.
        while (read(signals_.Get(), &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
            if (taken.ssi_signo == SIGTERM || taken.ssi_signo == SIGINT) {
                Stop();
            }
        }
    }

    void Stop() {
        // A repeated signal neither moves the deadline nor signals the workers again.
        if (stopping_) {
            return;
        }
        stopping_ = true;
        stopDeadline_ = SteadyClock::now() + WorkerStopLimit;
        for (auto& slot : slots_) {
            slot.Due = false;
            if (slot.Pid > 0) {
                kill(slot.Pid, SIGTERM);
            }
        }
    }

    void Reap() {
        int status = 0;
        pid_t ended = 0;
        // Several ends can merge into one SIGCHLD, so this goes on until no ended child is left.
        while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
            for (auto& slot : slots_) {
                if (slot.Pid != ended) {
                    continue;
                }
                // Cleared before Stop can run, which would otherwise signal a process id that is
                // no longer this worker's.
                slot.Pid = -1;
                if (stopping_) {
                    // A sanitised worker's leak check is in its status.
                    failed_ = failed_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
                } else if (!announced_) {
                    std::cerr << "quellmark-backend: a worker ended before it listened (" << DescribeEnd(status) << ")\n";
                    failed_ = true;
                    Stop();
                } else {
                    std::cerr << "quellmark-backend: worker " << ended << " ended (" << DescribeEnd(status)
                              << "); starting another\n";
                    slot.Due = true;
                }
            }
        }
    }

    void RestartDue() {
        const auto now = SteadyClock::now();
        for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
            // A worker started at 0 s that ends at 0.3 s is replaced at 1 s; one that ends after
            // 50 s is replaced at once.
            if (slots_[slot].Due && now >= slots_[slot].Started + WorkerRestartPause) {
                Start(slot);
            }
        }
    }

    const WorkerOptions& options_;
    const Worker& worker_;
    Descriptor listening_;
    Descriptor signals_;
    Descriptor readyRead_;
    Descriptor readyWrite_;
    int port_ = 0;
    std::vector<Slot> slots_;
    // Only ever grows: replacements report too, which announced_ keeps from mattering.
    int readyCount_ = 0;
    bool announced_ = false;
    bool stopping_ = false;
    bool killed_ = false;
    bool failed_ = false;
    SteadyClock::time_point stopDeadline_;
};

}  // namespace

// The supervisor keeps references to the options and the worker, which outlive it as it lives only
// for this call. In a forked worker this call never returns.
int SuperviseWorkers(const WorkerOptions& options, const Worker& worker, const std::function<void(int)>& listening) {
    WorkerSupervisor supervisor(options, worker);
    return supervisor.Run(listening);
}

}  // namespace QuellmarkBackend
