#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/account_models.h"
#include "data/data_envelopes.h"
#include "foundation/i_korvel_logger.h"
#include "platform/sdk/backend/backend_api.h"
#include "backend/player_record_format.h"
#include "services/result.h"
#include "services/result_task.h"

// The server interface's per-player stores, title data, combined information, time and player
// deletion. The store and title-data wrappers let exceptions reach the caller; the synchronisation
// and deletion wrappers turn them into results.
namespace Korvel::Services {

namespace ServerCalls {
namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;
// The backend host's server interface; null takes the one installed in the SDK (a developer tool's).
using ServerPtr = std::shared_ptr<Sdk::IBackendServerApi>;
}  // namespace ServerCalls

namespace PlayerDataServerAPI {
using namespace ServerCalls;
ResultTask<Models::ModelCollectionDTO<Shared::IPlayerDataModel>> GetPlayerDataWithServerAPI(
    Sdk::GetUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
ResultTask<Models::ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>> GetPlayerReadOnlyDataWithServerAPI(
    Sdk::GetUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
ResultTask<Models::DataVersionModel> UpsertPlayerDataServerAPI(Sdk::UpdateUserDataRequest request,
                                                               Platform::CancellationToken ct,
                                                               LoggerPtr logger, ServerPtr server = nullptr);
ResultTask<Models::DataVersionModel> UpsertPlayerReadOnlyDataServerAPI(Sdk::UpdateUserDataRequest request,
                                                                       Platform::CancellationToken ct,
                                                                       LoggerPtr logger, ServerPtr server = nullptr);
// The removed keys as deleted records. `recordTypes` names the concrete record type of each key, so a
// local database can delete them; a key without one is named by the store's kind.
ResultTask<Models::DeletedModelsDTO> ResetCurrentPlayerDataWithServerAPI(Sdk::UpdateUserDataRequest request,
                                                                         Platform::CancellationToken ct,
                                                                         LoggerPtr logger, ServerPtr server = nullptr);
ResultTask<Models::DeletedModelsDTO> ResetCurrentPlayerReadOnlyDataWithServerAPI(
    Sdk::UpdateUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);

// The raw calls: the SDK call under the token, answering the SDK's own result record.
Platform::Task<Sdk::BackendResult<Sdk::GetUserDataResult>> GetUserData(Sdk::GetUserDataRequest request,
                                                                       Platform::CancellationToken ct,
                                                                       ServerPtr server = nullptr);
Platform::Task<Sdk::BackendResult<Sdk::GetUserDataResult>> GetUserReadOnlyData(Sdk::GetUserDataRequest request,
                                                                               Platform::CancellationToken ct,
                                                                               ServerPtr server = nullptr);
Platform::Task<Sdk::BackendResult<Sdk::UpdateUserDataResult>> UpdateUserData(Sdk::UpdateUserDataRequest request,
                                                                             Platform::CancellationToken ct,
                                                                             ServerPtr server = nullptr);
Platform::Task<Sdk::BackendResult<Sdk::UpdateUserDataResult>> UpdateUserReadOnlyData(
    Sdk::UpdateUserDataRequest request, Platform::CancellationToken ct, ServerPtr server = nullptr);

using PlayerRecordFormat::MapUserDataResultToData;
using PlayerRecordFormat::MapUserDataToData;
using PlayerRecordFormat::SelectUserDataJson;

// {version, kind name} of a write.
template <typename TKind>
Models::DataVersionModel MapUserDataUpsertResultToDataVersion(const Sdk::UpdateUserDataResult& result);
// One deleted record per removed key, in the request's order: the registered record type whose
// simple name is the key when there is one (the keys of a reset are type names), else the kind.
template <typename TKind>
Models::DeletedModelsDTO MapUserDataResultToDeletedModels(const Sdk::UpdateUserDataResult& result,
                                                          const std::vector<std::string>& deletedModels);
}  // namespace PlayerDataServerAPI

namespace GameDataServerAPI {
using namespace ServerCalls;
ResultTask<Models::ModelCollectionDTO<Shared::IGameDataModel>> GetGameDataWithServerAPI(
    Sdk::GetTitleDataRequest request, Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
Platform::Task<Sdk::BackendResult<Sdk::GetTitleDataResult>> GetTitleData(Sdk::GetTitleDataRequest request,
                                                                         Platform::CancellationToken ct,
                                                                         ServerPtr server = nullptr);
// The flattened configuration records of every entry, in entry order.
Models::ModelCollectionDTO<Shared::IGameDataModel> MapTitleDataResultToGameData(const Sdk::GetTitleDataResult& result,
                                                                                const LoggerPtr& logger);
using PlayerRecordFormat::MapTitleDataToGameData;
}  // namespace GameDataServerAPI

namespace SynchronizeDataServerAPI {
using namespace ServerCalls;
ResultTask<Models::AllPlayerDataDTO> SynchronizeAllPlayerDataWithServerAPI(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
ResultTask<Models::OtherGameDataDTO> GetAllOtherDataWithServerAPI(Sdk::GetPlayerCombinedInfoRequest request,
                                                                  Platform::CancellationToken ct,
                                                                  LoggerPtr logger, ServerPtr server = nullptr);
ResultTask<Models::TimeModel> GetTimeWithServerAPI(Sdk::GetTimeRequest request,
                                                   Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
}  // namespace SynchronizeDataServerAPI

namespace DeleteCurrentAccountServerAPI {
using namespace ServerCalls;
Platform::Task<Result<>> DeleteCurrentAccountWithServerAPI(Sdk::DeletePlayerRequest request,
                                                           Platform::CancellationToken ct, LoggerPtr logger, ServerPtr server = nullptr);
}  // namespace DeleteCurrentAccountServerAPI

}  // namespace Korvel::Services
