/*
 * Checks how JSON text becomes typed values, through ReadJson for a declared type and
 * ReadJsonObject for an untyped slot whose type may come from "$type". The records and their
 * registered names come from json_test_records.h, so the literals here must agree with the
 * registrations there. One test feeds the writer's output back in; the others use handwritten text
 * to pin defaults, repeated members, null against empty, date detection and nesting. Failures are
 * judged by the JsonException message, including the path to the offending value.
 */
#include "platform/runtime/json_reader.h"

#include <gtest/gtest.h>

#include "platform/runtime/json_test_records.h"
#include "platform/runtime/json_token.h"
#include "platform/runtime/json_writer.h"

using namespace Platform;
using namespace JsonTest;

namespace {

// Builds a record whose values are easy to lose on the way through text: fractions without an
// exact binary form, a single tick, a negative span, an empty string next to null. Missing is left
// unset, so that a null list is covered beside the empty one.
Everything Filled() {
    Everything value;
    value.Version = {1, 2, 3};
    value.Resources = {Resource{"Coins", 5, false}, Resource{"Gems", 2, true}};
    value.Numbers = Array<int32_t>{1, 2};
    value.Grid = {List<int32_t>{1}, List<int32_t>::Empty()};
    value.Counts = {{"a", 1}, {"b", -2}};
    value.Flags = {{Colour::Green, true}, {Colour::Red, false}};
    // The sum is not the double nearest to 0.3; it needs 17 digits (0.30000000000000004), so a
    // writer that rounds shorter would break the equality.
    value.Ratio = 0.1 + 0.2;
    value.Scale = 1.0F / 3;
    value.Whole = -1e300;
    value.Utc = DateTime(2024, 3, 5, 6, 7, 8, 123, DateTimeKind::Utc);
    value.Local = DateTime(2024, 3, 5, 6, 7, 8, DateTimeKind::Local);
    // One tick is 100 nanoseconds, the smallest step a DateTime holds, so this fails if the
    // seventh decimal is lost.
    value.Unspecified = DateTime(DateTime(2024, 3, 5, 6, 7, 8).Ticks + 1);
    value.Short = TimeSpan(1, 2, 3);
    value.Long = TimeSpan(2, 3, 4, 5, 500);
    value.Negative = -TimeSpan(1, 0, 0, 1);
    // A new value on each run is fine here, because the test compares only with this same record
    // and its own text.
    value.Id = Guid::NewGuid();
    value.Empty = List<int32_t>::Empty();
    value.Name = "";
    value.Tint = Colour::Green;
    // Zero, not absent: an optional that holds 0 must not come back empty.
    value.Maybe = 0;
    value.Bytes = Array<uint8_t>{1, 2, 3, 4};
    value.Boxed = ObjectValue(Resource{"Boxed", 1, false});
    return value;
}

}  // namespace

TEST(JsonReader, ReadsBackWhatWasWritten) {
    const Everything value = Filled();
    // The default options write type names and indentation; the second set turns both off.
    for (const JsonWriteOptions options : {JsonWriteOptions{}, JsonWriteOptions{false, false}}) {
        const std::string text = WriteJson(value, options);
        const auto read = ReadJson<Everything>(text, {.TypeNames = options.TypeNames});
        if (options.TypeNames) {
            EXPECT_EQ(read, value);
        } else {
            // Plain JSON has no type for the untyped slot: it comes back as the JSON value.
            EXPECT_TRUE(read.Boxed.Is<JsonToken>());
        }
        // Writing the result again must give the same text. In the plain form this is the check of
        // the whole record, because Boxed returns as a JsonToken and the records can no longer
        // compare equal.
        EXPECT_EQ(WriteJson(read, options), text);
        EXPECT_EQ(read.Local.Kind, DateTimeKind::Local);
        EXPECT_EQ(read.Utc.Kind, DateTimeKind::Utc);
        EXPECT_EQ(read.Unspecified.Kind, DateTimeKind::Unspecified);
    }
}

