/*
 * Checks the 16-byte identifier: its byte layout, its text forms, parsing, random creation,
 * ordering and hashing. One byte array and its text form serve as the common reference for the
 * layout and text tests. The first three groups are stored with their bytes reversed, the rest in
 * text order, so byte order and text order differ; conversion and comparison both have to allow
 * for that.
 */
#include "platform/runtime/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>
#include <vector>

#include "platform/runtime/exception.h"

using namespace Platform;

namespace {

// For the text 00112233-4455-6677-8899-aabbccddeeff: the group 00112233 is held as 33 22 11 00 and
// 4455 as 55 44, while 8899 and what follows keep their order.
const Guid::Bytes DotNetExampleBytes = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                        0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};

}  // namespace

TEST(Guid, ByteOrderFollowsDotNet) {
    const Guid guid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(guid.ToByteArray(), DotNetExampleBytes);
    EXPECT_EQ(Guid(DotNetExampleBytes), guid);
    const std::vector<uint8_t> asVector(DotNetExampleBytes.begin(), DotNetExampleBytes.end());
    EXPECT_EQ(Guid(std::span<const uint8_t>(asVector)).ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    // One byte short of the required 16, so the span constructor must refuse it.
    const std::vector<uint8_t> tooShort(15);
    EXPECT_THROW(Guid{std::span<const uint8_t>(tooShort)}, ArgumentException);
}

TEST(Guid, TextFormsReadAndWrite) {
    const Guid guid(DotNetExampleBytes);
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"D", "00112233-4455-6677-8899-aabbccddeeff"},   {"", "00112233-4455-6677-8899-aabbccddeeff"},
        {"N", "00112233445566778899aabbccddeeff"},       {"B", "{00112233-4455-6677-8899-aabbccddeeff}"},
        {"P", "(00112233-4455-6677-8899-aabbccddeeff)"},
    };
    // Goes both ways, so a form that is written can also be parsed without naming the format. An
    // empty format means the same as D.
    for (const auto& c : cases) {
        EXPECT_EQ(guid.ToString(c.format), c.text) << c.format;
        EXPECT_EQ(Guid::Parse(c.text), guid) << c.text;
    }
    EXPECT_EQ(guid.ToString(), cases[0].text);
    EXPECT_EQ(Guid::Parse("00112233-4455-6677-8899-AABBCCDDEEFF"), guid);
    EXPECT_EQ(Guid::Parse("{00112233-4455-6677-8899-AABBCCDDEEFF}"), guid);
    EXPECT_EQ(Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_THROW(guid.ToString("X"), FormatException);
}

TEST(Guid, RejectsMalformedText) {
    // Besides wrong lengths and a non-hex letter, this covers a dash one place late, an opening
    // brace closed by a parenthesis, and braces around the form without dashes.
    for (const char* bad : {"", "00112233-4455-6677-8899-aabbccddeef",
                            "00112233-4455-6677-8899-aabbccddeeffa", "00112233+4455-6677-8899-aabbccddeeff",
                            "0011223-34455-6677-8899-aabbccddeeff", "g0112233-4455-6677-8899-aabbccddeeff",
                            "{00112233-4455-6677-8899-aabbccddeeff)", "{00112233445566778899aabbccddeeff}"}) {
        EXPECT_FALSE(Guid::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(Guid::Parse(bad), FormatException) << bad;
    }
    // The second TryParse overload reports success as a bool and stores the result in its out
    // argument.
    Guid out;
    EXPECT_TRUE(Guid::TryParse("00112233-4455-6677-8899-aabbccddeeff", out));
    EXPECT_EQ(out, Guid(DotNetExampleBytes));
}

TEST(Guid, NewGuidIsRandomVersionFour) {
    std::unordered_set<Guid> seen;
    for (int i = 0; i < 64; ++i) {
        const Guid guid = Guid::NewGuid();
        const std::string text = guid.ToString();
        ASSERT_EQ(text.size(), 36u);
        // Counting the dashes, index 14 starts the third group and holds the version digit; index
        // 19 starts the fourth, where the variant bits allow only 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(Guid::Parse(text), guid);
        seen.insert(guid);
    }
    // A set drops duplicates, so a size of 64 means no value came up twice.
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_NE(Guid::NewGuid(), Guid::Empty());
}

TEST(Guid, OrdersByTextNotByStoredBytes) {
    // Stored little-endian, 0x00000100 has a lower first byte than 0x00000001; the text order wins.
    const Guid small = Guid::Parse("00000001-0000-0000-0000-000000000000");
    const Guid large = Guid::Parse("00000100-0000-0000-0000-000000000000");
    const Guid largest = Guid::Parse("ffffffff-0000-0000-0000-000000000000");
    EXPECT_LT(small, large);
    EXPECT_LT(large, largest);
    EXPECT_LT(Guid::Empty(), small);
    // Inserted out of order on purpose: the set sorts with the same comparison, so the smallest
    // must come first.
    const std::set<Guid> ordered{largest, small, large};
    EXPECT_EQ(*ordered.begin(), small);
    // Equal values must hash alike even when they are parsed separately, or lookups in unordered
    // containers would miss.
    EXPECT_EQ(std::hash<Guid>{}(small),
              std::hash<Guid>{}(Guid::Parse("00000001-0000-0000-0000-000000000000")));
}
