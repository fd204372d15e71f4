/*
 * Runs the player-store, title-data, combined-info, time and deletion calls of the server
 * interface and maps their answers to DTOs. A store wrapper picks the record kind, the store flag
 * and the caller name, then a shared template gives BackendCallRoad::Run the request, a call
 * lambda, the safety mode and a mapper. What a mapper needs besides the answer, such as the logger
 * or the removed keys, goes in as Run's last argument. Deletion has no DTO to build and chains the
 * retry, conversion and cancel helpers itself. No state is kept here between calls; the server
 * pointer is copied into the lambdas.
 */
#include "backend/server_backend_calls.h"

#include "backend/backend_call_road.h"
#include "backend/player_record_format.h"
#include "backend/synchronize_data_client_api.h"
#include "platform/runtime/type_registry.h"

namespace Korvel::Services {

namespace {

using namespace ServerCalls;
using BackendCallRoad::Awaited;
using BackendCallRoad::Safety;
using Platform::CancellationToken;
using Combined = Sdk::GetPlayerCombinedInfoResult;

// The registered record type of the kind whose simple name is the key.
Shared::ModelType ConcreteTypeOf(const std::string& key, Shared::ModelType kind) {
    // The scan is linear and the first name match wins, so simple names should be unique within a
    // kind. The kind is dereferenced here and must not be null.
    for (const Platform::TypeInfo* type : Platform::TypeRegistry::Instance().TypesAssignableTo(*kind)) {
        if (type != kind && type->Name() == key) {
            return type;
        }
    }
    // A key that is a plain id and not a type name ends here, so its deleted record still gets a
    // type.
    return kind;
}

// Reads one of the two user-data stores. TKind and readOnly are separate parameters, so the
// wrapper has to pair them: IPlayerDataModel with false, IPlayerReadOnlyDataModel with true. A
// wrong pair would still compile, but would read one store's values as records of the other kind.
template <typename TKind>
ResultTask<Models::ModelCollectionDTO<TKind>> ReadStore(const char* caller, Sdk::GetUserDataRequest request,
                                                        bool readOnly, CancellationToken ct,
                                                        LoggerPtr logger, ServerPtr server) {
    // The logger goes into Run twice, for the call and as the mapper's extra argument, so it is
    // copied both times. Moving it in one argument could leave the other empty, because the order
    // in which arguments are evaluated is not fixed.
    return BackendCallRoad::Run(
        caller, std::move(request),
        [readOnly, server](Sdk::GetUserDataRequest r, CancellationToken c) {
            // Only the chosen branch is evaluated, so one run of the lambda starts one SDK call.
            return readOnly ? Awaited(BackendCallRoad::Server(server).GetUserReadOnlyData(r, c), c,
                                      "GetUserReadOnlyData")
                            : Awaited(BackendCallRoad::Server(server).GetUserData(r, c), c, "GetUserData");
        },
        ct, logger, Safety::ExceptionsEscape,
        [](const Sdk::GetUserDataResult& result, const LoggerPtr& log) {
            return PlayerRecordFormat::MapUserDataResultToData<TKind>(result, log);
        },
        logger);
}

// A write and a removal are the same SDK call; the contents of the request, such as KeysToRemove,
// make the difference. Upsert, Reset and the raw update functions all come through here.
Platform::Task<Sdk::BackendResult<Sdk::UpdateUserDataResult>> Update(Sdk::UpdateUserDataRequest request,
                                                                     bool readOnly, CancellationToken ct,
                                                                     const ServerPtr& server) {
    return readOnly ? Awaited(BackendCallRoad::Server(server).UpdateUserReadOnlyData(request, ct), ct,
                              "UpdateUserReadOnlyData")
                    : Awaited(BackendCallRoad::Server(server).UpdateUserData(request, ct), ct, "UpdateUserData");
}

// Sends the changes to one store and returns the version from the answer, not the records. The
// kind and the flag must match as in ReadStore, here because the kind's name labels the version.
template <typename TKind>
ResultTask<Models::DataVersionModel> Upsert(const char* caller, Sdk::UpdateUserDataRequest request,
                                            bool readOnly, CancellationToken ct, LoggerPtr logger,
                                            ServerPtr server) {
    return BackendCallRoad::Run(
        caller, std::move(request),
        [readOnly, server](Sdk::UpdateUserDataRequest r, CancellationToken c) {
            return Update(r, readOnly, c, server);
        },
        ct,
        std::move(logger), Safety::ExceptionsEscape,
        [](const Sdk::UpdateUserDataResult& result) {
            return PlayerDataServerAPI::MapUserDataUpsertResultToDataVersion<TKind>(result);
        });
}

// Sends the removal to one store and reports the removed keys as typed deleted records. The store
// is not read first, so the report covers the keys listed in the request and no others.
template <typename TKind>
ResultTask<Models::DeletedModelsDTO> Reset(const char* caller, Sdk::UpdateUserDataRequest request,
                                           bool readOnly, CancellationToken ct, LoggerPtr logger,
                                           ServerPtr server) {
    // Copied before the request is moved into Run, because the mapper takes only the version from
    // the answer and needs the keys from here. A request without KeysToRemove gives an empty list,
    // and so a result with a version and no deleted records.
    std::vector<std::string> keys = request.KeysToRemove.value_or(std::vector<std::string>{});
    return BackendCallRoad::Run(
        caller, std::move(request),
        [readOnly, server](Sdk::UpdateUserDataRequest r, CancellationToken c) {
            return Update(r, readOnly, c, server);
        },
        ct,
        std::move(logger), Safety::ExceptionsEscape,
        [](const Sdk::UpdateUserDataResult& result, const std::vector<std::string>& removed) {
            // The list moved in as Run's last argument arrives here as the second parameter.
            return PlayerDataServerAPI::MapUserDataResultToDeletedModels<TKind>(result, removed);
        },
        std::move(keys));
}

// Both combined wrappers use the same SDK call; playerForm chooses the sections to ask for and the
// label. The request is a copy, so the flags do not reach the caller's object. Flags are only
// switched on, and one set by the caller stays: the player form with GetTitleData already true
// asks for title data too, although the player mapping does not read it.
Platform::Task<Sdk::BackendResult<Combined>> CombinedInfo(Sdk::GetPlayerCombinedInfoRequest request,
                                                          bool playerForm, CancellationToken ct,
                                                          const ServerPtr& server) {
    // This refers into the request, so all flags have to be set before the request is moved into
    // the call.
    auto& flags = request.InfoRequestParameters;
    if (playerForm) {
        flags.GetUserData = true;
        flags.GetUserReadOnlyData = true;
    } else {
        flags.GetUserInventory = true;
        flags.GetUserVirtualCurrency = true;
        flags.GetTitleData = true;
    }
    return Awaited(BackendCallRoad::Server(server).GetPlayerCombinedInfo(std::move(request), ct), ct,
                   playerForm ? "GetAllPlayerCombinedInfo" : "GetOtherDataCombinedInfo");
}

}  // namespace

namespace PlayerDataServerAPI {

// ReadStore starts the SDK call itself and does not come through this function, so a change here
// does not reach GetPlayerDataWithServerAPI.
Platform::Task<Sdk::BackendResult<Sdk::GetUserDataResult>> GetUserData(Sdk::GetUserDataRequest request,
                                                                       CancellationToken ct, ServerPtr server) {
    return Awaited(BackendCallRoad::Server(server).GetUserData(std::move(request), ct), ct, "GetUserData");
}
Platform::Task<Sdk::BackendResult<Sdk::GetUserDataResult>> GetUserReadOnlyData(Sdk::GetUserDataRequest request,
                                                                               CancellationToken ct,
                                                                               ServerPtr server) {
    return Awaited(BackendCallRoad::Server(server).GetUserReadOnlyData(std::move(request), ct), ct,
                   "GetUserReadOnlyData");
}
Platform::Task<Sdk::BackendResult<Sdk::UpdateUserDataResult>> UpdateUserData(Sdk::UpdateUserDataRequest request,
                                                                             CancellationToken ct, ServerPtr server) {
    return Update(std::move(request), false, ct, server);
}
Platform::Task<Sdk::BackendResult<Sdk::UpdateUserDataResult>> UpdateUserReadOnlyData(
    Sdk::UpdateUserDataRequest request, CancellationToken ct, ServerPtr server) {
    return Update(std::move(request), true, ct, server);
}

// The answer holds a bare number, so the kind's name is added to tell which store it counts:
// version 7 from the read-only store becomes {7, "IPlayerReadOnlyDataModel"}.
template <typename TKind>
Models::DataVersionModel MapUserDataUpsertResultToDataVersion(const Sdk::UpdateUserDataResult& result) {
    return Models::DataVersionModel(result.DataVersion, PlayerRecordFormat::KindName<TKind>());
}

// Keys are neither merged nor checked, so a key listed twice gives two records. With the keys
// "AccountModel" and "slot1", where only the first names a registered type of the kind, the list
// becomes (AccountModel, "AccountModel") and (the kind, "slot1").
template <typename TKind>
Models::DeletedModelsDTO MapUserDataResultToDeletedModels(const Sdk::UpdateUserDataResult& result,
                                                          const std::vector<std::string>& deletedModels) {
    Models::DeletedModelsDTO dto;
    dto.DataVersion = MapUserDataUpsertResultToDataVersion<TKind>(result);
    std::vector<Shared::DeletedModel> deleted;
    for (const auto& key : deletedModels) {
        deleted.emplace_back(ConcreteTypeOf(key, Shared::ModelTypeOf<TKind>()), key);
    }
    dto.DeletedModels = Platform::Array<Shared::DeletedModel>(std::move(deleted));
    return dto;
}

// The template bodies are in this .cpp, so other source files can link only to the kinds
// instantiated here. A further store kind needs its own line for each of the two mappers.
template Models::DataVersionModel MapUserDataUpsertResultToDataVersion<Shared::IPlayerDataModel>(
    const Sdk::UpdateUserDataResult&);
template Models::DataVersionModel MapUserDataUpsertResultToDataVersion<Shared::IPlayerReadOnlyDataModel>(
    const Sdk::UpdateUserDataResult&);
template Models::DeletedModelsDTO MapUserDataResultToDeletedModels<Shared::IPlayerDataModel>(
    const Sdk::UpdateUserDataResult&, const std::vector<std::string>&);
template Models::DeletedModelsDTO MapUserDataResultToDeletedModels<Shared::IPlayerReadOnlyDataModel>(
    const Sdk::UpdateUserDataResult&, const std::vector<std::string>&);

ResultTask<Models::ModelCollectionDTO<Shared::IPlayerDataModel>> GetPlayerDataWithServerAPI(
    Sdk::GetUserDataRequest request, CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    // The false selects the GetUserData store, while the kind decides which values survive the
    // read, since ReadRecords skips a value of another kind.
    return ReadStore<Shared::IPlayerDataModel>("GetPlayerDataWithServerAPI", std::move(request), false, ct,
                                               std::move(logger), std::move(server));
}
ResultTask<Models::ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>> GetPlayerReadOnlyDataWithServerAPI(
    Sdk::GetUserDataRequest request, CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    return ReadStore<Shared::IPlayerReadOnlyDataModel>("GetPlayerReadOnlyDataWithServerAPI",
                                                       std::move(request), true, ct, std::move(logger),
                                                       std::move(server));
}
ResultTask<Models::DataVersionModel> UpsertPlayerDataServerAPI(Sdk::UpdateUserDataRequest request,
                                                               CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    return Upsert<Shared::IPlayerDataModel>("UpsertPlayerDataServerAPI", std::move(request), false, ct,
                                            std::move(logger), std::move(server));
}
ResultTask<Models::DataVersionModel> UpsertPlayerReadOnlyDataServerAPI(Sdk::UpdateUserDataRequest request,
                                                                       CancellationToken ct,
                                                                       LoggerPtr logger, ServerPtr server) {
    return Upsert<Shared::IPlayerReadOnlyDataModel>("UpsertPlayerReadOnlyDataServerAPI", std::move(request),
                                                    true, ct, std::move(logger), std::move(server));
}
ResultTask<Models::DeletedModelsDTO> ResetCurrentPlayerDataWithServerAPI(Sdk::UpdateUserDataRequest request,
                                                                         CancellationToken ct,
                                                                         LoggerPtr logger, ServerPtr server) {
    return Reset<Shared::IPlayerDataModel>("ResetCurrentPlayerDataWithServerAPI", std::move(request), false,
                                           ct, std::move(logger), std::move(server));
}
ResultTask<Models::DeletedModelsDTO> ResetCurrentPlayerReadOnlyDataWithServerAPI(
    Sdk::UpdateUserDataRequest request, CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    return Reset<Shared::IPlayerReadOnlyDataModel>("ResetCurrentPlayerReadOnlyDataWithServerAPI",
                                                   std::move(request), true, ct, std::move(logger),
                                                       std::move(server));
}

}  // namespace PlayerDataServerAPI

namespace GameDataServerAPI {
Platform::Task<Sdk::BackendResult<Sdk::GetTitleDataResult>> GetTitleData(Sdk::GetTitleDataRequest request,
                                                                         CancellationToken ct, ServerPtr server) {
    return Awaited(BackendCallRoad::Server(server).GetTitleData(std::move(request), ct), ct, "GetTitleData");
}
// One entry can give several records or none. An unreadable entry followed by a configuration with
// two nested records makes a collection of three: the configuration and its two.
Models::ModelCollectionDTO<Shared::IGameDataModel> MapTitleDataResultToGameData(const Sdk::GetTitleDataResult& result,
                                                                                const LoggerPtr& logger) {
    return PlayerRecordFormat::MapTitleDataToGameData(result.Data, logger);
}
ResultTask<Models::ModelCollectionDTO<Shared::IGameDataModel>> GetGameDataWithServerAPI(
    Sdk::GetTitleDataRequest request, CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    // The lambda reuses GetTitleData, so the raw function and this wrapper share one SDK call and
    // one label.
    return BackendCallRoad::Run(
        "GetGameDataWithServerAPI", std::move(request),
        [server](Sdk::GetTitleDataRequest r, CancellationToken c) { return GetTitleData(r, c, server); }, ct,
        logger, Safety::ExceptionsEscape,
        [](const Sdk::GetTitleDataResult& result, const LoggerPtr& log) {
            return MapTitleDataResultToGameData(result, log);
        },
        logger);
}
}  // namespace GameDataServerAPI

namespace SynchronizeDataServerAPI {
ResultTask<Models::AllPlayerDataDTO> SynchronizeAllPlayerDataWithServerAPI(
    Sdk::GetPlayerCombinedInfoRequest request, CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    return BackendCallRoad::Run(
        "SynchronizeAllPlayerDataWithServerAPI", std::move(request),
        [server](Sdk::GetPlayerCombinedInfoRequest r, CancellationToken c) {
            // The true asks for both user-data stores, the sections the mapper below reads, so the
            // flags and the mapper have to change together. A store absent from the answer becomes
            // an empty collection, not an error.
            return CombinedInfo(r, true, c, server);
        }, ct,
        logger, Safety::ExceptionsBecomeResults,
        [](const Combined& result, const LoggerPtr& log) {
            // The mapping is shared with the client interface, as both answer with the same result
            // type; a change to it changes both roads.
            return SynchronizeDataClientAPI::MapGetPlayerCombinedInfoToAllPlayerData(result, log);
        },
        logger);
}
ResultTask<Models::OtherGameDataDTO> GetAllOtherDataWithServerAPI(Sdk::GetPlayerCombinedInfoRequest request,
                                                                  CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    return BackendCallRoad::Run(
        "GetAllOtherDataWithServerAPI", std::move(request),
        [server](Sdk::GetPlayerCombinedInfoRequest r, CancellationToken c) {
            // The false asks for inventory, currencies and title data, which are the sections the
            // other-data mapper reads.
            return CombinedInfo(r, false, c, server);
        },
        ct, logger, Safety::ExceptionsBecomeResults,
        [](const Combined& result, const LoggerPtr& log) {
            return SynchronizeDataClientAPI::MapGetPlayerCombinedInfoToOtherData(result, log);
        },
        logger);
}
ResultTask<Models::TimeModel> GetTimeWithServerAPI(Sdk::GetTimeRequest request, CancellationToken ct,
                                                   LoggerPtr logger, ServerPtr server) {
    return BackendCallRoad::Run(
        "GetTimeWithServerAPI", request,
        [server](Sdk::GetTimeRequest r, CancellationToken c) {
            return Awaited(BackendCallRoad::Server(server).GetTime(r, c), c, "GetTime");
        },
        ct, std::move(logger), Safety::ExceptionsBecomeResults,
        [](const Sdk::GetTimeResult& result) {
            return SynchronizeDataClientAPI::MapGetTimeResultToTime(result);
        });
}
}  // namespace SynchronizeDataServerAPI

namespace DeleteCurrentAccountServerAPI {
// Chains the steps from the inside out: the attempts, the conversion to a Result, the exception
// handling, the cancellation. WithSafeResult has to come after the conversion to cover a failure
// in either of the first two steps.
Platform::Task<Result<>> DeleteCurrentAccountWithServerAPI(Sdk::DeletePlayerRequest request,
                                                           CancellationToken ct, LoggerPtr logger, ServerPtr server) {
    const Platform::String caller("DeleteCurrentAccountWithServerAPI");
    // The lambda is handed over unstarted, so the retry helper can run it again. It takes the
    // request by value and holds its own copy of the server pointer, which keeps a given interface
    // alive as long as the lambda exists.
    auto call = [server](Sdk::DeletePlayerRequest r, CancellationToken c) {
        return Awaited(BackendCallRoad::Server(server).DeletePlayer(r, c), c, "DeletePlayer");
    };
    Platform::Task<Sdk::BackendResult<Sdk::DeletePlayerResult>> attempts =
        PlayFabExtensions::WaitPlayFabWithRetry<Sdk::DeletePlayerRequest,
                                                Sdk::BackendResult<Sdk::DeletePlayerResult>>(
            std::move(request), call, ct, logger, BackendCallRoad::RetryAmount, caller);
    // Result<> carries no value, so the caller learns whether the deletion worked and the contents
    // of DeletePlayerResult are dropped.
    Platform::Task<Result<>> mapped = PlayFabExtensions::FromPlayFabToResultTask(attempts, ct);
    Platform::Task<Result<>> safe = ServiceExtensions::WithSafeResult(mapped, ct, logger, caller);
    // Applied last, so the token covers the whole chain and not just a single attempt.
    return Shared::TaskExtension::WithCancel(safe, ct, caller);
}
}  // namespace DeleteCurrentAccountServerAPI

}  // namespace Korvel::Services
