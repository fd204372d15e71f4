/*
 * Declares the service through which the app and the backend's cloud function handle a player's
 * account. The public operations come first, and the bodies prefixed with Request do the backend
 * calls for them. A session normally starts with one of the login methods, after which
 * StartHeartBeat can keep it alive. The bodies find their player through the caller's id, while
 * the last login id is static and so common to all instances.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/backend_database.h"
#include "backend/i_account_service.h"
#include "platform/sdk/backend/backend_api.h"
#include "services/legacy_play_fab_client_networked_service.h"
#include "services/masked_login_id.h"
#include "services/network_config.h"
#include "services/service_dependencies.h"

namespace Korvel::Services {

// The account service on the game backend. Login, the server time and the heartbeat always run in
// the app; synchronisation, player creation, reset and deletion may run as the backend's cloud
// function "AccountService", and store their results through the backend database when they run in
// the app.
class AccountService : public LegacyPlayFabClientNetworkedService, public IAccountService {
public:
    // deviceId is the login id LoginWithDevice uses, and updateIntervalSeconds is the pause
    // between two heartbeats.
    AccountService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                   Platform::String deviceId, uint32_t updateIntervalSeconds,
                   CloudScript cloudScript = nullptr);
    // The database type is written with its namespace because the plain name BackendDatabase means
    // the inherited member inside this class.
    AccountService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                   std::shared_ptr<Services::BackendDatabase> backendDatabase, Platform::String deviceId,
                   uint32_t updateIntervalSeconds, CloudScript cloudScript = nullptr);

    bool IsLoggedIn() const override;
    // Check IsLoggedIn first; the account record has to be in the local database.
    Models::AccountModel CurrentAccountModel() const override;
    void ForgetAllCredentials() override;
    Platform::Task<Result<Models::AccountModel>> LoginWithDevice(
        Models::AcquisitionSourceModel acquisitionSourceModel, Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::AccountModel>> LoginWithCustomId(
        Platform::String loginId, Models::AcquisitionSourceModel acquisitionSourceModel,
        Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::TimeModel>> GetTime(Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::DataSynchronizationDTO>> SynchronizeAllData(
        Platform::CancellationToken ct) override;
    Platform::Task<Result<>> DeleteCurrentAccount(Platform::CancellationToken ct) override;
    Platform::Task<Result<>> DeleteAccounts(Platform::Array<Platform::String> playerIds,
                                            Platform::TimeSpan waitBetweenDeletions,
                                            Platform::CancellationToken ct) override;
    // Loops until the token is cancelled, so start it beside other work instead of waiting for it
    // to finish.
    Platform::Task<> StartHeartBeat(Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::DeletedModelsDTO>> ResetCurrentPlayer(
        Platform::CancellationToken ct) override;
    // Creates the records of an account that is already logged in, whereas CreateNewAccount also
    // performs the login and refuses an account that exists.
    Platform::Task<Result<Models::DataVersionModel>> CreateNewPlayerData(
        Models::AccountModel accountModel, Models::AnalyticsModel analyticsModel,
        Platform::CancellationToken ct) override;
    Platform::Task<Result<Models::AccountModel>> CreateNewAccount(
        Platform::String loginId, Models::AcquisitionSourceModel acquisitionSourceModel,
        std::vector<Shared::ModelBox> initialPlayerModels, Platform::CancellationToken ct) override;

    Platform::Task<Result<Models::AllPlayerDataDTO>> SynchronizeAllPlayerData(Platform::CancellationToken ct);
    // The shared path behind LoginWithDevice and LoginWithCustomId. Calling it again with the id
    // in use is cheap, since a complete session is answered from the local database.
    Platform::Task<Result<Models::AccountModel>> Login(Platform::String id,
                                                       Models::AcquisitionSourceModel acquisitionSourceModel,
                                                       Platform::CancellationToken ct);
    // True when the id matches, the session is open and the account record is stored locally. The
    // next method leaves out the last condition, so it is also true whenever this one is; test
    // this one first.
    bool IsLoggedInWithId(const Platform::String& id) const;
    bool DoesOnlyRequireDataSynchronization(const Platform::String& id) const;

    // The request bodies; each runs in the app or in the backend's cloud function.
    Platform::Task<Result<Models::AccountModel>> RequestLoginWithCustomId(MaskedLoginId loginId,
                                                                          Platform::CancellationToken ct);
    Platform::Task<Result<Models::TimeModel>> RequestGetTime(Platform::CancellationToken ct);
    Platform::Task<Result<Models::DataSynchronizationDTO>> RequestSynchronizeAllData(
        Platform::CancellationToken ct);
    Platform::Task<Result<Models::CatalogDTO>> RequestGetCatalog(Platform::CancellationToken ct);
    Platform::Task<Result<Models::AllPlayerDataDTO>> RequestAllPlayerData(Platform::CancellationToken ct);
    Platform::Task<Result<Models::OtherGameDataDTO>> RequestOtherData(Platform::CancellationToken ct);
    // On the backend this refuses a player who already has an account record, so it cannot serve
    // to update one.
    Platform::Task<Result<Models::DataVersionModel>> RequestCreateNewPlayerData(
        Models::AccountModel accountModel, Models::AnalyticsModel analyticsModel,
        Platform::CancellationToken ct);
    // Performs the write without looking for existing records; that check belongs to
    // RequestCreateNewPlayerData.
    Platform::Task<Result<Models::DataVersionModel>> RequestUpsertPlayerReadOnlyData(
        Platform::Sdk::Backend::OrderedMap<std::string> data, Platform::CancellationToken ct);
    Platform::Task<Result<Models::DeletedModelsDTO>> RequestResetCurrentPlayerData(
        Platform::CancellationToken ct);
    Platform::Task<Result<Models::DeletedModelsDTO>> RequestResetCurrentPlayerReadOnlyData(
        Platform::CancellationToken ct);
    Platform::Task<Result<>> RequestDeleteCurrentAccount(Platform::CancellationToken ct);
    // Returns the last failure if there was one, and success for a null or empty array.
    Platform::Task<Result<>> RequestDeleteAccounts(Platform::Array<Platform::String> playerIds,
                                                   Platform::TimeSpan waitBetweenDeletions,
                                                   Platform::CancellationToken ct);

    // The id of the last successful login in this process; every construction empties it.
    static Platform::String& MostRecentlyUsedLoginId();

    // Fixed at construction. As const members they also rule out assigning one service to another.
    const Platform::String DeviceId;
    const Platform::TimeSpan UpdateInterval;

private:
    // Asks the backend client alone; IsLoggedIn adds the check for the local account record.
    bool PlayFabIsLoggedIn() const;
    // Looked up at each call and not stored, so a request is made for whoever is the caller at
    // that moment.
    std::string PlayFabId() const { return CallerPlayFabId(); }
    static std::string TitleId();
};

}  // namespace Korvel::Services
