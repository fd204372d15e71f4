/*
 * Runs the HTTP client against a real server on the loopback address and checks answers, failures,
 * deadlines, size limits, worker reuse, cancellation and shutdown. Requests are carried by worker
 * threads, but their tasks complete only when the test's thread runs a frame, so RunUntilAnswered
 * alternates frames with short real sleeps. Handlers run on the server's threads, and a shared
 * gate holds some of them back until a test or the fixture's end opens it. The last tests need no
 * server and cover address parsing and resolving.
 */
#include "platform/sdk/http/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sdk/local_http_server.h"
#include "support/frame_fixture.h"

namespace Platform::Sdk::Http {
namespace {

class HttpClientTest : public Testing::FrameFixture {
public:
    // Public because the free function RunUntilAnswered calls it on the fixture.
    void Step() { RunFrames(1); }

protected:
    Testing::LocalHttpServer local;
    // Declared after the server, so it is destroyed first, while the server is still there.
    HttpClient client{TimeSpan::FromSeconds(5)};
};

TEST_F(HttpClientTest, PostsTextAndAnswersStatusAndBodyOnTheMainThread) {
    std::string received;
    std::string contentType;
    // The handler writes the test's locals from a server thread. They are read only after the task
    // has completed, when the handler has finished with them. The server is already listening, so
    // handlers must be added before the first request.
    local.server.Post("/api/Login", [&](const httplib::Request& request, httplib::Response& response) {
        received = request.body;
        contentType = request.get_header_value("Content-Type");
        response.set_content("{\"ok\":true}", "application/json");
    });
    local.server.Post("/api/Missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such thing", "text/plain");
    });

    auto task =
        client.PostAsync(local.BaseAddress() + "/api/Login", "hello", "text/plain; charset=utf-8", {});
    // No frame has run since the call, so the task must still be open even if the answer has
    // already arrived.
    EXPECT_FALSE(task.IsCompleted());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    EXPECT_EQ(task.Result().StatusCode, 200);
    EXPECT_EQ(task.Result().Body, "{\"ok\":true}");
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(contentType, "text/plain; charset=utf-8");

    auto missing = client.PostAsync(local.BaseAddress() + "/api/Missing", "", "text/plain", {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, missing));
    // An error status is still an answer: the task succeeds and carries the 404. Only a request
    // that gets no proper answer faults, as in the next test.
    EXPECT_EQ(missing.Result().StatusCode, 404);
    EXPECT_FALSE(missing.Result().IsSuccessStatusCode());
    EXPECT_EQ(StatusCodeName(missing.Result().StatusCode), "NotFound");
}

TEST_F(HttpClientTest, RefusedConnectionFaultsAndCancelledTokenCancels) {
    // The port is noted before the server stops, which gives an address where nothing listens any
    // more.
    const int closedPort = local.Port();
    local.server.stop();
    auto refused =
        client.PostAsync("http://127.0.0.1:" + std::to_string(closedPort) + "/x", "", "text/plain", {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, refused));
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_TRUE(Is<HttpRequestException>(refused.Exception()->InnerExceptions()[0]));

    CancellationTokenSource source;
    source.Cancel();
    // With a token cancelled beforehand the task is cancelled when the call returns; no frame is
    // run.
    EXPECT_TRUE(client.PostAsync(local.BaseAddress() + "/x", "", "text/plain", source.Token()).IsCanceled());
}

using Steady = std::chrono::steady_clock;

double SecondsSince(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// A server that answers on /echo, holds /held back until the gate opens, and trickles one byte
// every 50 ms on /trickle.
class HttpClientLimitsTest : public Testing::FrameFixture {
public:
    HttpClientLimitsTest() {
        local.server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "text/plain");
        });
        // Answers with as many bytes as the request body says: "1001" gives 1001 bytes, so a tiny
        // request can ask for an answer over the limit.
        local.server.Post("/sized", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.body), 'b'), "text/plain");
        });
        // The handler gets its own shared pointer. Using the member would capture the fixture,
        // which may be on its way out while a handler still waits.
        local.server.Post("/held", [gate = gate](const httplib::Request&, httplib::Response& response) {
            gate->Wait();
            response.set_content("late", "text/plain");
        });
        local.server.Post("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            response.set_content("slow", "text/plain");
        });
        local.server.Post("/trickle", [gate = gate](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/plain", [gate](size_t offset, httplib::DataSink& sink) {
                    // Opening the gate ends the stream at its next call, so the handler does not
                    // go on for all 200 bytes after the test is over.
                    if (offset >= 200 || gate->IsOpen()) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return sink.write("x", 1);
                });
        });
    }
    // Must come before the server member is destroyed: its destructor joins the serving thread,
    // which would otherwise be kept by handlers still waiting at the gate.
    ~HttpClientLimitsTest() override { gate->Open(); }
    void Step() { RunFrames(1); }

