#include "platform/sdk/backend/backend_http_host.h"

#include <httplib.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/runtime/exception.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/backend/backend_wire.h"

namespace Platform::Sdk::Backend {

struct BackendHttpHost::Reply {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    int status = 0;
    std::string body;
    // Queued until the host's thread starts the call or its waiter gives it up; whichever comes
    // first decides, so a call given up never runs.
    enum class Fate { Queued, Started, GivenUp };
    std::atomic<Fate> fate{Fate::Queued};
    // The call's own answer, on the host's thread; the host decides whether it goes out.
    std::optional<std::pair<int, std::string>> offered;
    std::chrono::steady_clock::time_point offeredAt;

    bool Claim(Fate to) {
        Fate queued = Fate::Queued;
        return fate.compare_exchange_strong(queued, to);
    }

    void Offer(int code, std::string text) {
        if (!offered) {
            offered.emplace(code, std::move(text));
            offeredAt = std::chrono::steady_clock::now();
        }
    }

    void Set(int code, std::string text) {
        {
            std::lock_guard lock(mutex);
            if (done) {
                return;
            }
            done = true;
            status = code;
            body = std::move(text);
        }
        ready.notify_all();
    }
};

struct BackendHttpHost::Call {
    std::function<void(std::shared_ptr<Reply>, CancellationToken)> start;
    std::shared_ptr<Reply> reply;
    std::chrono::steady_clock::time_point deadline;
};

struct BackendHttpHost::Mailbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Call> calls;
    bool stopping = false;
};

namespace {

using Json = Wire::Json;
using ReplyPtr = std::shared_ptr<BackendHttpHost::Reply>;

std::string ErrorBody(ErrorCode code, const std::string& message) {
    return Wire::EncodeResult(BackendResult<DeletePlayerResult>::Failure(code, message));
}

// One HTTP status per error code, whichever step refused the call, so that a count of statuses
// counts the errors. The body says the same in the SDK's shape.
int StatusOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::Success:
            return 200;
        case ErrorCode::ConnectionError:
            return 503;
        case ErrorCode::NotAuthenticated:
            return 401;
        case ErrorCode::NotAuthorizedByTitle:
            return 403;
        case ErrorCode::InternalServerError:
            return 500;
        default:
            return 400;
    }
}

std::pair<int, std::string> Refusal(ErrorCode code, const std::string& message) {
    return {StatusOf(code), ErrorBody(code, message)};
}

// Offers the call's answer; `keep` holds what the call runs on until it has answered.
template <typename T, typename... Keep>
Task<> Deliver(Task<BackendResult<T>> call, ReplyPtr reply, [[maybe_unused]] Keep... keep) {
    try {
        BackendResult<T> answer = co_await call;
        const int status = answer.Error ? StatusOf(answer.Error->Error) : 200;
        reply->Offer(status, Wire::EncodeResult(answer));
    } catch (const std::exception& error) {
        BackendEmulator::LogInternalError(error.what());
        auto [status, body] = Refusal(ErrorCode::InternalServerError, BackendEmulator::InternalErrorMessage);
        reply->Offer(status, std::move(body));
    }
}

bool HoldsNul(const Json& json) {
    if (json.is_string()) {
        return json.get_ref<const std::string&>().find('\0') != std::string::npos;
    }
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            if (key.find('\0') != std::string::npos || HoldsNul(value)) {
                return true;
            }
        }
    }
    if (json.is_array()) {
        for (const auto& value : json) {
            if (HoldsNul(value)) {
                return true;
            }
        }
    }
    return false;
}

// After a request refused for its form the stream may hold the rest of it, which is no request of
// its own: the connection ends with the answer. A call the backend refuses keeps it.
void CloseAfter(httplib::Response& out) {
    LimitedHttpServer::CloseAfterAnswer();
    if (!out.has_header("Connection")) {
        out.set_header("Connection", "close");
    }
}

