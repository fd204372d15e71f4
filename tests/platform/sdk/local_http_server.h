#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/runtime/task.h"

namespace Testing {

// An httplib server on 127.0.0.1 and a free port, serving while the object lives.
class LocalHttpServer {
public:
    LocalHttpServer() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LocalHttpServer() {
        server.stop();
        thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

// Holds server handlers back until the test opens it (or a bound passes). Shared with the
// handlers, so a handler still waiting when the test ends touches nothing freed.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    bool IsOpen() const {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // True once opened; false when the limit passed first.
    bool Wait(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Polls in real time, a millisecond apart, until the condition holds or the limit passes.
template <typename Condition>
bool WaitReal(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs frames until the task completes; the work happens on another thread, so this waits for it
// in real time (bounded), not on the game clock.
template <typename Fixture, typename T>
bool RunUntilAnswered(Fixture& fixture, const Platform::Task<T>& task,
                      std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
        fixture.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsCompleted();
}

}  // namespace Testing
