/*
 * Runs the client interface's combined-info, time and player-store calls and maps the answers to
 * DTOs. Each wrapper gives Run a request, a call lambda, a safety mode and a mapper; the
 * combined-info and time lambdas go through the raw functions below, which add cancellation and,
 * for combined info, the section flags. The server wrappers call the same combined-info and time
 * mappers, so these must not depend on the client interface. Synchronisation and time calls use
 * ExceptionsBecomeResults, while the player-store calls use ExceptionsEscape, so callers of the
 * latter have to expect throws.
 */
#include "backend/synchronize_data_client_api.h"

#include "backend/backend_call_road.h"
#include "backend/inventory_mappings.h"
#include "backend/player_record_format.h"

namespace Korvel::Services::SynchronizeDataClientAPI {

using BackendCallRoad::Safety;
using Combined = Sdk::GetPlayerCombinedInfoResult;

Platform::Task<Result<Models::AllPlayerDataDTO>> SynchronizeAllPlayerDataWithClientAPI(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct, LoggerPtr logger) {
    return BackendCallRoad::Run(
        "SynchronizeAllPlayerDataWithClientAPI", std::move(request),
        [](Sdk::GetPlayerCombinedInfoRequest r, Platform::CancellationToken c) {
            return GetAllPlayerCombinedInfo(r, c);
        },
        ct, logger, Safety::ExceptionsBecomeResults,
        [](const Combined& result, const LoggerPtr& log) {
            return MapGetPlayerCombinedInfoToAllPlayerData(result, log);
        },
        logger);
}

Platform::Task<Result<Models::OtherGameDataDTO>> GetAllOtherDataWithClientAPI(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct, LoggerPtr logger) {
    return BackendCallRoad::Run(
        "GetAllOtherDataWithClientAPI", std::move(request),
        [](Sdk::GetPlayerCombinedInfoRequest r, Platform::CancellationToken c) {
            return GetOtherDataCombinedInfo(r, c);
        },
        ct, logger, Safety::ExceptionsBecomeResults,
        [](const Combined& result, const LoggerPtr& log) {
            return MapGetPlayerCombinedInfoToOtherData(result, log);
        },
        logger);
}

Platform::Task<Result<Models::TimeModel>> GetTimeWithClientAPI(Sdk::GetTimeRequest request,
                                                               Platform::CancellationToken ct,
                                                               LoggerPtr logger) {
    return BackendCallRoad::Run(
        "GetTimeWithClientAPI", request,
        [](Sdk::GetTimeRequest r, Platform::CancellationToken c) { return GetTime(r, c); }, ct,
        std::move(logger), Safety::ExceptionsBecomeResults,
        [](const Sdk::GetTimeResult& result) { return MapGetTimeResultToTime(result); });
}

Platform::Task<Sdk::BackendResult<Sdk::GetTimeResult>> GetTime(Sdk::GetTimeRequest request,
                                                               Platform::CancellationToken ct) {
    return Shared::TaskExtension::WithCancel(BackendCallRoad::Client().GetTime(request, ct), ct,
                                             Platform::String("GetTime"));
}

// Switches on the two stores that MapGetPlayerCombinedInfoToAllPlayerData reads. The flags go onto
// this function's own copy of the request, before it is moved into the call, and other flags set
// by the caller stay as they are.
Platform::Task<Sdk::BackendResult<Combined>> GetAllPlayerCombinedInfo(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct) {
    request.InfoRequestParameters.GetUserData = true;
    request.InfoRequestParameters.GetUserReadOnlyData = true;
    return Shared::TaskExtension::WithCancel(
        BackendCallRoad::Client().GetPlayerCombinedInfo(std::move(request), ct), ct,
        Platform::String("GetAllPlayerCombinedInfo"));
}

// The three sections match what MapGetPlayerCombinedInfoToOtherData reads. The server road sets
// the same flags in its own helper, so a further section has to be added in both places.
Platform::Task<Sdk::BackendResult<Combined>> GetOtherDataCombinedInfo(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct) {
    request.InfoRequestParameters.GetUserInventory = true;
    request.InfoRequestParameters.GetUserVirtualCurrency = true;
    request.InfoRequestParameters.GetTitleData = true;
    return Shared::TaskExtension::WithCancel(
        BackendCallRoad::Client().GetPlayerCombinedInfo(std::move(request), ct), ct,
        Platform::String("GetOtherDataCombinedInfo"));
}

// Pairs the backend's time with the local UTC clock, read when the answer is mapped and not when
// the request was sent. A backend time of 12:00:00 mapped at 12:00:05 local time gives a pair five
// seconds apart, and the answer's travel time is part of that gap.
Models::TimeModel MapGetTimeResultToTime(const Sdk::GetTimeResult& result) {
    return Models::TimeModel(result.Time, Platform::DateTime::UtcNow());
}

// The backend answer has no section for migrated data, so the DTO gets a collection with no
// records but with its kind's id. Its version record stays at the default.
Models::ModelCollectionDTO<Shared::IVersionedModel> EmptyMigratedData() {
    Models::ModelCollectionDTO<Shared::IVersionedModel> migrated;
    migrated.Models = Platform::Array<Shared::Boxed<Shared::IVersionedModel>>::Empty();
    migrated.SetId(PlayerRecordFormat::KindName<Shared::IVersionedModel>());
    return migrated;
}

// Each store keeps its own version: a UserDataVersion of 4 and a UserReadOnlyDataVersion of 9 give
// {4, "IPlayerDataModel"} and {9, "IPlayerReadOnlyDataModel"}. The two numbers must not be swapped
// or compared with each other.
Models::AllPlayerDataDTO MapGetPlayerCombinedInfoToAllPlayerData(const Combined& result, LoggerPtr logger) {
    const auto& payload = result.InfoResultPayload;
    Models::AllPlayerDataDTO all;
    // A store missing from the answer is read as an empty one, so the collection has no records
    // but still carries its id and the payload's version.
    all.PlayerData = PlayerRecordFormat::MapUserDataToData<Shared::IPlayerDataModel>(
        payload.UserData.value_or(Sdk::OrderedMap<Sdk::UserDataRecord>{}), payload.UserDataVersion, logger);
    all.PlayerReadOnlyData = PlayerRecordFormat::MapUserDataToData<Shared::IPlayerReadOnlyDataModel>(
        payload.UserReadOnlyData.value_or(Sdk::OrderedMap<Sdk::UserDataRecord>{}),
        payload.UserReadOnlyDataVersion, logger);
    all.MigratedData = EmptyMigratedData();
    return all;
}

// Balances and recharge times go in together because the resources are built from both.
Models::InventoryDTO MapGetPlayerCombinedInfoResultToInventory(
    const Sdk::GetPlayerCombinedInfoResultPayload& payload) {
    return Models::InventoryDTO(
        Platform::Array<Models::InventoryItemModel>(
            InventoryMappings::MapItemInstancesToInventoryItems(payload.UserInventory)),
        Platform::Array<Models::ResourceModel>(InventoryMappings::MapVirtualCurrenciesToResources(
            payload.UserVirtualCurrency, payload.UserVirtualCurrencyRechargeTimes)));
}

// The logger serves only the title data, where a broken entry is logged and skipped while the
// others are kept. Absent title data gives a GameData collection without records.
Models::OtherGameDataDTO MapGetPlayerCombinedInfoToOtherData(const Combined& result, LoggerPtr logger) {
    Models::OtherGameDataDTO other;
    other.InventoryDto = MapGetPlayerCombinedInfoResultToInventory(result.InfoResultPayload);
    other.GameData = PlayerRecordFormat::MapTitleDataToGameData(
        result.InfoResultPayload.TitleData.value_or(Sdk::OrderedMap<std::string>{}), logger);
    return other;
}

}  // namespace Korvel::Services::SynchronizeDataClientAPI

