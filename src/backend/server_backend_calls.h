#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/account_models.h"
#include "data/data_envelopes.h"
#include "foundation/i_korvel_logger.h"
#include "platform/sdk/backend/backend_api.h"
#include "services/result.h"

// The server interface's per-player stores, title data, combined information, time and player
// deletion. The store and title-data wrappers let exceptions reach the caller; the synchronisation
// and deletion wrappers turn them into results.
namespace Korvel::Services {

namespace ServerCalls {
namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;
template <typename T>
using ResultTask = Platform::Task<Result<T>>;
}  // namespace ServerCalls

namespace PlayerDataServerAPI {
using namespace ServerCalls;
ResultTask<Models::ModelCollectionDTO<Shared::IPlayerDataModel>> GetPlayerDataWithServerAPI(
    Sdk::GetUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger);
ResultTask<Models::ModelCollectionDTO<Shared::IPlayerReadOnlyDataModel>> GetPlayerReadOnlyDataWithServerAPI(
    Sdk::GetUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger);
ResultTask<Models::DataVersionModel> UpsertPlayerDataServerAPI(Sdk::UpdateUserDataRequest request,
                                                               Platform::CancellationToken ct,
                                                               LoggerPtr logger);
ResultTask<Models::DataVersionModel> UpsertPlayerReadOnlyDataServerAPI(Sdk::UpdateUserDataRequest request,
                                                                       Platform::CancellationToken ct,
                                                                       LoggerPtr logger);
// The removed keys as deleted records. `recordTypes` names the concrete record type of each key, so a
// local database can delete them; a key without one is named by the store's kind.
ResultTask<Models::DeletedModelsDTO> ResetCurrentPlayerDataWithServerAPI(Sdk::UpdateUserDataRequest request,
                                                                         Platform::CancellationToken ct,
                                                                         LoggerPtr logger);
ResultTask<Models::DeletedModelsDTO> ResetCurrentPlayerReadOnlyDataWithServerAPI(
    Sdk::UpdateUserDataRequest request, Platform::CancellationToken ct, LoggerPtr logger);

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
    Sdk::GetTitleDataRequest request, Platform::CancellationToken ct, LoggerPtr logger);
}  // namespace GameDataServerAPI

namespace SynchronizeDataServerAPI {
using namespace ServerCalls;
ResultTask<Models::AllPlayerDataDTO> SynchronizeAllPlayerDataWithServerAPI(
    Sdk::GetPlayerCombinedInfoRequest request, Platform::CancellationToken ct, LoggerPtr logger);
ResultTask<Models::OtherGameDataDTO> GetAllOtherDataWithServerAPI(Sdk::GetPlayerCombinedInfoRequest request,
                                                                  Platform::CancellationToken ct,
                                                                  LoggerPtr logger);
ResultTask<Models::TimeModel> GetTimeWithServerAPI(Sdk::GetTimeRequest request,
                                                   Platform::CancellationToken ct, LoggerPtr logger);
}  // namespace SynchronizeDataServerAPI

namespace DeleteCurrentAccountServerAPI {
using namespace ServerCalls;
Platform::Task<Result<>> DeleteCurrentAccountWithServerAPI(Sdk::DeletePlayerRequest request,
                                                           Platform::CancellationToken ct, LoggerPtr logger);
}  // namespace DeleteCurrentAccountServerAPI

}  // namespace Korvel::Services
