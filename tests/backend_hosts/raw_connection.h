#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace Testing {

// A raw TCP connection to a host, for what no well-behaved client sends; from a loopback source
// address of its own when one is named (127.0.0.0/8 is all loopback), so that a crowd of them
// comes from many clients.
class RawConnection {
public:
    explicit RawConnection(int port, const std::string& from = "") : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (socket_ < 0) {
            return;
        }
        if (!from.empty()) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from.c_str(), &source.sin_addr);
            if (::bind(socket_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    // False once the host has closed the connection.
    bool Send(const std::string& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives until the host closes the connection or `limit` passes without a byte.
    std::string ReadUntilClosed(std::chrono::milliseconds limit, bool* closed = nullptr) {
        std::string text;
        char buffer[4096];
        while (true) {
            pollfd wanted{socket_, POLLIN, 0};
            if (::poll(&wanted, 1, static_cast<int>(limit.count())) <= 0) {
                if (closed != nullptr) {
                    *closed = false;
                }
                return text;
            }
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                if (closed != nullptr) {
                    *closed = true;
                }
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // Whether the host has closed the connection, waiting at most `limit` for it.
    bool ClosedWithin(std::chrono::milliseconds limit) {
        bool closed = false;
        ReadUntilClosed(limit, &closed);
        return closed;
    }

private:
    int socket_;
    bool connected_ = false;
};

inline int StatusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Every connection holds a descriptor: a crowd of them needs the process's hard limit.
inline void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? (rlim_t{1} << 20) : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace Testing
