#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/task.h"
#include "platform/sdk/backend/backend_sdk.h"

// The game backend's client interface (acting as the logged-in player) and server interface (acting
// with the host's credential on a named player), with their request and answer records. Maps keep
// the backend's entry order.
namespace Platform::Sdk::Backend {

// A map that keeps insertion order, as the backend's answers do.
template <typename V>
class OrderedMap {
public:
    using value_type = std::pair<std::string, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) {
            (*this)[key] = value;
        }
    }

    V& operator[](const std::string& key) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                return entry.second;
            }
        }
        return entries_.emplace_back(key, V{}).second;
    }
    // Throws std::out_of_range for a missing key.
    const V& at(const std::string& key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) {
                return entry.second;
            }
        }
        throw std::out_of_range("OrderedMap has no key " + key);
    }
    std::size_t count(const std::string& key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) {
                return 1;
            }
        }
        return 0;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<value_type> entries_;
};

enum class UserDataPermission : int { Private = 0, Public = 1 };

struct UserDataRecord {
    std::string Value;
    UserDataPermission Permission = UserDataPermission::Private;
    DateTime LastUpdated;
};

struct GetPlayerCombinedInfoRequestParams {
    bool GetUserAccountInfo = false;
    bool GetUserData = false;
    bool GetUserReadOnlyData = false;
    bool GetUserInventory = false;
    bool GetUserVirtualCurrency = false;
    bool GetTitleData = false;
    std::optional<std::vector<std::string>> UserDataKeys;
    std::optional<std::vector<std::string>> UserReadOnlyDataKeys;
    std::optional<std::vector<std::string>> TitleDataKeys;
};

struct UserTitleInfo {
    DateTime Created;
    std::optional<DateTime> LastLogin;
    std::optional<std::string> Origination;
};

struct UserAccountInfo {
    std::string PlayFabId;
    DateTime Created;
    UserTitleInfo TitleInfo;
};

struct ItemInstance {
    std::string ItemInstanceId;
    std::string ItemId;
    std::optional<int32_t> RemainingUses;
    std::optional<std::vector<std::string>> BundleContents;
    // The instance id of the bundle this instance came in; empty otherwise.
    std::string BundleParent;
};

struct VirtualCurrencyRechargeTime {
    int32_t RechargeMax = 0;
    DateTime RechargeTime;
    int32_t SecondsToRecharge = 0;
};

struct GetPlayerCombinedInfoResultPayload {
    std::optional<UserAccountInfo> AccountInfo;
    std::optional<OrderedMap<UserDataRecord>> UserData;
    uint32_t UserDataVersion = 0;
    std::optional<OrderedMap<UserDataRecord>> UserReadOnlyData;
    uint32_t UserReadOnlyDataVersion = 0;
    std::optional<std::vector<ItemInstance>> UserInventory;
    std::optional<OrderedMap<int32_t>> UserVirtualCurrency;
    std::optional<OrderedMap<VirtualCurrencyRechargeTime>> UserVirtualCurrencyRechargeTimes;
    std::optional<OrderedMap<std::string>> TitleData;
};

struct LoginWithCustomIDRequest {
    std::string TitleId;
    std::string CustomId;
    bool CreateAccount = false;
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket;
    EntityKey EntityToken;
    bool NewlyCreated = false;
    std::optional<DateTime> LastLoginTime;
    std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};

struct GetTimeRequest {};
struct GetTimeResult {
    DateTime Time;
};

struct GetPlayerCombinedInfoRequest {
    // Read by the server interface; the client interface acts on the logged-in player.
    std::string PlayFabId;
    GetPlayerCombinedInfoRequestParams InfoRequestParameters;
};
struct GetPlayerCombinedInfoResult {
    std::string PlayFabId;
    GetPlayerCombinedInfoResultPayload InfoResultPayload;
};

struct GetUserDataRequest {
    std::string PlayFabId;
    std::optional<std::vector<std::string>> Keys;
};
struct GetUserDataResult {
    std::string PlayFabId;
    OrderedMap<UserDataRecord> Data;
    uint32_t DataVersion = 0;
};

struct UpdateUserDataRequest {
    std::string PlayFabId;
    std::optional<OrderedMap<std::string>> Data;
    std::optional<std::vector<std::string>> KeysToRemove;
    std::optional<UserDataPermission> Permission;
};
struct UpdateUserDataResult {
    uint32_t DataVersion = 0;
};

struct GetTitleDataRequest {
    std::optional<std::vector<std::string>> Keys;
};
struct GetTitleDataResult {
    OrderedMap<std::string> Data;
};

