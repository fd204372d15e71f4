/*
 * Unwraps a purchase receipt that is JSON text nested in JSON text: the receipt's Payload holds a
 * second object, whose json member holds a third. GooglePurchase::FromJson parses the outer layer
 * and passes each inner text down, so one call fills all three levels or throws. Absent or null
 * members keep their defaults, but a missing inner text stays empty and then fails to parse.
 */
#include "backend/google_purchase.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/exception.h"

namespace Korvel::Services::Engine {

namespace {

nlohmann::json Parse(const std::string& text, const char* what) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either, so both cases reach the throw below.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        throw Platform::JsonException(std::string("The ") + what + " is not a JSON object");
    }
    return json;
}

template <typename T>
void Read(const nlohmann::json& json, const char* name, T& field) {
    const auto found = json.find(name);
    if (found == json.end() || found->is_null()) {
        return;
    }
    try {
        // A wrong type, such as text for purchaseState, is rethrown as the same exception type
        // that Parse uses.
        field = found->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw Platform::JsonException(std::string("The receipt member ") + name + " has the wrong type");
    }
}

}  // namespace

JsonData JsonData::FromJson(const std::string& text) {
    const nlohmann::json json = Parse(text, "purchase data");
    JsonData data;
    Read(json, "orderId", data.orderId);
    Read(json, "packageName", data.packageName);
    Read(json, "productId", data.productId);
    Read(json, "purchaseState", data.purchaseState);
    Read(json, "purchaseTime", data.purchaseTime);
    Read(json, "purchaseToken", data.purchaseToken);
    return data;
}

Engine::PayloadData PayloadData::FromJson(const std::string& text) {
    const nlohmann::json json = Parse(text, "receipt payload");
    Engine::PayloadData payload;
    Read(json, "json", payload.json);
    Read(json, "signature", payload.signature);
    payload.JsonData = Engine::JsonData::FromJson(payload.json);
    return payload;
}

GooglePurchase GooglePurchase::FromJson(const std::string& text) {
    const nlohmann::json json = Parse(text, "receipt");
    GooglePurchase purchase;
    Read(json, "Payload", purchase.Payload);
    Read(json, "Store", purchase.Store);
    Read(json, "TransactionID", purchase.TransactionID);
    purchase.PayloadData = Engine::PayloadData::FromJson(purchase.Payload);
    return purchase;
}

}  // namespace Korvel::Services::Engine
