/*
 * Redeems a signed Google Play receipt for catalog items, once per order. The request passes the
 * signature check, then the checks on the receipt's fields, and only then reaches the database,
 * where one transaction spans the lookup of the order, the grant and the new receipts row. That
 * row holds the fulfillment as JSON, written and read back by the two converters here, so a
 * repeated request is answered from it without granting again. Failed checks return a failure
 * result before the commit.
 */
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/purchasing/receipt_signature.h"

namespace Platform::Sdk::Backend {

namespace {

using Json = nlohmann::ordered_json;

BackendResult<ValidateGooglePlayPurchaseResult> Refused(ErrorCode code, std::string message) {
    return BackendResult<ValidateGooglePlayPurchaseResult>::Failure(code, std::move(message));
}

// Its output is stored in the receipts row and must stay readable by FulfillmentFromJson,
// including rows written earlier. Optional fields that are unset are left out rather than written
// as null, so a RemainingUses of 0 is stored as 0 while an unset one has no key.
Json FulfillmentToJson(const PurchaseReceiptFulfillment& fulfillment) {
    Json items = Json::array();
    for (const auto& item : fulfillment.FulfilledItems) {
        Json entry = {{"ItemInstanceId", item.ItemInstanceId}, {"ItemId", item.ItemId}};
        if (item.RemainingUses) {
            entry["RemainingUses"] = *item.RemainingUses;
        }
        if (item.BundleContents) {
            entry["BundleContents"] = *item.BundleContents;
        }
        entry["BundleParent"] = item.BundleParent;
        items.push_back(std::move(entry));
    }
    Json json = {{"FulfilledItems", std::move(items)},
                 {"RecordedTransactionCurrency", fulfillment.RecordedTransactionCurrency}};
    if (fulfillment.RecordedTransactionTotal) {
        json["RecordedTransactionTotal"] = *fulfillment.RecordedTransactionTotal;
    }
    return json;
}

// The two item ids and the FulfilledItems list are required, and at() throws when one is missing.
// Absent optional keys leave their fields unset, and absent plain strings become empty.
PurchaseReceiptFulfillment FulfillmentFromJson(const Json& json) {
    PurchaseReceiptFulfillment fulfillment;
    for (const auto& entry : json.at("FulfilledItems")) {
        ItemInstance item;
        item.ItemInstanceId = entry.at("ItemInstanceId").get<std::string>();
        item.ItemId = entry.at("ItemId").get<std::string>();
        if (entry.contains("RemainingUses")) {
            item.RemainingUses = entry.at("RemainingUses").get<int32_t>();
        }
        if (entry.contains("BundleContents")) {
            item.BundleContents = entry.at("BundleContents").get<std::vector<std::string>>();
        }
        item.BundleParent = entry.value("BundleParent", std::string());
        fulfillment.FulfilledItems.push_back(std::move(item));
    }
    fulfillment.RecordedTransactionCurrency = json.value("RecordedTransactionCurrency", std::string());
    if (json.contains("RecordedTransactionTotal")) {
        fulfillment.RecordedTransactionTotal = json.at("RecordedTransactionTotal").get<uint32_t>();
    }
    return fulfillment;
}

}  // namespace

BackendResult<ValidateGooglePlayPurchaseResult> BackendEmulator::ValidateGooglePlayPurchase(
    const std::string& playFabId, const ValidateGooglePlayPurchaseRequest& request) {
    // The signature covers the raw receipt text, so it is checked on that exact string before
    // anything is parsed out of it.
    if (!Purchasing::VerifyReceiptSignature(settings_.ReceiptKey, request.ReceiptJson, request.Signature)) {
        return Refused(InvalidReceipt, "The receipt's signature does not match its purchase data");
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so is refused below. The contains() checks must come before each data[...], because
    // operator[] on a const object requires the key to exist.
    const Json data = Json::parse(request.ReceiptJson, nullptr, false);
    if (!data.is_object() || !data.contains("orderId") || !data["orderId"].is_string() ||
        !data.contains("productId") || !data["productId"].is_string()) {
        return Refused(InvalidReceipt, "The receipt names no order or product");
    }
    const auto state = data.find("purchaseState");
    // Only the integer 0 passes: a missing state, a 1 or the string "0" is refused.
    if (state == data.end() || !state->is_number_integer() || state->get<int64_t>() != 0) {
        return Refused(InvalidReceipt, "The receipt is not of a completed purchase");
    }
    const std::string orderId = data["orderId"].get<std::string>();
    const std::string itemId = data["productId"].get<std::string>();

    BackendStore::Transaction transaction(*db_);
    auto& known = db_->Prepare("SELECT player, fulfillment FROM receipts WHERE order_id = ?");
    known.Bind(1, orderId);
    // The order is looked up before the catalog and the price, so a repeat still gets its recorded
    // answer after the item has changed price or left the catalog.
    if (known.Step()) {
        // Both columns are copied into strings before Reset ends the row they are read from.
        const std::string owner = known.Text(0);
        const std::string recorded = known.Text(1);
        known.Reset();
        if (owner != playFabId) {
            return Refused(ReceiptAlreadyUsed, "The order was redeemed by another player");
        }
        // The same player again (an answer lost on the way): what was granted then, nothing new.
        ValidateGooglePlayPurchaseResult again;
        again.Fulfillments.push_back(FulfillmentFromJson(Json::parse(recorded)));
        return BackendResult<ValidateGooglePlayPurchaseResult>::Success(std::move(again));
    }
    known.Reset();
    auto item = FindCatalogItem(itemId);
    if (!item) {
        return Refused(ErrorCode::ItemNotFound, "Item not found: " + itemId);
    }
    // A currency without a price of its own is held to the catalog's real-money price ("RM"); an
    // item with neither is not for sale for money, or any made-up currency would buy it for a cent.
    const std::optional<uint32_t> listed = [&]() -> std::optional<uint32_t> {
        if (!item->RealCurrencyPrices) {
            return std::nullopt;
        }
        // The first match wins: with USD at 499 and RM at 599, a USD request is held to 499 and a
        // EUR one to 599.
        for (const std::string& code : {request.CurrencyCode, std::string("RM")}) {
            if (item->RealCurrencyPrices->count(code) > 0) {
                return item->RealCurrencyPrices->at(code);
            }
        }
        return std::nullopt;
    }();
    if (!listed) {
        return Refused(ErrorCode::InvalidParams, "The catalog has no price in " +
                                                     request.CurrencyCode.substr(0, 16) + " for " + itemId);
    }
    // The match is exact, in the same units as the catalog, and a request without a price counts
    // as 0.
    if (*listed != request.PurchasePrice.value_or(0)) {
        return Refused(ErrorCode::InvalidParams, "Price does not match the catalog for " + itemId);
    }
    PurchaseReceiptFulfillment fulfillment;
    // The grant comes before the insert because the row records the item instances it returns.
    fulfillment.FulfilledItems = GrantItem(playFabId, *item, "");
    fulfillment.RecordedTransactionCurrency = request.CurrencyCode;
    fulfillment.RecordedTransactionTotal = request.PurchasePrice;
    // order_id is the table's primary key, so a second row for the same order cannot be inserted.
    db_->Prepare("INSERT INTO receipts(order_id, player, item_id, fulfillment) VALUES(?, ?, ?, ?)")
        .Bind(1, orderId)
        .Bind(2, playFabId)
        .Bind(3, itemId)
        .Bind(4, FulfillmentToJson(fulfillment).dump())
        .Run();
    // The granted items and the receipt row are committed together; a grant kept without its row
    // would let the same order be redeemed again.
    transaction.Commit();
    ValidateGooglePlayPurchaseResult result;
    result.Fulfillments.push_back(std::move(fulfillment));
    return BackendResult<ValidateGooglePlayPurchaseResult>::Success(std::move(result));
}

}  // namespace Platform::Sdk::Backend