protected:
    std::string Address(const char* path) const { return local.BaseAddress() + path; }

    Testing::LocalHttpServer local;
    std::shared_ptr<Testing::Gate> gate = std::make_shared<Testing::Gate>();
};

TEST_F(HttpClientLimitsTest, ManyRequestsShareAFewReusedWorkers) {
    HttpClientOptions options;
    options.MaxWorkers = 3;
    HttpClient client(options);
    std::vector<Task<HttpResponse>> tasks;
    std::size_t mostWorkers = 0;
    // Forty requests are posted without a frame between them, far more than the three workers, so
    // most have to queue. Each body is the request's own index, which would show up an answer
    // delivered to the wrong task.
    for (int i = 0; i < 40; ++i) {
        tasks.push_back(client.PostAsync(Address("/echo"), std::to_string(i), "text/plain", {}));
        mostWorkers = std::max(mostWorkers, client.WorkerCount());
    }
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        ASSERT_TRUE(Testing::RunUntilAnswered(*this, tasks[i]));
        mostWorkers = std::max(mostWorkers, client.WorkerCount());
        EXPECT_EQ(tasks[i].Result().Body, std::to_string(i));
    }
    EXPECT_LE(mostWorkers, 3u);
    // Polled rather than read once, since a worker may still be finishing when its answer has
    // already been delivered.
    EXPECT_TRUE(Testing::WaitReal([&] { return client.RunningCount() == 0; }));
}

// Short real timeouts: the socket needs them. Each case stays well under a second.
TEST_F(HttpClientLimitsTest, DeadlineCoversTheWholeRequestAndKeepsSubSecondValues) {
    HttpClient client(TimeSpan::FromSeconds(5));
    const auto start = Steady::now();
    // The timeout given here replaces the client's 5 s. The handler takes 100 ms of the 500 ms;
    // cutting the limit to whole seconds would leave 0 and fail the request.
    auto slowButInTime =
        client.PostAsync(Address("/slow"), "", "text/plain", TimeSpan::FromMilliseconds(500), {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, slowButInTime));
    ASSERT_TRUE(slowButInTime.IsCompletedSuccessfully()) << "500 ms is not cut to nothing";
    EXPECT_EQ(slowButInTime.Result().Body, "slow");

    const auto trickleStart = Steady::now();
    // Bytes come every 50 ms, so a 300 ms limit on each single read would never run out. Only a
    // deadline over the whole request stops this after about six bytes.
    auto trickle =
        client.PostAsync(Address("/trickle"), "", "text/plain", TimeSpan::FromMilliseconds(300), {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, trickle));
    ASSERT_TRUE(trickle.IsFaulted());
    EXPECT_TRUE(Is<TimeoutException>(trickle.Exception()->InnerExceptions()[0]));
    // The trickle alone would take 10 s.
    EXPECT_LT(SecondsSince(trickleStart), 2.0) << "a byte at a time does not stretch the deadline";

    // The opposite of the trickle: no byte arrives at all, and the same kind of exception is
    // expected.
    auto held = client.PostAsync(Address("/held"), "", "text/plain", TimeSpan::FromMilliseconds(200), {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, held));
    EXPECT_TRUE(Is<TimeoutException>(held.Exception()->InnerExceptions()[0]))
        << held.Exception()->InnerExceptions()[0]->ToString();
    // The three requests should take about 0.6 s together. The bound leaves room for a slow
    // machine but stays below the 5 s the gate holds, so waiting for the handler would fail here.
    EXPECT_LT(SecondsSince(start), 4.0);
}

