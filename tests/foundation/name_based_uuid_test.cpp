/*
 * Checks NameBasedUuid against known version 3 and version 5 identifiers, its refusal of other
 * versions, and the byte reordering of SwapByteOrder. The functions under test work on raw bytes,
 * so FromHex and ToHex translate from and to the dashed text form, which keeps inputs and expected
 * values readable.
 */
#include "foundation/name_based_uuid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/exception.h"

using Korvel::Shared::Detail::NameBasedUuid;
using Korvel::Shared::Detail::SwapByteOrder;
using Korvel::Shared::Detail::UuidBytes;

namespace {

// Reads two hex digits per byte and skips dashes wherever they stand. The text must hold exactly
// as many digit pairs as UuidBytes has bytes, since the write position simply follows the input.
UuidBytes FromHex(const std::string& dashed) {
    UuidBytes bytes{};
    size_t out = 0;
    for (size_t i = 0; i < dashed.size(); ++i) {
        if (dashed[i] == '-') {
            continue;
        }
        bytes[out++] = static_cast<uint8_t>(std::stoi(dashed.substr(i, 2), nullptr, 16));
        // Together with the loop's own step this moves past both digits of the pair.
        ++i;
    }
    return bytes;
}

std::string ToHex(const UuidBytes& bytes) {
    std::string text;
    // Two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give the usual 8-4-4-4-12 grouping of digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::vector<uint8_t> Utf8(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

// Expected values from an independent RFC 4122 implementation (Python's uuid module).
TEST(NameBasedUuid, MatchesTheRfcConstruction) {
    struct Case {
        const char* namespaceId;
        std::string name;
        int version;
        const char* expected;
    };
    const char* dns = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    const char* url = "6ba7b811-9dad-11d1-80b4-00c04fd430c8";
    const char* nil = "00000000-0000-0000-0000-000000000000";
    // The version is the first digit of the third group: "568b" for version 5, "3515" for version
    // 3. The accented name is given as UTF-8 bytes, and its letters c and d are written as \x63
    // and \x64 because a plain one would be read as a further digit of the hex escape before it.
    const std::vector<Case> cases = {
        {dns, "www.example.com", 5, "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
        {dns, "www.example.com", 3, "5df41881-3aed-3515-88a7-2f4a814cf09e"},
        {dns, "python.org", 5, "886313e1-3b8a-5372-9b90-0c9aee199e5d"},
        {dns, "python.org", 3, "6fa459ea-ee8a-3ca4-894e-db77e160355e"},
        {url, "http://python.org/", 5, "4c565f0d-3f5a-5890-b41b-20cf47701c5e"},
        {url, "http://python.org/", 3, "9fe8e8c4-aaa8-32a9-a55c-4535a88b748d"},
        {dns, "\xc3\xbcn\xc3\xaf\x63\xc3\xb6\x64\xc3\xa9", 5, "54bce63e-1e81-5b86-b99b-1b8b77e69bdf"},
        {nil, "0", 5, "b6c54489-38a0-5f50-a60a-fd8d76219cae"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToHex(NameBasedUuid(FromHex(c.namespaceId), Utf8(c.name), c.version)), c.expected)
            << c.name << " v" << c.version;
    }
}

TEST(NameBasedUuid, RefusesOtherVersions) {
    // Values below, between and above the two accepted versions.
    for (int version : {0, 1, 4, 6}) {
        try {
            NameBasedUuid(UuidBytes{}, Utf8("x"), version);
            ADD_FAILURE() << "version " << version;
        } catch (const Platform::ArgumentOutOfRangeException& error) {
            EXPECT_EQ(error.ParamName(), "version");
            // The .NET text ends with the parameter's name: no line with the value.
            EXPECT_EQ(error.Message(), "version must be either 3 or 5.\nParameter name: version");
        }
    }
}

TEST(NameBasedUuid, SwapByteOrderReversesTheFirstThreeGroups) {
    UuidBytes bytes = FromHex("00010203-0405-0607-0809-0a0b0c0d0e0f");
    // The reversal happens within each group: 00010203 becomes 03020100, 0405 becomes 0504 and
    // 0607 becomes 0706, while the last eight bytes stay. Swapping again restores the input, so
    // one function serves both directions.
    SwapByteOrder(bytes);
    EXPECT_EQ(ToHex(bytes), "03020100-0504-0706-0809-0a0b0c0d0e0f");
    SwapByteOrder(bytes);
    EXPECT_EQ(ToHex(bytes), "00010203-0405-0607-0809-0a0b0c0d0e0f");
}
