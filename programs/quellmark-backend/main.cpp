#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "host_workers.h"

#include "backend/game_cloud_functions.h"
#include "foundation/korvel_logger.h"
#include "platform/engine/built_in_resources.h"
#include "platform/runtime/command_line.h"
#include "platform/sdk/backend/backend_http_host.h"
#include "platform/sdk/backend/backend_sdk.h"

// The game's backend as a service: the emulator's client interface, the game's cloud functions and
// the server interface over HTTP, storing in PostgreSQL (shared by any number of hosts) or in one
// SQLite file. The server interface's credential is the developer secret key of the environment.
// Over PostgreSQL a host is several worker processes on one port (host_workers.h); over SQLite,
// whose one file has one writer, it is one.
namespace {

namespace Backend = Platform::Sdk::Backend;

sigset_t StopSignalSet() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// At the very start, before any other thread, so that all of them inherit the mask and a stop asked
// for while the host starts stays pending until it is taken.
void BlockStopSignals() {
    const sigset_t signals = StopSignalSet();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// SIGTERM and SIGINT, blocked in every thread and taken by one thread of their own that stops the
// host: a stop asked for at any moment of the start, before the host even exists, is kept until
// there is a host to stop, and wakes its serving loop at once.
class StopSignals {
public:
    StopSignals() : signals_(StopSignalSet()) {
        BlockStopSignals();
        waiter_ = std::thread([this] {
            while (true) {
                int taken = 0;
                sigwait(&signals_, &taken);
                std::lock_guard lock(mutex_);
                if (closing_) {
                    return;
                }
                requested_ = true;
                if (host_ != nullptr) {
                    host_->Stop();
                }
            }
        });
    }
    ~StopSignals() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        pthread_kill(waiter_.native_handle(), SIGTERM);
        waiter_.join();
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // While it lives, a stop request stops the host; at once when one came before it.
    class Attachment {
    public:
        Attachment(StopSignals& signals, Backend::BackendHttpHost& host) : signals_(signals) {
            signals_.Attach(&host);
        }
        ~Attachment() { signals_.Attach(nullptr); }
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        StopSignals& signals_;
    };

private:
    void Attach(Backend::BackendHttpHost* host) {
        std::lock_guard lock(mutex_);
        host_ = host;
        if (host_ != nullptr && requested_) {
            host_->Stop();
        }
    }

    sigset_t signals_{};
    std::thread waiter_;
    std::mutex mutex_;
    bool requested_ = false;
    bool closing_ = false;
    Backend::BackendHttpHost* host_ = nullptr;
};

struct Options {
    std::string host = "127.0.0.1";
    int port = 8470;
    std::string database;
    std::filesystem::path seed;
    std::string titleId = "Quellmark";
    double sessionHours = 24;
    std::size_t maxRequestBytes = std::size_t{1} * 1024 * 1024;
    double requestTimeoutSeconds = 10;
    double headerTimeoutSeconds = 5;
    double bodyTimeoutSeconds = 10;
    double idleTimeoutSeconds = 5;
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    // 0 until parsed: the database's default.
    int workers = 0;
};

constexpr int MaxWorkers = 64;

// The cores a CPU quota of `quota` per `period` amounts to, rounded up; none for no quota.
std::optional<int> QuotaCores(long long quota, long long period) {
    if (quota <= 0 || period <= 0) {
        return std::nullopt;
    }
    return static_cast<int>(std::max<long long>(1, (quota + period - 1) / period));
}

std::optional<std::string> FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

// The tightest CPU quota of the process's control group and the groups above it: cgroup v2's
// cpu.max ("max 100000" or "200000 100000"), else v1's cfs quota and period.
std::optional<int> CgroupQuotaCores() {
    std::ifstream membership("/proc/self/cgroup");
    std::optional<int> tightest;
    auto take = [&tightest](std::optional<int> cores) {
        if (cores && (!tightest || *cores < *tightest)) {
            tightest = cores;
        }
    };
    auto walk = [&take](const std::filesystem::path& root, const std::string& group, auto read) {
        std::filesystem::path folder = (root / std::filesystem::path(group).relative_path()).lexically_normal();
        if (!folder.has_filename()) {
            folder = folder.parent_path();
        }
        if (folder.lexically_relative(root).native().rfind("..", 0) == 0) {
            folder = root;
        }
        while (true) {
            take(read(folder));
            if (folder == root || folder.parent_path() == folder) {
                return;
            }
            folder = folder.parent_path();
        }
    };
    std::string line;
    while (std::getline(membership, line)) {
        // "hierarchy:controllers:path"
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? std::string::npos : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            walk("/sys/fs/cgroup", group, [](const std::filesystem::path& folder) -> std::optional<int> {
                const auto limit = FirstLine(folder / "cpu.max");
                long long quota = 0;
                long long period = 0;
                if (!limit || limit->rfind("max", 0) == 0 || std::sscanf(limit->c_str(), "%lld %lld", &quota, &period) != 2) {
                    return std::nullopt;
                }
                return QuotaCores(quota, period);
            });
            continue;
        }
        std::stringstream names(controllers);
        std::string name;
        while (std::getline(names, name, ',')) {
            if (name != "cpu") {
                continue;
            }
            for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpuacct,cpu"}) {
                if (!std::filesystem::exists(mount)) {
                    continue;
                }
                walk(mount, group, [](const std::filesystem::path& folder) -> std::optional<int> {
                    const auto quota = FirstLine(folder / "cpu.cfs_quota_us");
                    const auto period = FirstLine(folder / "cpu.cfs_period_us");
                    if (!quota || !period) {
                        return std::nullopt;
                    }
                    return QuotaCores(std::atoll(quota->c_str()), std::atoll(period->c_str()));
                });
                break;
            }
        }
    }
    return tightest;
}

