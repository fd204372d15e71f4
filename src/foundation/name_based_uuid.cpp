/*
 * Derives a repeatable identifier by hashing a namespace followed by a name, so equal inputs give
 * equal bytes. The digest is cut to 16 bytes and then stamped with version and variant bits. Byte
 * order is not converted on the way; callers holding the .NET layout swap it themselves.
 */
#include "foundation/name_based_uuid.h"

#include <openssl/evp.h>

#include <memory>
#include <utility>

#include "platform/runtime/exception.h"

namespace Korvel::Shared::Detail {
namespace {

void SwapBytes(UuidBytes& guid, size_t left, size_t right) {
    std::swap(guid[left], guid[right]);
}

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

void ThrowDigestFailure() {
    throw Platform::InvalidOperationException("The name-based identifier could not be hashed.");
}

}  // namespace

void SwapByteOrder(UuidBytes& guid) {
    SwapBytes(guid, 0, 3);
    SwapBytes(guid, 1, 2);
    SwapBytes(guid, 4, 5);
    SwapBytes(guid, 6, 7);
}

UuidBytes NameBasedUuid(const UuidBytes& namespaceBytes, std::span<const uint8_t> nameBytes, int version) {
    if (version != 3 && version != 5) {
        // As .NET words it: the parameter named, the value not.
        throw Platform::ArgumentOutOfRangeException("version", "", "version must be either 3 or 5.");
    }
    // The context is released on every path, a failed one included.
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context) {
        ThrowDigestFailure();
    }
    const EVP_MD* algorithm = version == 3 ? EVP_md5() : EVP_sha1();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // Namespace goes in before name; the order is part of the result. The length test guarantees
    // the 16 bytes copied below.
    if (EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), namespaceBytes.data(), namespaceBytes.size()) != 1 ||
        EVP_DigestUpdate(context.get(), nameBytes.data(), nameBytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &digestLength) != 1 || digestLength < 16) {
        ThrowDigestFailure();
    }

    UuidBytes result;
    // SHA-1 yields 20 bytes, of which the last four are dropped.
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = digest[i];
    }
    // For version 5, a byte 0xA7 becomes 0x57.
    result[6] = static_cast<uint8_t>((version << 4) | (result[6] & 0x0F));
    // Forces the top two bits to 10: 0xFF becomes 0xBF.
    result[8] = static_cast<uint8_t>((result[8] & 0x3F) | 0x80);
    return result;
}

}  // namespace Korvel::Shared::Detail
