/*
 * Logs a player in to the game backend, keeps the session alive, and reads, creates, resets and
 * deletes the player's data. Many public methods wrap a request body in a send helper under an
 * operation name, and the body then calls a client or server API. Login is the main path: it
 * reuses a live session where it can, otherwise logs in, sends pending writes, creates the first
 * records if needed and synchronises. The last login id is shared by the whole process, and Login,
 * the heartbeat and account deletion depend on it. Failures travel as result values, so a model is
 * used after its result was checked.
 */
#include "backend/account_service.h"

#include "backend/backend_call_road.h"
#include "backend/inventory_backend_calls.h"
#include "backend/login_client_api.h"
#include "backend/player_record_format.h"
#include "backend/server_backend_calls.h"
#include "backend/synchronize_data_client_api.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_types.h"
#include "foundation/task_extension.h"
#include "monetization/analytics_event.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "services/backend_operation.h"
#include "services/result_task.h"
#include "services/service_extensions.h"

namespace Korvel::Services {

namespace {

namespace Sdk = Platform::Sdk::Backend;
using Models::AccountModel;
using Shared::TaskExtension::WithCancel;

// The lambda is called once while the program's static objects are initialised, so the operations
// are registered without an explicit call. The bool merely gives that call a place to live, and
// its value is not read.
[[maybe_unused]] const bool accountMethodsRegistered = [] {
    auto serverOnly = std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha());
    auto clientOnly = std::make_shared<Shared::APITarget::ClientOnly>();
    using Shared::BackendOperation;
    // Names such as "SynchronizeAllData" and "CreateNewPlayerData" are also the strings the
    // methods below give to the send helpers, so both places have to change together. The list
    // beside CreateNewPlayerData follows the order of that method's parameters.
    Shared::BackendUtility::RegisterMethods<AccountService, LegacyPlayFabClientNetworkedService>({
        Shared::MarkedOperation("LoginWithDevice", clientOnly),
        Shared::MarkedOperation("LoginWithCustomId", clientOnly),
        BackendOperation<&AccountService::SynchronizeAllData>("SynchronizeAllData", serverOnly),
        BackendOperation<&AccountService::SynchronizeAllPlayerData>("SynchronizeAllPlayerData", serverOnly),
        BackendOperation<&AccountService::DeleteCurrentAccount>("DeleteCurrentAccount", serverOnly),
        // Deletes any players it is given: a developer's tool through the server interface, never a
        // cloud function a player could call.
        Shared::MarkedOperation("DeleteAccounts", serverOnly),
        Shared::MarkedOperation("StartHeartBeat", clientOnly),
        BackendOperation<&AccountService::ResetCurrentPlayer>("ResetCurrentPlayer", serverOnly),
        // The two halves of a reset, each under its own name so the backend runs each once.
        BackendOperation<&AccountService::RequestResetCurrentPlayerData>("ResetCurrentPlayerData",
                                                                         serverOnly),
        BackendOperation<&AccountService::RequestResetCurrentPlayerReadOnlyData>(
            "ResetCurrentPlayerReadOnlyData", serverOnly),
        BackendOperation<&AccountService::CreateNewPlayerData>("CreateNewPlayerData", serverOnly,
                                                               {"accountModel", "analyticsModel"}),
        Shared::MarkedOperation("CreateNewAccount", clientOnly),
    });
    return true;
}();

// The two reset requests use these names as the record keys to remove. A model type therefore
// joins a reset by deriving from the interface passed in as kind, with no list of keys to maintain
// here.
std::vector<std::string> TypeNamesDerivingFrom(const Platform::TypeInfo& kind) {
    std::vector<std::string> names;
    for (const auto& name : Shared::SharedExtensions::GetAllTypesWhichDeriveAsStrings(kind)) {
        names.push_back(name.Value());
    }
    return names;
}

}  // namespace

// Builds the service without handing a database to the base class. The interval arrives in whole
// seconds and is stored as a time span, so 30 becomes a wait of 30 seconds between heartbeats.
AccountService::AccountService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                               Platform::String deviceId, uint32_t updateIntervalSeconds,
                               CloudScript cloudScript)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig), false,
                                          std::move(cloudScript)),
      DeviceId(std::move(deviceId)),
      UpdateInterval(Platform::TimeSpan::FromSeconds(updateIntervalSeconds)) {
    // The id is static, so this affects the whole process: if one service has logged in as "A" and
    // a second is constructed, IsLoggedInWithId("A") turns false on the first one too, although
    // its backend session may still be open.
    MostRecentlyUsedLoginId() = "";
}

