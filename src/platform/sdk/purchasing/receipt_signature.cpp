/*
 * Signs text with HMAC-SHA256 and writes the digest as base64. Checking signs the data again and
 * compares the two texts, so signer and checker must hold the same key. An empty key gives an
 * empty signature, which the check refuses.
 */
#include "platform/sdk/purchasing/receipt_signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace Platform::Sdk::Purchasing {

namespace {

std::string Base64(const unsigned char* bytes, int length) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating zero: 32 bytes need 4 * 11 + 1 = 45, of which the returned 44 are kept.
    std::vector<unsigned char> text(4 * ((length + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(text.data(), bytes, length);
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(written));
}

}  // namespace

std::string SignReceiptData(const std::string& key, const std::string& data) {
    if (key.empty()) {
        return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), digest, &length);
    return Base64(digest, static_cast<int>(length));
}

bool VerifyReceiptSignature(const std::string& key, const std::string& data, const std::string& signature) {
    const std::string expected = SignReceiptData(key, data);
    // Equal lengths must be settled first, as the comparison below reads expected.size() bytes
    // from both texts.
    if (expected.empty() || signature.size() != expected.size()) {
        return false;
    }
    return CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

std::string NewReceiptSigningKey() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw std::runtime_error("No random bytes for a receipt signing key");
    }
    return Base64(bytes, sizeof bytes);
}

}  // namespace Platform::Sdk::Purchasing
