#include "platform/sdk/backend/backend_http_connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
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

// The client a connection is counted against: its IPv4 address, or the /64 network of an IPv6
// one, since one IPv6 client commonly holds a whole /64.
std::string ClientOf(const sockaddr_storage& address) {
    if (address.ss_family != AF_INET6) {
        std::string ip;
        int port = 0;
        Address(address, ip, port);
        return ip;
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        return text;
    }
    in6_addr network = v6.sin6_addr;
    std::fill(network.s6_addr + 8, network.s6_addr + 16, 0);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &network, text, sizeof text);
    return std::string(text) + "/64";
}

// One connection's bytes. The event loop fills it without waiting until a request's head is in;
// then a serving thread reads that request from it (the head from what is buffered, the body under
// its own deadline) and writes the answer. What arrived past the request stays for the next one.
class ConnectionStream final : public ConnectionStreamBase {
public:
    ConnectionStream(int socket, const ConnectionLimits& limits) : socket_(socket), limits_(limits) {}

    enum class Arrival { Waiting, Head, Closed, HeadTooLarge };

    // On the event loop: takes what has arrived, stopping once a whole head is buffered.
    Arrival Receive() {
        while (!HeadBuffered()) {
            if (buffer_.size() - offset_ > ConnectionLimits::HeadBytes) {
                return Arrival::HeadTooLarge;
            }
            const std::size_t had = buffer_.size();
            buffer_.resize(had + Chunk);
            const ssize_t got = ::recv(socket_, buffer_.data() + had, Chunk, MSG_DONTWAIT);
            buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got == 0) {
                return Arrival::Closed;
            }
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno == EAGAIN || errno == EWOULDBLOCK ? Arrival::Waiting : Arrival::Closed;
            }
        }
        return Arrival::Head;
    }
    bool HasBufferedBytes() const { return offset_ < buffer_.size(); }

    // The head ends at its first empty line, lines ending at a line feed, as the parser reads them;
    // a request opening with an empty line is all head, and refused by the parser.
    bool HeadBuffered() {
        if (headEnd_ > offset_) {
            return true;
        }
        if (buffer_.compare(offset_, 2, "\r\n") == 0) {
            headEnd_ = offset_ + 2;
            return true;
        }
        const std::size_t found = buffer_.find("\n\r\n", std::max(offset_, scanned_));
        if (found != std::string::npos) {
            headEnd_ = found + 3;
            return true;
        }
        scanned_ = buffer_.size() < 2 ? 0 : buffer_.size() - 2;
        return false;
    }

    // On the serving thread, with the head buffered: the body's clock starts.
    void BeginRequest() {
        deadline_ = SteadyClock::now() + limits_.BodyTimeout;
        headLeft_ = headEnd_ - offset_;
        bodyBytes_ = 0;
        tooLarge_ = false;
    }
    // Drops what the request used; a buffer left empty is given back.
    void EndRequest() {
        buffer_.erase(0, offset_);
        offset_ = 0;
        headEnd_ = 0;
        scanned_ = 0;
        if (buffer_.empty()) {
            std::string().swap(buffer_);
        }
    }
    bool TooLarge() const { return tooLarge_; }

    bool is_readable() const override {
        return HasBufferedBytes() || WaitFor(socket_, POLLIN, MillisecondsUntil(deadline_));
    }
    bool is_writable() const override {
        return WaitFor(socket_, POLLOUT, static_cast<int>(limits_.WriteTimeout.count()));
    }

    ssize_t read(char* ptr, std::size_t size) override {
        if (tooLarge_) {
            return -1;
        }
        if (!HasBufferedBytes() && !Fill()) {
            return -1;
        }
        const std::size_t taken = std::min(size, buffer_.size() - offset_);
        const std::size_t ofHead = std::min(taken, headLeft_);
        headLeft_ -= ofHead;
        bodyBytes_ += taken - ofHead;
        if (bodyBytes_ > limits_.MaxBodyBytes) {
            tooLarge_ = true;
            return -1;
        }
        std::memcpy(ptr, buffer_.data() + offset_, taken);
        offset_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        while (true) {
            if (!is_writable()) {
                return -1;
            }
            const ssize_t sent = ::send(socket_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                continue;
            }
            return sent;
        }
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
    static constexpr std::size_t Chunk = 4096;

    // On the serving thread: the body's next bytes, within its deadline.
    bool Fill() {
        buffer_.clear();
        offset_ = 0;
        headEnd_ = 0;
        while (true) {
            if (!WaitFor(socket_, POLLIN, MillisecondsUntil(deadline_))) {
                return false;
            }
            buffer_.resize(Chunk);
            const ssize_t got = ::recv(socket_, buffer_.data(), Chunk, MSG_DONTWAIT);
            buffer_.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got > 0) {
                return true;
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                return false;
            }
        }
    }

    int socket_;
    const ConnectionLimits& limits_;
    std::string buffer_;
    std::size_t offset_ = 0;
    // Where the head ends in the buffer (0: not found yet), and how far it has been searched.
    std::size_t headEnd_ = 0;
    std::size_t scanned_ = 0;
    SteadyClock::time_point deadline_;
    std::size_t headLeft_ = 0;
    std::size_t bodyBytes_ = 0;
    bool tooLarge_ = false;
};

