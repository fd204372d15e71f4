/*
 * Turns the backend's records into JSON and back. One table of macro lines generates a to_json and
 * from_json pair for each record listed; members are read through ReadMember, which sends integers
 * on to ReadNumber to refuse what does not fit. The templates in Wire sit on top of these pairs:
 * Encode and Decode handle a bare record, EncodeResult and DecodeResult the error-or-payload
 * envelope. A second table instantiates them for the records that cross as whole bodies. Order
 * matters: conversions for optionals, times and maps come first, then the records, then the
 * templates and their instantiations.
 */
#include "platform/sdk/backend/backend_wire.h"

#include "platform/runtime/exception.h"

#include <limits>
#include <type_traits>

namespace nlohmann {

// An empty value is null on the wire and a null is an empty value.
template <typename T>
struct adl_serializer<std::optional<T>> {
    // The library finds conversions by argument-dependent lookup, which for std::optional would
    // search std, where none may be added. Specialising adl_serializer is the way round that.
    template <typename J>
    static void to_json(J& json, const std::optional<T>& value) {
        if (value) {
            json = *value;
        } else {
            json = nullptr;
        }
    }
    template <typename J>
    static void from_json(const J& json, std::optional<T>& value) {
        if (json.is_null()) {
            value.reset();
        } else {
            value = json.template get<T>();
        }
    }
};

}  // namespace nlohmann

namespace Platform {

void to_json(nlohmann::ordered_json& json, const DateTime& time) {
    json = time.Ticks;
}
void from_json(const nlohmann::ordered_json& json, DateTime& time) {
    // The kind is not on the wire, so a time read back is marked UTC whatever it was when written.
    // Ticks of a local time would therefore come back as a different moment.
    time = DateTime(json.get<int64_t>(), DateTimeKind::Utc);
}

}  // namespace Platform

namespace Platform::Sdk::Backend {

using Json = nlohmann::ordered_json;

template <typename V>
void to_json(Json& json, const OrderedMap<V>& map) {
    // Makes an empty map go out as {}. Without this line the loop would not run and a fresh json
    // would stay null.
    json = Json::object();
    for (const auto& [key, value] : map) {
        json[key] = value;
    }
}
template <typename V>
void from_json(const Json& json, OrderedMap<V>& map) {
    // Adds to what the map already holds, since nothing clears it first. The keys come in the
    // order they arrived, because ordered_json does not sort them.
    for (const auto& [key, value] : json.items()) {
        map[key] = value.template get<V>();
    }
}

// A whole number that fits the member, never one cut down to fit: 5000000000 is not 705032704.
template <typename T>
void ReadNumber(const Json& json, T& member) {
    // True for signed and unsigned storage alike, false for a float, so 5.0 is refused as well as
    // 5.5.
    const bool whole = json.is_number_integer();
    // The parser stores non-negative numbers as unsigned, so those need only the upper bound. A
    // negative one takes the signed branch: for an unsigned T the minimum is 0 and -1 fails there.
    // The upper comparison is skipped for an unsigned T because the maximum of uint64_t, cast to
    // int64_t, would turn into -1 and refuse 0 and above.
    const bool fits = whole && (json.is_number_unsigned()
                                    ? json.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                                    : json.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                          (std::is_unsigned_v<T> || json.get<int64_t>() <=
                                                                        static_cast<int64_t>(std::numeric_limits<T>::max())));
    // Not one of the library's exceptions, so the handler in DecodeResult does not catch it and
    // this message reaches the caller unchanged.
    if (!fits) {
        throw InvalidOperationException("The number " + json.dump() + " is out of range");
    }
    member = json.get<T>();
}

// bool counts as an integral type but JSON true is not a number, so ReadNumber would refuse it; it
// goes to get_to with the strings, records and containers.
template <typename T>
void ReadMember(const Json& json, T& member) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        ReadNumber(json, member);
    } else {
        json.get_to(member);
    }
}

