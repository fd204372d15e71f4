/*
 * Pins the exact text the JSON writer produces, since stored data depends on it character by
 * character. A filled record is compared with one long literal in the typed, indented form, and a
 * nearly default one with the compact form without type names. Further tables cover numbers,
 * dates, spans, byte arrays and string escapes. Local times are written with the offset of the
 * process zone, so tests that contain one hold a ZoneScope while they write.
 */
#include "platform/runtime/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_test_records.h"

using namespace Platform;
using namespace JsonTest;

namespace {

// Pins the process zone for a local-time case and restores it afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        const char* previous = std::getenv("TZ");
        hadZone_ = previous != nullptr;
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // has run.
        previous_ = hadZone_ ? previous : "";
        setenv("TZ", zone, 1);
    }
    ~ZoneScope() {
        if (hadZone_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

private:
    // Keeps an unset TZ apart from one set to an empty text, so that the destructor removes the
    // variable in the first case and restores it in the second.
    bool hadZone_ = false;
    std::string previous_;
};

// The counterpart of SampleText: a value changed here has to be changed there. Name and Missing
// stay unset to show how nulls are written, and nothing varies between runs apart from the zone
// used for Local.
Everything Sample() {
    Everything value;
    value.Version = {1, 2, 3};
    value.Resources = {Resource{"Coins", 5, false}};
    value.Numbers = Array<int32_t>{1, 2};
    value.Grid = {List<int32_t>{1}, List<int32_t>::Empty()};
    value.Counts = {{"a", 1}, {"b", -2}};
    value.Flags = {{Colour::Green, true}};
    value.Ratio = 0.1;
    value.Scale = 1.5F;
    value.Whole = 1;
    value.Utc = DateTime(2024, 3, 5, 6, 7, 8, 123, DateTimeKind::Utc);
    value.Local = DateTime(2024, 3, 5, 6, 7, 8, DateTimeKind::Local);
    value.Unspecified = DateTime(DateTime(2024, 3, 5, 6, 7, 8).Ticks + 1);
    value.Short = TimeSpan(1, 2, 3);
    // Two days, 3:04:05 and 500 milliseconds, written as "2.03:04:05.5000000".
    value.Long = TimeSpan(2, 3, 4, 5, 500);
    value.Negative = -TimeSpan(1, 0, 0, 1);
    // Parsed from capitals on purpose, as the written form is in small letters.
    value.Id = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    value.Empty = List<int32_t>::Empty();
    value.Tint = Colour::Green;
    value.Maybe = 7;
    value.Bytes = Array<uint8_t>{1, 2, 3};
    value.Boxed = ObjectValue(SemVer{4, 0, 0});
    return value;
}

// Shows the shape of the typed form. "$type" leads an object, lists and arrays put their elements
// under "$values", and a dictionary keeps its entries beside "$type". Bytes is plain base64 text
// without a wrapper. The enum is a number in Tint but a name as the key in Flags, and the computed
// Total, 1 + 2, comes last.
constexpr const char* SampleText = R"({
  "$type": "Korvel.Models.Everything, Korvel.Models",
  "Version": {
    "$type": "Korvel.Shared.TestSemanticVersion, Korvel.Shared",
    "Major": 1,
    "Minor": 2,
    "Patch": 3
  },
  "Resources": {
    "$type": "System.Collections.Generic.List`1[[Korvel.Models.TestResourceModel, Korvel.Models]], mscorlib",
    "$values": [
      {
        "$type": "Korvel.Models.TestResourceModel, Korvel.Models",
        "ID": "Coins",
        "Amount": 5,
        "Negative": false
      }
    ]
  },
  "Numbers": {
    "$type": "System.Int32[], mscorlib",
    "$values": [
      1,
      2
    ]
  },
  "Grid": {
    "$type": "System.Collections.Generic.List`1[[System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib]], mscorlib",
    "$values": [
      {
        "$type": "System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib",
        "$values": [
          1
        ]
      },
      {
        "$type": "System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib",
        "$values": []
      }
    ]
  },
  "Counts": {
    "$type": "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Int64, mscorlib]], mscorlib",
    "a": 1,
    "b": -2
  },
  "Flags": {
    "$type": "System.Collections.Generic.Dictionary`2[[Korvel.Shared.Colour, Korvel.Shared],[System.Boolean, mscorlib]], mscorlib",
    "Green": true
  },
  "Ratio": 0.1,
  "Scale": 1.5,
  "Whole": 1.0,
  "Utc": "2024-03-05T06:07:08.123Z",
  "Local": "2024-03-05T06:07:08+02:00",
  "Unspecified": "2024-03-05T06:07:08.0000001",
  "Short": "01:02:03",
  "Long": "2.03:04:05.5000000",
  "Negative": "-1.00:00:01",
  "Id": "0f8fad5b-d9cb-469f-a165-70867728950e",
  "Missing": null,
  "Empty": {
    "$type": "System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib",
    "$values": []
  },
  "Name": null,
  "Tint": 2,
  "Maybe": 7,
  "Bytes": "AQID",
  "Boxed": {
    "$type": "Korvel.Shared.TestSemanticVersion, Korvel.Shared",
    "Major": 4,
    "Minor": 0,
    "Patch": 0
  },
  "Total": 3
})";

}  // namespace

