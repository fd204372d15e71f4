#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend_hosts/host_fixture.h"
#include "backend_hosts/raw_connection.h"

// The host's connections as a crowd meets them: many clients holding connections open and sending
// their requests a byte at a time, one client opening many, and requests whose framing the host
// and a proxy in front of it could read two ways.
namespace {

using Testing::RawConnection;
using Testing::StatusOf;
using namespace std::chrono_literals;

class HostConnectionsTest : public Testing::HostFixture {
protected:
    HostConnectionsTest() { Testing::RaiseDescriptorLimit(); }

    // A call from a client the host has not met, with the time it took.
    static int CallFromNewcomer(int port, std::chrono::milliseconds& took) {
        httplib::Client newcomer("127.0.0.1", port);
        newcomer.set_connection_timeout(10s);
        newcomer.set_read_timeout(10s);
        const auto before = std::chrono::steady_clock::now();
        auto answer = newcomer.Post("/Client/LoginWithCustomID",
                                    R"({"TitleId":"Quellmark","CustomId":"newcomer","CreateAccount":true})",
                                    "application/json");
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
        return answer ? answer->status : 0;
    }

    static std::vector<std::unique_ptr<RawConnection>> OpenSlow(int port, int count, const std::string& network,
                                                                int perAddress) {
        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < count; ++i) {
            const int client = i / perAddress;
            const std::string from = network + std::to_string(client / 250) + "." + std::to_string(1 + client % 250);
            slow.push_back(std::make_unique<RawConnection>(port, from));
            EXPECT_TRUE(slow.back()->Connected()) << "connection " << i << " from " << from;
            slow.back()->Send("POST /Client/GetTime HTTP/1.1\r\nHo");
        }
        return slow;
    }
};

// A crowd of connections from many clients, each dribbling its request's head, takes no thread of
// the host: a newcomer's ordinary call is answered at once, and the crowd is still held.
TEST_F(HostConnectionsTest, ANewcomerIsServedBesideACrowdOfSlowConnections) {
    Testing::BackendHostProcess host(database);
    ASSERT_TRUE(host.IsRunning());
    // 26 connections from each of 100 addresses, within the default bound per address.
    auto crowd = OpenSlow(host.Port(), 2600, "127.10.", 26);
    for (auto& connection : crowd) {
        connection->Send("s");
    }
    std::chrono::milliseconds took{};
    EXPECT_EQ(CallFromNewcomer(host.Port(), took), 200);
    EXPECT_LT(took, 2000ms) << "the newcomer waited behind the crowd";
    int dropped = 0;
    for (auto& connection : crowd) {
        connection->Send("t");
        dropped += connection->ClosedWithin(0ms) ? 1 : 0;
    }
    EXPECT_EQ(dropped, 0) << "the host has room for the crowd";
}

TEST_F(HostConnectionsTest, ConnectionsAreBoundedPerAddressAndInAll) {
    {
        SCOPED_TRACE("per address");
        Testing::BackendHostProcess host(database, {"--workers", "1", "--max-connections-per-address", "3"});
        auto mine = OpenSlow(host.Port(), 5, "127.20.", 5);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(mine[i]->ClosedWithin(i < 3 ? 300ms : 5000ms), i >= 3) << "connection " << i;
        }
        std::chrono::milliseconds took{};
        EXPECT_EQ(CallFromNewcomer(host.Port(), took), 200) << "another address is served";
        // A connection that ends makes room for the next from its address.
        mine[0].reset();
        const bool served = Testing::WaitUntil(
            [&] {
                RawConnection again(host.Port(), "127.20.0.1");
                again.Send("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
                return StatusOf(again.ReadUntilClosed(2000ms)) == 200;
            },
            5000ms);
        EXPECT_TRUE(served);
    }
    {
        SCOPED_TRACE("in all");
        Testing::BackendHostProcess host(database, {"--workers", "1", "--max-connections", "4"});
        auto held = OpenSlow(host.Port(), 4, "127.21.", 1);
        // Held, until a newcomer needs the room of the one that has waited longest.
        EXPECT_FALSE(held[0]->ClosedWithin(300ms));
        std::chrono::milliseconds took{};
        EXPECT_EQ(CallFromNewcomer(host.Port(), took), 200);
        EXPECT_TRUE(held[0]->ClosedWithin(5000ms));
        for (std::size_t i = 1; i < held.size(); ++i) {
            EXPECT_FALSE(held[i]->ClosedWithin(100ms)) << "connection " << i;
        }
    }
}

// A request is answered as it was framed, or refused and its connection closed: what follows a
// refused request on the stream is no request of its own.
TEST_F(HostConnectionsTest, ARequestIsReadAsItsFramingSaysOrRefused) {
    Testing::BackendHostProcess host(database, {"--workers", "1", "--max-request-bytes", "1024"});
    const std::string post = "POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a length in letters", post + "Content-Length: abc\r\n\r\n{}", 400},
        {"a signed length", post + "Content-Length: +2\r\n\r\n{}", 400},
        {"a list of lengths", post + "Content-Length: 2, 2\r\n\r\n{}", 400},
        {"two lengths", post + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400},
        {"a length and chunks", post + "Content-Length: 7\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
        {"an unknown transfer coding", post + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 501},
        {"a body without a length", post + "\r\n{}", 411},
        {"a GET with a body", "GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}", 400},
        {"a body that is no JSON object", post + "Content-Length: 3\r\n\r\n{{{", 400},
        {"a body past the limit", post + "Content-Length: 2048\r\n\r\n" + std::string(2048, ' '), 413},
        {"a head the parser refuses", "NOT HTTP\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(host.Port());
        ASSERT_TRUE(connection.Connected());
        // The stream goes on as if the client meant to call again.
        connection.Send(c.request + "GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
        bool closed = false;
        const std::string answer = connection.ReadUntilClosed(5000ms, &closed);
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "one answer only: " << answer;
        EXPECT_TRUE(closed) << "the connection is closed after a refusal";
    }

    // Well framed, two requests in one write are both answered, and the connection stays open, a
    // call the backend refuses too.
    const std::string unknown = R"({"TitleId":"Quellmark","CustomId":"nobody","CreateAccount":false})";
    RawConnection kept(host.Port());
    kept.Send("POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
              "Content-Length: " + std::to_string(unknown.size()) + "\r\n\r\n" + unknown +
              "GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    bool closed = false;
    const std::string answers = kept.ReadUntilClosed(1000ms, &closed);
    EXPECT_EQ(StatusOf(answers), 400) << answers;
    EXPECT_NE(answers.find("User not found"), std::string::npos) << answers;
    const auto second = answers.find("HTTP/1.1", 1);
    ASSERT_NE(second, std::string::npos) << answers;
    EXPECT_EQ(StatusOf(answers.substr(second)), 200) << answers;
    EXPECT_NE(answers.find(R"({"status":"ok"})"), std::string::npos);
    EXPECT_FALSE(closed);
}

}  // namespace