// Being more specialised, this overload wins for optional members. An explicit null empties the
// member, whereas a key missing from the body never gets here and leaves the default.
template <typename T>
void ReadMember(const Json& json, std::optional<T>& member) {
    if (json.is_null()) {
        member.reset();
        return;
    }
    // Reading into a local keeps the range check for an optional integer, and leaves the member as
    // it was when the read throws.
    T value{};
    ReadMember(json, value);
    member = std::move(value);
}

// Members missing from a body keep their defaults.
#define KORVEL_WIRE_FROM(member)                                                        \
    if (auto found = nlohmann_json_j.find(#member); found != nlohmann_json_j.end()) { \
        ReadMember(*found, nlohmann_json_t.member);                                     \
    }
// The odd parameter names are the ones the library's NLOHMANN_JSON_TO macro expands to. Member
// names become the JSON keys, so renaming a member changes the wire format and breaks a peer built
// with the old name. Keys that match no member are ignored.
#define KORVEL_WIRE(Type, ...)                                                            \
    void to_json(Json& nlohmann_json_j, const Type& nlohmann_json_t) {                   \
        nlohmann_json_j = Json::object();                                                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))          \
    }                                                                                     \
    void from_json(const Json& nlohmann_json_j, Type& nlohmann_json_t) {                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KORVEL_WIRE_FROM, __VA_ARGS__))          \
    }
// Writes {} rather than null and ignores whatever arrives, so an answer without members still
// carries a payload for DecodeResult to find.
#define KORVEL_WIRE_EMPTY(Type)                              \
    void to_json(Json& json, const Type&) { json = Json::object(); } \
    void from_json(const Json&, Type&) {}

// A record held inside another is listed before it, as UserTitleInfo is before UserAccountInfo:
// the outer conversion needs the inner one already declared where it is compiled.
KORVEL_WIRE(EntityKey, Id, Type)
KORVEL_WIRE(UserDataRecord, Value, Permission, LastUpdated)
KORVEL_WIRE(GetPlayerCombinedInfoRequestParams, GetUserAccountInfo, GetUserData, GetUserReadOnlyData,
            GetUserInventory, GetUserVirtualCurrency, GetTitleData, UserDataKeys, UserReadOnlyDataKeys,
            TitleDataKeys)
KORVEL_WIRE(UserTitleInfo, Created, LastLogin, Origination)
KORVEL_WIRE(UserAccountInfo, PlayFabId, Created, TitleInfo)
KORVEL_WIRE(ItemInstance, ItemInstanceId, ItemId, RemainingUses, BundleContents, BundleParent)
KORVEL_WIRE(VirtualCurrencyRechargeTime, RechargeMax, RechargeTime, SecondsToRecharge)
KORVEL_WIRE(GetPlayerCombinedInfoResultPayload, AccountInfo, UserData, UserDataVersion, UserReadOnlyData,
            UserReadOnlyDataVersion, UserInventory, UserVirtualCurrency, UserVirtualCurrencyRechargeTimes, TitleData)
KORVEL_WIRE(LoginWithCustomIDRequest, TitleId, CustomId, CreateAccount, InfoRequestParameters)
KORVEL_WIRE(LoginResult, PlayFabId, SessionTicket, EntityToken, NewlyCreated, LastLoginTime, InfoResultPayload)
KORVEL_WIRE_EMPTY(GetTimeRequest)
KORVEL_WIRE(GetTimeResult, Time)
KORVEL_WIRE(GetPlayerCombinedInfoRequest, PlayFabId, InfoRequestParameters)
KORVEL_WIRE(GetPlayerCombinedInfoResult, PlayFabId, InfoResultPayload)
KORVEL_WIRE(GetUserDataRequest, PlayFabId, Keys)
KORVEL_WIRE(GetUserDataResult, PlayFabId, Data, DataVersion)
KORVEL_WIRE(UpdateUserDataRequest, PlayFabId, Data, KeysToRemove, Permission)
KORVEL_WIRE(UpdateUserDataResult, DataVersion)
KORVEL_WIRE(GetTitleDataRequest, Keys)
KORVEL_WIRE(GetTitleDataResult, Data)
KORVEL_WIRE(CatalogItemBundleInfo, BundledItems, BundledVirtualCurrencies)
KORVEL_WIRE(CatalogItemConsumableInfo, UsageCount)
KORVEL_WIRE(CatalogItem, ItemId, DisplayName, Description, RealCurrencyPrices, VirtualCurrencyPrices, Bundle,
            Consumable)