TEST_F(HttpClientLimitsTest, BodiesOverTheLimitAreRefused) {
    HttpClientOptions options;
    // The limit is inclusive and holds both ways: 1000 bytes pass and 1001 do not, whether
    // received or sent.
    options.MaxBodyBytes = 1000;
    HttpClient client(options);
    auto fits = client.PostAsync(Address("/sized"), "1000", "text/plain", {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, fits));
    EXPECT_EQ(fits.Result().Body.size(), 1000u);

    auto tooLarge = client.PostAsync(Address("/sized"), "1001", "text/plain", {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, tooLarge));
    ASSERT_TRUE(tooLarge.IsFaulted());
    EXPECT_TRUE(Is<HttpRequestException>(tooLarge.Exception()->InnerExceptions()[0]));

    auto tooLargeToSend = client.PostAsync(Address("/echo"), std::string(1001, 'a'), "text/plain", {});
    // No frame has run, so the oversized body was refused within the call itself.
    ASSERT_TRUE(tooLargeToSend.IsFaulted()) << "refused before any connection";
    EXPECT_TRUE(Is<HttpRequestException>(tooLargeToSend.Exception()->InnerExceptions()[0]));
}

TEST_F(HttpClientLimitsTest, CancelledRequestIsStoppedAndDestructionNeverWaits) {
    auto client = std::make_unique<HttpClient>(TimeSpan::FromSeconds(30));
    CancellationTokenSource source;
    auto cancelled = client->PostAsync(Address("/held"), "", "text/plain", source.Token());
    auto running = client->PostAsync(Address("/held"), "", "text/plain", {});
    // Waits for a worker per request, so that the cancel and the destruction below meet requests
    // already under way and not just queued ones.
    ASSERT_TRUE(Testing::WaitReal([&] { return client->WorkerCount() == 2; }));
    source.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());

    const auto start = Steady::now();
    // Half a second is far below both the gate's 5 s and the client's 30 s, so joining a worker
    // still on the held request would show.
    client.reset();
    EXPECT_LT(SecondsSince(start), 0.5) << "the destructor waits for no request (the server holds 5 s)";
    // The destroyed client's open task ends on the scheduler like any other, so it needs one frame
    // to become cancelled.
    RunFrames(1);
    EXPECT_TRUE(running.IsCanceled()) << "a request outlived by its client ends cancelled";
}

TEST_F(HttpClientLimitsTest, CompletionAfterTheSchedulerIsGoneDoesNothing) {
    HttpClient client(TimeSpan::FromSeconds(30));
    // Declared outside the block so that the task outlives the scheduler it is bound to.
    Task<HttpResponse> orphan;
    {
        ManualClock otherClock;
        FrameScheduler other(otherClock);
        // Makes the second scheduler the current one for the call. At the end of the block the
        // scope, the scheduler and its clock go in that order, while the request is still held at
        // the gate.
        FrameScheduler::Scope otherScope(other);
        orphan = client.PostAsync(Address("/held"), "", "text/plain", {});
    }
    // Only now can the request finish, so its worker tries to hand over the result after the
    // scheduler has gone.
    gate->Open();
    EXPECT_TRUE(Testing::WaitReal([&] { return client.RunningCount() == 0; }));
    // A frame on the fixture's own scheduler must not pick up the orphaned completion.
    RunFrames(1);
    EXPECT_FALSE(orphan.IsCompleted()) << "its scheduler is gone; nothing runs it";
}

TEST(HttpAddress, ResolvesNamesAgainstTheBaseAsRfc3986) {
    // The trailing slash decides: "/api/" keeps its last segment and gains the name, while "/api"
    // on the next line has its last segment replaced.
    EXPECT_EQ(ResolveUri("http://host:81/api/", "Login"), "http://host:81/api/Login");
    EXPECT_EQ(ResolveUri("http://host:81/api", "Login"), "http://host:81/Login");
    EXPECT_EQ(ResolveUri("http://host", "Login"), "http://host/Login");
    EXPECT_THROW(ResolveUri("not an address", "Login"), FormatException);
    // A code without a name falls back to its digits.
    EXPECT_EQ(StatusCodeName(299), "299");
}

TEST(HttpAddress, PortsOutsideTheTcpRangeAreRefused) {
    EXPECT_EQ(HttpAddress::Parse("http://host:65535/a").Port, 65535);
    // 65536 would wrap to 0 in 16 bits, and 99999 shows that counting digits is not enough. An
    // empty port after the colon is refused too, not replaced by a default.
    for (const char* address :
         {"http://host:65536/a", "http://host:99999/a", "http://host:123456/a", "http://host:/a"}) {
        EXPECT_THROW(HttpAddress::Parse(address), FormatException) << address;
    }
}

}  // namespace
}  // namespace Platform::Sdk::Http
