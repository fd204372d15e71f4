#include "platform/sdk/backend/backend_store.h"

namespace Platform::Sdk::Backend {

BackendStore::Transaction::Transaction(BackendStore& store) : store_(store) {
    store_.Begin();
    writtenBefore_ = store_.RowsWritten();
}

BackendStore::Transaction::~Transaction() {
    if (!done_) {
        store_.RewindAll();
        store_.RollbackTransaction();
    }
}

void BackendStore::Transaction::Commit() {
    // A row read but not stepped to the end must not outlive the transaction it was read in.
    store_.RewindAll();
    if (store_.deadline_ && std::chrono::steady_clock::now() >= *store_.deadline_) {
        throw StoreTimeout("The call's deadline passed before it committed");
    }
    store_.CommitTransaction();
    done_ = true;
    if (store_.RowsWritten() != writtenBefore_) {
        ++store_.writesCommitted_;
    }
}

bool IsPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0 ||
           location.find("dbname=") != std::string::npos || location.find("host=") != std::string::npos;
}

}  // namespace Platform::Sdk::Backend
