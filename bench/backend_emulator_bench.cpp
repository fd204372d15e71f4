// The embedded backend: a login with the full synchronisation of a player holding 50 records, and
// single user-data writes through the server interface, beside the same rows inserted straight into
// SQLite, one transaction each, with the emulator's own settings (WAL, synchronous NORMAL).
//
// Each write gives its key a value other than the stored one, as a game's save does. SQLite commits
// nothing for an upsert that leaves a row byte for byte as it was, so a baseline rewriting the same
// value never touches the disk: that case is kept, named for what it measures.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brief.h"
#include "backend/login_client_api.h"
#include "backend/synchronize_data_client_api.h"
#include "data/account_models.h"
#include "foundation/serialization_extension.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/backend/sqlite_connection.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;

class NullLogger final : public Korvel::Shared::IKorvelLogger {
public:
    void Log(Korvel::Shared::LoggingLevel, const Platform::String&, const Platform::String&) override {}
    void LogColor(Korvel::Shared::LoggingLevel, const Platform::String&, const Platform::String&,
                  const Platform::String&) override {}
    void LogObjectJson(Korvel::Shared::LoggingLevel, const std::string&, const Platform::String&) override {}
};

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

constexpr const char* Host = "bench-host";

struct Backend {
    Folder folder;
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope scope{scheduler};
    std::shared_ptr<BackendEmulator> emulator;
    BackendSdk sdk;
    std::unique_ptr<BackendSdk::Scope> sdkScope;
    std::shared_ptr<NullLogger> logger = std::make_shared<NullLogger>();

    Backend() {
        EmulatorSettings settings;
        settings.DatabaseFile = folder.Path() / "backend.sqlite";
        settings.TitleId = "Bench";
        settings.HostCredential = Host;
        emulator = BackendEmulator::Create(settings, &clock);
        SeedData seed;
        seed.Currencies = {{"SC", "Coins", 250, 0, 0}, {"HC", "Gems", 20, 0, 0}};
        emulator->Seed(seed);
        StaticPlayer() = {};
        sdk.Client = emulator->CreateClient();
        sdk.Server = emulator->CreateServer(Host);
        sdkScope = std::make_unique<BackendSdk::Scope>(sdk);
    }
    ~Backend() { StaticPlayer() = {}; }

    template <typename T>
    T Await(const Platform::Task<T>& task) {
        while (!task.IsCompleted()) {
            clock.Advance(Platform::TimeSpan::FromMilliseconds(16));
            scheduler.RunFrame();
        }
        return task.Result();
    }
};

std::string RecordJson(int i) {
    Korvel::Models::DeviceModel device;
    device.DeviceId = "device-" + std::to_string(i);
    device.HardwareModel = "Bench hardware";
    device.OperatingSystem = "Bench OS";
    return Korvel::Shared::SerializationExtension::ToJsonWithType(device);
}

constexpr int KeyCount = 50;
// Seven values over fifty keys: a key's next write always brings a value other than its last.
constexpr int ValueCount = 7;

struct Write {
    std::string key;
    const std::string* value;
};

class Writes {
public:
    Writes() {
        for (int i = 0; i < ValueCount; ++i) {
            values_.push_back(RecordJson(i));
        }
        for (int i = 0; i < KeyCount; ++i) {
            keys_.push_back("Key" + std::to_string(i));
        }
    }
    Write Next() {
        const int i = next_++;
        return {keys_[static_cast<std::size_t>(i % KeyCount)], &values_[static_cast<std::size_t>(i % ValueCount)]};
    }

private:
    std::vector<std::string> values_;
    std::vector<std::string> keys_;
    int next_ = 0;
};

