#pragma once

#include <vector>

#include "data/account_models.h"
#include "data/data_envelopes.h"
#include "data/data_version_model.h"
#include "data/model_contracts.h"
#include "platform/runtime/array.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "services/result.h"

namespace Korvel::Services {

// The player's account on the game backend: login, the server time, the heartbeat, synchronisation
// of everything the game reads from the backend into the local database, reset and deletion.
// Failures are results; only a cancellation escapes as an error.
class IAccountService {
public:
    virtual ~IAccountService() = default;

    // The local database holds the AccountModel and the backend client is logged in.
    virtual bool IsLoggedIn() const = 0;
    // The AccountModel singleton of the local database; throws when there is none.
    virtual Models::AccountModel CurrentAccountModel() const = 0;
    // The backend client forgets its login, so the next login goes to the backend again.
    virtual void ForgetAllCredentials() = 0;
    // Logs in with the device's id, creating the player when needed, and synchronises; on success
    // the AccountModel and AnalyticsModel are stored locally.
    virtual Platform::Task<Result<Models::AccountModel>> LoginWithDevice(
        Models::AcquisitionSourceModel acquisitionSourceModel, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::AccountModel>> LoginWithCustomId(
        Platform::String loginId, Models::AcquisitionSourceModel acquisitionSourceModel,
        Platform::CancellationToken ct) = 0;
    // The server time, stored as the TimeModel on success; an expired login answers ResultType
    // NotAuthenticated (2002).
    virtual Platform::Task<Result<Models::TimeModel>> GetTime(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<Models::DataSynchronizationDTO>> SynchronizeAllData(
        Platform::CancellationToken ct) = 0;
    // Deletes the logged-in player on the backend.
    virtual Platform::Task<Result<>> DeleteCurrentAccount(Platform::CancellationToken ct) = 0;
    // Deletes the given backend players one after another, waiting between them; reports the last
    // failure.
    virtual Platform::Task<Result<>> DeleteAccounts(Platform::Array<Platform::String> playerIds,
                                                    Platform::TimeSpan waitBetweenDeletions,
                                                    Platform::CancellationToken ct) = 0;
    // Logs "Starting HeartBeat", then asks for the server time every update interval until ct is
    // cancelled; the first request comes one interval after the start.
    virtual Platform::Task<> StartHeartBeat(Platform::CancellationToken ct) = 0;
    // Removes the player's records from both backend stores and from the local database.
    virtual Platform::Task<Result<Models::DeletedModelsDTO>> ResetCurrentPlayer(
        Platform::CancellationToken ct) = 0;
    // Writes the new player's account and analytics records into its read-only data on the backend.
    virtual Platform::Task<Result<Models::DataVersionModel>> CreateNewPlayerData(
        Models::AccountModel accountModel, Models::AnalyticsModel analyticsModel,
        Platform::CancellationToken ct) = 0;
    // A tool path: creates a backend account for a new login id with the given initial records.
    virtual Platform::Task<Result<Models::AccountModel>> CreateNewAccount(
        Platform::String loginId, Models::AcquisitionSourceModel acquisitionSourceModel,
        std::vector<Shared::ModelBox> initialPlayerModels, Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
