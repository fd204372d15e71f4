#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/backend/backend_store.h"

struct sqlite3;
struct sqlite3_stmt;

// The backend emulator's embedded store: one SQLite connection, statements prepared once and
// reused, values bound by position (never spliced into SQL text), transactions as RAII scopes.
namespace Platform::Sdk::Backend {

class SqliteStatement final : public StoreStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

    using StoreStatement::Bind;
    StoreStatement& Bind(int index, std::string_view text) override;
    StoreStatement& Bind(int index, int64_t value) override;
    StoreStatement& BindNull(int index) override;

    bool Step() override;
    void Run() override;

    std::string Text(int column) const override;
    int64_t Int(int column) const override;
    bool IsNull(int column) const override;

    void Reset() override;
    void Rewind() override;
    void RewindIfBusy();

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
};

class SqliteConnection final : public BackendStore {
public:
    // Opens (creating) the file; ":memory:" for a private in-memory database.
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    StoreKind Kind() const override { return StoreKind::Sqlite; }
    void Execute(const char* sql) override;
    StoreStatement& Prepare(const char* sql) override;
    int64_t Changes() const override;
    uint64_t RowsWritten() const override;
    void RewindAll() override;
    // The version is the database's user_version.
    void Migrate(const std::vector<std::string>& steps) override;
    int SchemaVersion() override;
    // Folds the write-ahead log into the database and empties it; the frames that were in it.
    int64_t Checkpoint();

protected:
    // BEGIN IMMEDIATE: the one writer takes the file's write lock at once.
    void Begin() override;
    void CommitTransaction() override;
    void RollbackTransaction() noexcept override;

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> statements_;
    std::map<std::string, sqlite3_stmt*, std::less<>> handles_;
};

}  // namespace Platform::Sdk::Backend