struct ConnectionState {
    ConnectionStream* stream = nullptr;
    bool closeAfterAnswer = false;
};

ConnectionState& Current() {
    static thread_local ConnectionState state;
    return state;
}

// A thread per request being served, made when a request finds none free, up to the limit; past
// it the request waits for one.
class ServingThreads {
public:
    explicit ServingThreads(std::size_t limit) : limit_(std::max<std::size_t>(1, limit)) {}
    ~ServingThreads() { Shutdown(); }
    ServingThreads(const ServingThreads&) = delete;
    ServingThreads& operator=(const ServingThreads&) = delete;

    void Enqueue(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < limit_) {
            threads_.emplace_back([this] { Work(); });
        }
        arrived_.notify_one();
    }

    // Runs what is queued, then ends the threads.
    void Shutdown() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        arrived_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
        threads_.clear();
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

// Descriptors kept for what is not a connection: the database's, files, pipes.
constexpr std::size_t ReservedDescriptors = 64;

std::size_t ConnectionsTheDescriptorsAllow(std::size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
    return std::clamp<std::size_t>(allowed > 2 * ReservedDescriptors ? allowed - ReservedDescriptors : allowed / 2, 1,
                                   wanted);
}

// Every connection not being served waits here: accepted, reading its head as it trickles in, or
// idle between requests. Only the loop's thread touches the connections it holds and the counts
// per address; a serving thread owns a connection until it hands it back.
class ConnectionLoop {
public:
    using Serve = std::function<bool(ConnectionStream&)>;

    ConnectionLoop(const ConnectionLimits& limits, int listening, int wake, const std::atomic<bool>& stopping,
                   std::atomic<std::size_t>& open, std::atomic<std::size_t>& serving, Serve serve)
        : limits_(limits),
          listening_(listening),
          wake_(wake),
          stopping_(stopping),
          open_(open),
          serving_(serving),
          serve_(std::move(serve)),
          maxOpen_(ConnectionsTheDescriptorsAllow(std::max<std::size_t>(1, limits.MaxConnections))),
          threads_(limits.ServingThreads),
          epoll_(epoll_create1(EPOLL_CLOEXEC)) {
        if (epoll_ < 0) {
            throw InvalidOperationException(std::string("The backend host cannot watch its connections: ") +
                                            std::strerror(errno));
        }
        Watch(wake_, &wake_, EPOLL_CTL_ADD);
        Watch(listening_, &listening_, EPOLL_CTL_ADD);
    }
    ~ConnectionLoop() { ::close(epoll_); }
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    void Run() {
        epoll_event events[256];
        auto swept = SteadyClock::now();
        while (!stopping_) {
            const int ready = epoll_wait(epoll_, events, 256, WaitMilliseconds());
            bool listeningReady = false;
            // Connections first: taking a newcomer may close a waiting connection, whose event
            // must not be read after.
            for (int i = 0; i < std::max(ready, 0); ++i) {
                void* tag = events[i].data.ptr;
                if (tag == &listening_) {
                    listeningReady = true;
                } else if (tag == &wake_) {
                    std::uint64_t count = 0;
                    [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
                } else {
                    OnReadable(*static_cast<Connection*>(tag));
                }
            }
            TakeReturns();
            const auto now = SteadyClock::now();
            if (deferred_ && now >= acceptAfter_) {
                deferred_ = false;
                acceptDue_ = true;
                Arm();
            } else if (listeningReady) {
                OnListening();
            }
            if (now - swept >= SweepInterval) {
                swept = now;
                Sweep(now);
            }
        }
        while (!parked_.empty()) {
            Close(*parked_.front());
        }
        // What is being served ends and comes back, to be closed.
        threads_.Shutdown();
        TakeReturns();
    }

private:
    static constexpr auto SweepInterval = std::chrono::milliseconds(20);
    static constexpr int AcceptBatch = 64;

    struct Connection {
        Connection(int socket, std::string client, const ConnectionLimits& limits)
            : stream(socket, limits), client(std::move(client)) {}
        ConnectionStream stream;
        std::string client;
        SteadyClock::time_point deadline;
        // Waiting for a request's first byte (rather than for the rest of its head).
        bool idle = false;
        bool parked = false;
        // Set by its serving thread: whether it may take another request.
        bool keep = false;
        std::list<std::unique_ptr<Connection>>::iterator at;
    };

    void Watch(int descriptor, void* tag, int operation) const {
        epoll_event wanted{};
        wanted.events = EPOLLIN;
        wanted.data.ptr = tag;
        epoll_ctl(epoll_, operation, descriptor, &wanted);
    }
    void Arm() {
        if (!armed_) {
            armed_ = true;
            Watch(listening_, &listening_, EPOLL_CTL_MOD);
        }
    }
    void Disarm() {
        if (armed_) {
            armed_ = false;
            epoll_event none{};
            none.data.ptr = &listening_;
            epoll_ctl(epoll_, EPOLL_CTL_MOD, listening_, &none);
        }
    }

    int WaitMilliseconds() const {
        auto wait = std::chrono::milliseconds(SweepInterval);
        if (deferred_) {
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(acceptAfter_ - SteadyClock::now()));
        }
        return static_cast<int>(std::max<long long>(0, wait.count()));
    }