struct CatalogItemBundleInfo {
    std::optional<std::vector<std::string>> BundledItems;
    std::optional<OrderedMap<uint32_t>> BundledVirtualCurrencies;
};
struct CatalogItemConsumableInfo {
    std::optional<uint32_t> UsageCount;
};
struct CatalogItem {
    std::string ItemId;
    std::string DisplayName;
    std::string Description;
    std::optional<OrderedMap<uint32_t>> RealCurrencyPrices;
    std::optional<OrderedMap<uint32_t>> VirtualCurrencyPrices;
    std::optional<CatalogItemBundleInfo> Bundle;
    std::optional<CatalogItemConsumableInfo> Consumable;
    // The backend's own setting, never sent to clients: a reward granted at most once per this
    // many seconds to a player.
    std::optional<uint32_t> ClaimPeriodSeconds = {};
};

struct GetCatalogItemsRequest {
    std::string CatalogVersion;
};
struct GetCatalogItemsResult {
    std::vector<CatalogItem> Catalog;
};

struct GetUserInventoryRequest {
    // Read by the server interface only.
    std::string PlayFabId;
};
struct GetUserInventoryResult {
    std::string PlayFabId;
    std::vector<ItemInstance> Inventory;
    OrderedMap<int32_t> VirtualCurrency;
    OrderedMap<VirtualCurrencyRechargeTime> VirtualCurrencyRechargeTimes;
};

// A call that changes the player's holdings may carry a request id (up to 64 characters), the same
// on every attempt of one tap: the backend applies it once and answers a repeat with the first answer.
inline constexpr std::size_t MaxRequestIdLength = 64;

struct PurchaseItemRequest {
    std::string ItemId;
    std::string VirtualCurrency;
    int32_t Price = 0;
    std::string RequestId = {};
};
struct PurchaseItemResult {
    // The bundle's own instance first, then its contents.
    std::vector<ItemInstance> Items;
};

struct ConsumeItemRequest {
    // Read by the server interface only.
    std::string PlayFabId;
    std::string ItemInstanceId;
    int32_t ConsumeCount = 0;
    std::string RequestId = {};
};
struct ConsumeItemResult {
    std::string ItemInstanceId;
    int32_t RemainingUses = 0;
};

struct DeletePlayerRequest {
    std::string PlayFabId;
};
struct DeletePlayerResult {};

struct GrantItemsToUserRequest {
    std::string PlayFabId;
    std::vector<std::string> ItemIds;
};
struct GrantedItemInstance : ItemInstance {
    std::string PlayFabId;
    bool Result = false;
};
struct GrantItemsToUserResult {
    std::vector<GrantedItemInstance> ItemGrantResults;
};

struct AddUserVirtualCurrencyRequest {
    std::string PlayFabId;
    std::string VirtualCurrency;
    int32_t Amount = 0;
};
struct ModifyUserVirtualCurrencyResult {
    std::string PlayFabId;
    std::string VirtualCurrency;
    int32_t BalanceChange = 0;
    int32_t Balance = 0;
};

struct RevokeInventoryItem {
    std::string PlayFabId;
    std::string ItemInstanceId;
};
struct RevokeInventoryItemsRequest {
    std::vector<RevokeInventoryItem> Items;
};
struct RevokeItemError {
    std::optional<ErrorCode> Error;
    std::string ErrorMessage;
    RevokeInventoryItem Item;
};
struct RevokeInventoryItemsResult {
    std::vector<RevokeItemError> Errors;
};

// What a refused receipt validation answers: a signature or purchase data that do not check out,
// and an order another player already redeemed.
inline constexpr ErrorCode InvalidReceipt = static_cast<ErrorCode>(1135);
inline constexpr ErrorCode ReceiptAlreadyUsed = static_cast<ErrorCode>(1136);

// A purchase from the platform store, checked against the store's signature of its purchase data.
struct ValidateGooglePlayPurchaseRequest {
    std::string CurrencyCode;
    // Hundredths of the currency unit.
    std::optional<uint32_t> PurchasePrice;
    // The store's purchase data and its signature, exactly as the receipt carries them.
    std::string ReceiptJson;
    std::string Signature;
};
struct PurchaseReceiptFulfillment {
    std::vector<ItemInstance> FulfilledItems;
    std::string RecordedTransactionCurrency;
    std::optional<uint32_t> RecordedTransactionTotal;
};
struct ValidateGooglePlayPurchaseResult {
    std::vector<PurchaseReceiptFulfillment> Fulfillments;
};

template <typename T>
using Answer = Task<BackendResult<T>>;

// The client interface. Every call but the login needs a valid session ticket, else it fails with
// NotAuthenticated (1074). Tasks complete on the main thread.
class IBackendClientApi {
public:
    virtual ~IBackendClientApi() = default;

