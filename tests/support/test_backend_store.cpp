/*
 * Chooses the store a test runs on: SQLite in memory, or a new schema on the PostgreSQL server
 * whose connection string is the first line of a file named by the environment. Empty text passed
 * up from TestPostgresServer through NewTestPostgresDatabase means SQLite, while a named file that
 * yields no line throws instead of falling back.
 */
#include "support/test_backend_store.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include <pqxx/pqxx>

#include "platform/sdk/backend/postgres_store.h"
#include "platform/sdk/backend/sqlite_connection.h"

namespace Testing {

using namespace Platform::Sdk::Backend;

std::string TestPostgresServer() {
    const char* file = std::getenv("KORVEL_TEST_POSTGRES");
    if (file == nullptr || *file == '\0') {
        return {};
    }
    std::ifstream in(file);
    std::string url;
    std::getline(in, url);
    if (url.empty()) {
        throw std::runtime_error(std::string("KORVEL_TEST_POSTGRES names no server: ") + file);
    }
    return url;
}

std::string NewTestPostgresDatabase() {
    const std::string server = TestPostgresServer();
    if (server.empty()) {
        return {};
    }
    std::random_device random;
    std::string schema = "test_";
    for (int i = 0; i < 12; ++i) {
        schema += static_cast<char>('a' + random() % 26);
    }
    pqxx::connection connection(server);
    pqxx::nontransaction session(connection);
    session.exec("CREATE SCHEMA " + schema);
    // The schema travels inside the connection URL, where %3D is the encoded '=' of the option; a
    // server text that already holds a '?' gets '&' instead.
    return server + (server.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

std::unique_ptr<BackendStore> OpenTestStore() {
    const std::string database = NewTestPostgresDatabase();
    if (database.empty()) {
        return std::make_unique<SqliteConnection>(":memory:");
    }
    return std::make_unique<PostgresStore>(database);
}

}  // namespace Testing
