#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/i_database.h"
#include "services/i_backend_database.h"

namespace Testing {

// A backend database that keeps nothing remote: it notes each write's caller and applies the write
// to the local database, as the real one does after its remote write.
class LocalBackendDatabase : public Korvel::Services::IBackendDatabase {
public:
    explicit LocalBackendDatabase(std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database)
        : database_(std::move(database)) {}

    Platform::Task<> Upsert(const Korvel::Shared::IModel& model, Platform::CancellationToken ct,
                            Platform::String caller) override {
        callers.push_back(caller.Value());
        return database_->UpsertUnsafe(model, std::move(ct), caller);
    }
    Platform::Task<> UpsertDTO(const Korvel::Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                               Platform::String caller) override {
        callers.push_back(caller.Value());
        return database_->UpsertDTO(dto, std::move(ct), std::move(caller));
    }

    std::vector<std::string> callers;

private:
    std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database_;
};

}  // namespace Testing