// The cores the process may use: those its affinity allows, within its control group's quota.
int UsableCores() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        cores = CPU_COUNT(&allowed);
    }
    if (const auto quota = CgroupQuotaCores()) {
        cores = std::min(cores, *quota);
    }
    return std::max(cores, 1);
}

// One worker per core the host may use, up to 8: past that, more processes and database
// connections than the writes they let the database commit together.
int DefaultPostgresWorkers() {
    return std::clamp(UsableCores(), 1, 8);
}

void Usage() {
    std::cerr << "usage: quellmark-backend --database URL|FILE [--listen HOST:PORT] [--seed DIR]\n"
                 "                         [--title-id ID] [--session-hours H] [--max-request-bytes N]\n"
                 "                         [--request-timeout S] [--header-timeout S] [--body-timeout S]\n"
                 "                         [--idle-timeout S] [--max-connections N]\n"
                 "                         [--max-connections-per-address N] [--workers N]\n"
                 "  --database   a PostgreSQL connection string (postgresql://...) or a SQLite file\n"
                 "  --listen     default 127.0.0.1:8470; port 0 takes a free one\n"
                 "  --workers    worker processes on the port; over PostgreSQL default one per core the host\n"
                 "               may use (its affinity and CPU quota) up to 8,\n"
                 "               over a SQLite file (one writer) always 1\n"
                 "  --max-connections  connections each worker keeps open (default 4096); past it a newcomer\n"
                 "               takes the place of the one that has waited longest for its request\n"
                 "  --max-connections-per-address  from one client address (default 64; 0: no bound, as\n"
                 "               behind a proxy that brings every client from its own address)\n"
                 "  --seed       title data, catalog and currencies (default: the game's assets/backend)\n"
                 "The server interface needs the key in " << Backend::DeveloperSecretKeyVariable << ".\n";
}

double Seconds(const std::string& option, const std::string& text) {
    const double seconds = std::stod(text);
    if (!(seconds > 0 && seconds <= 3600)) {
        throw std::invalid_argument(option + " takes a number of seconds above 0, up to 3600");
    }
    return seconds;
}

std::size_t Count(const std::string& option, const std::string& text, std::size_t least) {
    std::size_t used = 0;
    const unsigned long count = std::stoul(text, &used);
    if (used != text.size() || text.front() == '-' || count < least || count > 1'000'000) {
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(least) + " to 1000000");
    }
    return count;
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return argv[++i];
        };
        try {
            if (arg == "--listen") {
                const std::string listen = value();
                const auto colon = listen.rfind(':');
                if (colon == std::string::npos) {
                    options.host = listen;
                } else {
                    options.host = listen.substr(0, colon);
                    options.port = std::stoi(listen.substr(colon + 1));
                }
            } else if (arg == "--database") {
                options.database = value();
            } else if (arg == "--seed") {
                options.seed = value();
            } else if (arg == "--title-id") {
                options.titleId = value();
            } else if (arg == "--session-hours") {
                options.sessionHours = std::stod(value());
            } else if (arg == "--max-request-bytes") {
                options.maxRequestBytes = std::stoul(value());
            } else if (arg == "--request-timeout") {
                options.requestTimeoutSeconds = Seconds(arg, value());
            } else if (arg == "--header-timeout") {
                options.headerTimeoutSeconds = Seconds(arg, value());
            } else if (arg == "--body-timeout") {
                options.bodyTimeoutSeconds = Seconds(arg, value());
            } else if (arg == "--idle-timeout") {
                options.idleTimeoutSeconds = Seconds(arg, value());
            } else if (arg == "--max-connections") {
                options.maxConnections = Count(arg, value(), 1);
            } else if (arg == "--max-connections-per-address") {
                options.maxConnectionsPerAddress = Count(arg, value(), 0);
            } else if (arg == "--workers") {
                options.workers = std::stoi(value());
                if (options.workers < 1 || options.workers > MaxWorkers) {
                    throw std::invalid_argument("--workers takes 1 to " + std::to_string(MaxWorkers));
                }
            } else if (arg == "--help" || arg == "-h") {
                Usage();
                return false;
            } else {
                throw std::invalid_argument("unknown option " + arg);
            }
        } catch (const std::exception& error) {
            std::cerr << "quellmark-backend: " << error.what() << "\n";
            Usage();
            return false;
        }
    }
    if (options.database.empty()) {
        std::cerr << "quellmark-backend: --database is required\n";
        Usage();
        return false;
    }
    if (options.seed.empty()) {
        options.seed = Platform::AssetRoot() / "backend";
    }
    if (!Backend::IsPostgresLocation(options.database)) {
        if (options.workers > 1) {
            std::cerr << "quellmark-backend: a SQLite file has one writer, so one worker: --workers must be 1\n";
            return false;
        }
        options.workers = 1;
    } else if (options.workers == 0) {
        options.workers = DefaultPostgresWorkers();
    }
    return true;
}