KORVEL_WIRE(GetCatalogItemsRequest, CatalogVersion)
KORVEL_WIRE(GetCatalogItemsResult, Catalog)
KORVEL_WIRE(GetUserInventoryRequest, PlayFabId)
KORVEL_WIRE(GetUserInventoryResult, PlayFabId, Inventory, VirtualCurrency, VirtualCurrencyRechargeTimes)
KORVEL_WIRE(PurchaseItemRequest, ItemId, VirtualCurrency, Price, RequestId)
KORVEL_WIRE(PurchaseItemResult, Items)
KORVEL_WIRE(ConsumeItemRequest, PlayFabId, ItemInstanceId, ConsumeCount, RequestId)
KORVEL_WIRE(ConsumeItemResult, ItemInstanceId, RemainingUses)
KORVEL_WIRE(DeletePlayerRequest, PlayFabId)
KORVEL_WIRE_EMPTY(DeletePlayerResult)
KORVEL_WIRE(GrantItemsToUserRequest, PlayFabId, ItemIds)
KORVEL_WIRE(GrantedItemInstance, ItemInstanceId, ItemId, RemainingUses, BundleContents, BundleParent, PlayFabId,
            Result)
KORVEL_WIRE(GrantItemsToUserResult, ItemGrantResults)
KORVEL_WIRE(AddUserVirtualCurrencyRequest, PlayFabId, VirtualCurrency, Amount)
KORVEL_WIRE(ModifyUserVirtualCurrencyResult, PlayFabId, VirtualCurrency, BalanceChange, Balance)
KORVEL_WIRE(RevokeInventoryItem, PlayFabId, ItemInstanceId)
KORVEL_WIRE(RevokeInventoryItemsRequest, Items)
KORVEL_WIRE(RevokeItemError, Error, ErrorMessage, Item)
KORVEL_WIRE(RevokeInventoryItemsResult, Errors)
KORVEL_WIRE(ValidateGooglePlayPurchaseRequest, CurrencyCode, PurchasePrice, ReceiptJson, Signature)
KORVEL_WIRE(PurchaseReceiptFulfillment, FulfilledItems, RecordedTransactionCurrency, RecordedTransactionTotal)
KORVEL_WIRE(ValidateGooglePlayPurchaseResult, Fulfillments)
// The session travels in the call's header, never in its body.
KORVEL_WIRE(ExecuteFunctionRequest, Entity, FunctionName, FunctionParameter)
KORVEL_WIRE(FunctionExecutionError, Error, Message)
KORVEL_WIRE(ExecuteFunctionResult, FunctionName, FunctionResult, Error)

