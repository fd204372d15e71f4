#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/time_span.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/backend/backend_http_connections.h"


// The backend served over HTTP: the client interface, cloud functions and server interface of one
// emulator, whose store many hosts may share. The host keeps nothing between requests but its
// database connection: sessions live in the database, so any host answers any request. Every
// client call carries its session ticket in a header and is checked by the emulator; server calls
// need the host credential in theirs. Requests arrive on worker threads and run one after another
// on the thread that called Run, which owns the emulator.
namespace Platform::Sdk::Backend {

struct BackendHostOptions {
    std::string Host = "127.0.0.1";
    // 0 takes a free port.
    int Port = 8470;
    // A socket already listening (OpenListeningSocket) to serve on instead of opening one: the
    // workers of one host share their port this way, and only with each other.
    int ListeningSocket = -1;
    // A request body above this, however it is framed, is refused with HTTP 413.
    std::size_t MaxRequestBytes = std::size_t{1} * 1024 * 1024;
    // A call not answered by then answers ConnectionError with HTTP 503 and has not happened: one
    // not started never runs, one started is cancelled in the database and in its waits for later
    // frames, and commits nothing past it. A stopping host answers 503 too.
    TimeSpan RequestTimeout = TimeSpan::FromSeconds(10);
    // A request's head from its first byte, its body after the head, and the wait of a kept-alive
    // connection for its next request.
    TimeSpan HeaderTimeout = TimeSpan::FromSeconds(5);
    TimeSpan BodyTimeout = TimeSpan::FromSeconds(10);
    TimeSpan IdleTimeout = TimeSpan::FromSeconds(5);
    // Connections kept open at once, and from one client address (0: no bound); past the first, a
    // newcomer takes the place of the connection that has waited longest for its request.
    std::size_t MaxConnections = 4096;
    std::size_t MaxConnectionsPerAddress = 64;
};

class BackendHttpHost {
public:
    BackendHttpHost(std::shared_ptr<BackendEmulator> emulator, BackendHostOptions options);
    ~BackendHttpHost();
    BackendHttpHost(const BackendHttpHost&) = delete;
    BackendHttpHost& operator=(const BackendHttpHost&) = delete;

    // Binds the listener (or takes the given one); the port it listens on. InvalidOperationException
    // with the reason when it cannot.
    int Bind();
    // Serves until Stop (or `stopRequested` turns true), running the calls on this thread.
    void Run(const std::atomic<bool>* stopRequested = nullptr);
    // Safe from any thread.
    void Stop();

    struct Reply;
    struct Call;
    struct Mailbox;

private:
    // How long past its deadline a started call may take to give up its work.
    static constexpr std::chrono::milliseconds LateCallGrace{1000};

    void Route();
    // Runs `start` on the emulator's thread and waits for the answer it offers, within the deadline.
    std::pair<int, std::string> Dispatch(std::function<void(std::shared_ptr<Reply>, CancellationToken)> start);
    // Runs one call to its answer, frames included, under its deadline.
    void RunCall(Call& call, FrameScheduler& scheduler);

    std::shared_ptr<BackendEmulator> emulator_;
    BackendHostOptions options_;
    std::unique_ptr<LimitedHttpServer> server_;
    std::shared_ptr<Mailbox> mailbox_;
    int port_ = 0;
};

}  // namespace Platform::Sdk::Backend