// Differs from the other constructor in passing on a database. The pointer is converted to the
// interface type by moving it, so ownership goes to the base class and no extra reference stays
// behind here.
AccountService::AccountService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                               std::shared_ptr<Services::BackendDatabase> backendDatabase,
                               Platform::String deviceId, uint32_t updateIntervalSeconds,
                               CloudScript cloudScript)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig),
                                          std::shared_ptr<IBackendDatabase>(std::move(backendDatabase)),
                                          false, std::move(cloudScript)),
      DeviceId(std::move(deviceId)),
      UpdateInterval(Platform::TimeSpan::FromSeconds(updateIntervalSeconds)) {
    MostRecentlyUsedLoginId() = "";
}

// Returns a reference, so callers both read and assign through it. The string is created at the
// first call, which makes it usable no matter in which order the static objects of different
// source files are initialised.
Platform::String& AccountService::MostRecentlyUsedLoginId() {
    static Platform::String id("");
    return id;
}

// A missing client counts as logged out, and the pointer is tested first so that a null one is not
// dereferenced.
bool AccountService::PlayFabIsLoggedIn() const {
    const auto& client = Sdk::BackendSdk::Current().Client;
    return client && client->IsClientLoggedIn();
}
std::string AccountService::TitleId() {
    return Sdk::BackendSettings::Static().TitleId;
}

// Two things have to hold: the account record is in the local database and the backend client has
// a session. Right after a login, before synchronisation has stored the account, the session alone
// does not count as logged in.
bool AccountService::IsLoggedIn() const {
    return SynchronousDatabase().ContainsSingleton<AccountModel>() && PlayFabIsLoggedIn();
}
bool AccountService::IsLoggedInWithId(const Platform::String& id) const {
    return MostRecentlyUsedLoginId() == id && IsLoggedIn();
}
// Ignores the local account record, unlike IsLoggedInWithId. Login asks that one first, so when
// this one then answers true the session is fine and what is lacking is the account record, which
// a synchronisation can bring back.
bool AccountService::DoesOnlyRequireDataSynchronization(const Platform::String& id) const {
    return MostRecentlyUsedLoginId() == id && PlayFabIsLoggedIn();
}
// Expects the account record to be present. Login calls it after IsLoggedInWithId has confirmed
// that; other callers should check IsLoggedIn first.
AccountModel AccountService::CurrentAccountModel() const {
    return SynchronousDatabase().GetSingleton<AccountModel>("CurrentAccountModel");
}

// Drops the backend client's session but leaves MostRecentlyUsedLoginId as it is. The heartbeat
// needs the id afterwards to log in again, while DeleteCurrentAccount clears it separately.
void AccountService::ForgetAllCredentials() {
    if (const auto& client = Sdk::BackendSdk::Current().Client) {
        client->ForgetAllCredentials();
    }
    KorvelLoggerExtensions::LogWarning(Logger(), "Forgot credentials", "ForgetAllCredentials");
}

// Login.

ResultTask<AccountModel> AccountService::LoginWithDevice(
    Models::AcquisitionSourceModel acquisitionSourceModel, Platform::CancellationToken ct) {
    // DeviceId is a const member, so it is copied into Login and stays available for the next
    // attempt.
    return Login(DeviceId, std::move(acquisitionSourceModel), std::move(ct));
}

ResultTask<AccountModel> AccountService::LoginWithCustomId(
    Platform::String loginId, Models::AcquisitionSourceModel acquisitionSourceModel,
    Platform::CancellationToken ct) {
    return Login(std::move(loginId), std::move(acquisitionSourceModel), std::move(ct));
}

