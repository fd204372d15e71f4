#pragma once

#include <cstdint>
#include <string>

namespace Korvel::Services::Engine {

// The platform store's purchase data, itself JSON text inside the payload.
struct JsonData {
    std::string orderId;
    std::string packageName;
    std::string productId;
    int32_t purchaseState = 0;
    int64_t purchaseTime = 0;
    std::string purchaseToken;

    // Throws Platform::JsonException for text that is not a JSON object of this shape.
    static JsonData FromJson(const std::string& text);
};

// The store's payload: the purchase data and the store's signature of it.
struct PayloadData {
    std::string json;
    ::Korvel::Services::Engine::JsonData JsonData;
    std::string signature;

    static ::Korvel::Services::Engine::PayloadData FromJson(const std::string& text);
};

// A purchase receipt as the purchasing package delivers it; absent members keep their defaults.
struct GooglePurchase {
    std::string Payload;
    ::Korvel::Services::Engine::PayloadData PayloadData;
    std::string Store;
    std::string TransactionID;

    static GooglePurchase FromJson(const std::string& text);
};

}  // namespace Korvel::Services::Engine
