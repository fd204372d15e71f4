/*
 * Checks name-based GUIDs against fixed texts, the errors for refused input, the chain of seeded
 * GUIDs, and the strict and lenient parsers. The expected texts are exact, so a change in hashing,
 * byte order or text encoding shows up as a different identifier.
 */
#include "foundation/guid_utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/exception.h"

using namespace Korvel::Shared;
using Platform::Guid;
using Platform::String;

TEST(GuidUtility, NamespacesReadAsTheirRfcText) {
    EXPECT_EQ(GuidUtility::DnsNamespace.ToString(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(GuidUtility::UrlNamespace.ToString(), "6ba7b811-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(GuidUtility::IsoOidNamespace.ToString(), "6ba7b812-9dad-11d1-80b4-00c04fd430c8");
}

// Expected values from an independent RFC 4122 implementation (Python's uuid module).
TEST(GuidUtility, CreateGivesTheRfcNameBasedIdentifiers) {
    struct Case {
        Guid namespaceId;
        String name;
        int version;
        std::string expected;
    };
    // Version 5 hashes with SHA-1 and version 3 with MD5, so one name gives unrelated results. The
    // version is the first digit of the third group: "568b" in the first row, "3515" in the
    // second.
    const std::vector<Case> cases = {
        {GuidUtility::DnsNamespace, "www.example.com", 5, "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
        {GuidUtility::DnsNamespace, "www.example.com", 3, "5df41881-3aed-3515-88a7-2f4a814cf09e"},
        {GuidUtility::DnsNamespace, "python.org", 5, "886313e1-3b8a-5372-9b90-0c9aee199e5d"},
        {GuidUtility::DnsNamespace, "python.org", 3, "6fa459ea-ee8a-3ca4-894e-db77e160355e"},
        {GuidUtility::UrlNamespace, "http://python.org/", 5, "4c565f0d-3f5a-5890-b41b-20cf47701c5e"},
        {GuidUtility::UrlNamespace, "http://python.org/", 3, "9fe8e8c4-aaa8-32a9-a55c-4535a88b748d"},
        {Guid::Empty(), "0", 5, "b6c54489-38a0-5f50-a60a-fd8d76219cae"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuidUtility::Create(c.namespaceId, c.name, c.version).ToString(), c.expected) << c.name;
    }
    // Without a version argument the result is the version 5 one, equal to the python.org row
    // above.
    EXPECT_EQ(GuidUtility::Create(GuidUtility::DnsNamespace, "python.org").ToString(),
              "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    // The number 0 gives the same identifier as the name "0" under Guid::Empty() in the last row.
    EXPECT_EQ(GuidUtility::Create(0).ToString(), "b6c54489-38a0-5f50-a60a-fd8d76219cae");
}

TEST(GuidUtility, CreateRefusesANullNameAndOtherVersions) {
    // A catch block is used because the parameter name is checked as well as the type. ADD_FAILURE
    // is reached only when nothing was thrown.
    try {
        GuidUtility::Create(GuidUtility::DnsNamespace, String(nullptr));
        ADD_FAILURE();
    } catch (const Platform::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "name");
    }
    try {
        GuidUtility::Create(GuidUtility::DnsNamespace, "x", 4);
        ADD_FAILURE();
    } catch (const Platform::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "version");
        // Only the start of the message is compared, so further text may follow it.
        EXPECT_EQ(error.Message().rfind("version must be either 3 or 5.", 0), 0u);
    }
}

TEST(GuidUtility, CreateSeededAsStringChainsTheSeed) {
    struct Case {
        int32_t seed;
        std::string expected;
        int32_t nextSeed;
    };
    const std::vector<Case> cases = {
        {0, "347f8ab0-9a37-5b68-98d9-ab3bdcc07315", 1755192844},
        {42, "d6f47a87-f47a-5439-90b0-3d6567eeef1f", 302596119},
    };
    for (const Case& c : cases) {
        // The call overwrites its seed argument with the next seed, so it gets a copy of the
        // table's value. Starting from 42, it leaves 302596119.
        int32_t seed = c.seed;
        EXPECT_EQ(GuidUtility::CreateSeededAsString(seed), String(c.expected));
        EXPECT_EQ(seed, c.nextSeed);
    }

    // Two variables with the same start show that the sequence depends on the seed alone: replay
    // yields a and then b again.
    int32_t first = 42;
    int32_t replay = 42;
    const String a = GuidUtility::CreateSeededAsString(first);
    const String b = GuidUtility::CreateSeededAsString(first);
    EXPECT_NE(a, b);
    EXPECT_EQ(GuidUtility::CreateSeededAsString(replay), a);
    EXPECT_EQ(GuidUtility::CreateSeededAsString(replay), b);
}

TEST(GuidUtility, LowerNoDashTextRoundTripsOnlyInItsExactForm) {
    const Guid guid = Guid::Parse("d6f47a87-f47a-5439-90b0-3d6567eeef1f");
    EXPECT_EQ(GuidUtility::ToLowerNoDashString(guid), String("d6f47a87f47a543990b03d6567eeef1f"));
    EXPECT_EQ(GuidUtility::TryFromLowerNoDashString("d6f47a87f47a543990b03d6567eeef1f"), guid);

    // The strict form is 32 lower-case digits and nothing else. Upper case, dashes, braces, a
    // short text, an empty one and null are each refused with an empty result, not an exception.
    for (const String& refused :
         {String("D6F47A87F47A543990B03D6567EEEF1F"), String("d6f47a87-f47a-5439-90b0-3d6567eeef1f"),
          String("{d6f47a87f47a543990b03d6567eeef1f}"), String("d6f47a87"), String(""), String(nullptr)}) {
        EXPECT_FALSE(GuidUtility::TryFromLowerNoDashString(refused).has_value()) << refused;
    }
}

TEST(GuidUtility, TryParseAcceptsTheUsualForms) {
    Guid guid;
    // The lenient parser takes upper case and dashes, and the GUID prints in lower case again.
    // Null answers false here as well.
    EXPECT_TRUE(GuidUtility::TryParse("D6F47A87-F47A-5439-90B0-3D6567EEEF1F", guid));
    EXPECT_EQ(guid.ToString(), "d6f47a87-f47a-5439-90b0-3d6567eeef1f");
    EXPECT_FALSE(GuidUtility::TryParse("not a guid", guid));
    EXPECT_FALSE(GuidUtility::TryParse(nullptr, guid));
}