namespace Korvel::Services::PlayerDataClientAPI {

using BackendCallRoad::Safety;

// The GetUserData call and the kind IPlayerDataModel belong together: a mix-up would compile, but
// ReadRecords would skip the values of the other kind and leave the collection short.
Platform::Task<Result<Models::ModelCollectionDTO<Shared::IPlayerDataModel>>> GetPlayerDataWithClientAPI(
    Sdk::GetUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger) {
    return BackendCallRoad::Run(
        "GetPlayerDataWithClientAPI", std::move(request),
        [](Sdk::GetUserDataRequest r, Platform::CancellationToken c) {
            return Shared::TaskExtension::WithCancel(BackendCallRoad::Client().GetUserData(r, c), c,
                                                     Platform::String("GetUserData"));
        },
        ct, logger, Safety::ExceptionsEscape,
        [](const Sdk::GetUserDataResult& result, const LoggerPtr& log) {
            return PlayerRecordFormat::MapUserDataResultToData<Shared::IPlayerDataModel>(result, log);
        },
        logger);
}

// The client road has no write for this store in this namespace; UpsertPlayerReadOnlyDataServerAPI
// does that through the server interface.
Platform::Task<Result<Models::ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>>>
GetPlayerReadOnlyDataWithClientAPI(Sdk::GetUserDataRequest request, Platform::CancellationToken ct,
                                   LoggerPtr logger) {
    return BackendCallRoad::Run(
        "GetPlayerReadOnlyDataWithClientAPI", std::move(request),
        [](Sdk::GetUserDataRequest r, Platform::CancellationToken c) {
            return Shared::TaskExtension::WithCancel(BackendCallRoad::Client().GetUserReadOnlyData(r, c), c,
                                                     Platform::String("GetUserReadOnlyData"));
        },
        ct, logger, Safety::ExceptionsEscape,
        [](const Sdk::GetUserDataResult& result, const LoggerPtr& log) {
            return PlayerRecordFormat::MapUserDataResultToData<Shared::IPlayerReadOnlyDataModel>(result, log);
        },
        logger);
}

Platform::Task<Result<Models::DataVersionModel>> UpsertPlayerDataWithClientAPI(Sdk::UpdateUserDataRequest request,
                                                                              Platform::CancellationToken ct,
                                                                              LoggerPtr logger) {
    return BackendCallRoad::Run(
        "UpsertPlayerDataWithClientAPI", std::move(request),
        [](Sdk::UpdateUserDataRequest r, Platform::CancellationToken c) {
            return Shared::TaskExtension::WithCancel(BackendCallRoad::Client().UpdateUserData(r, c), c,
                                                     Platform::String("UpdateUserData"));
        },
        ct, std::move(logger), Safety::ExceptionsEscape, [](const Sdk::UpdateUserDataResult& result) {
            // Builds the same pair that a read puts into DataVersion, so a write answered with
            // version 12 gives {12, "IPlayerDataModel"} and can be compared with an earlier read
            // of this store.
            return Models::DataVersionModel(result.DataVersion,
                                            PlayerRecordFormat::KindName<Shared::IPlayerDataModel>());
        });
}

}  // namespace Korvel::Services::PlayerDataClientAPI