Backend::EmulatorSettings SettingsFor(const Options& options) {
    Backend::EmulatorSettings settings;
    if (Backend::IsPostgresLocation(options.database)) {
        settings.DatabaseUrl = options.database;
    } else {
        settings.DatabaseFile = options.database;
    }
    settings.TitleId = options.titleId;
    settings.HostCredential = Backend::DeveloperSecretKeyFromEnvironment();
    settings.SessionLifetime = Platform::TimeSpan::FromHours(options.sessionHours);
    return settings;
}

// Serves on `port` until a stop signal, with an emulator over a database connection of its own;
// `seed` first replaces the title data, catalog and currencies with the seed folder's.
int Serve(const Options& options, int listeningSocket, int port, bool seed, const std::function<void(int)>& listening) {
    StopSignals stopSignals;
    auto logger = Korvel::Services::Engine::KorvelLogger::Create();
    try {
        auto emulator = Backend::BackendEmulator::Create(SettingsFor(options));
        if (seed) {
            emulator->Seed(Backend::ReadSeedData(options.seed));
        }
        Korvel::Services::GameCloudFunctions::Serve(*emulator, logger);

        Backend::BackendHostOptions hostOptions;
        hostOptions.Host = options.host;
        hostOptions.Port = port;
        hostOptions.ListeningSocket = listeningSocket;
        hostOptions.HeaderTimeout = Platform::TimeSpan::FromSeconds(options.headerTimeoutSeconds);
        hostOptions.BodyTimeout = Platform::TimeSpan::FromSeconds(options.bodyTimeoutSeconds);
        hostOptions.IdleTimeout = Platform::TimeSpan::FromSeconds(options.idleTimeoutSeconds);
        hostOptions.MaxRequestBytes = options.maxRequestBytes;
        hostOptions.RequestTimeout = Platform::TimeSpan::FromSeconds(options.requestTimeoutSeconds);
        hostOptions.MaxConnections = options.maxConnections;
        hostOptions.MaxConnectionsPerAddress = options.maxConnectionsPerAddress;
        Backend::BackendHttpHost host(emulator, hostOptions);
        listening(host.Bind());
        StopSignals::Attachment stopping(stopSignals, host);
        host.Run();
    } catch (const std::exception& error) {
        std::cerr << "quellmark-backend: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Each open connection holds a descriptor.
    Backend::RaiseDescriptorLimit();
    BlockStopSignals();
    Platform::CommandLine::Set(argc, argv);
    Options options;
    if (!Parse(argc, argv, options)) {
        return 2;
    }
    if (Backend::DeveloperSecretKeyFromEnvironment().empty()) {
        std::cerr << "quellmark-backend: no " << Backend::DeveloperSecretKeyVariable
                  << " set; the server interface refuses every call\n";
    }
    // The one line a starter waits for, naming the address a game connects to.
    const auto announce = [&options](int port) {
        std::cout << "quellmark-backend listening on http://" << options.host << ":" << port << std::endl;
    };
    if (options.workers == 1) {
        return Serve(options, -1, options.port, true, announce);
    }
    try {
        // Schema and seed once for all workers, on a connection closed before the first fork: a
        // connection shared by two processes mixes their conversations.
        auto emulator = Backend::BackendEmulator::Create(SettingsFor(options));
        emulator->Seed(Backend::ReadSeedData(options.seed));
        emulator.reset();
        QuellmarkBackend::WorkerOptions workers{options.host, options.port, options.workers};
        return QuellmarkBackend::SuperviseWorkers(
            workers,
            [&options](int listening, int port, const std::function<void()>& ready) {
                return Serve(options, listening, port, false, [&ready](int) { ready(); });
            },
            announce);
    } catch (const std::exception& error) {
        std::cerr << "quellmark-backend: " << error.what() << "\n";
        return 1;
    }
}
