#include "platform/sdk/http/http_client.h"

#include <gtest/gtest.h>

#include "platform/sdk/local_http_server.h"
#include "support/frame_fixture.h"

namespace Platform::Sdk::Http {
namespace {

class HttpClientTest : public Testing::FrameFixture {
public:
    void Step() { RunFrames(1); }

protected:
    Testing::LocalHttpServer local;
    HttpClient client{TimeSpan::FromSeconds(5)};
};

TEST_F(HttpClientTest, PostsTextAndAnswersStatusAndBodyOnTheMainThread) {
    std::string received;
    std::string contentType;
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
    EXPECT_FALSE(task.IsCompleted());
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, task));
    EXPECT_EQ(task.Result().StatusCode, 200);
    EXPECT_EQ(task.Result().Body, "{\"ok\":true}");
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(contentType, "text/plain; charset=utf-8");

    auto missing = client.PostAsync(local.BaseAddress() + "/api/Missing", "", "text/plain", {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, missing));
    EXPECT_EQ(missing.Result().StatusCode, 404);
    EXPECT_FALSE(missing.Result().IsSuccessStatusCode());
    EXPECT_EQ(StatusCodeName(missing.Result().StatusCode), "NotFound");
}

TEST_F(HttpClientTest, RefusedConnectionFaultsAndCancelledTokenCancels) {
    const int closedPort = local.Port();
    local.server.stop();
    auto refused =
        client.PostAsync("http://127.0.0.1:" + std::to_string(closedPort) + "/x", "", "text/plain", {});
    ASSERT_TRUE(Testing::RunUntilAnswered(*this, refused));
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_TRUE(Is<HttpRequestException>(refused.Exception()->InnerExceptions()[0]));

    CancellationTokenSource source;
    source.Cancel();
    EXPECT_TRUE(client.PostAsync(local.BaseAddress() + "/x", "", "text/plain", source.Token()).IsCanceled());
}

TEST(HttpAddress, ResolvesNamesAgainstTheBaseAsRfc3986) {
    EXPECT_EQ(ResolveUri("http://host:81/api/", "Login"), "http://host:81/api/Login");
    EXPECT_EQ(ResolveUri("http://host:81/api", "Login"), "http://host:81/Login");
    EXPECT_EQ(ResolveUri("http://host", "Login"), "http://host/Login");
    EXPECT_THROW(ResolveUri("not an address", "Login"), FormatException);
    EXPECT_EQ(StatusCodeName(299), "299");
}

TEST(HttpAddress, PortsOutsideTheTcpRangeAreRefused) {
    EXPECT_EQ(HttpAddress::Parse("http://host:65535/a").Port, 65535);
    for (const char* address :
         {"http://host:65536/a", "http://host:99999/a", "http://host:123456/a", "http://host:/a"}) {
        EXPECT_THROW(HttpAddress::Parse(address), FormatException) << address;
    }
}

}  // namespace
}  // namespace Platform::Sdk::Http
