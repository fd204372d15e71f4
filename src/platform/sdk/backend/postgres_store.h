#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/backend/backend_store.h"

namespace pqxx {
class nontransaction;
class result;
}  // namespace pqxx

// The backend's shared store: one PostgreSQL connection through libpqxx. Write transactions are
// serialisable, so concurrent calls on one player from any number of hosts never lose an update;
// one that collides with another fails with StoreConflict and is run again by the caller. A
// connection that breaks is dropped and made anew on the next use.
namespace Platform::Sdk::Backend {

class PostgresStore;

class PostgresStatement final : public StoreStatement {
public:
    PostgresStatement(PostgresStore& store, std::string name, std::string sql, int parameters);
    ~PostgresStatement() override;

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

    const std::string& Name() const { return name_; }
    const std::string& Sql() const { return sql_; }
    // An INSERT, UPDATE or DELETE: what it changes is a write, where a SELECT's rows are not.
    bool Writes() const { return writes_; }

private:
    PostgresStore& store_;
    std::string name_;
    std::string sql_;
    bool writes_ = false;
    std::vector<std::optional<std::string>> values_;
    std::unique_ptr<pqxx::result> rows_;
    long row_ = -1;
};

class PostgresStore final : public BackendStore {
public:
    // Connects at once; StoreUnavailable when the server cannot be reached.
    explicit PostgresStore(std::string connectionString);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    StoreKind Kind() const override { return StoreKind::Postgres; }
    void Execute(const char* sql) override;
    StoreStatement& Prepare(const char* sql) override;
    int64_t Changes() const override { return changes_; }
    uint64_t RowsWritten() const override { return rowsWritten_; }
    void RewindAll() override;
    // All pending steps in one transaction, under a database-wide lock.
    void Migrate(const std::vector<std::string>& steps) override;
    int SchemaVersion() override;

    // Runs a prepared statement with its values; what it answered.
    pqxx::result Run(const PostgresStatement& statement, const std::vector<std::optional<std::string>>& values);

    // "?" and "?N" placeholders as PostgreSQL's "$N"; the number of parameters.
    static std::string TranslatePlaceholders(const std::string& sql, int& parameters);

protected:
    void Begin() override;
    void CommitTransaction() override;
    void RollbackTransaction() noexcept override;

private:
    pqxx::nontransaction& Session();
    void Drop() noexcept;
    // Rethrows the current database error as StoreConflict, StoreUnavailable or a plain error.
    [[noreturn]] void Rethrow();
    template <typename Work>
    auto Guard(Work work);

    std::string connectionString_;
    // The connection and the session on it, while connected.
    struct Link;
    std::unique_ptr<Link> link_;
    std::map<std::string, std::unique_ptr<PostgresStatement>, std::less<>> statements_;
    std::map<std::string, bool, std::less<>> prepared_;
    int64_t changes_ = 0;
    uint64_t rowsWritten_ = 0;
    int nextName_ = 0;
    // Inside Begin ... Commit or Rollback, where a lost connection must fail the call, not be replaced.
    bool inTransaction_ = false;
};

}  // namespace Platform::Sdk::Backend
