// The backend served over HTTP: requests per second and latency (p50, p99) of user-data writes and
// cloud-function calls (the game's "Inventory" function reading the caller's data through the
// server interface) from 16 concurrent clients spread over 1, 2 and 4 host programs on one
// PostgreSQL database, beside the same user-data write made through libpqxx directly by 16
// connections. Each host count runs with hosts of one worker (a host as a single process: what
// adding hosts gives) and with hosts of the default worker count. The server is a private cluster
// made for the run, durable (fsync on). Last, the 16 clients' writes to one host of the default
// worker count alone and then beside 2,600 connections from 100 client addresses that send their
// request heads a byte a second, in the same run: the p99 of each and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "brief.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int Clients = 16;

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    pclose(pipe);
    return output;
}

// The database server for the whole run.
class Server {
public:
    Server() {
        state_ = "/tmp/korvel-bench-postgres-" + std::to_string(getpid()) + ".url";
        Shell(std::string("'") + KORVEL_SOURCE_DIR + "/scripts/local-postgres.sh' start '" + state_ + "'");
        std::ifstream in(state_);
        std::getline(in, url_);
    }
    ~Server() { Shell(std::string("'") + KORVEL_SOURCE_DIR + "/scripts/local-postgres.sh' stop '" + state_ + "'"); }
    // A fresh schema for one benchmark.
    std::string NewDatabase() {
        const std::string schema = "bench_" + std::to_string(next_++);
        pqxx::connection connection(url_);
        pqxx::nontransaction session(connection);
        session.exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
        return url_ + "&options=-csearch_path%3D" + schema;
    }

private:
    std::string state_;
    std::string url_;
    int next_ = 0;
};

Server& TheServer() {
    static Server server;
    return server;
}

