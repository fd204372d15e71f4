// Input that a saved record, a server answer or a downloaded file may carry: it either reads as
// sound data or ends in a JsonException, never in a crash or a silent cut.

#include <gtest/gtest.h>

#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_test_records.h"
#include "platform/runtime/json_token.h"
#include "platform/runtime/json_writer.h"

using namespace Platform;
using namespace JsonTest;

namespace {

constexpr const char* ObjectTypeName = "System.Object, mscorlib";

// Turns a type name into a JSON string literal, quotes included, for splicing into JSON built by
// hand.
std::string Quoted(const std::string& text) {
    std::string out;
    JsonText::AppendQuoted(out, text);
    return out;
}

// A "$type" that names the untyped slot's own type gives nothing more specific to build. The value
// becomes a JsonToken without that member, so the text in self equals {"a": 1} wherever the slot
// sits.
TEST(JsonHostileInput, AnObjectNamingTheUntypedSlotItselfReadsAsItsOtherMembers) {
    const std::string self = R"({"$type": "System.Object, mscorlib", "a": 1})";
    const JsonToken members = JsonToken::parse(R"({"a": 1})");

    EXPECT_EQ(ReadJsonObject(self).As<JsonToken>(), members) << "at the root";
    EXPECT_EQ(ReadJson<ObjectValue>(self).As<JsonToken>(), members) << "as a root slot";
    EXPECT_EQ(ReadJson<Everything>(R"({"Boxed": )" + self + "}").Boxed.As<JsonToken>(), members)
        << "in a record member";
    // The second element has no member besides "$type", so an empty object remains, not null.
    const auto list = ReadJson<List<ObjectValue>>("[" + self + R"(, {"$type": "System.Object, mscorlib"}])");
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].As<JsonToken>(), members) << "in a list";
    EXPECT_EQ(list[1].As<JsonToken>(), JsonToken::object());
    // Two rules meet here: the outer "$type" builds a real List<ObjectValue>, while the element
    // inside it falls back to a JsonToken.
    const std::string typedList =
        "{\"$type\": " + Quoted(TypeOf<List<ObjectValue>>().TypeName()) + ", \"$values\": [" + self + "]}";
    EXPECT_EQ(ReadJsonObject(typedList).As<List<ObjectValue>>()[0].As<JsonToken>(), members)
        << "in a list that names its own type";

    EXPECT_THROW(ReadJsonObject(self, TypeOf<IModel>()), JsonException)
        << "a slot of a record kind does not take a plain object";
}

// Here "$type" is data inside a JsonToken, not an instruction to the reader. The token must come
// back equal even when it names a registered record, names an unknown type or holds a number,
// which would be an error if it were taken as a type name.
TEST(JsonHostileInput, UntypedJsonLedByTypeSurvivesAWriteAndARead) {
    const std::string payloads[] = {
        R"({"$type": "Korvel.Models.TestResourceModel, Korvel.Models", "ID": "from the attribution SDK"})",
        R"({"$type": "Some.Vendor.Type, Vendor", "campaign": "spring", "clicks": 3})",
        R"({"$type": 5})",
        R"({"$type": "System.Object, mscorlib"})",
        R"({"$type": "Newtonsoft.Json.Linq.JToken, Newtonsoft.Json", "$value": 1})",
    };
    for (const std::string& payload : payloads) {
        const JsonToken token = JsonToken::parse(payload);
        Everything record;
        record.Boxed = ObjectValue(token);
        for (const bool typed : {true, false}) {
            // Indentation follows the type names, so the two passes cover the typed indented form
            // and the plain compact one. The read below gets the same TypeNames value as the
            // write.
            const JsonWriteOptions write{.TypeNames = typed, .Indented = typed};
            const auto read = ReadJson<Everything>(WriteJson(record, write), {.TypeNames = typed});
            // Checked first with ASSERT, because a payload built as a Resource would make the
            // As<JsonToken>() below meaningless.
            ASSERT_TRUE(read.Boxed.Is<JsonToken>()) << payload;
            EXPECT_EQ(read.Boxed.As<JsonToken>(), token) << payload << (typed ? " typed" : " plain");
        }
        const List<ObjectValue> list{ObjectValue(token)};
        EXPECT_EQ(ReadJson<List<ObjectValue>>(WriteJson(list))[0].As<JsonToken>(), token)
            << payload << " in a list";
        // The declared type is JsonToken here, so the payload is the root itself and no
        // ObjectValue lies around it.
        EXPECT_EQ(ReadJson<JsonToken>(WriteJson(token)), token) << payload << " as a JSON member";
    }
}

