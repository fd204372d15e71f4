#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

// The host's side of its connections: how long a client may take over a request and how long an
// idle connection is kept, how many bytes a request may bring however its body is framed, and how
// many connections are kept at once, in all and from one address. A connection waiting for its
// request's head, or idle between requests, waits on one event loop and costs a descriptor and its
// buffered bytes; only a request whose head has arrived takes a thread, for its body and its
// answer. A client sending a byte now and then, or keeping many connections open, holds no thread.
namespace Platform::Sdk::Backend {

struct ConnectionLimits {
    // From a request's first byte (or the connection's start) to the end of its head.
    std::chrono::milliseconds HeaderTimeout{5000};
    // From the end of the head to the end of the body.
    std::chrono::milliseconds BodyTimeout{10000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds IdleTimeout{5000};
    // Each write of an answer.
    std::chrono::milliseconds WriteTimeout{10000};
    // A request's body, as it arrives (chunked or not); the head adds HeadBytes at most.
    std::size_t MaxBodyBytes = std::size_t{1} * 1024 * 1024;
    static constexpr std::size_t HeadBytes = 64 * 1024;
    // Connections kept open at once (no more than the process's descriptors allow); a newcomer
    // past it takes the place of the one that has waited longest for its request.
    std::size_t MaxConnections = 4096;
    // Connections kept open from one client address; 0 bounds none (a proxy in front of the host
    // brings every client from its own address).
    std::size_t MaxConnectionsPerAddress = 64;
    // Requests served at once, each on a thread of its own from the end of its head to its answer;
    // more wait to be taken.
    std::size_t ServingThreads = 256;
};

// Opens a listening TCP socket on the address (port 0 takes a free one) that no other socket may
// share: not another process of the same user either. The port it took in `bound`.
// InvalidOperationException naming the address and the reason when it cannot.
int OpenListeningSocket(const std::string& host, int port, int& bound);

// Raises the process's descriptor limit to its hard limit: every open connection holds one.
void RaiseDescriptorLimit();

class ConnectionStreamBase : public httplib::Stream {};

// An HTTP server that serves each connection under the limits.
class LimitedHttpServer final : public httplib::Server {
public:
    explicit LimitedHttpServer(ConnectionLimits limits);

    ~LimitedHttpServer() override;

    // Serves on a socket already listening (OpenListeningSocket, possibly in a parent process,
    // which keeps its own descriptor). The server closes its own.
    void Adopt(int listening);
    // Accepts and serves connections until StopListening; returns once every connection has ended.
    void Serve();
    // Ends the accept loop and idle connections at once. The socket is never shut down, since other
    // processes may be accepting on it.
    void StopListening();

    // Whether the request that the calling thread is reading overran its byte limit; its answer
    // then says so and the connection is closed after it.
    static bool CurrentRequestTooLarge();
    // Closes the calling thread's connection after the current answer.
    static void CloseAfterAnswer();

    std::size_t OpenConnections() const { return open_.load(); }

private:
    // Reads and answers one request whose head has arrived; whether the connection may take another.
    bool ServeRequest(ConnectionStreamBase& stream);

    ConnectionLimits limits_;
    std::atomic<std::size_t> open_{0};
    std::atomic<std::size_t> serving_{0};
    int listening_ = -1;
    int wake_ = -1;
    std::atomic<bool> stopping_{false};
};

}  // namespace Platform::Sdk::Backend