// Picks one of three routes. With a matching id, a session and a local account it answers at once;
// with a matching id and a session but no account it just synchronises; in other cases it does the
// full login. The id is taken by value because the coroutine still needs it after several
// suspensions, and the caller's string, which may be MostRecentlyUsedLoginId itself, can change or
// disappear meanwhile.
ResultTask<AccountModel> AccountService::Login(Platform::String id,
                                               Models::AcquisitionSourceModel acquisitionSourceModel,
                                               Platform::CancellationToken ct) {
    // This route sends no request and no analytics event, so repeated calls while logged in do not
    // count as further logins.
    if (IsLoggedInWithId(id)) {
        co_return ServiceExtensions::ToResult(CurrentAccountModel());
    }
    if (DoesOnlyRequireDataSynchronization(id)) {
        Result<Models::DataSynchronizationDTO> synchronized =
            co_await WithCancel(SynchronizeAllData(ct), ct, Platform::String("Login"));
        Result<Models::DataSynchronizationDTO> handled;
        // On an error the helper returns true and fills handled, which is then converted to the
        // result type of this method. The same pattern follows the other backend steps below.
        if (ServiceExtensions::TryHandleErrorResult(synchronized, Logger(), handled, "Login")) {
            co_return ServiceExtensions::ConvertFailureResult<AccountModel>(handled);
        }
        AnalyticsService()->SendEvent(AnalyticsEvent::PlayerLoggedIn{});
        const auto& readOnly = synchronized.Model.AllPlayerDataDto.PlayerReadOnlyData.Models;
        // The list may be null as well as empty. Both end in the failure after the loop, as does a
        // list without an account record.
        if (!readOnly.IsNull()) {
            for (const auto& record : readOnly) {
                // The records are of mixed model types, so the type is compared before the record
                // is read as an account. The first match is the answer.
                if (record.Model().GetModelType() == Shared::ModelTypeOf<AccountModel>()) {
                    MostRecentlyUsedLoginId() = id;
                    co_return ServiceExtensions::ToResult(Shared::RecordAs<AccountModel>(record.Model()));
                }
            }
        }
        const char* message = "No account was found in the synchronized data - this should not happen";
        KorvelLoggerExtensions::LogError(Logger(), message, "Login");
        co_return Result<AccountModel>::Failure(message, ResultKeys::Exception,
                                                Shared::ResultType::GenericError);
    }

    // The id is logged masked: a developer id or a device id is a login credential.
    const MaskedLoginId masked{id};
    // The masked wrapper, not the bare string, is what passes through the send helper. The real id
    // is taken out again in RequestLoginWithCustomId, where the backend request is filled in.
    ResultTask<AccountModel> request = SendLocalRequest(
        [this](MaskedLoginId loginId, Platform::CancellationToken token) {
            return RequestLoginWithCustomId(std::move(loginId), token);
        },
        masked, ct, "Login");
    Result<AccountModel> login = co_await WithCancel(request, ct, Platform::String("Login"));
    // A failed login is returned as it is, before the remembered id is changed, so an earlier id
    // stays in place for the heartbeat to try again.
    if (login.IsError()) {
        co_return login;
    }
    // The result of the pending writes is not inspected, so a write the backend turns down again
    // does not fail the login. The order matters: synchronising first would read back data that
    // still lacks those writes.
    if (BackendDatabase.HasValue()) {
        // Writes refused while an earlier session was gone reach the backend before it is read back.
        co_await WithCancel(BackendDatabase.Value()->SendPendingWrites(ct), ct);
    }
    const AccountModel& account = login.Model;
    // IsNewAccount and RequiresPlayerCreation are tested separately. An account that exists but
    // still needs its player data gets the data created below without being reported as a new
    // account.
    if (account.IsNewAccount) {
        AnalyticsService()->SendEvent(AnalyticsEvent::PlayerAccountCreated(account.CreationTime));
    }
    if (account.RequiresPlayerCreation) {
        // A default source is logged but does not stop the creation. The heartbeat passes a
        // default one when it logs in again, which shows up here if the player still needs
        // creating.
        if (Shared::SharedExtensions::IsNullOrDefault(acquisitionSourceModel)) {
            KorvelLoggerExtensions::LogError(
                Logger(), "AcquisitionSourceModel is default on PlayerCreation - this should not happen",
                "Login");
        }
        Models::AnalyticsModel analytics = co_await WithCancel(
            AnalyticsService()->CreateAnalyticsModel(acquisitionSourceModel), ct, Platform::String("Login"));
        // The player's records have to exist before the synchronisation below reads them, so the
        // creation is awaited and a failure ends the login here.
        Result<Models::DataVersionModel> created =
            co_await WithCancel(CreateNewPlayerData(account, analytics, ct), ct, Platform::String("Login"));
        Result<Models::DataVersionModel> handled;
        if (ServiceExtensions::TryHandleErrorResult(created, Logger(), handled, "Login")) {
            co_return ServiceExtensions::ConvertFailureResult<AccountModel>(handled);
        }
    }
    Result<Models::DataSynchronizationDTO> synchronized =
        co_await WithCancel(SynchronizeAllData(ct), ct, Platform::String("Login"));
    Result<Models::DataSynchronizationDTO> handled;
    if (ServiceExtensions::TryHandleErrorResult(synchronized, Logger(), handled, "Login")) {
        co_return ServiceExtensions::ConvertFailureResult<AccountModel>(handled);
    }
    // The event is sent and the id remembered after the synchronisation has succeeded. If a step
    // before this fails, the id is not updated, even though the backend client may already have a
    // session.
    AnalyticsService()->SendEvent(AnalyticsEvent::PlayerLoggedIn{});
    MostRecentlyUsedLoginId() = id;
    // The account returned is the one from the login answer, not the synchronised copy, so
    // IsNewAccount still tells the caller whether this login created the account.
    co_return login;
}