TEST(JsonHostileInput, TextWithANulCharacterIsRefused) {
    // The first text is a complete document up to the NUL, so a reader that stops there would
    // accept it and drop the rest unnoticed. The others put the NUL inside a string and alone. It
    // is appended as a char because a C string would end at it.
    const std::string texts[] = {
        std::string(R"({"Name": "a"})") + '\0' + "anything at all",
        std::string(R"({"Name": "a)") + '\0' + R"(b"})",
        std::string(1, '\0'),
    };
    for (const std::string& text : texts) {
        // All three entry points must refuse the text. The label is its size, as the text itself
        // would print badly.
        EXPECT_THROW(ReadJson<Everything>(text), JsonException) << text.size();
        EXPECT_THROW(ReadJsonObject(text), JsonException) << text.size();
        EXPECT_THROW(ParseJson(text), JsonException) << text.size();
    }
}

// The document builder against the library's own parser on text it accepts.
TEST(JsonHostileInput, ParsedDocumentsMatchTheLibraryParser) {
    // 200 members share 150 names, so "k0" to "k49" occur twice in one large object. "k0" first
    // holds [0, {"x": 0}] and must end as [150, {"x": 150}].
    std::string wide = "{";
    for (int i = 0; i < 200; ++i) {
        wide += "\"k" + std::to_string(i % 150) + "\": [" + std::to_string(i) +
                ", {\"x\": " + std::to_string(i) + "}],";
    }
    // The last member follows the comma that the loop leaves behind, which keeps the text valid.
    wide += "\"last\": null}";
    const std::string texts[] = {
        "0",
        "-1.5e300",
        "18446744073709551615",
        R"("\u00e9\ud83d\ude00")",
        "[]",
        "{}",
        R"([1, [2, [3, {"a": [true, false, null]}]], {}])",
        R"({"a": 1, "b": {"c": [1, 2], "d": {}}, "a": {"replaced": true}, "e": "x"})",
        wide,
    };
    for (const std::string& text : texts) {
        const JsonToken expected = JsonToken::parse(text);
        const JsonToken parsed = ParseJson(text);
        EXPECT_EQ(parsed, expected) << text.substr(0, 80);
        // Comparing the dumped text as well pins the member order, which matters where a name such
        // as "a" is repeated and its value replaced.
        EXPECT_EQ(parsed.dump(), expected.dump()) << "member order of " << text.substr(0, 80);
    }
}

TEST(JsonHostileInput, ParseRefusesWhatTheReaderRefuses) {
    // Empty and blank text is refused by ParseJson, although ReadJson takes blank text as a record
    // at its defaults. The last entry is one level deeper than allowed.
    const std::string texts[] = {
        "",     "   ",      R"({"a": )",
        "{} x", "\"\xFF\"", std::string(JsonMaxDepth + 1, '[') + std::string(JsonMaxDepth + 1, ']'),
    };
    for (const std::string& text : texts) {
        EXPECT_THROW(ParseJson(text), JsonException) << text.substr(0, 20);
    }
    // The depth limit is inclusive: JsonMaxDepth levels still parse, and one more is refused
    // above.
    const std::string deepest = std::string(JsonMaxDepth, '[') + std::string(JsonMaxDepth, ']');
    EXPECT_NO_THROW(ParseJson(deepest));
}

}  // namespace