class Host {
public:
    // `workers` 0: the host's default.
    explicit Host(const std::string& database, int workers = 0) {
        int output[2];
        if (pipe(output) != 0) {
            return;
        }
        std::vector<std::string> arguments = {QUELLMARK_BACKEND_PROGRAM, "--database", database, "--listen",
                                              "127.0.0.1:0", "--seed", std::string(KORVEL_SOURCE_DIR) + "/assets/backend"};
        if (workers > 0) {
            arguments.insert(arguments.end(), {"--workers", std::to_string(workers)});
        }
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid_, QUELLMARK_BACKEND_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        std::string line;
        char c = 0;
        while (read(output[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        close(output[0]);
        port_ = std::atoi(line.substr(line.rfind(':') + 1).c_str());
    }
    ~Host() {
        kill(pid_, SIGTERM);
        // A host that does not stop must not hold the run.
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                return;
            }
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct Figures {
    std::vector<double> latencies;
    double seconds = 0;
};

void Report(benchmark::State& state, Figures figures) {
    std::sort(figures.latencies.begin(), figures.latencies.end());
    const auto at = [&](double q) {
        return figures.latencies.empty()
                   ? 0.0
                   : figures.latencies[std::min(figures.latencies.size() - 1,
                                                static_cast<std::size_t>(q * static_cast<double>(figures.latencies.size())))];
    };
    state.counters["rps"] = static_cast<double>(figures.latencies.size()) / figures.seconds;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["requests"] = static_cast<double>(figures.latencies.size());
}

// Runs `work(client index)` from every client for the run's length; each call one request.
template <typename Work>
Figures Load(Work work) {
    const auto length = BriefBenchRun() ? std::chrono::milliseconds(200) : std::chrono::milliseconds(3000);
    std::vector<std::vector<double>> latencies(Clients);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto end = start + length;
    for (int c = 0; c < Clients; ++c) {
        threads.emplace_back([&, c] {
            while (Clock::now() < end) {
                const auto before = Clock::now();
                if (!work(c)) {
                    continue;
                }
                latencies[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    Figures figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& each : latencies) {
        figures.latencies.insert(figures.latencies.end(), each.begin(), each.end());
    }
    return figures;
}

enum class Call { Write, Function };

// One player per client, each on one connection kept open to its host.
class Players {
public:
    explicit Players(const std::vector<int>& ports) {
        for (int c = 0; c < Clients; ++c) {
            connections_.push_back(
                std::make_unique<httplib::Client>("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]));
            connections_.back()->set_keep_alive(true);
            // As the game's transport: a request's head and body go out apart, and must not wait on Nagle.
            connections_.back()->set_tcp_nodelay(true);
            const Json login = {{"TitleId", "Quellmark"}, {"CustomId", "bench-" + std::to_string(c)}, {"CreateAccount", true}};
            auto answer = connections_.back()->Post("/Client/LoginWithCustomID", login.dump(), "application/json");
            tickets_.push_back(answer ? Json::parse(answer->body)["payload"]["SessionTicket"].get<std::string>() : "");
        }
        counters_.assign(Clients, 0);
    }

    // One call by client `c`; whether it succeeded.
    bool Request(int c, Call call) {
        static const Json function = {
            {"FunctionName", "Inventory"},
            {"FunctionParameter",
             {{"MethodName", "GetTestValue_V3"}, {"Headers", {{"X-Game-Version", "0.3.0"}}}, {"Parameters", Json::array()}}}};
        const auto at = static_cast<std::size_t>(c);
        auto& connection = *connections_[at];
        const httplib::Headers headers = {{"X-Authorization", tickets_[at]}};
        const Json write = {{"Data", {{"Slot" + std::to_string(counters_[at]++ % 8), "value"}}}};
        auto answer = call == Call::Write
                          ? connection.Post("/Client/UpdateUserData", headers, write.dump(), "application/json")
                          : connection.Post("/CloudScript/ExecuteFunction", headers, function.dump(), "application/json");
        const bool ok = answer && answer->status == 200 && answer->body.find("\"error\"") == std::string::npos;
        if (!ok) {
            ++failures_;
        }
        return ok;
    }
    int Failures() const { return failures_.load(); }

private:
    std::vector<std::unique_ptr<httplib::Client>> connections_;
    std::vector<std::string> tickets_;
    std::vector<int> counters_;
    std::atomic<int> failures_{0};
};

void BM_Hosts(benchmark::State& state, Call call) {
    const int hostCount = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    const std::string database = TheServer().NewDatabase();
    std::vector<std::unique_ptr<Host>> hosts;
    std::vector<int> ports;
    for (int h = 0; h < hostCount; ++h) {
        hosts.push_back(std::make_unique<Host>(database, workers));
        ports.push_back(hosts.back()->Port());
    }
    Players players(ports);
    for (auto _ : state) {
        Report(state, Load([&](int c) { return players.Request(c, call); }));
    }
    state.counters["failed"] = players.Failures();
}

void BM_UserDataWriteOverHttp(benchmark::State& state) {
    BM_Hosts(state, Call::Write);
}
void BM_CloudFunctionOverHttp(benchmark::State& state) {
    BM_Hosts(state, Call::Function);
}

// The write a host makes for UpdateUserData, through libpqxx with no host between: one serialisable
// transaction per write on one connection per client.
void BM_UserDataWriteThroughLibpqxx(benchmark::State& state) {
    const std::string database = TheServer().NewDatabase();
    { Host schema(database); }
    std::vector<std::unique_ptr<pqxx::connection>> connections;
    for (int c = 0; c < Clients; ++c) {
        connections.push_back(std::make_unique<pqxx::connection>(database));
        pqxx::nontransaction session(*connections.back());
        session.exec("INSERT INTO players(id, custom_id, entity_id, created, origination) VALUES('P" + std::to_string(c) +
                     "', 'direct-" + std::to_string(c) + "', 'E', 0, 'CustomId')");
        connections.back()->prepare("exists", "SELECT 1 FROM players WHERE id = $1");
        connections.back()->prepare(
            "upsert",
            "INSERT INTO user_data(player, store, key, value, permission, updated) VALUES($1, 0, $2, $3, 0, $4) "
            "ON CONFLICT(player, store, key) DO UPDATE SET value = excluded.value, updated = excluded.updated");
        connections.back()->prepare("bump",
                                    "INSERT INTO data_versions(player, store, version) VALUES($1, 0, 1) ON CONFLICT(player, store) "
                                    "DO UPDATE SET version = data_versions.version + 1");
        connections.back()->prepare("version", "SELECT version FROM data_versions WHERE player = $1 AND store = 0");
    }
    std::vector<int> counters(Clients, 0);
    for (auto _ : state) {
        Figures figures = Load([&](int c) {
            const std::string player = "P" + std::to_string(c);
            try {
                pqxx::transaction<pqxx::serializable> transaction(*connections[static_cast<std::size_t>(c)]);
                transaction.exec_prepared("exists", player);
                transaction.exec_prepared("upsert", player,
                                          "Slot" + std::to_string(counters[static_cast<std::size_t>(c)]++ % 8),
                                          "\"value\"", static_cast<long long>(c));
                transaction.exec_prepared("bump", player);
                transaction.exec_prepared("version", player);
                transaction.commit();
                return true;
            } catch (const pqxx::transaction_rollback&) {
                // Counted as not done, as a host would run it again.
                return false;
            }
        });
        Report(state, std::move(figures));
    }
}

// Connections that send their request heads a byte a second, each from one of 100 loopback
// addresses, reopened as the host closes them for being late: the crowd stays as large.
class SlowCrowd {
public:
    SlowCrowd(int port, int size) : port_(port), sockets_(static_cast<std::size_t>(size), -1) {
        for (std::size_t i = 0; i < sockets_.size(); ++i) {
            sockets_[i] = Open(i);
        }
        dribbler_ = std::thread([this] { Dribble(); });
    }
    ~SlowCrowd() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        dribbler_.join();
        for (const int socket : sockets_) {
            if (socket >= 0) {
                close(socket);
            }
        }
    }
    SlowCrowd(const SlowCrowd&) = delete;
    SlowCrowd& operator=(const SlowCrowd&) = delete;

    int Reopened() const { return reopened_.load(); }

private:
    int Open(std::size_t i) const {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        const std::string from = "127.30.0." + std::to_string(1 + i % 100);
        inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in host{};
        host.sin_family = AF_INET;
        host.sin_port = htons(static_cast<uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &host.sin_addr);
        if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            connect(socket, reinterpret_cast<sockaddr*>(&host), sizeof host) != 0) {
            if (socket >= 0) {
                close(socket);
            }
            return -1;
        }
        const std::string head = "POST /Client/GetTime HTTP/1.1\r\nHo";
        send(socket, head.data(), head.size(), MSG_NOSIGNAL);
        return socket;
    }

    void Dribble() {
        std::unique_lock lock(mutex_);
        while (!stopped_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
            for (std::size_t i = 0; i < sockets_.size(); ++i) {
                pollfd closed{sockets_[i], POLLIN, 0};
                if (sockets_[i] < 0 || poll(&closed, 1, 0) > 0 || send(sockets_[i], "s", 1, MSG_NOSIGNAL) != 1) {
                    if (sockets_[i] >= 0) {
                        close(sockets_[i]);
                    }
                    sockets_[i] = Open(i);
                    ++reopened_;
                }
            }
        }
    }

    const int port_;
    std::vector<int> sockets_;
    std::thread dribbler_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::atomic<int> reopened_{0};
};

double P99(std::vector<double> latencies) {
    if (latencies.empty()) {
        return 0;
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(latencies.size())))];
}

void BM_UserDataWriteBesideSlowConnections(benchmark::State& state) {
    // The crowd's descriptors are this process's too.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? (rlim_t{1} << 20) : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    const int crowdSize = BriefBenchRun() ? 260 : 2600;
    const std::string database = TheServer().NewDatabase();
    Host host(database);
    Players players({host.Port()});
    for (auto _ : state) {
        const Figures alone = Load([&](int c) { return players.Request(c, Call::Write); });
        SlowCrowd crowd(host.Port(), crowdSize);
        const Figures beside = Load([&](int c) { return players.Request(c, Call::Write); });
        state.counters["p99_ms_alone"] = P99(alone.latencies);
        state.counters["p99_ms_beside_slow"] = P99(beside.latencies);
        state.counters["p99_ratio"] = P99(beside.latencies) / std::max(P99(alone.latencies), 1e-9);
        state.counters["rps_alone"] = static_cast<double>(alone.latencies.size()) / alone.seconds;
        state.counters["rps_beside_slow"] = static_cast<double>(beside.latencies.size()) / beside.seconds;
        state.counters["slow_connections"] = crowdSize;
        state.counters["slow_reopened"] = crowd.Reopened();
    }
    state.counters["failed"] = players.Failures();
}

// Arguments: hosts, workers per host (0: the host's default).
BENCHMARK(BM_UserDataWriteOverHttp)
    ->ArgNames({"hosts", "workers"})
    ->ArgsProduct({{1, 2, 4}, {1, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloudFunctionOverHttp)
    ->ArgNames({"hosts", "workers"})
    ->ArgsProduct({{1, 2, 4}, {1, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDataWriteThroughLibpqxx)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDataWriteBesideSlowConnections)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
