#pragma once

#include <string>

// Receipts of the store stand-in are signed with a keyed hash of the purchase data; the store and
// the backend share the key, a setting of both that is never written anywhere.
namespace Platform::Sdk::Purchasing {

// The signature of `data` under `key`, base64; empty for an empty key.
std::string SignReceiptData(const std::string& key, const std::string& data);
// False for an empty key or any mismatch; compares in constant time.
bool VerifyReceiptSignature(const std::string& key, const std::string& data, const std::string& signature);
// A new random key (32 bytes, base64), for a store and backend that live in one process.
std::string NewReceiptSigningKey();

}  // namespace Platform::Sdk::Purchasing