TEST(JsonWriter, WritesTheStoredFormCharacterByCharacter) {
    // POSIX zone texts count westwards, so "XST-2" lies two hours ahead of UTC and Local ends in
    // +02:00.
    ZoneScope zone("XST-2");
    EXPECT_EQ(WriteJson(Sample()), SampleText);
}

TEST(JsonWriter, PlainFormIsCompactWithoutTypeNames) {
    Everything value;
    value.Resources = {Resource{"Gems", 1, true}};
    value.Counts = {{"x", 3}};
    value.Empty = List<int32_t>::Empty();
    value.Boxed = ObjectValue(SemVer{4, 0, 0});
    // Members at their defaults are written, not left out. An unset list or array gives null,
    // while an unset dictionary gives {}, as Flags shows. The adjacent literals form one line
    // without spaces.
    EXPECT_EQ(WriteJson(value, {.TypeNames = false, .Indented = false}),
              R"({"Version":{"Major":0,"Minor":0,"Patch":0},"Resources":[{"ID":"Gems","Amount":1,"Negative":true}],)"
              R"("Numbers":null,"Grid":null,"Counts":{"x":3},"Flags":{},"Ratio":0.0,"Scale":0.0,"Whole":0.0,)"
              R"("Utc":"0001-01-01T00:00:00","Local":"0001-01-01T00:00:00","Unspecified":"0001-01-01T00:00:00",)"
              R"("Short":"00:00:00","Long":"00:00:00","Negative":"00:00:00",)"
              R"("Id":"00000000-0000-0000-0000-000000000000","Missing":null,"Empty":[],"Name":null,"Tint":0,)"
              R"("Maybe":null,"Bytes":null,"Boxed":{"Major":4,"Minor":0,"Patch":0},"Total":0})");
}

TEST(JsonWriter, TopLevelValuesCarryNoTypeName) {
    // Scalars and nulls stand bare at the root, but collections keep their "$type" there even when
    // empty. An empty dictionary consists of nothing else.
    EXPECT_EQ(WriteJson(String("a\"b\\c\n\x01")), R"("a\"b\\c\n\u0001")");
    EXPECT_EQ(WriteJson(int32_t{-5}), "-5");
    EXPECT_EQ(WriteJson(ObjectValue()), "null");
    EXPECT_EQ(WriteJson(String()), "null");
    EXPECT_EQ(WriteJson(List<int32_t>::Empty()),
              "{\n  \"$type\": \"System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib\",\n"
              "  \"$values\": []\n}");
    EXPECT_EQ(WriteJson(Platform::Dictionary<String, int32_t>{}),
              "{\n  \"$type\": \"System.Collections.Generic.Dictionary`2[[System.String, mscorlib],"
              "[System.Int32, mscorlib]], mscorlib\"\n}");
}