    virtual Answer<LoginResult> LoginWithCustomID(LoginWithCustomIDRequest request, CancellationToken ct) = 0;
    virtual Answer<GetTimeResult> GetTime(GetTimeRequest request, CancellationToken ct) = 0;
    virtual Answer<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(GetPlayerCombinedInfoRequest request,
                                                                      CancellationToken ct) = 0;
    virtual Answer<GetUserDataResult> GetUserData(GetUserDataRequest request, CancellationToken ct) = 0;
    virtual Answer<GetUserDataResult> GetUserReadOnlyData(GetUserDataRequest request,
                                                          CancellationToken ct) = 0;
    // Sets and removes entries of the session's own player data; the request's player id is not
    // read. Read-only data is written by the server interface only.
    virtual Answer<UpdateUserDataResult> UpdateUserData(UpdateUserDataRequest request, CancellationToken ct) = 0;
    virtual Answer<GetCatalogItemsResult> GetCatalogItems(GetCatalogItemsRequest request,
                                                          CancellationToken ct) = 0;
    virtual Answer<GetUserInventoryResult> GetUserInventory(GetUserInventoryRequest request,
                                                            CancellationToken ct) = 0;
    virtual Answer<PurchaseItemResult> PurchaseItem(PurchaseItemRequest request, CancellationToken ct) = 0;
    virtual Answer<ConsumeItemResult> ConsumeItem(ConsumeItemRequest request, CancellationToken ct) = 0;
    // Grants the purchased catalog item once per store order; a receipt whose signature does not
    // check out is refused with InvalidReceipt, an order another player already redeemed with
    // ReceiptAlreadyUsed. The same player sending the order again gets the first answer back.
    virtual Answer<ValidateGooglePlayPurchaseResult> ValidateGooglePlayPurchase(
        ValidateGooglePlayPurchaseRequest request, CancellationToken ct) = 0;

    // The SDK's login state.
    virtual bool IsClientLoggedIn() const = 0;
    virtual void ForgetAllCredentials() = 0;
};

// The server interface; every call needs the host's credential, else it fails with
// NotAuthorizedByTitle (1089).
class IBackendServerApi {
public:
    virtual ~IBackendServerApi() = default;

    virtual Answer<GetUserDataResult> GetUserData(GetUserDataRequest request, CancellationToken ct) = 0;
    virtual Answer<UpdateUserDataResult> UpdateUserData(UpdateUserDataRequest request,
                                                        CancellationToken ct) = 0;
    virtual Answer<GetUserDataResult> GetUserReadOnlyData(GetUserDataRequest request,
                                                          CancellationToken ct) = 0;
    virtual Answer<UpdateUserDataResult> UpdateUserReadOnlyData(UpdateUserDataRequest request,
                                                                CancellationToken ct) = 0;
    virtual Answer<GetTitleDataResult> GetTitleData(GetTitleDataRequest request, CancellationToken ct) = 0;
    virtual Answer<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(GetPlayerCombinedInfoRequest request,
                                                                      CancellationToken ct) = 0;
    virtual Answer<GetTimeResult> GetTime(GetTimeRequest request, CancellationToken ct) = 0;
    virtual Answer<DeletePlayerResult> DeletePlayer(DeletePlayerRequest request, CancellationToken ct) = 0;
    virtual Answer<GrantItemsToUserResult> GrantItemsToUser(GrantItemsToUserRequest request,
                                                            CancellationToken ct) = 0;
    virtual Answer<ModifyUserVirtualCurrencyResult> AddUserVirtualCurrency(
        AddUserVirtualCurrencyRequest request, CancellationToken ct) = 0;
    virtual Answer<RevokeInventoryItemsResult> RevokeInventoryItems(RevokeInventoryItemsRequest request,
                                                                    CancellationToken ct) = 0;
    virtual Answer<ConsumeItemResult> ConsumeItem(ConsumeItemRequest request, CancellationToken ct) = 0;
    virtual Answer<GetCatalogItemsResult> GetCatalogItems(GetCatalogItemsRequest request,
                                                          CancellationToken ct) = 0;
    virtual Answer<GetUserInventoryResult> GetUserInventory(GetUserInventoryRequest request,
                                                            CancellationToken ct) = 0;
};

// The SDK as the system reaches it: the client and server interfaces and cloud-function execution.
// The program installs one at start-up; tests install their own through a Scope.
class BackendSdk {
public:
    std::shared_ptr<IBackendClientApi> Client;
    std::shared_ptr<IBackendServerApi> Server;
    std::shared_ptr<IBackendCloudScript> CloudScript;

    // The SDK installed by the innermost Scope, else the process-wide one (empty until installed).
    static BackendSdk& Current();
    static void InstallProcessWide(BackendSdk sdk);

    class Scope {
    public:
        explicit Scope(BackendSdk& sdk);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BackendSdk* previous_;
    };
};

}  // namespace Platform::Sdk::Backend