// The request record of a body; false (and the answer written) when it holds none.
template <typename Req>
bool Parse(const httplib::Request& in, httplib::Response& out, Req& request) {
    const Json json = Json::parse(in.body.empty() ? std::string("{}") : in.body, nullptr, false);
    try {
        if (!json.is_object()) {
            throw InvalidOperationException("The request body is not a JSON object");
        }
        // The database's text ends at a NUL: a name with one would be stored as another name.
        if (HoldsNul(json)) {
            throw InvalidOperationException("The request holds a NUL character in a text");
        }
        request = Wire::Decode<Req>(json);
        return true;
    } catch (const std::exception& error) {
        out.status = 400;
        out.set_content(ErrorBody(ErrorCode::InvalidParams, error.what()), "application/json");
        CloseAfter(out);
        return false;
    }
}

std::chrono::milliseconds Milliseconds(TimeSpan span) {
    return std::chrono::milliseconds(std::max<int64_t>(1, span.Ticks / TimeSpan::TicksPerMillisecond));
}

ConnectionLimits LimitsOf(const BackendHostOptions& options) {
    ConnectionLimits limits;
    limits.HeaderTimeout = Milliseconds(options.HeaderTimeout);
    limits.BodyTimeout = Milliseconds(options.BodyTimeout);
    limits.IdleTimeout = Milliseconds(options.IdleTimeout);
    limits.WriteTimeout = Milliseconds(options.RequestTimeout);
    limits.MaxBodyBytes = options.MaxRequestBytes;
    limits.MaxConnections = std::max<std::size_t>(2, options.MaxConnections);
    limits.MaxConnectionsPerAddress = options.MaxConnectionsPerAddress;
    return limits;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why a request's body cannot be read as its sender meant it, with the answer's status: the parser
// takes a length of "abc" for none, "+2" or "2, 2" for 2, reads a POST without a length until the
// connection closes and the body of a GET as the next request. Where a proxy in front reads the
// framing otherwise, the difference would smuggle a request past it.
std::optional<std::pair<int, std::string>> FramingRefusal(const httplib::Request& in) {
    const auto lengths = in.headers.equal_range("Content-Length");
    const auto codings = in.headers.equal_range("Transfer-Encoding");
    const auto lengthCount = std::distance(lengths.first, lengths.second);
    const auto codingCount = std::distance(codings.first, codings.second);
    if (lengthCount > 1 || (lengthCount == 1 && !AllDigits(lengths.first->second))) {
        return std::pair{400, std::string("The request's Content-Length is not one decimal number")};
    }
    if (lengthCount > 0 && codingCount > 0) {
        return std::pair{400, std::string("The request has both a Content-Length and a Transfer-Encoding")};
    }
    if (codingCount > 1 || (codingCount == 1 && strcasecmp(codings.first->second.c_str(), "chunked") != 0)) {
        return std::pair{501, std::string("The request's Transfer-Encoding is not chunked")};
    }
    const bool takesBody = in.method == "POST" || in.method == "PUT" || in.method == "PATCH" || in.method == "DELETE";
    const bool framed = codingCount > 0 || lengthCount > 0;
    if (takesBody && !framed) {
        return std::pair{411, std::string("The request's body has no length")};
    }
    if (!takesBody && (codingCount > 0 || (lengthCount > 0 && lengths.first->second.find_first_not_of('0') != std::string::npos))) {
        return std::pair{400, std::string("A " + in.method + " request takes no body")};
    }
    // A compressed body would be inflated past any limit before a handler saw it; the SDK never
    // sends one.
    const std::string encoding = in.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") {
        return std::pair{415, std::string("Compressed request bodies are not accepted")};
    }
    return std::nullopt;
}

}  // namespace

