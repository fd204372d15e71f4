#pragma once

#include "data/model_contracts.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Services {

// The backend database as the networked service base writes through it: each record goes to the
// backend's player data or read-only data by its kind, then into the local database.
class IBackendDatabase {
public:
    virtual ~IBackendDatabase() = default;
    virtual Platform::Task<> Upsert(const Shared::IModel& model, Platform::CancellationToken ct,
                                    Platform::String caller) = 0;
    virtual Platform::Task<> UpsertDTO(const Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                                       Platform::String caller) = 0;
    // Sends again what the backend refused while the session was gone; before a new login reads
    // the backend back, so nothing the player did is undone by it.
    virtual Platform::Task<> SendPendingWrites(Platform::CancellationToken ct) {
        (void)ct;
        return Platform::CompletedTask();
    }
};

}  // namespace Korvel::Services