TEST(JsonReader, MissingMembersKeepDefaultsAndExtraOnesAreIgnored) {
    // "amount" fills the member registered as "Amount", so names match without regard to case. ID
    // is not in the text and stays a null String.
    const auto read = ReadJson<Resource>(
        R"({"$type": "Korvel.Models.TestResourceModel, Korvel.Models", "Unknown": {"deep": [1, 2]}, "amount": 4})");
    EXPECT_EQ(read, (Resource{String(), 4, false}));

    // "$type" and "$values" count only as the leading members.
    const auto late = ReadJson<Resource>(R"({"ID": "x", "$type": "Nothing.Registered, Anywhere"})");
    // The late "$type" names something unregistered. Had it been looked up, the read would have
    // thrown, so a good ID shows that it was passed over as an unknown member.
    EXPECT_EQ(late.ID, "x");
    // "$values" works without a "$type" before it, as long as it leads the object.
    const auto list = ReadJson<List<int32_t>>(R"({"$values": [1, 2]})");
    EXPECT_EQ(list, (List<int32_t>{1, 2}));
}

TEST(JsonReader, RunsAfterReadHooksAndSkipsComputedProperties) {
    // The record's after-read hook turns -3 into amount 3 with Negative set, so the expected value
    // differs from the text.
    const auto read = ReadJson<Resource>(R"({"ID": "Coins", "Amount": -3})");
    EXPECT_EQ(read, (Resource{"Coins", 3, true}));
    // The hook also runs for records inside a list, and when type names are switched off.
    const auto plain = ReadJson<List<Resource>>(R"([{"Amount": -1}])", {.TypeNames = false});
    EXPECT_TRUE(plain[0].Negative);

    // Total is registered as a computed property, so the 99 is ignored and the sum of Numbers, 5,
    // is what comes out.
    const auto everything = ReadJson<Everything>(R"({"Total": 99, "Numbers": [5]})");
    EXPECT_EQ(everything.Total(), 5);
}

TEST(JsonReader, AddsToCollectionsThatAlreadyHoldElements) {
    List<int32_t> list{1};
    // This overload fills an object the caller owns instead of returning a new one. Elements
    // already in it stay in front, so {1} and [2, 3] give {1, 2, 3}.
    ReadJson("[2, 3]", TypeOf<List<int32_t>>(), &list);
    EXPECT_EQ(list, (List<int32_t>{1, 2, 3}));
    List<bool> flags;
    ReadJson("[true, false]", TypeOf<List<bool>>(), &flags);
    EXPECT_EQ(flags, (List<bool>{true, false}));
}

// Text may name a member twice: the value read is the last one, as if the first were not there, and
// a collection is added to from the last one only.
TEST(JsonReader, AMemberNamedTwiceReadsItsLastValueOnly) {
    // The two Version objects are not merged: Major and Minor of the first are gone, and the
    // result is 0.0.3, not 1.2.3.
    const auto read = ReadJson<Everything>(
        R"({"Name": "first", "Numbers": [1, 2], "Version": {"Major": 1, "Minor": 2}, "Name": "last",
            "Numbers": [3], "Version": {"Patch": 3}})");
    EXPECT_EQ(read.Name, "last");
    EXPECT_EQ(read.Numbers, (Array<int32_t>{3}));
    EXPECT_EQ(read.Version, (SemVer{0, 0, 3}));

    // The 1 was in the list before the read and stays. The 2 comes from the first "$values" and
    // must leave no trace, hence {1, 3}.
    List<int32_t> list{1};
    ReadJson(R"({"$values": [2], "$values": [3]})", TypeOf<List<int32_t>>(), &list);
    EXPECT_EQ(list, (List<int32_t>{1, 3}));
}

TEST(JsonReader, NullAndEmptyStayApart) {
    // Null and empty must remain two states for lists, strings and byte arrays. For Bytes the
    // empty string is base64 of no bytes, so the array is present with no elements.
    const auto read = ReadJson<Everything>(R"({"Missing": null, "Empty": [], "Name": null, "Bytes": ""})");
    EXPECT_TRUE(read.Missing.IsNull());
    EXPECT_FALSE(read.Empty.IsNull());
    EXPECT_TRUE(read.Name.IsNull());
    EXPECT_FALSE(read.Bytes.IsNull());
    EXPECT_TRUE(read.Bytes.empty());
    // Blank text and a root null both leave a record at its defaults instead of throwing.
    EXPECT_EQ(ReadJson<Resource>("  "), Resource{});
    EXPECT_EQ(ReadJson<Resource>("null"), Resource{});
}