BackendHttpHost::BackendHttpHost(std::shared_ptr<BackendEmulator> emulator, BackendHostOptions options)
    : emulator_(std::move(emulator)),
      options_(std::move(options)),
      server_(std::make_unique<LimitedHttpServer>(LimitsOf(options_))),
      mailbox_(std::make_shared<Mailbox>()) {
    server_->set_keep_alive_max_count(1000);
    server_->set_error_handler([](const httplib::Request&, httplib::Response& out) {
        if (LimitedHttpServer::CurrentRequestTooLarge()) {
            out.status = 413;
            out.body.clear();
        }
        // The parser's own refusals: a head it cannot read, a body past the limit.
        if (out.body.empty() && (out.status == 400 || out.status == 413)) {
            CloseAfter(out);
        }
        if (!out.body.empty()) {
            return;
        }
        // A body over the limit, an unknown route: refused in the SDK's shape all the same.
        out.set_content(ErrorBody(ErrorCode::InvalidParams, "HTTP " + std::to_string(out.status)), "application/json");
    });
    // Checked before the body is read.
    server_->set_pre_routing_handler([](const httplib::Request& in, httplib::Response& out) {
        const auto refusal = FramingRefusal(in);
        if (!refusal) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        out.status = refusal->first;
        out.set_content(ErrorBody(ErrorCode::InvalidParams, refusal->second), "application/json");
        CloseAfter(out);
        return httplib::Server::HandlerResponse::Handled;
    });
    Route();
}

BackendHttpHost::~BackendHttpHost() {
    Stop();
    server_->StopListening();
}

int BackendHttpHost::Bind() {
    if (options_.ListeningSocket >= 0) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(options_.ListeningSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw InvalidOperationException("The backend host was given no listening socket");
        }
        port_ = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                                    : reinterpret_cast<const sockaddr_in&>(address).sin_port);
        server_->Adopt(options_.ListeningSocket);
        return port_;
    }
    const int listening = OpenListeningSocket(options_.Host, options_.Port, port_);
    server_->Adopt(listening);
    ::close(listening);
    return port_;
}

void BackendHttpHost::Stop() {
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->stopping = true;
    }
    mailbox_->arrived.notify_all();
}

std::pair<int, std::string> BackendHttpHost::Dispatch(
    std::function<void(std::shared_ptr<Reply>, CancellationToken)> start) {
    auto reply = std::make_shared<Reply>();
    const auto deadline = std::chrono::steady_clock::now() + Milliseconds(options_.RequestTimeout);
    {
        std::lock_guard lock(mailbox_->mutex);
        if (mailbox_->stopping) {
            return Refusal(ErrorCode::ConnectionError, "The backend host is stopping");
        }
        mailbox_->calls.push_back(Call{std::move(start), reply, deadline});
    }
    mailbox_->arrived.notify_one();
    std::unique_lock lock(reply->mutex);
    if (reply->ready.wait_until(lock, deadline, [&] { return reply->done; })) {
        return {reply->status, reply->body};
    }
    if (reply->Claim(Reply::Fate::GivenUp)) {
        return Refusal(ErrorCode::ConnectionError, BackendEmulator::TimedOutMessage);
    }
    // Started in time: the host's thread answers it soon after the deadline, once it knows whether
    // the call committed anything.
    if (reply->ready.wait_until(lock, deadline + 2 * LateCallGrace, [&] { return reply->done; })) {
        return {reply->status, reply->body};
    }
    return Refusal(ErrorCode::ConnectionError, BackendEmulator::TimedOutMessage);
}