// Both Login and CreateNewAccount send this request. It works before any session exists, since it
// carries the title and the login id itself.
ResultTask<AccountModel> AccountService::RequestLoginWithCustomId(MaskedLoginId loginId,
                                                                  Platform::CancellationToken ct) {
    Sdk::LoginWithCustomIDRequest request;
    request.TitleId = TitleId();
    request.CustomId = loginId.Id.Value();
    // An id the backend does not know creates an account instead of failing. The caller has to
    // look at IsNewAccount to tell the two cases apart.
    request.CreateAccount = true;
    return LoginClientAPI::LoginWithCustomIdWithClientAPI(std::move(request), std::move(ct), Logger());
}

// Time and heartbeat.

ResultTask<Models::TimeModel> AccountService::GetTime(Platform::CancellationToken ct) {
    return SendLocalRequest([this](Platform::CancellationToken token) { return RequestGetTime(token); },
                            std::move(ct), "GetTime");
}

// Chooses the API by who is calling: with a backend caller the time is asked for through the
// server interface on that caller's server, otherwise through the logged-in client. Both give the
// same result type, so GetTime and the synchronisation need not know which was used.
ResultTask<Models::TimeModel> AccountService::RequestGetTime(Platform::CancellationToken ct) {
    if (HasBackendCaller()) {
        return SynchronizeDataServerAPI::GetTimeWithServerAPI(Sdk::GetTimeRequest{}, std::move(ct), Logger(),
                                                              CallerServer());
    }
    return SynchronizeDataClientAPI::GetTimeWithClientAPI(Sdk::GetTimeRequest{}, std::move(ct), Logger());
}

// Asks for the server time at intervals to find out whether the session still exists; the time
// itself is not used. Runs until ct is cancelled, so the task is not one to await for a result.
Platform::Task<> AccountService::StartHeartBeat(Platform::CancellationToken ct) {
    KorvelLoggerExtensions::LogMessage(Logger(), "Starting HeartBeat", "StartHeartBeat");
    while (true) {
        // The wait comes first, so the first request goes out one interval after the start. The
        // time the request takes is added to the next wait: with an interval of 30 seconds and a
        // request of 2 seconds, the beats fall at about 30 and 62 seconds.
        co_await Platform::Delay(UpdateInterval, ct);
        Result<Models::TimeModel> time =
            co_await WithCancel(GetTime(ct), ct, Platform::String("StartHeartBeat"));
        // Other errors, such as a dropped connection, are left to the next beat. Without a
        // remembered id there is nothing to log in with, so the loop simply goes on.
        if (time.ResultType == Shared::ResultType::NotAuthenticated && !MostRecentlyUsedLoginId().IsNullOrEmpty()) {
            // The session is gone mid-game: log in again at once, so what the player does from here on
            // reaches the backend; a failed attempt is tried again at the next beat.
            KorvelLoggerExtensions::LogWarning(Logger(), "Lost the backend session, logging in again",
                                               "StartHeartBeat");
            // Has to come before Login. The id matches the remembered one, so a client that still
            // believes in its old session would send Login down the synchronise-only route, with a
            // session the backend no longer accepts.
            ForgetAllCredentials();
            Result<AccountModel> again = co_await WithCancel(Login(MostRecentlyUsedLoginId(), {}, ct), ct,
                                                             Platform::String("StartHeartBeat"));
            (void)again;
        }
        if (ct.IsCancellationRequested()) {
            co_return;
        }
    }
}

// Synchronisation.

ResultTask<Models::DataSynchronizationDTO> AccountService::SynchronizeAllData(
    Platform::CancellationToken ct) {
    // The lambda captures this, so the service has to stay alive until the returned task is done.
    // The same holds for the other requests sent in this way.
    return SendRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestSynchronizeAllData(token); }, std::move(ct),
        "SynchronizeAllData");
}

ResultTask<Models::AllPlayerDataDTO> AccountService::SynchronizeAllPlayerData(
    Platform::CancellationToken ct) {
    return SendRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestAllPlayerData(token); }, std::move(ct),
        "SynchronizeAllPlayerData");
}