TEST(JsonWriter, NumbersInTheShortestFormThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers keep ".0" so that they still look like floating point. Plain digits are used
    // up to 1e16 and an exponent from 1e17; on the small side 0.0001 is plain and 0.00001 becomes
    // 1E-05, with at least two exponent digits.
    const Case doubles[] = {
        {1, "1.0"},
        {-1, "-1.0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {100, "100.0"},
        {123456789012345, "123456789012345.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "10000000000000000.0"},
        {1e17, "1E+17"},
        {123456789012345680000.0, "1.2345678901234568E+20"},
        {1.5e300, "1.5E+300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-0.0, "-0.0"},
        {1234567890123456.8, "1234567890123456.8"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
    };
    for (const auto& c : doubles) {
        EXPECT_EQ(JsonText::FormatDouble(c.value), c.text);
        // Parsing the expected text must give back exactly the same double. For -0.0 this proves
        // little, since it equals 0.0; the text comparison above is what checks the sign.
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
    }
    EXPECT_EQ(JsonText::FormatSingle(0.1F), "0.1");
    // Digits are chosen for float precision. Eight are enough here, whereas the same value widened
    // to double would need more.
    EXPECT_EQ(JsonText::FormatSingle(1.0F / 3), "0.33333334");
    EXPECT_EQ(JsonText::FormatSingle(1e7F), "10000000.0");
    EXPECT_EQ(JsonText::FormatSingle(1e10F), "1E+10");
    EXPECT_EQ(JsonText::FormatSingle(16777216.0F), "16777216.0");
    // JSON has no number for NaN or the infinities, so they are written as strings.
    EXPECT_EQ(WriteJson(std::numeric_limits<double>::quiet_NaN()), "\"NaN\"");
    EXPECT_EQ(WriteJson(-std::numeric_limits<double>::infinity()), "\"-Infinity\"");
}

TEST(JsonWriter, DateTimesTimeSpansGuidsAndBytes) {
    // Three and a half hours west of UTC, which tests a negative offset that is not a whole hour:
    // the local case ends in -03:30.
    ZoneScope zone("XST+3:30");
    struct DateCase {
        DateTime value;
        const char* text;
    };
    // A date drops trailing zeros of its fraction, and the whole fraction when it is zero:
    // 1,234,500 ticks are 0.12345 seconds. The first and last representable years keep four
    // digits.
    const DateCase dates[] = {
        {DateTime(2024, 1, 2, 3, 4, 5, DateTimeKind::Utc), "2024-01-02T03:04:05Z"},
        {DateTime(DateTime(2024, 1, 2).Ticks + 1'234'500, DateTimeKind::Utc), "2024-01-02T00:00:00.12345Z"},
        {DateTime(1, 1, 1), "0001-01-01T00:00:00"},
        {DateTime(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999"},
        {DateTime(2024, 1, 2, 3, 4, 5, DateTimeKind::Local), "2024-01-02T03:04:05-03:30"},
    };
    for (const auto& c : dates) {
        EXPECT_EQ(JsonText::FormatDateTime(c.value), c.text);
    }
    EXPECT_EQ(WriteJson(TimeSpan(0)), "\"00:00:00\"");
    // With one argument a TimeSpan counts ticks. Unlike a date, a span writes all seven decimals
    // once it has a fraction, so 250 milliseconds below give .2500000.
    EXPECT_EQ(WriteJson(TimeSpan(1)), "\"00:00:00.0000001\"");
    // Hours beyond 24 carry over into days: 30 hours are 1 day and 6 hours.
    EXPECT_EQ(WriteJson(TimeSpan(30, 0, 0)), "\"1.06:00:00\"");
    EXPECT_EQ(WriteJson(-TimeSpan(0, 0, 0, 0, 250)), "\"-00:00:00.2500000\"");
    EXPECT_EQ(WriteJson(Guid()), "\"00000000-0000-0000-0000-000000000000\"");
    // A default array is null and differs from Empty(), which gives an empty string.
    EXPECT_EQ(WriteJson(Array<uint8_t>{}), "null");
    EXPECT_EQ(WriteJson(Array<uint8_t>::Empty()), "\"\"");
    // These bytes are picked to produce "+" and "/", the two characters in which the standard
    // base64 alphabet differs from the URL one. Two bytes need one "=", and the four below need
    // two.
    EXPECT_EQ(WriteJson(Array<uint8_t>{0xFF, 0xEE}), "\"/+4=\"");
    EXPECT_EQ(WriteJson(Array<uint8_t>{0xFB, 0xFF, 0xBF, 0x00}), "\"+/+/AA==\"");
}

TEST(JsonWriter, StringsEscapeControlsAndKeepOtherCharacters) {
    struct Case {
        std::string text;
        const char* json;
    };
    // Besides the control characters, U+0085, U+2028 and U+2029 are escaped; other valid text,
    // even "/" and "<", stays as it is. Invalid UTF-8 becomes U+FFFD once per byte, so the cut-off
    // pair E2 82 gives two and the encoded surrogate three. The literal is split after \xFF
    // because the "b" would otherwise be read as another hex digit.
    const Case cases[] = {
        {"\t\r\b\f", R"("\t\r\b\f")"},
        {std::string("\x00\x1f", 2), R"("\u0000\u001f")"},
        {"é€😀/<>'", "\"é€😀/<>'\""},
        {"\xC2\x85\xE2\x80\xA8\xE2\x80\xA9", R"("\u0085\u2028\u2029")"},
        {"a\xFF" "b\xE2\x82", "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteJson(String(c.text)), c.json);
    }
}
