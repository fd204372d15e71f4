#include "platform/sdk/backend/backend_http_connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/exception.h"

namespace Platform::Sdk::Backend {

namespace {

using SteadyClock = std::chrono::steady_clock;

int MillisecondsUntil(SteadyClock::time_point at) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

bool WaitFor(int socket, short events, int milliseconds) {
    pollfd watched{socket, events, 0};
    while (true) {
        const int ready = ::poll(&watched, 1, milliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}

void Address(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    } else {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    }
    ip = text;
}

// One connection as the library reads and writes it, under the deadlines and the byte limit of the
// request it is on.
class ConnectionStream final : public ConnectionStreamBase {
public:
    ConnectionStream(int socket, const ConnectionLimits& limits) : socket_(socket), limits_(limits) {}

    void BeginRequest() {
        deadline_ = SteadyClock::now() + limits_.HeaderTimeout;
        inHead_ = true;
        headMatched_ = 0;
        headBytes_ = 0;
        bodyBytes_ = 0;
        tooLarge_ = false;
    }
    // Whether the next request starts within the wait.
    bool WaitForRequest(std::chrono::milliseconds wait) const {
        return offset_ < size_ || WaitFor(socket_, POLLIN, static_cast<int>(wait.count()));
    }
    bool TooLarge() const { return tooLarge_; }

    bool is_readable() const override {
        return offset_ < size_ || WaitFor(socket_, POLLIN, MillisecondsUntil(deadline_));
    }
    bool is_writable() const override {
        return WaitFor(socket_, POLLOUT, static_cast<int>(limits_.WriteTimeout.count()));
    }

    ssize_t read(char* ptr, std::size_t size) override {
        if (tooLarge_) {
            return -1;
        }
        if (offset_ == size_ && !Fill()) {
            return -1;
        }
        const std::size_t taken = std::min(size, size_ - offset_);
        for (std::size_t i = 0; i < taken; ++i) {
            Count(buffer_[offset_ + i]);
        }
        if (headBytes_ > ConnectionLimits::HeadBytes || bodyBytes_ > limits_.MaxBodyBytes) {
            tooLarge_ = true;
            return -1;
        }
        std::memcpy(ptr, buffer_ + offset_, taken);
        offset_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        return ::send(socket_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            Address(address, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            Address(address, ip, port);
        }
    }
    socket_t socket() const override { return socket_; }

private:
    bool Fill() {
        if (!WaitFor(socket_, POLLIN, MillisecondsUntil(deadline_))) {
            return false;
        }
        const ssize_t got = ::recv(socket_, buffer_, sizeof buffer_, 0);
        if (got <= 0) {
            return false;
        }
        offset_ = 0;
        size_ = static_cast<std::size_t>(got);
        return true;
    }

    // The head ends at the first empty line; the body's own clock starts there.
    void Count(char byte) {
        if (!inHead_) {
            ++bodyBytes_;
            return;
        }
        ++headBytes_;
        static constexpr char End[] = "\r\n\r\n";
        headMatched_ = byte == End[headMatched_] ? headMatched_ + 1 : (byte == '\r' ? 1 : 0);
        if (headMatched_ == 4) {
            inHead_ = false;
            deadline_ = SteadyClock::now() + limits_.BodyTimeout;
        }
    }

    int socket_;
    const ConnectionLimits& limits_;
    SteadyClock::time_point deadline_;
    bool inHead_ = true;
    int headMatched_ = 0;
    std::size_t headBytes_ = 0;
    std::size_t bodyBytes_ = 0;
    bool tooLarge_ = false;
    char buffer_[4096];
    std::size_t offset_ = 0;
    std::size_t size_ = 0;
};

struct ConnectionState {
    ConnectionStream* stream = nullptr;
    bool closeAfterAnswer = false;
};

ConnectionState& Current() {
    static thread_local ConnectionState state;
    return state;
}

// A thread per connection, made when a connection finds none free, up to the limit; past it the
// connection waits for one.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(std::size_t limit) : limit_(std::max<std::size_t>(1, limit)) {}

    void enqueue(std::function<void()> job) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < limit_) {
            threads_.emplace_back([this] { Work(); });
        }
        arrived_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        arrived_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }

private:
    void Work() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                arrived_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
                --idle_;
                if (jobs_.empty()) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    const std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace

int OpenListeningSocket(const std::string& host, int port, int& bound) {
    const std::string address = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (const int failed = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); failed != 0) {
        throw InvalidOperationException("The backend host cannot listen on " + address + ": " + gai_strerror(failed));
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    std::string reason = "no address";
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        const int listening = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (listening < 0) {
            reason = std::strerror(errno);
            continue;
        }
        // Address reuse lets a restarted host take its port from connections still closing; it
        // never lets two sockets listen on one port. Port sharing stays off.
        const int yes = 1;
        setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Answers' heads and bodies go out apart; Nagle's rule would hold the body back.
        setsockopt(listening, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (at->ai_family == AF_INET6) {
            const int no = 0;
            setsockopt(listening, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
        }
        sockaddr_storage taken{};
        socklen_t length = sizeof taken;
        if (::bind(listening, at->ai_addr, at->ai_addrlen) != 0 || ::listen(listening, SOMAXCONN) != 0 ||
            getsockname(listening, reinterpret_cast<sockaddr*>(&taken), &length) != 0) {
            reason = std::strerror(errno);
            ::close(listening);
            continue;
        }
        std::string ip;
        Address(taken, ip, bound);
        return listening;
    }
    throw InvalidOperationException("The backend host cannot listen on " + address + ": " + reason);
}

LimitedHttpServer::LimitedHttpServer(ConnectionLimits limits) : limits_(limits) {
    set_payload_max_length(limits_.MaxBodyBytes);
}

LimitedHttpServer::~LimitedHttpServer() {
    if (listening_ >= 0) {
        ::close(listening_);
    }
}

void LimitedHttpServer::Adopt(int listening) {
    listening_ = ::dup(listening);
    // Every process on a shared socket is woken by a connection that only one of them takes: the
    // others must find nothing to accept rather than wait in accept for the next one.
    ::fcntl(listening_, F_SETFL, ::fcntl(listening_, F_GETFL) | O_NONBLOCK);
}

void LimitedHttpServer::Serve() {
    ConnectionThreads threads(limits_.MaxConnections);
    while (!stopping_) {
        if (!WaitFor(listening_, POLLIN, 50)) {
            continue;
        }
        // Every worker on a shared socket is woken by each new connection; the one serving the
        // fewest takes it, the others a moment later find it gone. The kernel's own spreading
        // over workers needs a port that other processes could share too.
        if (const std::size_t serving = open_.load(); serving > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(250 * std::min<std::size_t>(serving, 16)));
        }
        const int accepted = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: the connections being served free some.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            continue;
        }
        // Counted from here, so that the next wake already sees it.
        ++open_;
        threads.enqueue([this, accepted] { process_and_close_socket(accepted); });
    }
    threads.shutdown();
}

void LimitedHttpServer::StopListening() {
    stopping_ = true;
}

bool LimitedHttpServer::CurrentRequestTooLarge() {
    return Current().stream != nullptr && Current().stream->TooLarge();
}

void LimitedHttpServer::CloseAfterAnswer() {
    Current().closeAfterAnswer = true;
}

bool LimitedHttpServer::AwaitNextRequest(const ConnectionStreamBase& connection) const {
    const auto& stream = static_cast<const ConnectionStream&>(connection);
    const auto until = SteadyClock::now() + limits_.IdleTimeout;
    // In slices, so that a stopping server lets its idle connections go at once.
    while (!stopping_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (stream.WaitForRequest(std::min(left, std::chrono::milliseconds(50)))) {
            return true;
        }
    }
    return false;
}

bool LimitedHttpServer::process_and_close_socket(socket_t sock) {
    const int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ConnectionStream stream(sock, limits_);
    Current() = ConnectionState{&stream, false};
    for (int served = 0; !stopping_; ++served) {
        if (served > 0 && !AwaitNextRequest(stream)) {
            break;
        }
        stream.BeginRequest();
        // With half the threads taken, answers close their connections: a thread is not kept
        // waiting for a client that may call again.
        const bool closeConnection = open_.load() > limits_.MaxConnections / 2;
        bool closed = false;
        const bool answered = process_request(stream, closeConnection, closed, nullptr);
        if (!answered || closed || closeConnection || stream.TooLarge() || Current().closeAfterAnswer) {
            break;
        }
    }
    Current() = ConnectionState{};
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    --open_;
    return true;
}

}  // namespace Platform::Sdk::Backend
