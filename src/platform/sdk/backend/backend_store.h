#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The storage the backend emulator runs its calls on: prepared statements with values bound by
// position (never spliced into SQL text) and transactions as RAII scopes. SQL is written once for
// every store: "?" and "?N" placeholders, and a "rowid" that orders rows by insertion.
namespace Platform::Sdk::Backend {

// A statement that ran into another transaction's writes; running the whole call again succeeds.
class StoreConflict : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The call's deadline passed: its statement was cancelled or its transaction not committed, so
// nothing of it happened.
class StoreTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database cannot be reached; the store reconnects on its next use.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StoreStatement {
public:
    virtual ~StoreStatement() = default;

    virtual StoreStatement& Bind(int index, std::string_view text) = 0;
    virtual StoreStatement& Bind(int index, int64_t value) = 0;
    virtual StoreStatement& BindNull(int index) = 0;
    template <typename T>
    StoreStatement& Bind(int index, const std::optional<T>& value) {
        return value ? Bind(index, *value) : BindNull(index);
    }
    StoreStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    StoreStatement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    StoreStatement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    StoreStatement& Bind(int index, uint32_t value) { return Bind(index, static_cast<int64_t>(value)); }

    // The next row; false when done. Throws on an error.
    virtual bool Step() = 0;
    // Runs to the end, ignoring rows.
    virtual void Run() = 0;

    virtual std::string Text(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual bool IsNull(int column) const = 0;

    // Clears bindings and rewinds, ready for the next use.
    virtual void Reset() = 0;
    // Rewinds only, ending any read the statement holds open.
    virtual void Rewind() = 0;
};

enum class StoreKind { Sqlite, Postgres };

class BackendStore {
public:
    virtual ~BackendStore() = default;

    virtual StoreKind Kind() const = 0;
    // Statements without parameters, several separated by ";".
    virtual void Execute(const char* sql) = 0;
    // The prepared statement for this SQL, reset and unbound.
    virtual StoreStatement& Prepare(const char* sql) = 0;
    // Rows changed by the last statement that ran.
    virtual int64_t Changes() const = 0;
    // Ends every statement's pending read.
    virtual void RewindAll() = 0;

    // Brings the schema up to the last of `steps` (step N makes version N), each step once and in
    // its own transaction; hosts starting together do it one after the other.
    virtual void Migrate(const std::vector<std::string>& steps) = 0;
    // The schema version the store is at.
    virtual int SchemaVersion() = 0;

    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    // The moment the running call is answered by. Past it no transaction commits and a statement
    // still waiting (for a lock, say) is cancelled, both with StoreTimeout: a call its caller was
    // told had failed has not happened.
    void SetDeadline(Deadline deadline) { deadline_ = deadline; }
    const Deadline& CallDeadline() const { return deadline_; }
    // Rows changed by writes on this store since it was opened, committed or not.
    virtual uint64_t RowsWritten() const = 0;
    // Transactions committed so far that changed rows: whether a call changed anything.
    uint64_t WritesCommitted() const { return writesCommitted_; }

    // A write transaction on construction, isolated so that concurrent calls on one player are
    // serialised by the database; rolled back on destruction unless committed.
    class Transaction {
    public:
        explicit Transaction(BackendStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        BackendStore& store_;
        bool done_ = false;
        uint64_t writtenBefore_ = 0;
    };

protected:
    virtual void Begin() = 0;
    virtual void CommitTransaction() = 0;
    // Never throws.
    virtual void RollbackTransaction() noexcept = 0;

    Deadline deadline_;
    uint64_t writesCommitted_ = 0;
};

// A PostgreSQL connection string ("postgresql://…", "postgres://…" or "key=value …").
bool IsPostgresLocation(const std::string& location);

}  // namespace Platform::Sdk::Backend
