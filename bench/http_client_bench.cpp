// Many small requests through one HTTP client against a loopback server: the time per request, the
// worker threads alive afterwards and how much the resident memory grew.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/http/http_client.h"

namespace {

// Relies on Linux's /proc. For a line such as "VmRSS:  5120 kB", substr(6) drops the label, and
// stol skips the blanks and stops at the unit, giving 5120. Without such a line the result is 0.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

void BM_HttpClientSequentialRequests(benchmark::State& state) {
    httplib::Server server;
    server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.body, "text/plain");
    });
    // The system picks a free port, so parallel runs do not collide. Binding happens before the
    // thread starts because the address below needs the port.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::yield();
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/echo";

    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler(clock);
    Platform::FrameScheduler::Scope scope(scheduler);
    Platform::Sdk::Http::HttpClient client(Platform::TimeSpan::FromSeconds(5));
    // Taken after server and client exist, so their set-up is not counted as growth.
    const long before = ResidentKilobytes();
    const auto requests = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < requests; ++i) {
            auto task = client.PostAsync(address, "ping", "text/plain", {});
            // Frames are run by hand until the task completes, so one request is in flight at a
            // time; yielding leaves the core to the other threads.
            while (!task.IsCompleted()) {
                scheduler.RunFrame();
                std::this_thread::yield();
            }
            benchmark::DoNotOptimize(task.Result().Body);
        }
    }
    state.counters["workers"] = static_cast<double>(client.WorkerCount());
    state.counters["rss_growth_kib"] = static_cast<double>(ResidentKilobytes() - before);
    state.SetItemsProcessed(state.iterations() * requests);
    // Must precede join: the serving thread stays in its listen call until the server is stopped.
    server.stop();
    serving.join();
}
// One iteration of 2000 requests, so the time shown is for the whole batch.
BENCHMARK(BM_HttpClientSequentialRequests)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
