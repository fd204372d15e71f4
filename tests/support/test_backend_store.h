#pragma once

#include <memory>
#include <string>

#include "platform/sdk/backend/backend_store.h"

// The store the backend's tests run on. By default a private in-memory SQLite database; when
// KORVEL_TEST_POSTGRES names a file holding a PostgreSQL server's connection string (the test run
// starts a throwaway server and writes it there), a schema of its own on that server instead, so
// the same tests check both stores and tests running at once never see each other's rows.
namespace Testing {

// The server's connection string, or empty text when the tests run on SQLite.
std::string TestPostgresServer();
// A connection string for a new, empty schema on the test server; empty text on SQLite.
std::string NewTestPostgresDatabase();
// A fresh store of the kind this run tests.
std::unique_ptr<Platform::Sdk::Backend::BackendStore> OpenTestStore();

}  // namespace Testing
