#pragma once

#include <memory>

#include "data/account_models.h"
#include "data/data_envelopes.h"
#include "foundation/i_korvel_logger.h"
#include "platform/sdk/backend/backend_api.h"
#include "services/result.h"

// Server time and the combined player information through the client interface.
namespace Korvel::Services::SynchronizeDataClientAPI {

namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;

Platform::Task<Result<Models::AllPlayerDataDTO>> SynchronizeAllPlayerDataWithClientAPI(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct, LoggerPtr logger);
Platform::Task<Result<Models::OtherGameDataDTO>> GetAllOtherDataWithClientAPI(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct, LoggerPtr logger);
Platform::Task<Result<Models::TimeModel>> GetTimeWithClientAPI(Sdk::GetTimeRequest request,
                                                               Platform::CancellationToken ct,
                                                               LoggerPtr logger);

Platform::Task<Sdk::BackendResult<Sdk::GetTimeResult>> GetTime(Sdk::GetTimeRequest request,
                                                               Platform::CancellationToken ct);
// Turns on player data and read-only data, keeping any key lists the caller set.
Platform::Task<Sdk::BackendResult<Sdk::GetPlayerCombinedInfoResult>> GetAllPlayerCombinedInfo(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct);
// Turns on the inventory, the currency balances and the title data.
Platform::Task<Sdk::BackendResult<Sdk::GetPlayerCombinedInfoResult>> GetOtherDataCombinedInfo(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct);

Models::TimeModel MapGetTimeResultToTime(const Sdk::GetTimeResult& result);
Models::AllPlayerDataDTO MapGetPlayerCombinedInfoToAllPlayerData(
    const Sdk::GetPlayerCombinedInfoResult& result, LoggerPtr logger);
Models::OtherGameDataDTO MapGetPlayerCombinedInfoToOtherData(const Sdk::GetPlayerCombinedInfoResult& result,
                                                             LoggerPtr logger);
Models::InventoryDTO MapGetPlayerCombinedInfoResultToInventory(
    const Sdk::GetPlayerCombinedInfoResultPayload& payload);

// The collection of migrated records before any migration: no records, id "IVersionedModel".
Models::ModelCollectionDTO<Shared::IVersionedModel> EmptyMigratedData();

}  // namespace Korvel::Services::SynchronizeDataClientAPI

// Reads of the player's two stores through the client interface. Exceptions reach the caller.
namespace Korvel::Services::PlayerDataClientAPI {

namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;

Platform::Task<Result<Models::ModelCollectionDTO<Shared::IPlayerDataModel>>> GetPlayerDataWithClientAPI(
    Sdk::GetUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger);
Platform::Task<Result<Models::ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>>>
GetPlayerReadOnlyDataWithClientAPI(Sdk::GetUserDataRequest request, Platform::CancellationToken ct,
                                   LoggerPtr logger);
// Sets and removes entries of the logged-in player's own player data.
Platform::Task<Result<Models::DataVersionModel>> UpsertPlayerDataWithClientAPI(Sdk::UpdateUserDataRequest request,
                                                                              Platform::CancellationToken ct,
                                                                              LoggerPtr logger);

}  // namespace Korvel::Services::PlayerDataClientAPI
