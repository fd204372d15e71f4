#include "platform/sdk/backend/backend_http_host.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

struct BackendHttpHost::Mailbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
};

namespace {

using Json = Wire::Json;
using ReplyPtr = std::shared_ptr<BackendHttpHost::Reply>;

std::string ErrorBody(ErrorCode code, const std::string& message) {
    return Wire::EncodeResult(BackendResult<DeletePlayerResult>::Failure(code, message));
}

// Delivers the call's answer; `keep` holds what the call runs on until it has answered.
template <typename T, typename... Keep>
Task<> Deliver(Task<BackendResult<T>> call, ReplyPtr reply, [[maybe_unused]] Keep... keep) {
    try {
        BackendResult<T> answer = co_await call;
        reply->Set(200, Wire::EncodeResult(answer));
    } catch (const std::exception& error) {
        reply->Set(500, ErrorBody(ErrorCode::InternalServerError, error.what()));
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
        request = Wire::Decode<Req>(json);
        return true;
    } catch (const std::exception& error) {
        out.status = 400;
        out.set_content(ErrorBody(ErrorCode::InvalidParams, error.what()), "application/json");
        return false;
    }
}

}  // namespace

BackendHttpHost::BackendHttpHost(std::shared_ptr<BackendEmulator> emulator, BackendHostOptions options)
    : emulator_(std::move(emulator)),
      options_(std::move(options)),
      server_(std::make_unique<httplib::Server>()),
      mailbox_(std::make_shared<Mailbox>()) {
    const std::size_t threads = std::max<std::size_t>(1, options_.WorkerThreads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(options_.MaxRequestBytes);
    server_->set_keep_alive_max_count(1000);
    // The library writes an answer's head and body apart: under Nagle's rule the body waits for
    // the client's delayed acknowledgement of the head, some 40 ms on every answer.
    server_->set_tcp_nodelay(true);
    const auto socketLimit = std::chrono::milliseconds(options_.RequestTimeout.Ticks / TimeSpan::TicksPerMillisecond);
    server_->set_read_timeout(socketLimit);
    server_->set_write_timeout(socketLimit);
    server_->set_error_handler([](const httplib::Request&, httplib::Response& out) {
        if (!out.body.empty()) {
            return;
        }
        // A body over the limit, an unknown route: refused in the SDK's shape all the same.
        out.set_content(ErrorBody(ErrorCode::InvalidParams, "HTTP " + std::to_string(out.status)), "application/json");
    });
    Route();
}

BackendHttpHost::~BackendHttpHost() {
    Stop();
    if (server_->is_running()) {
        server_->stop();
    }
}

int BackendHttpHost::Bind() {
    port_ = options_.Port == 0 ? server_->bind_to_any_port(options_.Host)
                               : (server_->bind_to_port(options_.Host, options_.Port) ? options_.Port : -1);
    if (port_ <= 0) {
        throw InvalidOperationException("The backend host cannot listen on " + options_.Host + ":" +
                                        std::to_string(options_.Port));
    }
    return port_;
}

void BackendHttpHost::Stop() {
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->stopping = true;
    }
    mailbox_->arrived.notify_all();
}

std::pair<int, std::string> BackendHttpHost::Dispatch(std::function<void(std::shared_ptr<Reply>)> start) {
    auto reply = std::make_shared<Reply>();
    {
        std::lock_guard lock(mailbox_->mutex);
        if (mailbox_->stopping) {
            return {503, ErrorBody(ErrorCode::ConnectionError, "The backend host is stopping")};
        }
        mailbox_->jobs.push_back([start = std::move(start), reply] { start(reply); });
    }
    mailbox_->arrived.notify_one();
    std::unique_lock lock(reply->mutex);
    const auto limit = std::chrono::microseconds(options_.RequestTimeout.Ticks / 10);
    if (!reply->ready.wait_for(lock, limit, [&] { return reply->done; })) {
        return {503, ErrorBody(ErrorCode::ConnectionError, "The backend did not answer in time")};
    }
    return {reply->status, reply->body};
}

void BackendHttpHost::Run(const std::atomic<bool>* stopRequested) {
    FrameScheduler scheduler(Clock::Current());
    FrameScheduler::Scope scope(scheduler);
    std::atomic<bool> listenerEnded{false};
    std::thread listener([this, &listenerEnded] {
        server_->listen_after_bind();
        listenerEnded = true;
    });
    // The library's stop is lost when it comes before its accept loop runs, and the loop then never
    // ends: a stop asked for at once waits for the loop, which starts within microseconds.
    while (!server_->is_running() && !listenerEnded) {
        std::this_thread::yield();
    }
    auto stopAsked = [&] { return stopRequested != nullptr && stopRequested->load(); };
    while (true) {
        std::deque<std::function<void()>> jobs;
        {
            std::unique_lock lock(mailbox_->mutex);
            // Continuations waiting for a frame (an injected delay) keep the frames short.
            const auto wait = scheduler.PendingCount() > 0 ? std::chrono::milliseconds(1) : std::chrono::milliseconds(50);
            mailbox_->arrived.wait_for(lock, wait,
                                       [&] { return !mailbox_->jobs.empty() || mailbox_->stopping || stopAsked(); });
            if (stopAsked()) {
                mailbox_->stopping = true;
            }
            jobs.swap(mailbox_->jobs);
            if (mailbox_->stopping && jobs.empty()) {
                break;
            }
        }
        for (auto& job : jobs) {
            job();
        }
        scheduler.RunFrame();
        // A host runs for days: the call log is for tests of the emulator, not for it.
        emulator_->ClearCallLog();
    }
    server_->stop();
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
            answer(out, Dispatch([emulator, call, request, ticket](ReplyPtr reply) {
                       auto player = std::make_shared<AuthenticationContext>();
                       player->SessionTicket = ticket;
                       auto api = emulator->CreateClient(player.get());
                       Answer<Res> running = ((*api).*call)(request, CancellationToken{});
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
        answer(out, Dispatch([emulator, request](ReplyPtr reply) {
                   auto player = std::make_shared<AuthenticationContext>(request.AuthenticationContext);
                   auto script = emulator->CreateCloudScript(player.get());
                   Task<BackendResult<ExecuteFunctionResult>> running =
                       script->ExecuteFunction(request, CancellationToken{});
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
            answer(out, Dispatch([emulator, call, request, credential](ReplyPtr reply) {
                       auto api = emulator->CreateServer(credential);
                       Answer<Res> running = ((*api).*call)(request, CancellationToken{});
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
        answer(out, Dispatch([emulator](ReplyPtr reply) {
                   try {
                       emulator->Connection().Execute("SELECT 1");
                       reply->Set(200, R"({"status":"ok"})");
                   } catch (const std::exception&) {
                       reply->Set(503, R"({"status":"unavailable"})");
                   }
               }));
    });
}

}  // namespace Platform::Sdk::Backend
