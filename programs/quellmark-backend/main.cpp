#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "backend/game_cloud_functions.h"
#include "foundation/korvel_logger.h"
#include "platform/engine/built_in_resources.h"
#include "platform/runtime/command_line.h"
#include "platform/sdk/backend/backend_http_host.h"
#include "platform/sdk/backend/backend_sdk.h"

// The game's backend as a service: the emulator's client interface, the game's cloud functions and
// the server interface over HTTP, storing in PostgreSQL (shared by any number of hosts) or in one
// SQLite file. The server interface's credential is the developer secret key of the environment.
namespace {

namespace Backend = Platform::Sdk::Backend;

// SIGTERM and SIGINT, blocked in every thread and taken by one thread of their own that stops the
// host: a stop asked for at any moment of the start, before the host even exists, is kept until
// there is a host to stop, and wakes its serving loop at once.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&signals_);
        sigaddset(&signals_, SIGTERM);
        sigaddset(&signals_, SIGINT);
        // Before any other thread starts, so that all of them inherit the mask.
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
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
};

void Usage() {
    std::cerr << "usage: quellmark-backend --database URL|FILE [--listen HOST:PORT] [--seed DIR]\n"
                 "                         [--title-id ID] [--session-hours H] [--max-request-bytes N]\n"
                 "                         [--request-timeout S]\n"
                 "  --database   a PostgreSQL connection string (postgresql://...) or a SQLite file\n"
                 "  --listen     default 127.0.0.1:8470; port 0 takes a free one\n"
                 "  --seed       title data, catalog and currencies (default: the game's assets/backend)\n"
                 "The server interface needs the key in " << Backend::DeveloperSecretKeyVariable << ".\n";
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
                options.requestTimeoutSeconds = std::stod(value());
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
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    StopSignals stopSignals;
    Platform::CommandLine::Set(argc, argv);
    Options options;
    if (!Parse(argc, argv, options)) {
        return 2;
    }
    auto logger = Korvel::Services::Engine::KorvelLogger::Create();
    try {
        Backend::EmulatorSettings settings;
        if (Backend::IsPostgresLocation(options.database)) {
            settings.DatabaseUrl = options.database;
        } else {
            settings.DatabaseFile = options.database;
        }
        settings.TitleId = options.titleId;
        settings.HostCredential = Backend::DeveloperSecretKeyFromEnvironment();
        settings.SessionLifetime = Platform::TimeSpan::FromHours(options.sessionHours);
        if (settings.HostCredential.empty()) {
            std::cerr << "quellmark-backend: no " << Backend::DeveloperSecretKeyVariable
                      << " set; the server interface refuses every call\n";
        }
        auto emulator = Backend::BackendEmulator::Create(settings);
        emulator->Seed(Backend::ReadSeedData(options.seed));
        Korvel::Services::GameCloudFunctions::Serve(*emulator, logger);

        Backend::BackendHostOptions hostOptions;
        hostOptions.Host = options.host;
        hostOptions.Port = options.port;
        hostOptions.MaxRequestBytes = options.maxRequestBytes;
        hostOptions.RequestTimeout = Platform::TimeSpan::FromSeconds(options.requestTimeoutSeconds);
        Backend::BackendHttpHost host(emulator, hostOptions);
        const int port = host.Bind();
        // The one line a starter waits for, naming the address a game connects to.
        std::cout << "quellmark-backend listening on http://" << options.host << ":" << port << std::endl;
        StopSignals::Attachment stopping(stopSignals, host);
        host.Run();
    } catch (const std::exception& error) {
        std::cerr << "quellmark-backend: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