// Gathers the catalog, the server time, the player's data and the other game data into one object.
// It succeeds as a whole or not at all: one failed part fails the synchronisation, and no partly
// filled object is returned.
ResultTask<Models::DataSynchronizationDTO> AccountService::RequestSynchronizeAllData(
    Platform::CancellationToken ct) {
    using Sync = Result<Models::DataSynchronizationDTO>;
    const Platform::String caller("RequestSynchronizeAllData");
    // All four are in flight before the first is awaited.
    ResultTask<Models::CatalogDTO> catalogTask = RequestGetCatalog(ct);
    ResultTask<Models::TimeModel> timeTask = RequestGetTime(ct);
    // The player data goes through the named operation, while the other three call their request
    // bodies directly.
    ResultTask<Models::AllPlayerDataDTO> allPlayerDataTask = SynchronizeAllPlayerData(ct);
    ResultTask<Models::OtherGameDataDTO> otherDataTask = RequestOtherData(ct);

    // The tasks are awaited in a fixed order, which decides the error reported: if both the
    // catalog and the player data fail, the caller sees the catalog's error. The total wait is set
    // by the slowest task rather than by the sum of the four.
    Result<Models::CatalogDTO> catalog = co_await WithCancel(catalogTask, ct, caller);
    Result<Models::CatalogDTO> catalogHandled;
    if (ServiceExtensions::TryHandleErrorResult(catalog, Logger(), catalogHandled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<Models::DataSynchronizationDTO>(catalogHandled);
    }
    Result<Models::TimeModel> time = co_await WithCancel(timeTask, ct, caller);
    Result<Models::TimeModel> timeHandled;
    if (ServiceExtensions::TryHandleErrorResult(time, Logger(), timeHandled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<Models::DataSynchronizationDTO>(timeHandled);
    }
    Result<Models::OtherGameDataDTO> other = co_await WithCancel(otherDataTask, ct, caller);
    Result<Models::OtherGameDataDTO> otherHandled;
    if (ServiceExtensions::TryHandleErrorResult(other, Logger(), otherHandled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<Models::DataSynchronizationDTO>(otherHandled);
    }
    Result<Models::AllPlayerDataDTO> allPlayerData = co_await WithCancel(allPlayerDataTask, ct, caller);
    Result<Models::AllPlayerDataDTO> allHandled;
    if (ServiceExtensions::TryHandleErrorResult(allPlayerData, Logger(), allHandled, caller)) {
        co_return ServiceExtensions::ConvertFailureResult<Models::DataSynchronizationDTO>(allHandled);
    }
    Models::DataSynchronizationDTO synchronization;
    synchronization.Time = time.Model;
    synchronization.CatalogDto = catalog.Model;
    synchronization.AllPlayerDataDto = allPlayerData.Model;
    synchronization.OtherGameDataDto = other.Model;
    co_return Sync(std::move(synchronization));
}

// Puts the DTO cache in front of the catalog request, with the lambda as the loader. The caller's
// server and the backend flag are captured by value instead of through this, so the loader works
// with the choice made when the request began.
ResultTask<Models::CatalogDTO> AccountService::RequestGetCatalog(Platform::CancellationToken ct) {
    return WithCancel(
        UseDTOCaching<Models::CatalogDTO>(
            [server = CallerServer(), backend = HasBackendCaller()](
                Platform::CancellationToken token, std::shared_ptr<Shared::IKorvelLogger> logger) {
                if (backend) {
                    return GetCatalogServerAPI::GetCatalogWithServerAPI(Sdk::GetCatalogItemsRequest{}, token,
                                                                        std::move(logger), server);
                }
                return GetCatalogClientAPI::GetCatalogWithClientAPI(Sdk::GetCatalogItemsRequest{}, token,
                                                                    std::move(logger));
            },
            ct, Logger(), Platform::String("")),
        ct, Platform::String("RequestGetCatalog"));
}

// Reads the player's data through the server interface in both environments, unlike the time,
// catalog and other data, which have a client variant.
ResultTask<Models::AllPlayerDataDTO> AccountService::RequestAllPlayerData(Platform::CancellationToken ct) {
    Sdk::GetPlayerCombinedInfoRequest request;
    request.PlayFabId = PlayFabId();
    Result<Models::AllPlayerDataDTO> read = co_await WithCancel(
        SynchronizeDataServerAPI::SynchronizeAllPlayerDataWithServerAPI(request, ct, Logger(), CallerServer()), ct,
        Platform::String("RequestAllPlayerData"));
    // Leaves before the migration, since a failed read has no model worth migrating.
    if (read.IsError()) {
        co_return read;
    }
    // The store versions read from the backend travel no further.
    read.Model.PerformMigrations();
    co_return Result<Models::AllPlayerDataDTO>(std::move(read.Model));
}

// Takes the client or the server route, like RequestGetTime. The two calls return the same task
// type, so the error handling after them is shared.
ResultTask<Models::OtherGameDataDTO> AccountService::RequestOtherData(Platform::CancellationToken ct) {
    Sdk::GetPlayerCombinedInfoRequest request;
    request.PlayFabId = PlayFabId();
    ResultTask<Models::OtherGameDataDTO> reading =
        HasBackendCaller()
            ? SynchronizeDataServerAPI::GetAllOtherDataWithServerAPI(request, ct, Logger(), CallerServer())
            : SynchronizeDataClientAPI::GetAllOtherDataWithClientAPI(request, ct, Logger());
    Result<Models::OtherGameDataDTO> other =
        co_await WithCancel(reading, ct, Platform::String("RequestOtherData"));
    Result<Models::OtherGameDataDTO> handled;
    if (ServiceExtensions::TryHandleErrorResult(other, Logger(), handled, "RequestOtherData")) {
        co_return handled;
    }
    co_return other;
}

// Player creation.

ResultTask<Models::DataVersionModel> AccountService::CreateNewPlayerData(
    AccountModel accountModel, Models::AnalyticsModel analyticsModel, Platform::CancellationToken ct) {
    return SendRequest(
        [this](AccountModel account, Models::AnalyticsModel analytics, Platform::CancellationToken token) {
            return RequestCreateNewPlayerData(std::move(account), std::move(analytics), token);
        },
        std::move(accountModel), std::move(analyticsModel), std::move(ct), "CreateNewPlayerData");
}

// Writes the player's first two read-only records, account and analytics. Login reaches it through
// CreateNewPlayerData, while CreateNewAccount calls it directly.
ResultTask<Models::DataVersionModel> AccountService::RequestCreateNewPlayerData(
    AccountModel accountModel, Models::AnalyticsModel analyticsModel, Platform::CancellationToken ct) {
    Sdk::OrderedMap<std::string> data;
    // The records are keyed by their model ids and go out in one update request. Two models with
    // the same id would leave just the second in the map.
    data[accountModel.Id().Value()] = PlayerRecordFormat::ToEntryValue(accountModel);
    data[analyticsModel.Id().Value()] = PlayerRecordFormat::ToEntryValue(analyticsModel);
    if (IsBackend()) {
        // The read-only records are the server's once made: a player who has an account record
        // cannot send a new one.
        Sdk::GetUserDataRequest existing;
        existing.PlayFabId = PlayFabId();
        // Asking for the account record alone is enough to answer the question: an empty answer
        // means the player has not been created yet.
        existing.Keys = std::vector<std::string>{accountModel.Id().Value()};
        Sdk::BackendResult<Sdk::GetUserDataResult> found =
            co_await PlayerDataServerAPI::GetUserReadOnlyData(std::move(existing), ct, CallerServer());
        // A failed lookup is not taken for a missing record. Going on here could overwrite the
        // records of a player whose data merely could not be read.
        if (!found.IsSuccess()) {
            co_return Result<Models::DataVersionModel>::Failure(found.Error->ErrorMessage, ResultKeys::ConnectionFailed,
                                                                Shared::ResultType::GenericError);
        }
        if (!found.Payload.Data.empty()) {
            co_return Result<Models::DataVersionModel>::Failure("The player's account records exist already",
                                                                ResultKeys::InvalidAction,
                                                                Shared::ResultType::GenericError);
        }
    }
    co_return co_await RequestUpsertPlayerReadOnlyData(std::move(data), std::move(ct));
}

// Adds or replaces the given keys for the current player. The private permission keeps the records
// from being read by other players.
ResultTask<Models::DataVersionModel> AccountService::RequestUpsertPlayerReadOnlyData(
    Sdk::OrderedMap<std::string> data, Platform::CancellationToken ct) {
    Sdk::UpdateUserDataRequest request;
    request.PlayFabId = PlayFabId();
    request.Data = std::move(data);
    request.Permission = Sdk::UserDataPermission::Private;
    return PlayerDataServerAPI::UpsertPlayerReadOnlyDataServerAPI(std::move(request), std::move(ct),
                                                                  Logger(), CallerServer());
}

// Creates an account that must not exist yet, together with its starting data. Where Login accepts
// an existing account, this method treats it as an error. It does not synchronise afterwards and
// does not remember loginId, so a later Login with that id takes the full route.
ResultTask<AccountModel> AccountService::CreateNewAccount(
    Platform::String loginId, Models::AcquisitionSourceModel acquisitionSourceModel,
    std::vector<Shared::ModelBox> initialPlayerModels, Platform::CancellationToken ct) {
    const Platform::String caller("CreateNewAccount");
    const MaskedLoginId masked{loginId};
    ResultTask<AccountModel> request = RequestLoginWithCustomId(masked, ct);
    Result<AccountModel> login = co_await WithCancel(request, ct, caller);
    if (login.IsError()) {
        co_return login;
    }
    // From here on the client's session belongs to the account just logged in, so the id
    // remembered from an earlier login no longer fits and is dropped.
    MostRecentlyUsedLoginId() = "";
    const AccountModel account = login.Model;
    // Both flags are required. The login request also succeeds for an existing id, so this is
    // where such an account is turned away; an account that is new but needs no player creation is
    // refused as well. The session just opened is forgotten, so the caller is not left logged in
    // to that account.
    if (!account.IsNewAccount || !account.RequiresPlayerCreation) {
        ForgetAllCredentials();
        const Platform::String message = "Attempting to create player with login id " + masked.ToString() +
                                         ", with player id " + account.PlayerId +
                                         " and third party player id " + account.ThirdPartyServicePlayerId +
                                         " through CreateNewAccount when it already exists";
        KorvelLoggerExtensions::LogError(Logger(), message, caller);
        co_return Result<AccountModel>::Failure(message, ResultKeys::InvalidAction,
                                                Shared::ResultType::GenericError);
    }
    AnalyticsService()->SendEvent(AnalyticsEvent::PlayerAccountCreated(account.CreationTime));
    Models::AnalyticsModel analytics =
        co_await WithCancel(AnalyticsService()->CreateAnalyticsModel(acquisitionSourceModel), ct, caller);
    // The analytics model was built from acquisitionSourceModel just before, because it is stored
    // next to the account record in the same write.
    Result<Models::DataVersionModel> created =
        co_await WithCancel(RequestCreateNewPlayerData(account, analytics, ct), ct, caller);
    if (created.IsError()) {
        ForgetAllCredentials();
        co_return ServiceExtensions::ConvertFailureResult<AccountModel>(created);
    }
    // The starting models are written after the account records exist. A failure here ends the
    // session but does not undo what was already created on the backend.
    Result<ModelCollection> forced =
        co_await WithCancel(ForceUpsertDTO(std::move(initialPlayerModels), ct), ct, caller);
    if (forced.IsError()) {
        ForgetAllCredentials();
        co_return ServiceExtensions::ConvertFailureResult<AccountModel>(forced);
    }
    co_return login;
}

// Reset and deletion.

ResultTask<Models::DeletedModelsDTO> AccountService::ResetCurrentPlayer(Platform::CancellationToken ct) {
    const Platform::String caller("ResetCurrentPlayer");
    // Both are in flight together, each under its own name.
    ResultTask<Models::DeletedModelsDTO> playerReset = SendRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestResetCurrentPlayerData(token); }, ct,
        "ResetCurrentPlayerData");
    ResultTask<Models::DeletedModelsDTO> readOnlyReset = SendRequestWithDTO(
        [this](Platform::CancellationToken token) { return RequestResetCurrentPlayerReadOnlyData(token); },
        ct, "ResetCurrentPlayerReadOnlyData");
    Result<Models::DeletedModelsDTO> player = co_await WithCancel(playerReset, ct, caller);
    // By this time the read-only reset has been sent as well, so an error from the first half does
    // not mean that the second half removed nothing.
    if (player.IsError()) {
        co_return player;
    }
    Result<Models::DeletedModelsDTO> readOnly = co_await WithCancel(readOnlyReset, ct, caller);
    if (readOnly.IsError()) {
        co_return readOnly;
    }
    std::vector<Shared::DeletedModel> deleted;
    // Player data comes first in the joined list, then read-only data. With 3 deleted models in
    // the first part and 2 in the second the result has 5; a null part adds nothing.
    for (const auto* part : {&player.Model.DeletedModels, &readOnly.Model.DeletedModels}) {
        if (!part->IsNull()) {
            deleted.insert(deleted.end(), part->begin(), part->end());
        }
    }
    Models::DeletedModelsDTO combined;
    combined.DeletedModels = Platform::Array<Shared::DeletedModel>(std::move(deleted));
    co_return Result<Models::DeletedModelsDTO>(std::move(combined));
}

// Covers the models that derive from IPlayerDataModel. The read-only models are stored apart and
// have their own request below, so neither request touches the other's records.
ResultTask<Models::DeletedModelsDTO> AccountService::RequestResetCurrentPlayerData(
    Platform::CancellationToken ct) {
    Sdk::UpdateUserDataRequest request;
    request.PlayFabId = PlayFabId();
    request.KeysToRemove = TypeNamesDerivingFrom(Platform::TypeOf<Shared::IPlayerDataModel>());
    return PlayerDataServerAPI::ResetCurrentPlayerDataWithServerAPI(std::move(request), std::move(ct),
                                                                    Logger(), CallerServer());
}

ResultTask<Models::DeletedModelsDTO> AccountService::RequestResetCurrentPlayerReadOnlyData(
    Platform::CancellationToken ct) {
    Sdk::UpdateUserDataRequest request;
    request.PlayFabId = PlayFabId();
    request.KeysToRemove = TypeNamesDerivingFrom(Platform::TypeOf<Shared::IPlayerReadOnlyDataModel>());
    return PlayerDataServerAPI::ResetCurrentPlayerReadOnlyDataWithServerAPI(std::move(request), std::move(ct),
                                                                            Logger(), CallerServer());
}

// Waits for the backend's answer before changing anything on the device. If the deletion fails,
// the session and the remembered id stay, so the player is still logged in and can try again.
Platform::Task<Result<>> AccountService::DeleteCurrentAccount(Platform::CancellationToken ct) {
    Result<> deleted = co_await WithCancel(
        SendRequest([this](Platform::CancellationToken token) { return RequestDeleteCurrentAccount(token); },
                    ct, "DeleteCurrentAccount"),
        ct, Platform::String("DeleteCurrentAccount"));
    // The login of a deleted player must not be used again; forgetting it is the device's job once
    // the call has answered. Run as a cloud function, the login at hand is not the caller's but
    // whatever device shares the process, which a deletion of another player must leave alone.
    if (!deleted.IsError() && !IsBackend()) {
        ForgetAllCredentials();
        MostRecentlyUsedLoginId() = "";
    }
    co_return deleted;
}

// Takes the player id from the caller and not from a parameter, so this operation can delete just
// the account it was called for.
Platform::Task<Result<>> AccountService::RequestDeleteCurrentAccount(Platform::CancellationToken ct) {
    return DeleteCurrentAccountServerAPI::DeleteCurrentAccountWithServerAPI(
        Sdk::DeletePlayerRequest{PlayFabId()}, std::move(ct), Logger(), CallerServer());
}

// Deletes the listed players, with a pause after each. It does not touch the session or the
// remembered login id, even if the logged-in player is on the list.
Platform::Task<Result<>> AccountService::DeleteAccounts(Platform::Array<Platform::String> playerIds,
                                                        Platform::TimeSpan waitBetweenDeletions,
                                                        Platform::CancellationToken ct) {
    return SendRequest(
        [this](Platform::Array<Platform::String> ids, Platform::TimeSpan wait,
               Platform::CancellationToken token) {
            return RequestDeleteAccounts(std::move(ids), wait, token);
        },
        std::move(playerIds), waitBetweenDeletions, std::move(ct), "DeleteAccounts");
}

// Works through the ids one at a time and goes on after a failure, so one bad id does not keep the
// rest from being deleted. The array is held by value because the loop runs across suspensions.
Platform::Task<Result<>> AccountService::RequestDeleteAccounts(Platform::Array<Platform::String> playerIds,
                                                               Platform::TimeSpan waitBetweenDeletions,
                                                               Platform::CancellationToken ct) {
    std::optional<Result<>> lastFailure;
    // A null array is treated like an empty one: nothing is deleted and the result is a success.
    if (!playerIds.IsNull()) {
        for (const auto& id : playerIds) {
            Sdk::DeletePlayerRequest request;
            request.PlayFabId = id.Value();
            Platform::Task<Result<>> deletion =
                DeleteCurrentAccountServerAPI::DeleteCurrentAccountWithServerAPI(std::move(request), ct,
                                                                                 Logger(), CallerServer());
            Result<> deleted = co_await WithCancel(deletion, ct, Platform::String("RequestDeleteAccounts"));
            if (deleted.IsError()) {
                // A later failure replaces an earlier one. For the ids A, B and C with B and C
                // failing, the caller gets C's error; B's does not appear in the result.
                lastFailure = deleted;
            }
            // The pause also follows the last deletion and the failed ones, so 3 ids with a wait
            // of 2 seconds take at least 6 seconds.
            co_await Platform::Delay(waitBetweenDeletions, ct);
        }
    }
    co_return lastFailure ? *lastFailure : Result<>(true);
}

}  // namespace Korvel::Services
