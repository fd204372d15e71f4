#include "platform/sdk/backend/postgres_store.h"

#include <poll.h>

#include <chrono>
#include <cstring>

#include <pqxx/pqxx>

#include "platform/runtime/exception.h"

namespace Platform::Sdk::Backend {

namespace {

bool IsConflict(const std::string& state) {
    // Serialisation failure, deadlock, and a unique key another transaction took first.
    return state == "40001" || state == "40P01" || state == "23505";
}

bool IsTimeout(const std::string& state) {
    // A statement cancelled by its time-out, a lock not granted in time.
    return state == "57014" || state == "55P03";
}

bool IsConnectionLoss(const std::string& state) {
    // Connection exceptions, and a server shutting down or restarting.
    return state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0;
}

// Between calls the server sends nothing unasked but the notice it closes a connection with, and
// the connection's end.
bool ServerSpokeOnIdle(const pqxx::connection_base& connection) {
    pollfd waiting{connection.sock(), POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
}

}  // namespace

struct PostgresStore::Link {
    explicit Link(const std::string& connectionString) : connection(connectionString), session(connection) {}
    pqxx::connection connection;
    pqxx::nontransaction session;
};

PostgresStatement::PostgresStatement(PostgresStore& store, std::string name, std::string sql, int parameters)
    : store_(store), name_(std::move(name)), sql_(std::move(sql)), values_(static_cast<std::size_t>(parameters)) {
    const auto start = sql_.find_first_not_of(" \t\n");
    for (const char* verb : {"INSERT", "UPDATE", "DELETE"}) {
        if (start != std::string::npos && sql_.compare(start, std::strlen(verb), verb) == 0) {
            writes_ = true;
        }
    }
}

PostgresStatement::~PostgresStatement() = default;

StoreStatement& PostgresStatement::Bind(int index, std::string_view text) {
    if (index < 1 || index > static_cast<int>(values_.size())) {
        throw InvalidOperationException("PostgreSQL bind: no parameter " + std::to_string(index));
    }
    values_[static_cast<std::size_t>(index - 1)] = std::string(text);
    return *this;
}

StoreStatement& PostgresStatement::Bind(int index, int64_t value) {
    return Bind(index, std::string_view(std::to_string(value)));
}

StoreStatement& PostgresStatement::BindNull(int index) {
    if (index < 1 || index > static_cast<int>(values_.size())) {
        throw InvalidOperationException("PostgreSQL bind: no parameter " + std::to_string(index));
    }
    values_[static_cast<std::size_t>(index - 1)].reset();
    return *this;
}

bool PostgresStatement::Step() {
    if (!rows_) {
        rows_ = std::make_unique<pqxx::result>(store_.Run(*this, values_));
        row_ = 0;
    } else {
        ++row_;
    }
    if (row_ < static_cast<long>(rows_->size())) {
        return true;
    }
    rows_.reset();
    return false;
}

void PostgresStatement::Run() {
    rows_.reset();
    store_.Run(*this, values_);
}

std::string PostgresStatement::Text(int column) const {
    const auto field = (*rows_)[static_cast<pqxx::result::size_type>(row_)][column];
    return field.is_null() ? std::string() : std::string(field.c_str(), field.size());
}

int64_t PostgresStatement::Int(int column) const {
    const auto field = (*rows_)[static_cast<pqxx::result::size_type>(row_)][column];
    return field.is_null() ? 0 : field.as<int64_t>();
}

bool PostgresStatement::IsNull(int column) const {
    return (*rows_)[static_cast<pqxx::result::size_type>(row_)][column].is_null();
}

void PostgresStatement::Reset() {
    rows_.reset();
    for (auto& value : values_) {
        value.reset();
    }
}

void PostgresStatement::Rewind() {
    rows_.reset();
}

PostgresStore::PostgresStore(std::string connectionString) : connectionString_(std::move(connectionString)) {
    Session();
}

PostgresStore::~PostgresStore() {
    Drop();
}

std::string PostgresStore::TranslatePlaceholders(const std::string& sql, int& parameters) {
    std::string out;
    out.reserve(sql.size() + 16);
    parameters = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote != 0) {
            out += c;
            if (c == quote) {
                quote = 0;
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        // "?N" names its parameter; a bare "?" is the one after the highest so far.
        int number = 0;
        std::size_t next = i + 1;
        while (next < sql.size() && sql[next] >= '0' && sql[next] <= '9') {
            number = number * 10 + (sql[next] - '0');
            ++next;
        }
        if (next == i + 1) {
            number = parameters + 1;
        }
        parameters = std::max(parameters, number);
        out += "$" + std::to_string(number);
        i = next - 1;
    }
    return out;
}

pqxx::nontransaction& PostgresStore::Session() {
    // A connection the server closed while it sat idle (a restart, an outage now over) would fail
    // the next call; outside a transaction nothing is lost by taking a new one first.
    if (link_ && !inTransaction_ && ServerSpokeOnIdle(link_->connection)) {
        Drop();
    }
    if (!link_) {
        prepared_.clear();
        try {
            link_ = std::make_unique<Link>(connectionString_);
            // A sequential scan locks a whole table against serialisable writers: on tables still
            // small, every player's write would then collide with every other's. Index scans lock
            // only the pages a player's rows are on.
            link_->session.exec(
                "SET client_min_messages = warning; SET random_page_cost = 1.1; SET cpu_tuple_cost = 0.05");
        } catch (const std::exception& error) {
            Drop();
            throw StoreUnavailable(std::string("PostgreSQL connection: ") + error.what());
        }
    }
    return link_->session;
}

void PostgresStore::Drop() noexcept {
    for (auto& [sql, statement] : statements_) {
        statement->Rewind();
    }
    link_.reset();
    prepared_.clear();
    inTransaction_ = false;
}

void PostgresStore::Rethrow() {
    try {
        throw;
    } catch (const pqxx::broken_connection& error) {
        Drop();
        throw StoreUnavailable(std::string("PostgreSQL connection lost: ") + error.what());
    } catch (const pqxx::sql_error& error) {
        if (IsConnectionLoss(error.sqlstate())) {
            Drop();
            throw StoreUnavailable(std::string("PostgreSQL connection lost: ") + error.what());
        }
        if (IsConflict(error.sqlstate())) {
            throw StoreConflict(std::string("PostgreSQL conflict: ") + error.what());
        }
        if (IsTimeout(error.sqlstate())) {
            throw StoreTimeout(std::string("PostgreSQL time-out: ") + error.what());
        }
        throw InvalidOperationException(std::string("PostgreSQL: ") + error.what());
    } catch (const pqxx::statement_completion_unknown& error) {
        Drop();
        throw StoreUnavailable(std::string("PostgreSQL connection lost: ") + error.what());
    } catch (const pqxx::transaction_rollback& error) {
        // A serialisation failure or a deadlock.
        throw StoreConflict(std::string("PostgreSQL conflict: ") + error.what());
    } catch (const pqxx::in_doubt_error& error) {
        Drop();
        throw StoreUnavailable(std::string("PostgreSQL connection lost: ") + error.what());
    } catch (const pqxx::failure& error) {
        throw InvalidOperationException(std::string("PostgreSQL: ") + error.what());
    }
}

template <typename Work>
auto PostgresStore::Guard(Work work) {
    auto& session = Session();
    try {
        return work(session);
    } catch (const pqxx::failure&) {
        Rethrow();
    }
}

void PostgresStore::Execute(const char* sql) {
    Guard([sql](pqxx::nontransaction& session) { session.exec(sql); });
}

StoreStatement& PostgresStore::Prepare(const char* sql) {
    auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end()) {
        found->second->Reset();
        return *found->second;
    }
    int parameters = 0;
    std::string translated = TranslatePlaceholders(sql, parameters);
    auto statement = std::make_unique<PostgresStatement>(*this, "s" + std::to_string(nextName_++),
                                                         std::move(translated), parameters);
    auto [inserted, ok] = statements_.emplace(sql, std::move(statement));
    return *inserted->second;
}

pqxx::result PostgresStore::Run(const PostgresStatement& statement,
                                const std::vector<std::optional<std::string>>& values) {
    return Guard([&](pqxx::nontransaction& session) {
        if (prepared_.find(statement.Name()) == prepared_.end()) {
            link_->connection.prepare(statement.Name(), statement.Sql());
            prepared_.emplace(statement.Name(), true);
        }
        std::vector<const char*> texts;
        texts.reserve(values.size());
        for (const auto& value : values) {
            texts.push_back(value ? value->c_str() : nullptr);
        }
        pqxx::result result = session.exec_prepared(statement.Name(), pqxx::prepare::make_dynamic_params(texts));
        changes_ = static_cast<int64_t>(result.affected_rows());
        if (statement.Writes()) {
            rowsWritten_ += static_cast<uint64_t>(changes_);
        }
        return result;
    });
}

void PostgresStore::RewindAll() {
    for (auto& [sql, statement] : statements_) {
        statement->Rewind();
    }
}

void PostgresStore::Begin() {
    if (!deadline_) {
        Execute("BEGIN ISOLATION LEVEL SERIALIZABLE");
        inTransaction_ = true;
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        throw StoreTimeout("The call's deadline passed before it began");
    }
    // The server itself gives up on a statement or a lock wait that would outlast the call, so
    // that a call answered as failed never commits later. In the same round trip as the BEGIN.
    const std::string limit = std::to_string(left.count());
    Execute(("BEGIN ISOLATION LEVEL SERIALIZABLE; SET LOCAL statement_timeout = " + limit +
             "; SET LOCAL lock_timeout = " + limit)
                .c_str());
    inTransaction_ = true;
}

void PostgresStore::CommitTransaction() {
    // Cleared only once it is through: a COMMIT must never go out on a new connection. One that
    // failed is followed by the rollback, which clears it.
    Execute("COMMIT");
    inTransaction_ = false;
}

void PostgresStore::RollbackTransaction() noexcept {
    inTransaction_ = false;
    if (!link_) {
        return;
    }
    try {
        link_->session.exec("ROLLBACK");
    } catch (...) {
        // The server ends a transaction on a lost connection by itself.
        Drop();
    }
}

int PostgresStore::SchemaVersion() {
    return Guard([](pqxx::nontransaction& session) {
        const pqxx::result found = session.exec("SELECT to_regclass('schema_version') IS NOT NULL");
        if (!found[0][0].as<bool>()) {
            return 0;
        }
        const pqxx::result version = session.exec("SELECT version FROM schema_version");
        return version.empty() ? 0 : version[0][0].as<int>();
    });
}

void PostgresStore::Migrate(const std::vector<std::string>& steps) {
    Execute("BEGIN");
    inTransaction_ = true;
    try {
        // Any number of hosts may start at once; the lock is the schema's own, so that hosts of
        // other schemas on the server do not wait for each other.
        Execute("SELECT pg_advisory_xact_lock(7311203, hashtext(current_schema()))");
        Execute("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        int version = SchemaVersion();
        if (version == 0) {
            Execute("DELETE FROM schema_version; INSERT INTO schema_version VALUES(0)");
        }
        for (; version < static_cast<int>(steps.size()); ++version) {
            Execute(steps[static_cast<std::size_t>(version)].c_str());
            auto& update = Prepare("UPDATE schema_version SET version = ?");
            update.Bind(1, version + 1).Run();
        }
        Execute("COMMIT");
        inTransaction_ = false;
    } catch (...) {
        RollbackTransaction();
        throw;
    }
}

}  // namespace Platform::Sdk::Backend
