#include "platform/sdk/backend/sqlite_connection.h"

#include <sqlite3.h>

#include "platform/runtime/exception.h"

namespace Platform::Sdk::Backend {

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw InvalidOperationException("SQLite " + what + ": " + sqlite3_errmsg(db));
}

void Check(sqlite3* db, int code, const char* what) {
    if (code != SQLITE_OK) {
        Fail(db, what);
    }
}

}  // namespace

StoreStatement& SqliteStatement::Bind(int index, std::string_view text) {
    Check(db_,
          sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
}

StoreStatement& SqliteStatement::Bind(int index, int64_t value) {
    Check(db_, sqlite3_bind_int64(statement_, index, value), "bind");
    return *this;
}

StoreStatement& SqliteStatement::BindNull(int index) {
    Check(db_, sqlite3_bind_null(statement_, index), "bind");
    return *this;
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    // A finished or failed statement lets go of its read snapshot at once: one left open would keep
    // the write-ahead log from ever being checkpointed.
    if (code == SQLITE_DONE) {
        sqlite3_reset(statement_);
        return false;
    }
    std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(statement_);
    throw InvalidOperationException("SQLite step: " + message);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

std::string SqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::Rewind() {
    sqlite3_reset(statement_);
}

void SqliteStatement::RewindIfBusy() {
    // Most statements are done already (a finished step resets them): asking costs less than a reset.
    if (sqlite3_stmt_busy(statement_) != 0) {
        sqlite3_reset(statement_);
    }
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    const int code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw InvalidOperationException("SQLite open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 2000);
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, handle] : handles_) {
        sqlite3_finalize(handle);
    }
    // A clean exit leaves the log folded into the database file.
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

void SqliteConnection::RewindAll() {
    for (auto& [sql, statement] : statements_) {
        statement->RewindIfBusy();
    }
}

int64_t SqliteConnection::Checkpoint() {
    int logFrames = 0;
    int checkpointed = 0;
    Check(db_, sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed),
          "checkpoint");
    return logFrames;
}

void SqliteConnection::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw InvalidOperationException("SQLite exec: " + message);
    }
}

StoreStatement& SqliteConnection::Prepare(const char* sql) {
    auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end()) {
        found->second->Reset();
        return *found->second;
    }
    sqlite3_stmt* handle = nullptr;
    Check(db_, sqlite3_prepare_v2(db_, sql, -1, &handle, nullptr), "prepare");
    handles_.emplace(sql, handle);
    auto [inserted, ok] = statements_.emplace(sql, std::make_unique<SqliteStatement>(db_, handle));
    return *inserted->second;
}

int64_t SqliteConnection::Changes() const {
    return sqlite3_changes(db_);
}

uint64_t SqliteConnection::RowsWritten() const {
    return static_cast<uint64_t>(sqlite3_total_changes64(db_));
}

void SqliteConnection::Begin() {
    Prepare("BEGIN IMMEDIATE").Run();
}

void SqliteConnection::RollbackTransaction() noexcept {
    // A failed statement may already have ended the transaction; a second rollback is harmless.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::CommitTransaction() {
    Prepare("COMMIT").Run();
}

int SqliteConnection::SchemaVersion() {
    auto& query = Prepare("PRAGMA user_version");
    const int version = query.Step() ? static_cast<int>(query.Int(0)) : 0;
    query.Rewind();
    return version;
}

void SqliteConnection::Migrate(const std::vector<std::string>& steps) {
    for (int version = SchemaVersion(); version < static_cast<int>(steps.size()); ++version) {
        Transaction transaction(*this);
        Execute(steps[static_cast<std::size_t>(version)].c_str());
        // A pragma takes no bound value; the number is ours.
        Execute(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
        transaction.Commit();
    }
}

}  // namespace Platform::Sdk::Backend
