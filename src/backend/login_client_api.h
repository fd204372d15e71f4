#pragma once

#include <memory>

#include "data/account_models.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "platform/sdk/backend/backend_api.h"
#include "services/result.h"

// The custom-id login through the client interface, its answer mapped to the AccountModel.
namespace Korvel::Services::LoginClientAPI {

namespace Sdk = Platform::Sdk::Backend;

Platform::Task<Result<Models::AccountModel>> LoginWithCustomIdWithClientAPI(
    Sdk::LoginWithCustomIDRequest request, Platform::CancellationToken ct,
    std::shared_ptr<Shared::IKorvelLogger> logger);
// Asks for the account info, the read-only records "AccountModel" and "AnalyticsModel" and a
// placeholder of player data, then logs in.
Platform::Task<Sdk::BackendResult<Sdk::LoginResult>> LoginWithCustomId(Sdk::LoginWithCustomIDRequest request,
                                                                       Platform::CancellationToken ct);

// The stored account when there is one, refreshed from the answer; else a new one. Throws when the
// stored "AccountModel" value is not an AccountModel.
Models::AccountModel MapLoginResultToAccount(const Sdk::LoginResult& result);
Shared::Option<Models::AccountModel> GetExistingAccount(
    const Sdk::GetPlayerCombinedInfoResultPayload& payload);
bool IsNewAccount(const Sdk::UserTitleInfo& titleInfo);

}  // namespace Korvel::Services::LoginClientAPI