namespace Wire {

template <typename T>
Json Encode(const T& value) {
    // Parentheses matter: with braces the library may take the value as a one-element list and
    // produce an array around it.
    return Json(value);
}

template <typename T>
T Decode(const Json& json) {
    return json.get<T>();
}

template <typename T>
std::string EncodeResult(const BackendResult<T>& result) {
    // The error wins and the payload is left out. InsufficientFunds goes out as
    // {"error":{"code":1059,"message":"..."}}.
    if (result.Error) {
        return Json{{"error",
                     {{"code", static_cast<int>(result.Error->Error)}, {"message", result.Error->ErrorMessage}}}}
            .dump();
    }
    return Json{{"payload", Json(result.Payload)}}.dump();
}

template <typename T>
BackendResult<T> DecodeResult(const std::string& body) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object.
    // The one test below thus catches broken JSON and valid JSON of another shape, such as [] or
    // 42.
    const Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) {
        throw InvalidOperationException("The backend's answer is not JSON");
    }
    try {
        // A refusal is returned as a failed result, not thrown. An "error" that is null or not an
        // object is passed over, and the payload is then required.
        if (auto error = json.find("error"); error != json.end() && error->is_object()) {
            // The code must be present, while a missing message becomes empty text. A number
            // ErrorCode does not name is kept as it came, since the enum is based on int.
            return BackendResult<T>::Failure(static_cast<ErrorCode>(error->at("code").get<int>()),
                                             error->value("message", std::string()));
        }
        return BackendResult<T>::Success(json.at("payload").get<T>());
    } catch (const nlohmann::json::exception& error) {
        // A missing payload or code, or a member of the wrong type, surfaces as a library
        // exception; turning it into this type gives callers one exception for a bad answer.
        throw InvalidOperationException(std::string("The backend's answer does not fit: ") + error.what());
    }
}

// The templates' bodies are visible only in this source file, so a type used elsewhere without a
// line below compiles there but fails to link.
#define KORVEL_WIRE_RECORD(Type)                                            \
    template Json Encode<Type>(const Type&);                                \
    template Type Decode<Type>(const Json&);                                \
    template std::string EncodeResult<Type>(const BackendResult<Type>&);    \
    template BackendResult<Type> DecodeResult<Type>(const std::string&);

// Records that travel only inside others, such as ItemInstance, need a KORVEL_WIRE line but none
// here.
KORVEL_WIRE_RECORD(LoginWithCustomIDRequest)
KORVEL_WIRE_RECORD(LoginResult)
KORVEL_WIRE_RECORD(GetTimeRequest)
KORVEL_WIRE_RECORD(GetTimeResult)
KORVEL_WIRE_RECORD(GetPlayerCombinedInfoRequest)
KORVEL_WIRE_RECORD(GetPlayerCombinedInfoResult)
KORVEL_WIRE_RECORD(GetUserDataRequest)
KORVEL_WIRE_RECORD(GetUserDataResult)
KORVEL_WIRE_RECORD(UpdateUserDataRequest)
KORVEL_WIRE_RECORD(UpdateUserDataResult)
KORVEL_WIRE_RECORD(GetTitleDataRequest)
KORVEL_WIRE_RECORD(GetTitleDataResult)
KORVEL_WIRE_RECORD(GetCatalogItemsRequest)
KORVEL_WIRE_RECORD(GetCatalogItemsResult)
KORVEL_WIRE_RECORD(GetUserInventoryRequest)
KORVEL_WIRE_RECORD(GetUserInventoryResult)
KORVEL_WIRE_RECORD(PurchaseItemRequest)
KORVEL_WIRE_RECORD(PurchaseItemResult)
KORVEL_WIRE_RECORD(ConsumeItemRequest)
KORVEL_WIRE_RECORD(ConsumeItemResult)
KORVEL_WIRE_RECORD(DeletePlayerRequest)
KORVEL_WIRE_RECORD(DeletePlayerResult)
KORVEL_WIRE_RECORD(GrantItemsToUserRequest)
KORVEL_WIRE_RECORD(GrantItemsToUserResult)
KORVEL_WIRE_RECORD(AddUserVirtualCurrencyRequest)
KORVEL_WIRE_RECORD(ModifyUserVirtualCurrencyResult)
KORVEL_WIRE_RECORD(RevokeInventoryItemsRequest)
KORVEL_WIRE_RECORD(RevokeInventoryItemsResult)
KORVEL_WIRE_RECORD(ValidateGooglePlayPurchaseRequest)
KORVEL_WIRE_RECORD(ValidateGooglePlayPurchaseResult)
KORVEL_WIRE_RECORD(ExecuteFunctionRequest)
KORVEL_WIRE_RECORD(ExecuteFunctionResult)

}  // namespace Wire

}  // namespace Platform::Sdk::Backend