    // Every process on a shared socket is woken by each new connection; the one serving the fewest
    // requests takes it, the others a moment later find it gone. The kernel's own spreading over
    // processes needs a port that other processes could share too. Connections that only wait
    // cost a worker nothing, so they do not count.
    void OnListening() {
        const std::size_t busy = serving_.load();
        if (busy > 0 && !acceptDue_) {
            deferred_ = true;
            acceptAfter_ = SteadyClock::now() + std::chrono::microseconds(250 * std::min<std::size_t>(busy, 16));
            Disarm();
            return;
        }
        acceptDue_ = false;
        Accept();
    }

    void Accept() {
        for (int taken = 0; taken < AcceptBatch; ++taken) {
            if (open_.load() >= maxOpen_ && parked_.empty()) {
                // Every connection is being served: the next to come back makes room.
                full_ = true;
                Disarm();
                return;
            }
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int accepted =
                ::accept4(listening_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted < 0) {
                if ((errno == EMFILE || errno == ENFILE) && !parked_.empty()) {
                    Close(*parked_.front());
                    continue;
                }
                if (errno == EMFILE || errno == ENFILE) {
                    deferred_ = true;
                    acceptAfter_ = SteadyClock::now() + std::chrono::milliseconds(1);
                    Disarm();
                }
                // Nothing left, or another process took it.
                return;
            }
            if (open_.load() >= maxOpen_) {
                // The one that has waited longest for its request makes room for the newcomer.
                Close(*parked_.front());
            }
            std::string client = ClientOf(address);
            std::size_t& fromClient = perClient_[client];
            if (limits_.MaxConnectionsPerAddress > 0 && fromClient >= limits_.MaxConnectionsPerAddress) {
                ::close(accepted);
                continue;
            }
            ++fromClient;
            ++open_;
            const int yes = 1;
            setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>(accepted, std::move(client), limits_);
            // A new connection's head is due from its start.
            connection->deadline = SteadyClock::now() + limits_.HeaderTimeout;
            Park(std::move(connection));
        }
    }

    void Park(std::unique_ptr<Connection> connection) {
        Connection& parked = *connection;
        parked.parked = true;
        parked.at = parked_.insert(parked_.end(), std::move(connection));
        Watch(parked.stream.socket(), &parked, EPOLL_CTL_ADD);
    }

    void OnReadable(Connection& connection) {
        const bool wasEmpty = !connection.stream.HasBufferedBytes();
        const auto arrival = connection.stream.Receive();
        if (arrival == ConnectionStream::Arrival::Closed || arrival == ConnectionStream::Arrival::HeadTooLarge) {
            Close(connection);
            return;
        }
        if (connection.idle && wasEmpty && connection.stream.HasBufferedBytes()) {
            // The next request has begun: its head is due from its first byte.
            connection.idle = false;
            connection.deadline = SteadyClock::now() + limits_.HeaderTimeout;
        }
        if (arrival == ConnectionStream::Arrival::Head) {
            HandOff(connection);
        }
    }

