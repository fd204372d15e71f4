/*
 * Logs a player in by custom id and turns the answer into an account model. The login request is
 * widened to bring the stored account record along, so one round trip is enough. The mapping then
 * reuses that record or starts a new account, and refreshes the fields that belong to this login.
 */
#include "backend/login_client_api.h"

#include "backend/backend_call_road.h"
#include "backend/player_record_format.h"
#include "platform/runtime/guid.h"

namespace Korvel::Services::LoginClientAPI {

namespace {
constexpr const char* AccountKey = "AccountModel";
constexpr const char* AnalyticsKey = "AnalyticsModel";
constexpr const char* DefaultAuthenticationMethod = "CustomId";
}  // namespace

Platform::Task<Result<Models::AccountModel>> LoginWithCustomIdWithClientAPI(
    Sdk::LoginWithCustomIDRequest request, Platform::CancellationToken ct,
    std::shared_ptr<Shared::IKorvelLogger> logger) {
    return BackendCallRoad::Run(
        "LoginWithCustomIdWithClientAPI", std::move(request),
        [](Sdk::LoginWithCustomIDRequest r, Platform::CancellationToken c) {
            return LoginWithCustomId(r, c);
        },
        ct, std::move(logger), BackendCallRoad::Safety::ExceptionsBecomeResults,
        [](const Sdk::LoginResult& result) { return MapLoginResultToAccount(result); });
}

Platform::Task<Sdk::BackendResult<Sdk::LoginResult>> LoginWithCustomId(Sdk::LoginWithCustomIDRequest request,
                                                                       Platform::CancellationToken ct) {
    // Parameters the caller already set are kept, except for the flags and key lists written
    // below.
    if (!request.InfoRequestParameters) {
        request.InfoRequestParameters.emplace();
    }
    auto& info = *request.InfoRequestParameters;
    info.GetUserReadOnlyData = true;
    info.UserReadOnlyDataKeys = std::vector<std::string>{AccountKey, AnalyticsKey};
    info.GetUserData = true;
    // PlayFab returns just the listed keys, which keeps the player's other records out of the
    // answer. The mapping reads the user data's version, not its records.
    info.UserDataKeys = std::vector<std::string>{"dummy"};
    info.GetUserAccountInfo = true;
    // info refers into request, so its fields must be set before this move.
    return Shared::TaskExtension::WithCancel(
        BackendCallRoad::Client().LoginWithCustomID(std::move(request), ct), ct,
        Platform::String("LoginWithCustomId"));
}

Shared::Option<Models::AccountModel> GetExistingAccount(
    const Sdk::GetPlayerCombinedInfoResultPayload& payload) {
    if (!payload.UserReadOnlyData) {
        return Shared::Option<Models::AccountModel>();
    }
    for (const auto& [key, record] : *payload.UserReadOnlyData) {
        if (key == AccountKey) {
            auto account =
                Shared::SerializationExtension::FromJsonWithTypeCastTo<Models::AccountModel>(record.Value);
            // A record that parses to a default model counts as no account.
            if (account == Models::AccountModel{}) {
                return Shared::Option<Models::AccountModel>();
            }
            return Shared::Option<Models::AccountModel>(account);
        }
    }
    return Shared::Option<Models::AccountModel>();
}

bool IsNewAccount(const Sdk::UserTitleInfo& titleInfo) {
    // Created and last login both at 10:00:00 means new; a last login at 10:05:00, or none, does
    // not.
    return titleInfo.LastLogin.has_value() && titleInfo.Created == *titleInfo.LastLogin;
}

Models::AccountModel MapLoginResultToAccount(const Sdk::LoginResult& result) {
    // Missing parts become defaults. With no payload at all, the account gets a new id, the
    // current time as last login and RequiresPlayerCreation true.
    const Sdk::GetPlayerCombinedInfoResultPayload payload =
        result.InfoResultPayload.value_or(Sdk::GetPlayerCombinedInfoResultPayload{});
    const Sdk::UserAccountInfo accountInfo = payload.AccountInfo.value_or(Sdk::UserAccountInfo{});
    const Sdk::UserTitleInfo& titleInfo = accountInfo.TitleInfo;

    auto existing = GetExistingAccount(payload);
    Models::AccountModel account;
    if (existing.HasValue()) {
        account = existing.Value();
    } else {
        // Generated here, so two logins without a stored record get different ids.
        account.PlayerId = Platform::Guid::NewGuid().ToString();
        account.ThirdPartyServicePlayerId = result.PlayFabId;
        account.CreationTime = accountInfo.Created;
    }
    // From here on, values stored in an existing record are overwritten.
    account.IsNewAccount = IsNewAccount(titleInfo);
    account.PlayerDataVersionOnLogin = Models::DataVersionModel(
        payload.UserDataVersion, PlayerRecordFormat::KindName<Shared::IPlayerDataModel>());
    account.PlayerReadOnlyDataVersionOnLogin = Models::DataVersionModel(
        payload.UserReadOnlyDataVersion, PlayerRecordFormat::KindName<Shared::IPlayerReadOnlyDataModel>());
    account.LastLoginUtc = titleInfo.LastLogin.value_or(Platform::DateTime::UtcNow());
    account.CurrentAuthenticationMethod = titleInfo.Origination.value_or(DefaultAuthenticationMethod);
    // Independent of IsNewAccount: a second login with no stored record gives false there and true
    // here.
    account.RequiresPlayerCreation = !existing.HasValue();
    return account;
}

}  // namespace Korvel::Services::LoginClientAPI