void BM_LoginAndFullSynchronisationOf50Records(benchmark::State& state) {
    Backend backend;
    backend.sdk.Client->LoginWithCustomID({"Bench", "bench-player", true, std::nullopt}, {}).Result();
    UpdateUserDataRequest request;
    request.PlayFabId = StaticPlayer().PlayFabId;
    request.Data.emplace();
    for (int i = 0; i < 50; ++i) {
        (*request.Data)["Device" + std::to_string(i)] = RecordJson(i);
    }
    backend.Await(backend.sdk.Server->UpdateUserReadOnlyData(request, {}));
    std::size_t records = 0;
    for (auto _ : state) {
        auto account = backend.Await(LoginClientAPI::LoginWithCustomIdWithClientAPI(
            {"Bench", "bench-player", true, std::nullopt}, {}, backend.logger));
        auto player = backend.Await(
            SynchronizeDataClientAPI::SynchronizeAllPlayerDataWithClientAPI({}, {}, backend.logger));
        auto other =
            backend.Await(SynchronizeDataClientAPI::GetAllOtherDataWithClientAPI({}, {}, backend.logger));
        auto time = backend.Await(SynchronizeDataClientAPI::GetTimeWithClientAPI({}, {}, backend.logger));
        records = player.Model.PlayerReadOnlyData.Models.size();
        benchmark::DoNotOptimize(account);
        benchmark::DoNotOptimize(other);
        benchmark::DoNotOptimize(time);
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_LoginAndFullSynchronisationOf50Records)->Unit(benchmark::kMillisecond);

void BM_UserDataWriteThroughServerInterface(benchmark::State& state) {
    Backend backend;
    backend.sdk.Client->LoginWithCustomID({"Bench", "bench-player", true, std::nullopt}, {}).Result();
    const std::string playFabId = StaticPlayer().PlayFabId;
    Writes writes;
    for (auto _ : state) {
        const Write write = writes.Next();
        UpdateUserDataRequest request;
        request.PlayFabId = playFabId;
        request.Data = OrderedMap<std::string>{{write.key, *write.value}};
        auto answer = backend.Await(backend.sdk.Server->UpdateUserData(std::move(request), {}));
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_UserDataWriteThroughServerInterface)
    ->Iterations(BenchIterations(1000))
    ->Repetitions(BenchIterations(3))
    ->Unit(benchmark::kMicrosecond);

void BM_BaselineSqliteInsertOneTransactionEach(benchmark::State& state) {
    Folder folder;
    SqliteConnection db(folder.Path() / "baseline.sqlite");
    db.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    db.Execute(
        "CREATE TABLE kv(player TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(player, key))");
    Writes writes;
    for (auto _ : state) {
        const Write write = writes.Next();
        SqliteConnection::Transaction transaction(db);
        db.Prepare(
              "INSERT INTO kv(player, key, value) VALUES(?, ?, ?) "
              "ON CONFLICT(player, key) DO UPDATE SET value = excluded.value")
            .Bind(1, "bench-player")
            .Bind(2, write.key)
            .Bind(3, *write.value)
            .Run();
        transaction.Commit();
    }
}
BENCHMARK(BM_BaselineSqliteInsertOneTransactionEach)
    ->Iterations(BenchIterations(1000))
    ->Repetitions(BenchIterations(3))
    ->Unit(benchmark::kMicrosecond);

// The same insert with the stored value every time: once each key is written, SQLite finds every row
// unchanged and commits no page, so this times statements without their writes.
void BM_BaselineSqliteRewriteOfUnchangedRows(benchmark::State& state) {
    Folder folder;
    SqliteConnection db(folder.Path() / "baseline.sqlite");
    db.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    db.Execute(
        "CREATE TABLE kv(player TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(player, key))");
    const std::string value = RecordJson(0);
    int i = 0;
    for (auto _ : state) {
        SqliteConnection::Transaction transaction(db);
        db.Prepare(
              "INSERT INTO kv(player, key, value) VALUES(?, ?, ?) "
              "ON CONFLICT(player, key) DO UPDATE SET value = excluded.value")
            .Bind(1, "bench-player")
            .Bind(2, "Key" + std::to_string(i++ % KeyCount))
            .Bind(3, value)
            .Run();
        transaction.Commit();
    }
}
BENCHMARK(BM_BaselineSqliteRewriteOfUnchangedRows)
    ->Iterations(BenchIterations(1000))
    ->Repetitions(BenchIterations(3))
    ->Unit(benchmark::kMicrosecond);

// The statements the emulator runs for one user-data write (the player's check, the record's upsert,
// the version bump), sent straight to SQLite over the same tables and settings: the framework's own
// cost is the difference.
void BM_BaselineSqliteSameStatementsOneTransactionEach(benchmark::State& state) {
    Folder folder;
    SqliteConnection db(folder.Path() / "baseline.sqlite");
    db.Execute(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
        "PRAGMA wal_autocheckpoint=1000; PRAGMA journal_size_limit=1048576;");
    db.Execute(
        "CREATE TABLE players(id TEXT PRIMARY KEY);"
        "CREATE TABLE user_data(player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, "
        "store INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, permission INTEGER NOT NULL, "
        "updated INTEGER NOT NULL, UNIQUE(player, store, key));"
        "CREATE TABLE data_versions(player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, "
        "store INTEGER NOT NULL, version INTEGER NOT NULL, PRIMARY KEY(player, store));"
        "INSERT INTO players(id) VALUES('bench-player');");
    Writes writes;
    int i = 0;
    for (auto _ : state) {
        const Write write = writes.Next();
        SqliteConnection::Transaction transaction(db);
        auto& exists = db.Prepare("SELECT 1 FROM players WHERE id = ?");
        benchmark::DoNotOptimize(exists.Bind(1, "bench-player").Step());
        exists.Rewind();
        db.Prepare(
              "INSERT INTO user_data(player, store, key, value, permission, updated) "
              "VALUES(?1, ?2, ?3, ?4, COALESCE(?5, 0), ?6) ON CONFLICT(player, store, key) DO UPDATE SET "
              "value = excluded.value, permission = COALESCE(?5, user_data.permission), updated = "
              "excluded.updated")
            .Bind(1, "bench-player")
            .Bind(2, int64_t{0})
            .Bind(3, write.key)
            .Bind(4, *write.value)
            .Bind(6, static_cast<int64_t>(++i))
            .Run();
        auto& bump = db.Prepare(
            "INSERT INTO data_versions(player, store, version) VALUES(?, ?, 1) "
            "ON CONFLICT(player, store) DO UPDATE SET version = data_versions.version + 1 RETURNING version");
        benchmark::DoNotOptimize(bump.Bind(1, "bench-player").Bind(2, int64_t{0}).Step());
        bump.Rewind();
        transaction.Commit();
    }
}
BENCHMARK(BM_BaselineSqliteSameStatementsOneTransactionEach)
    ->Iterations(BenchIterations(1000))
    ->Repetitions(BenchIterations(3))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