    void HandOff(Connection& connection) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.stream.socket(), nullptr);
        connection.parked = false;
        Connection* served = connection.at->release();
        parked_.erase(connection.at);
        ++serving_;
        threads_.Enqueue([this, served] {
            served->keep = serve_(served->stream);
            --serving_;
            {
                std::lock_guard lock(returnsMutex_);
                returns_.push_back(served);
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        });
    }

    void TakeReturns() {
        std::vector<Connection*> returned;
        {
            std::lock_guard lock(returnsMutex_);
            returned.swap(returns_);
        }
        for (Connection* raw : returned) {
            std::unique_ptr<Connection> connection(raw);
            connection->stream.EndRequest();
            if (!connection->keep || stopping_) {
                Close(*connection);
                continue;
            }
            const bool begun = connection->stream.HasBufferedBytes();
            connection->idle = !begun;
            connection->deadline = SteadyClock::now() + (begun ? limits_.HeaderTimeout : limits_.IdleTimeout);
            Connection& parked = *connection;
            Park(std::move(connection));
            // The client sent its next request before this answer.
            if (begun && parked.stream.HeadBuffered()) {
                HandOff(parked);
            }
        }
    }

    void Sweep(SteadyClock::time_point now) {
        for (auto at = parked_.begin(); at != parked_.end();) {
            Connection& connection = **at;
            ++at;
            if (now >= connection.deadline) {
                Close(connection);
            }
        }
    }

    // Ends a connection, parked or handed back (which its caller owns).
    void Close(Connection& connection) {
        const int socket = connection.stream.socket();
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        if (auto found = perClient_.find(connection.client); found != perClient_.end() && --found->second == 0) {
            perClient_.erase(found);
        }
        --open_;
        if (full_) {
            full_ = false;
            Arm();
        }
        if (connection.parked) {
            parked_.erase(connection.at);
        }
    }

    const ConnectionLimits& limits_;
    int listening_;
    int wake_;
    const std::atomic<bool>& stopping_;
    std::atomic<std::size_t>& open_;
    std::atomic<std::size_t>& serving_;
    Serve serve_;
    const std::size_t maxOpen_;
    ServingThreads threads_;
    const int epoll_;
    // In the order they began to wait, the longest waiting first.
    std::list<std::unique_ptr<Connection>> parked_;
    std::unordered_map<std::string, std::size_t> perClient_;
    std::mutex returnsMutex_;
    std::vector<Connection*> returns_;
    bool armed_ = true;
    bool deferred_ = false;
    bool acceptDue_ = false;
    bool full_ = false;
    SteadyClock::time_point acceptAfter_;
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

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) {
        return;
    }
    // An unlimited hard limit is not a count the kernel takes for the soft one.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? std::max<rlim_t>(limit.rlim_cur, 1 << 20) : limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

LimitedHttpServer::LimitedHttpServer(ConnectionLimits limits)
    : limits_(limits), wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    set_payload_max_length(limits_.MaxBodyBytes);
}

LimitedHttpServer::~LimitedHttpServer() {
    if (listening_ >= 0) {
        ::close(listening_);
    }
    if (wake_ >= 0) {
        ::close(wake_);
    }
}

void LimitedHttpServer::Adopt(int listening) {
    listening_ = ::dup(listening);
    // Every process on a shared socket is woken by a connection that only one of them takes: the
    // others must find nothing to accept rather than wait in accept for the next one.
    ::fcntl(listening_, F_SETFL, ::fcntl(listening_, F_GETFL) | O_NONBLOCK);
}

void LimitedHttpServer::Serve() {
    if (wake_ < 0) {
        throw InvalidOperationException("The backend host cannot watch its connections");
    }
    ConnectionLoop loop(limits_, listening_, wake_, stopping_, open_, serving_,
                        [this](ConnectionStream& stream) { return ServeRequest(stream); });
    loop.Run();
}

void LimitedHttpServer::StopListening() {
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

bool LimitedHttpServer::CurrentRequestTooLarge() {
    return Current().stream != nullptr && Current().stream->TooLarge();
}

void LimitedHttpServer::CloseAfterAnswer() {
    Current().closeAfterAnswer = true;
}

bool LimitedHttpServer::ServeRequest(ConnectionStreamBase& connection) {
    auto& stream = static_cast<ConnectionStream&>(connection);
    stream.BeginRequest();
    Current() = ConnectionState{&stream, false};
    bool closed = false;
    const bool answered = process_request(stream, stopping_, closed, nullptr);
    const bool keep = answered && !closed && !stream.TooLarge() && !Current().closeAfterAnswer && !stopping_;
    Current() = ConnectionState{};
    return keep;
}

}  // namespace Platform::Sdk::Backend