void BackendHttpHost::RunCall(Call& call, FrameScheduler& scheduler) {
    if (!call.reply->Claim(Reply::Fate::Started)) {
        return;
    }
    using SteadyClock = std::chrono::steady_clock;
    BackendStore& store = emulator_->Connection();
    const uint64_t commitsBefore = store.WritesCommitted();
    CancellationTokenSource cancel;
    // Every transaction the call runs, in whichever frame, ends by its deadline; its waits for
    // later frames (a retry's pause) end there too.
    store.SetDeadline(call.deadline);
    call.start(call.reply, cancel.Token());
    while (!call.reply->offered) {
        const auto now = SteadyClock::now();
        if (now >= call.deadline + LateCallGrace) {
            break;
        }
        if (now >= call.deadline && !cancel.IsCancellationRequested()) {
            cancel.Cancel();
        }
        scheduler.RunFrame();
        if (!call.reply->offered) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Between calls nothing commits: what a call left for later frames would otherwise commit after
    // its answer went out.
    store.SetDeadline(SteadyClock::time_point{});
    const bool answeredInTime = call.reply->offered && call.reply->offeredAt < call.deadline;
    // A call that answered late committed either nothing, and has not happened, or a commit that
    // straddled its deadline, and its own answer says what happened.
    if (answeredInTime || (call.reply->offered && store.WritesCommitted() != commitsBefore)) {
        call.reply->Set(call.reply->offered->first, std::move(call.reply->offered->second));
        return;
    }
    auto [status, body] = Refusal(ErrorCode::ConnectionError, BackendEmulator::TimedOutMessage);
    call.reply->Set(status, std::move(body));
}

void BackendHttpHost::Run(const std::atomic<bool>* stopRequested) {
    FrameScheduler scheduler(Clock::Current());
    FrameScheduler::Scope scope(scheduler);
    std::thread listener([this] { server_->Serve(); });
    auto stopAsked = [&] { return stopRequested != nullptr && stopRequested->load(); };
    emulator_->Connection().SetDeadline(std::chrono::steady_clock::time_point{});
    while (true) {
        std::optional<Call> next;
        {
            std::unique_lock lock(mailbox_->mutex);
            const auto wait = scheduler.PendingCount() > 0 ? std::chrono::milliseconds(1) : std::chrono::milliseconds(50);
            mailbox_->arrived.wait_for(lock, wait,
                                       [&] { return !mailbox_->calls.empty() || mailbox_->stopping || stopAsked(); });
            if (stopAsked()) {
                mailbox_->stopping = true;
            }
            if (!mailbox_->calls.empty()) {
                next.emplace(std::move(mailbox_->calls.front()));
                mailbox_->calls.pop_front();
            } else if (mailbox_->stopping) {
                break;
            }
        }
        // One call at a time, to its answer: the store's deadline is that call's alone.
        if (next) {
            RunCall(*next, scheduler);
        }
        scheduler.RunFrame();
        // A host runs for days: the call log is for tests of the emulator, not for it.
        emulator_->ClearCallLog();
    }
    server_->StopListening();
    listener.join();
}

void BackendHttpHost::Route() {
    auto emulator = emulator_;
    auto answer = [](httplib::Response& out, std::pair<int, std::string> reply) {
        out.status = reply.first;
        out.set_content(reply.second, "application/json");
    };

    auto client = [&]<typename Req, typename Res>(const std::string& name,
                                                  Answer<Res> (IBackendClientApi::*call)(Req, CancellationToken)) {
        server_->Post(std::string(Wire::ClientRoute) + name, [this, emulator, call, answer](
                                                                 const httplib::Request& in, httplib::Response& out) {
            Req request;
            if (!Parse(in, out, request)) {
                return;
            }
            const std::string ticket = in.get_header_value(Wire::TicketHeader);
            answer(out, Dispatch([emulator, call, request, ticket](ReplyPtr reply, CancellationToken ct) {
                       auto player = std::make_shared<AuthenticationContext>();
                       player->SessionTicket = ticket;
                       auto api = emulator->CreateClient(player.get());
                       Answer<Res> running = ((*api).*call)(request, ct);
                       Deliver<Res>(running, reply, api, player);
                   }));
        });
    };
    client("LoginWithCustomID", &IBackendClientApi::LoginWithCustomID);
    client("GetTime", &IBackendClientApi::GetTime);
    client("GetPlayerCombinedInfo", &IBackendClientApi::GetPlayerCombinedInfo);
    client("GetUserData", &IBackendClientApi::GetUserData);
    client("GetUserReadOnlyData", &IBackendClientApi::GetUserReadOnlyData);
    client("UpdateUserData", &IBackendClientApi::UpdateUserData);
    client("GetCatalogItems", &IBackendClientApi::GetCatalogItems);
    client("GetUserInventory", &IBackendClientApi::GetUserInventory);
    client("PurchaseItem", &IBackendClientApi::PurchaseItem);
    client("ConsumeItem", &IBackendClientApi::ConsumeItem);
    client("ValidateGooglePlayPurchase", &IBackendClientApi::ValidateGooglePlayPurchase);

    server_->Post(Wire::FunctionRoute, [this, emulator, answer](const httplib::Request& in, httplib::Response& out) {
        ExecuteFunctionRequest request;
        if (!Parse(in, out, request)) {
            return;
        }
        // The function runs as the session's player, whoever the body names.
        request.AuthenticationContext = AuthenticationContext{};
        request.AuthenticationContext.SessionTicket = in.get_header_value(Wire::TicketHeader);
        answer(out, Dispatch([emulator, request](ReplyPtr reply, CancellationToken ct) {
                   auto player = std::make_shared<AuthenticationContext>(request.AuthenticationContext);
                   auto script = emulator->CreateCloudScript(player.get());
                   Task<BackendResult<ExecuteFunctionResult>> running = script->ExecuteFunction(request, ct);
                   Deliver<ExecuteFunctionResult>(running, reply, script, player);
               }));
    });

    auto server = [&]<typename Req, typename Res>(const std::string& name,
                                                  Answer<Res> (IBackendServerApi::*call)(Req, CancellationToken)) {
        server_->Post(std::string(Wire::ServerRoute) + name, [this, emulator, call, answer](
                                                                 const httplib::Request& in, httplib::Response& out) {
            Req request;
            if (!Parse(in, out, request)) {
                return;
            }
            const std::string credential = in.get_header_value(Wire::CredentialHeader);
            answer(out, Dispatch([emulator, call, request, credential](ReplyPtr reply, CancellationToken ct) {
                       auto api = emulator->CreateServer(credential);
                       Answer<Res> running = ((*api).*call)(request, ct);
                       Deliver<Res>(running, reply, api);
                   }));
        });
    };
    server("GetUserData", &IBackendServerApi::GetUserData);
    server("UpdateUserData", &IBackendServerApi::UpdateUserData);
    server("GetUserReadOnlyData", &IBackendServerApi::GetUserReadOnlyData);
    server("UpdateUserReadOnlyData", &IBackendServerApi::UpdateUserReadOnlyData);
    server("GetTitleData", &IBackendServerApi::GetTitleData);
    server("GetPlayerCombinedInfo", &IBackendServerApi::GetPlayerCombinedInfo);
    server("GetTime", &IBackendServerApi::GetTime);
    server("DeletePlayer", &IBackendServerApi::DeletePlayer);
    server("GrantItemsToUser", &IBackendServerApi::GrantItemsToUser);
    server("AddUserVirtualCurrency", &IBackendServerApi::AddUserVirtualCurrency);
    server("RevokeInventoryItems", &IBackendServerApi::RevokeInventoryItems);
    server("ConsumeItem", &IBackendServerApi::ConsumeItem);
    server("GetCatalogItems", &IBackendServerApi::GetCatalogItems);
    server("GetUserInventory", &IBackendServerApi::GetUserInventory);

    // Healthy while the database answers; a database back after an outage is healthy again.
    server_->Get(Wire::HealthRoute, [this, emulator, answer](const httplib::Request&, httplib::Response& out) {
        answer(out, Dispatch([emulator](ReplyPtr reply, CancellationToken) {
                   try {
                       emulator->Connection().Execute("SELECT 1");
                       reply->Offer(200, R"({"status":"ok"})");
                   } catch (const std::exception&) {
                       reply->Offer(503, R"({"status":"unavailable"})");
                   }
               }));
    });
}

}  // namespace Platform::Sdk::Backend
