#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A small SQLite layer for the backend emulator: one connection, statements prepared once and
// reused, values bound by position (never spliced into SQL text), transactions as RAII scopes.
namespace Platform::Sdk::Backend {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& BindNull(int index);
    template <typename T>
    SqliteStatement& Bind(int index, const std::optional<T>& value) {
        return value ? Bind(index, *value) : BindNull(index);
    }
    SqliteStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    SqliteStatement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    SqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    SqliteStatement& Bind(int index, uint32_t value) { return Bind(index, static_cast<int64_t>(value)); }

    // The next row; false when done. Throws on an error.
    bool Step();
    // Runs to the end, ignoring rows.
    void Run();

    std::string Text(int column) const;
    int64_t Int(int column) const;
    bool IsNull(int column) const;

    // Clears bindings and rewinds, ready for the next use.
    void Reset();
    // Rewinds only, ending any read the statement holds open.
    void Rewind();

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
};

class SqliteConnection {
public:
    // Opens (creating) the file; ":memory:" for a private in-memory database.
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Execute(const char* sql);
    // The prepared statement for this SQL, reset and unbound.
    SqliteStatement& Prepare(const char* sql);
    int64_t Changes() const;
    // Ends every statement's pending read.
    void RewindAll();
    // Folds the write-ahead log into the database and empties it; the frames that were in it.
    int64_t Checkpoint();

    // BEGIN IMMEDIATE on construction; rolled back on destruction unless committed.
    class Transaction {
    public:
        explicit Transaction(SqliteConnection& connection);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        SqliteConnection& connection_;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> statements_;
    std::map<std::string, sqlite3_stmt*, std::less<>> handles_;
};

}  // namespace Platform::Sdk::Backend