TEST(JsonReader, UntypedSlotsBuildTheNamedTypeOrKeepTheJsonValue) {
    // The registered name picks the type to build, and its after-read hook runs as for a declared
    // type: -2 becomes 2 with Negative set.
    const ObjectValue record =
        ReadJsonObject(R"({"$type": "Korvel.Models.TestResourceModel, Korvel.Models", "Amount": -2})");
    ASSERT_TRUE(record.Is<Resource>());
    EXPECT_EQ(record.As<Resource>(), (Resource{String(), 2, true}));

    // The version, culture and key token, and a core library name other than the mscorlib our
    // writer uses, must not keep the name from resolving to List<Resource>.
    const ObjectValue backend = ReadJsonObject(
        R"({"$type": "System.Collections.Generic.List`1[[Korvel.Models.TestResourceModel, Korvel.Models, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]], System.Private.CoreLib", "$values": [{"ID": "a"}]})");
    ASSERT_TRUE(backend.Is<List<Resource>>());
    EXPECT_EQ(backend.As<List<Resource>>()[0].ID, "a");

    EXPECT_TRUE(ReadJsonObject("null").IsNull());
    // An untyped whole number becomes int64_t and one with a fraction becomes double, so callers
    // have to ask for exactly these types.
    EXPECT_EQ(ReadJsonObject("5").As<int64_t>(), 5);
    EXPECT_EQ(ReadJsonObject("2.5").As<double>(), 2.5);
    EXPECT_EQ(ReadJsonObject("\"x\"").As<String>(), "x");
    EXPECT_TRUE(ReadJsonObject(R"({"a": 1})").Is<JsonToken>());
    // Without type names nothing is built from "$type".
    EXPECT_TRUE(ReadJsonObject(R"({"$type": "Korvel.Models.TestResourceModel, Korvel.Models"})",
                               TypeOf<ObjectValue>(), {.TypeNames = false})
                    .Is<JsonToken>());
    // Resource is registered as implementing IModel, which is what lets it into this slot.
    EXPECT_TRUE(ReadJsonObject(R"({"$type": "Korvel.Models.TestResourceModel, Korvel.Models"})", TypeOf<IModel>())
                    .Is<Resource>());

    // An expected record type stands in for a missing "$type".
    EXPECT_EQ(ReadJsonObject(R"({"ID": "r"})", TypeOf<Resource>()).As<Resource>().ID, "r");

    // A byte array is a single base64 text, so its wrapper uses "$value", not "$values". "AQI="
    // decodes to the bytes 1 and 2.
    const auto bytes = ReadJsonObject(R"({"$type": "System.Byte[], mscorlib", "$value": "AQI="})");
    EXPECT_EQ(bytes.As<Array<uint8_t>>(), (Array<uint8_t>{1, 2}));
}

// Untyped strings in the round-trip date form read as dates, as the runtime's default date handling
// does; anything short of that stays text.
TEST(JsonReader, UntypedSlotsReadIsoDateTextAsADate) {
    // The ticks count only for UTC and unspecified dates. Rows that stay text or turn into local
    // time carry 0 there, and the loop does not compare it.
    struct Case {
        const char* text;
        bool date;
        int64_t ticks;
        DateTimeKind kind;
    };
    // Date and time must be joined by "T", with seconds present and nothing trailing; an
    // impossible month keeps the text as it is. Seven decimals are whole ticks, so .1234567 adds
    // 1,234,567 of them.
    const Case cases[] = {
        {"2024-03-05T10:20:30Z", true, DateTime(2024, 3, 5, 10, 20, 30).Ticks, DateTimeKind::Utc},
        {"2024-03-05T10:20:30.1234567Z", true, DateTime(2024, 3, 5, 10, 20, 30).Ticks + 1234567,
         DateTimeKind::Utc},
        {"2024-03-05T10:20:30", true, DateTime(2024, 3, 5, 10, 20, 30).Ticks, DateTimeKind::Unspecified},
        {"2024-03-05T10:20:30+02:00", true, 0, DateTimeKind::Local},
        {"2024-03-05", false, 0, DateTimeKind::Unspecified},
        {"2024-03-05T10:20", false, 0, DateTimeKind::Unspecified},
        {"2024-03-05 10:20:30", false, 0, DateTimeKind::Unspecified},
        {"03/05/2024 10:20:30", false, 0, DateTimeKind::Unspecified},
        {"2024-13-05T10:20:30Z", false, 0, DateTimeKind::Unspecified},
        {"2024-03-05T10:20:30Z trailing", false, 0, DateTimeKind::Unspecified},
    };
    for (const Case& c : cases) {
        const std::string json = std::string("\"") + c.text + "\"";
        // Date detection does not depend on type names, so both settings must agree.
        for (const bool typeNames : {true, false}) {
            const ObjectValue value = ReadJsonObject(json, TypeOf<ObjectValue>(), {.TypeNames = typeNames});
            ASSERT_EQ(value.Is<DateTime>(), c.date) << c.text;
            if (!c.date) {
                EXPECT_EQ(value.As<String>(), c.text);
            } else if (c.kind == DateTimeKind::Local) {
                // A text with an offset becomes local time, whose ticks depend on the zone of the
                // machine. The comparison is therefore made in UTC: 10:20:30+02:00 is 08:20:30Z.
                EXPECT_EQ(value.As<DateTime>().Kind, DateTimeKind::Local);
                EXPECT_EQ(value.As<DateTime>().ToUniversalTime(),
                          DateTime(2024, 3, 5, 8, 20, 30, DateTimeKind::Utc));
            } else {
                EXPECT_EQ(value.As<DateTime>().Ticks, c.ticks) << c.text;
                EXPECT_EQ(value.As<DateTime>().Kind, c.kind) << c.text;
            }
        }
    }
    // A string member stays a string whatever it holds.
    EXPECT_EQ(ReadJson<String>("\"2024-03-05T10:20:30Z\""), "2024-03-05T10:20:30Z");
}

TEST(JsonReader, BadInputEndsInJsonExceptionNamingProblemAndPath) {
    // The message is compared as a prefix. That allows "Invalid JSON text: " to be followed by the
    // parser's own wording, and a long path to be given only by its start.
    struct Case {
        std::string name;
        std::string text;
        std::string message;
    };
    // 300 levels exceed the limit of 256 while the brackets still balance, so depth is the only
    // thing wrong with the text.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string deepInRecord =
        R"({"Boxed": {"a": [)" + std::string(300, '[') + std::string(300, ']') + "]}}";
    // Unless a row says otherwise, the text is read as Everything, so paths start at one of its
    // members. Array elements appear as [0] and dictionary keys like member names, as in
    // 'Flags.Blue'. For a rejected type name the path ends in $type, which separates a bad name
    // from a bad value.
    const Case cases[] = {
        {"malformed", R"({"ID": )", "Invalid JSON text: "},
        {"trailing text", R"({} x)", "Invalid JSON text: "},
        {"invalid UTF-8", "\"\xFF\"", "Invalid JSON text: "},
        {"unknown type", R"({"$type": "System.Diagnostics.Process, System", "ID": "x"})",
         "Type specified in JSON 'System.Diagnostics.Process, System' was not resolved. Path '$type'."},
        {"unassignable root", R"({"$type": "Korvel.Shared.TestSemanticVersion, Korvel.Shared"})",
         "Type specified in JSON 'Korvel.Shared.TestSemanticVersion, Korvel.Shared' is not compatible with "
         "'Korvel.Models.Everything, Korvel.Models'. Path '$type'."},
        {"unassignable member", R"({"Resources": {"$type": "System.Int32[], mscorlib", "$values": []}})",
         "Type specified in JSON 'System.Int32[], mscorlib' is not compatible with "
         "'System.Collections.Generic.List`1[[Korvel.Models.TestResourceModel, Korvel.Models]], mscorlib'. "
         "Path 'Resources.$type'."},
        {"type name not a string", R"({"$type": 5})", "Type name in JSON is not a string. Path '$type'."},
        {"string for a number", R"({"Resources": [{"Amount": "5"}]})",
         "Error converting value \"5\" to type 'System.Int32'. Path 'Resources[0].Amount'."},
        {"fraction for an integer", R"({"Version": {"Major": 1.5}})",
         "Error converting value 1.5 to type 'System.Int32'. Path 'Version.Major'."},
        {"integer out of range", R"({"Version": {"Minor": 2147483648}})",
         "Error converting value 2147483648 to type 'System.Int32'. Path 'Version.Minor'."},
        {"array for a record", R"({"Version": []})",
         "Cannot deserialize a JSON array into type 'Korvel.Shared.TestSemanticVersion' because the type "
         "requires a "
         "JSON object. Path 'Version'."},
        {"number for a list", R"({"Numbers": 1})",
         "Cannot deserialize 1 into type 'System.Int32[]' because the type requires a JSON array. Path "
         "'Numbers'."},
        {"collection object without values", R"({"Grid": {"$type": "x"}})",
         "Type specified in JSON 'x' was not resolved. Path 'Grid.$type'."},
        {"null for a number", R"({"Ratio": null})",
         "Error converting value {null} to type 'System.Double'. Path 'Ratio'."},
        {"bad date", R"({"Utc": "yesterday"})",
         "Error converting value \"yesterday\" to type 'System.DateTime'. Path 'Utc'."},
        {"bad guid", R"({"Id": "0f8fad5b"})",
         "Error converting value \"0f8fad5b\" to type 'System.Guid'. Path 'Id'."},
        {"bad span", R"({"Short": 5})", "Error converting value 5 to type 'System.TimeSpan'. Path 'Short'."},
        {"bad base64", R"({"Bytes": "A"})",
         "Error converting value \"A\" to type 'System.Byte[]'. Path 'Bytes'."},
        {"bad enum", R"({"Tint": "Blue"})",
         "Error converting value \"Blue\" to type 'Korvel.Shared.Colour'. Path 'Tint'."},
        {"bad dictionary key", R"({"Flags": {"Blue": true}})",
         "Could not convert string 'Blue' to dictionary key type 'Korvel.Shared.Colour'. Path 'Flags.Blue'."},
        {"interface named", R"({"Boxed": {"$type": "Korvel.Models.IModel, Korvel.Models"}})",
         "Could not create an instance of type Korvel.Models.IModel. Type is an interface or abstract class "
         "and "
         "cannot be instantiated. Path 'Boxed'."},
        {"too deep", deep,
         "The JSON nests deeper than 256 levels. Path '" +
             [] {
                 std::string path;
                 // The 257th bracket is the one refused. By then 256 arrays are open, each at its
                 // first element, so the path is "[0]" repeated 256 times.
                 for (int i = 0; i < 256; ++i) {
                     path += "[0]";
                 }
                 return path;
             }() +
             "'."},
        {"too deep in a member", deepInRecord, "The JSON nests deeper than 256 levels. Path 'Boxed.a"},
    };
    for (const auto& c : cases) {
        try {
            ReadJson<Everything>(c.text);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const JsonException& error) {
            EXPECT_EQ(std::string(error.Message()).substr(0, c.message.size()), c.message) << c.name;
        } catch (const std::exception& error) {
            // Another standard exception is a failure of its case alone; catching it lets the
            // remaining cases run.
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(JsonReader, BracketsInsideStringsDoNotCountAsNesting) {
    const std::string brackets(300, '[');
    // The name starts with an escaped backslash and an escaped quote, then 300 brackets. A depth
    // count that took the escaped quote for the end of the string would see those brackets as
    // arrays and refuse the text. The ID "\\" tests the opposite: its closing quote follows a
    // backslash but does end the string.
    const std::string text = R"({"Name": "\\\")" + brackets + R"(\"", "Resources": [{"ID": "\\"}]})";
    const auto read = ReadJson<Everything>(text);
    EXPECT_EQ(read.Name, "\\\"" + brackets + "\"");
    EXPECT_EQ(read.Resources[0].ID, "\\");
}

TEST(JsonReader, UntypedSlotsOfAKindAcceptOnlyThatKind) {
    // This type is registered but does not implement IModel, so a name that resolves is not
    // enough.
    EXPECT_THROW(
        ReadJsonObject(R"({"$type": "Korvel.Shared.TestSemanticVersion, Korvel.Shared"})", TypeOf<IModel>()),
        JsonException);
    // Without "$type" there is nothing to build: an interface cannot stand in for the missing name
    // as a record type can.
    EXPECT_THROW(ReadJsonObject(R"({"ID": "x"})", TypeOf<IModel>()), JsonException);
    EXPECT_THROW(ReadJsonObject("5", TypeOf<IModel>()), JsonException);
    // Null needs no type, so even a restricted slot takes it.
    EXPECT_TRUE(ReadJsonObject("null", TypeOf<IModel>()).IsNull());
}
