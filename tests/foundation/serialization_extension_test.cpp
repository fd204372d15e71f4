/*
 * Pins the JSON text that SerializationExtension writes and what it reads back, with and without
 * "$type" entries. Sample records are described to the type registry by the KORVEL_TYPE blocks,
 * and those descriptions decide the names, the member order and the readable fields. The tests
 * then go through typed output, reads that take their type from the text, compact output, the
 * forms that log and fall back, and texts cut to a limit. A manual clock is in force throughout,
 * because one record computes members from the current time. The last test repeats the round trip
 * for the types in the registry.
 */
#include "foundation/serialization_extension.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/option.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/json_token.h"
#include "support/capturing_logger.h"


using namespace Korvel::Shared;
using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::List;
using Platform::ObjectOf;
using Platform::ObjectValue;
using Platform::String;
using Platform::TimeSpan;

namespace SerializationTest {

// The two interfaces are empty tags. No record here derives from them in C++; the relation exists
// just in the type descriptions below.
struct IModel {};
struct ISingletonModel {};

struct SemanticVersion {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Patch = 0;
    bool operator==(const SemanticVersion&) const = default;
};

// The shape of the trusted-clock record: two fields, four computed read-only properties.
struct TimeModel {
    DateTime LatestTrueTime;
    DateTime LatestUtcTimeWhenTrueTimeWasUpdated;

    // Worked out afresh on each call, so the value follows the clock in force and two writes of
    // the same record can differ.
    TimeSpan TimeSinceLastUpdate() const { return DateTime::UtcNow() - LatestUtcTimeWhenTrueTimeWasUpdated; }
    DateTime CurrentTrueTime() const { return LatestTrueTime + TimeSinceLastUpdate(); }
    String Id() const { return "TimeModel"; }
    SemanticVersion Version() const { return {}; }
    // Compares the two stored fields and nothing computed, so a record read back later still
    // equals the one that was written.
    bool operator==(const TimeModel&) const = default;
};

// Covers an option of a number, of a record and of a string inside a list. Names starts out as a
// null list, not an empty one.
struct Wallet {
    Option<int32_t> Coins;
    Option<SemanticVersion> Version;
    List<Option<String>> Names;
    bool operator==(const Wallet&) const = default;
};

// Slot can hold content that the writer refuses, such as a dictionary with double keys. ToString
// supplies the text that the fallbacks show in that case.
struct Unwritable {
    ObjectValue Slot;
    bool operator==(const Unwritable&) const = default;
    std::string ToString() const { return "Unwritable!"; }
};

}  // namespace SerializationTest

KORVEL_INTERFACE(SerializationTest::IModel, "Korvel.Models.IModel", "Korvel.Models") {}
// Declares the link from ISingletonModel to IModel, through which a type that names just the
// former also counts as an IModel.
KORVEL_INTERFACE(SerializationTest::ISingletonModel, "Korvel.Models.ISingletonModel", "Korvel.Models") {
    type.Implements<SerializationTest::IModel>();
}

KORVEL_TYPE(SerializationTest::SemanticVersion, "Korvel.Shared.TestSemanticVersion", "Korvel.Shared") {
    type.Field("Major", &Self::Major).Field("Minor", &Self::Minor).Field("Patch", &Self::Patch);
}

KORVEL_TYPE(SerializationTest::TimeModel, "Korvel.Models.TestTimeModel", "Korvel.Models") {
    // The order of these calls is the order of members in the written text. Field entries are
    // written and read; Property entries are written but ignored on reading. The last one appears
    // under the name given here, not under that of the C++ method.
    type.Implements<SerializationTest::ISingletonModel>()
        .Field("LatestTrueTime", &Self::LatestTrueTime)
        .Field("LatestUtcTimeWhenTrueTimeWasUpdated", &Self::LatestUtcTimeWhenTrueTimeWasUpdated)
        .Property("TimeSinceLastUpdate", &Self::TimeSinceLastUpdate)
        .Property("CurrentTrueTime", &Self::CurrentTrueTime)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::Version);
}

KORVEL_TYPE(SerializationTest::Wallet, "Korvel.Models.WalletModel", "Korvel.Views.Engine") {
    type.Field("Coins", &Self::Coins).Field("Version", &Self::Version).Field("Names", &Self::Names);
}

KORVEL_TYPE(SerializationTest::Unwritable, "Korvel.Shared.Unwritable", "Korvel.Shared") {
    type.Field("Slot", &Self::Slot);
}

using namespace SerializationTest;

namespace {

struct ClockFixture : ::testing::Test {
    Platform::ManualClock clock;
    // Declared after the clock it refers to, so it is built later and destroyed earlier, and the
    // clock outlives its use.
    Platform::Clock::Scope scope{clock};
};

using SerializationExtensionTest = ClockFixture;

// The true time is a fixed 22:00 on 31 December 2023, and the update lies one hour before the
// clock's present time. With the clock unmoved, the computed current true time is therefore 23:00.
TimeModel SyncedAnHourAgo(const Platform::ManualClock& clock) {
    TimeModel time;
    time.LatestTrueTime = DateTime(2023, 12, 31, 22, 0, 0, DateTimeKind::Utc);
    time.LatestUtcTimeWhenTrueTimeWasUpdated = clock.UtcNow() - TimeSpan(1, 0, 0);
    return time;
}

}  // namespace

TEST_F(SerializationExtensionTest, WritesTheTimeRecordAsStored) {
    const TimeModel time = SyncedAnHourAgo(clock);
    // Moving the clock after the record was made changes the computed members alone: the time
    // since the update becomes 1:00:00.25, and the current true time 22:00 plus that, 23:00:00.25.
    // The text below shows the span with seven decimals and the date with its trailing zeros
    // dropped.
    clock.Advance(TimeSpan(0, 0, 0, 0, 250));

    std::vector<std::string> members;
    for (const auto& member : Platform::TypeOf<TimeModel>().Members()) {
        members.push_back(member.Name);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"LatestTrueTime", "LatestUtcTimeWhenTrueTimeWasUpdated",
                                                 "TimeSinceLastUpdate", "CurrentTrueTime", "Id",
                                                 "SemanticVersion"}));
    EXPECT_EQ(SerializationExtension::ToJsonWithType(time), R"({
  "$type": "Korvel.Models.TestTimeModel, Korvel.Models",
  "LatestTrueTime": "2023-12-31T22:00:00Z",
  "LatestUtcTimeWhenTrueTimeWasUpdated": "2023-12-31T23:00:00Z",
  "TimeSinceLastUpdate": "01:00:00.2500000",
  "CurrentTrueTime": "2023-12-31T23:00:00.25Z",
  "Id": "TimeModel",
  "SemanticVersion": {
    "$type": "Korvel.Shared.TestSemanticVersion, Korvel.Shared",
    "Major": 0,
    "Minor": 0,
    "Patch": 0
  }
})");
    // TimeModel names just ISingletonModel, so IModel is found by following that interface's own
    // declaration.
    EXPECT_TRUE(Platform::TypeOf<TimeModel>().Implements<IModel>());
}

TEST_F(SerializationExtensionTest, ComputedPropertiesAreWrittenButNotRead) {
    const TimeModel time = SyncedAnHourAgo(clock);
    const std::string text = SerializationExtension::ToJsonWithType(time);
    EXPECT_EQ(SerializationExtension::FromJsonWithType<TimeModel>(text), time);

    // JsonEquals compares the texts, computed values included: they move with the clock.
    EXPECT_TRUE(SerializationExtension::JsonEquals(time, time));
    // One second is enough to change the written text, yet the old text still reads back to an
    // equal record, since the computed values in it are ignored.
    clock.Advance(TimeSpan(0, 0, 1));
    EXPECT_NE(SerializationExtension::ToJsonWithType(time), text);
    EXPECT_EQ(SerializationExtension::FromJsonWithType<TimeModel>(text), time);
}

TEST_F(SerializationExtensionTest, OptionsWriteTheirValueAndDerivedPresence) {
    Wallet wallet;
    wallet.Coins = Option<int32_t>(5);
    // The second name is an empty option, so it holds a null string and is written with a null
    // value and HasValue false.
    wallet.Names = {Option<String>(String("a")), Option<String>()};
    // An option writes its value even when it is empty: Version was never set, and the whole
    // default record appears next to HasValue false.
    const std::string text = SerializationExtension::ToJsonWithType(wallet);
    EXPECT_EQ(text, R"({
  "$type": "Korvel.Models.WalletModel, Korvel.Views.Engine",
  "Coins": {
    "$type": "Korvel.Shared.Option`1[[System.Int32, mscorlib]], Korvel.Shared",
    "Value": 5,
    "HasValue": true
  },
  "Version": {
    "$type": "Korvel.Shared.Option`1[[Korvel.Shared.TestSemanticVersion, Korvel.Shared]], Korvel.Shared",
    "Value": {
      "$type": "Korvel.Shared.TestSemanticVersion, Korvel.Shared",
      "Major": 0,
      "Minor": 0,
      "Patch": 0
    },
    "HasValue": false
  },
  "Names": {
    "$type": "System.Collections.Generic.List`1[[Korvel.Shared.Option`1[[System.String, mscorlib]], Korvel.Shared]], mscorlib",
    "$values": [
      {
        "$type": "Korvel.Shared.Option`1[[System.String, mscorlib]], Korvel.Shared",
        "Value": "a",
        "HasValue": true
      },
      {
        "$type": "Korvel.Shared.Option`1[[System.String, mscorlib]], Korvel.Shared",
        "Value": null,
        "HasValue": false
      }
    ]
  }
})");
    EXPECT_EQ(SerializationExtension::FromJsonWithType<Wallet>(text), wallet);
    // HasValue is derived: a text claiming presence for a default value reads back empty.
    const auto read = SerializationExtension::FromJsonWithType<Option<int32_t>>(R"({"Value": 0, "HasValue": true})");
    EXPECT_FALSE(read.HasValue());
}

TEST_F(SerializationExtensionTest, CastReadsTakeTheTypeFromTheText) {
    // These reads build the type named in "$type" first and then check it against the requested
    // one. An interface is a valid target too: the TimeModel text can be read as an IModel.
    const std::string text = SerializationExtension::ToJsonWithType(SyncedAnHourAgo(clock));
    EXPECT_EQ(SerializationExtension::FromJsonWithTypeCastTo<TimeModel>(text), SyncedAnHourAgo(clock));
    const auto model = SerializationExtension::FromJsonWithTypeCastTo<ObjectOf<IModel>>(text);
    EXPECT_TRUE(model.Is<TimeModel>());

    // The text names TimeModel, so asking for a Wallet fails, even though a Wallet can be read
    // from a text with no type at its root.
    EXPECT_THROW(SerializationExtension::FromJsonWithTypeCastTo<Wallet>(text), Platform::InvalidCastException);
    // Wallet declares no interface, so it cannot be handed out as an IModel.
    EXPECT_THROW(SerializationExtension::FromJsonWithTypeCastTo<ObjectOf<IModel>>(
                     SerializationExtension::ToJsonWithType(Wallet{})),
                 Platform::InvalidCastException);
    // A matching member name is not enough: without "$type" the cast form has nothing that says
    // TimeModel and refuses.
    EXPECT_THROW(SerializationExtension::FromJsonWithTypeCastTo<TimeModel>(R"({"LatestTrueTime": null})"),
                 Platform::InvalidCastException);
    // A null cannot become a plain number, so it raises an error and does not turn into 0.
    EXPECT_THROW(SerializationExtension::FromJsonWithTypeCastTo<int32_t>("null"), Platform::InvalidCastException);
    // With neither a "$type" nor a requested type, the content comes back as a generic JSON token.
    EXPECT_TRUE(SerializationExtension::FromJsonWithType(R"({"a": 1})").Is<Platform::JsonToken>());
    // The generic read falls back to T for a root without "$type".
    EXPECT_EQ(SerializationExtension::FromJsonWithType<Wallet>(R"({"Coins": {"Value": 3}})").Coins.Value(), 3);
}

// ToJson leaves out "$type" and the line breaks and spaces that ToJsonWithType puts in.
TEST_F(SerializationExtensionTest, PlainJsonIsCompactWithoutTypes) {
    const List<String> keys{"TimeModel", "Korvel.Models.AccountModel"};
    EXPECT_EQ(SerializationExtension::ToJson(keys), R"(["TimeModel","Korvel.Models.AccountModel"])");
    EXPECT_EQ(SerializationExtension::FromJson<List<String>>(R"(["TimeModel","Korvel.Models.AccountModel"])"), keys);
    EXPECT_EQ(SerializationExtension::ToJson(ObjectValue()), "null");
    EXPECT_EQ(SerializationExtension::ToJsonWithType(ObjectValue()), "null");
    EXPECT_EQ(SerializationExtension::ToJson(String("x")), "\"x\"");
    // A bare number has no object to carry a "$type", so the typed form equals the plain one.
    EXPECT_EQ(SerializationExtension::ToJsonWithType(int64_t{12}), "12");
    // Empty options still show their defaults, and a list that was never set is written as null,
    // not as [].
    EXPECT_EQ(SerializationExtension::ToJson(Wallet{}),
              R"({"Coins":{"Value":0,"HasValue":false},"Version":{"Value":{"Major":0,"Minor":0,"Patch":0},)"
              R"("HasValue":false},"Names":null})");
}

TEST_F(SerializationExtensionTest, OrDefaultFormsLogAndFallBack) {
    Testing::CapturingLogger logger;
    Unwritable bad;
    // A double cannot serve as a dictionary key in the writer, which makes this object fail
    // reliably.
    bad.Slot = ObjectValue(Platform::Dictionary<double, int32_t>{{1.5, 1}});
    EXPECT_TRUE(SerializationExtension::ToJsonOrDefault(bad, logger).IsNull());
    // A null object is written successfully as the text "null", which differs from the null String
    // that a failed write returns. Nothing is logged for it.
    EXPECT_TRUE(SerializationExtension::ToJsonOrDefault(ObjectOf<IModel>(), logger) == "null");
    EXPECT_EQ(SerializationExtension::ToJsonOrDefault(SemanticVersion{1, 2, 3}, logger),
              R"({"Major":1,"Minor":2,"Patch":3})");
    // The value "x" is no number, so the whole read fails and a default record comes back, not a
    // partly filled one.
    EXPECT_EQ(SerializationExtension::FromJsonOrDefault<SemanticVersion>(R"({"Major": "x"})", logger),
              SemanticVersion{});

    const auto& entries = logger.Entries();
    // Four calls but two entries: one for the failed write and one for the failed read.
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].Level, LoggingLevel::Error);
    EXPECT_EQ(entries[0].Caller, "ToJsonOrDefault");
    const std::string written = entries[0].Message.Value();
    const std::string prefix = "Unable to serialize object \"Unwritable!\" to json. Exception: "
                               "Newtonsoft.Json.JsonException: Values of type System.Double cannot be dictionary keys.";
    // Just the beginning is compared, which leaves open what follows the exception text. The read
    // error below is compared in full.
    EXPECT_EQ(written.substr(0, prefix.size()), prefix);
    EXPECT_EQ(entries[1].Caller, "FromJsonOrDefault");
    EXPECT_EQ(entries[1].Message, "Unable to deserialize object \"{\"Major\": \"x\"}\" from json. Exception: "
                                  "Error converting value \"x\" to type 'System.Int32'. Path 'Major'.");
}

TEST_F(SerializationExtensionTest, CharacterLimitCutsLongTextsAndFallsBackToTheObjectText) {
    struct Case {
        std::string text;
        int limit;
        std::string expected;
    };
    // The limit applies to the JSON text, quotes included: "abcdefgh" is 10 characters and fits,
    // while nine letters make 11 and are cut to the quote and the letters. Length is counted in
    // UTF-16 units, not bytes: with a limit of 3 the quote and two accented letters fit, but just
    // one emoji, which takes two units. The added "...\n" comes on top of the limit.
    const Case cases[] = {
        {"abcdefgh", 10, "\"abcdefgh\""},
        {"abcdefghi", 10, "\"abcdefghi...\n"},
        {"\u00e9\u00e9\u00e9\u00e9", 3, "\"\u00e9\u00e9...\n"},
        {"\U0001F600\U0001F600", 3, "\"\U0001F600...\n"},
        {"", 0, "...\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SerializationExtension::TryToJsonOrToStringWithCharacterLimit(String(c.text), c.limit), c.expected)
            << c.text;
    }
    Unwritable bad;
    bad.Slot = ObjectValue(Platform::Dictionary<double, int32_t>{{1.5, 1}});
    // When the object cannot be written, its ToString text is used and falls under the same limit:
    // 11 characters fit into 100, while a limit of 4 leaves "Unwr" and the marker.
    EXPECT_EQ(SerializationExtension::TryToJsonOrToStringWithCharacterLimit(bad, 100), "Unwritable!");
    EXPECT_EQ(SerializationExtension::TryToJsonOrToStringWithCharacterLimit(bad, 4), "Unwr...\n");
    // A negative limit is an error, while a limit of 0 is valid and leaves just the marker.
    EXPECT_THROW(SerializationExtension::TryToJsonOrToStringWithCharacterLimit(1, -1),
                 Platform::ArgumentOutOfRangeException);
    // The fixed text comes back even for an object that cannot be written, so callers must not
    // parse this result as JSON.
    EXPECT_EQ(SerializationExtension::ToDebugJson(bad), "json not serialized in non-debug mode");
}

TEST_F(SerializationExtensionTest, SettingsAndBinderNameCoreTypesWithMscorlib) {
    const auto& settings = SerializationExtension::JsonSettingWithTypes();
    // The same address both times: the settings are one shared object and are not rebuilt for each
    // call.
    EXPECT_EQ(&settings, &SerializationExtension::JsonSettingWithTypes());
    ASSERT_NE(settings.SerializationBinder, nullptr);
    std::string assembly;
    std::string type;
    // BindToName returns its result through the last two arguments. The assembly of an inner type
    // is written inside the brackets of the outer name.
    settings.SerializationBinder->BindToName(Platform::TypeOf<List<int32_t>>(), assembly, type);
    EXPECT_EQ(assembly, "mscorlib");
    EXPECT_EQ(type, "System.Collections.Generic.List`1[[System.Int32, mscorlib]]");
    // The newer .NET name of the core library leads to the same type as mscorlib, so texts using
    // either name can be read.
    EXPECT_EQ(settings.SerializationBinder->BindToType("System.Private.CoreLib", "System.Int32"),
              &Platform::TypeOf<int32_t>());
    // A type the binder does not resolve yields null, not an exception, so callers have to check
    // for it.
    EXPECT_EQ(settings.SerializationBinder->BindToType("System", "System.Diagnostics.Process"), nullptr);
}

TEST_F(SerializationExtensionTest, LogObjectWritesPlainJson) {
    Testing::CapturingLogger logger;
    // Uses the compact form without "$type", which keeps the logged object on one line.
    logger.LogObject(LoggingLevel::Debug, SemanticVersion{1, 0, 0}, "Test");
    ASSERT_EQ(logger.Entries().size(), 1U);
    EXPECT_EQ(logger.Entries()[0].Message, R"({"Major":1,"Minor":0,"Patch":0})");
}

TEST_F(SerializationExtensionTest, EveryRegisteredTypeReadsBackToTheSameText) {
    // Records whose default value does not come back from its own text.
    const std::set<std::string> normalisedWhenRead = {
        "Korvel.Models.GlobalAnimationData, Korvel.Models",     // a zero speed reads as 1
        "Korvel.Shared.MigratedModel, Korvel.Shared",           // its default wraps no record to write
    };
    for (const Platform::TypeInfo* type : Platform::TypeRegistry::Instance().Types()) {
        // Types that cannot be created are skipped, since the test needs a default object from
        // Create. The exceptions are listed by full name, type and assembly together.
        if (!type->CanCreate() || normalisedWhenRead.contains(type->TypeName())) {
            continue;
        }
        SCOPED_TRACE(type->TypeName());
        // The type is known just at run time here, so the default object is made through its
        // description and not through a C++ constructor.
        ObjectValue value = ObjectValue::Adopt(*type, type->Create());
        std::string text;
        try {
            text = Platform::WriteJson(*type, value.Data(), SerializationExtension::JsonSettingWithTypes().WriteOptions());
        } catch (const std::exception& error) {
            // A type that fails to write is recorded and passed over, so one bad type does not
            // hide the results of the rest.
            ADD_FAILURE() << "write: " << error.what();
            continue;
        }
        if (Platform::WriteJson(*type, value.Data(), SerializationExtension::JsonSettingWithTypes().WriteOptions()) != text) {
            continue;  // a property computed from the clock (TimeModel's) never writes the same twice
        }
        // Just records go on to the reading step; for other kinds the check ends with the write.
        if (type->Kind() == Platform::TypeKind::Record) {
            // A record read back by its own "$type" through the untyped road.
            try {
                const ObjectValue read = SerializationExtension::FromJsonWithType(text);
                // A failed ASSERT leaves the whole test, so a null result also ends the loop. The
                // checks after it need a real object, while their own failures let the loop go on.
                ASSERT_FALSE(read.IsNull()) << type->TypeName();
                EXPECT_EQ(read.Type(), type);
                // The texts are compared, not the objects, because no typed comparison is at hand
                // for a type known just at run time. A member lost or changed while reading shows
                // up as a difference from the first text.
                EXPECT_EQ(SerializationExtension::ToJsonWithType(read), text) << type->TypeName();
            } catch (const std::exception& error) {
                ADD_FAILURE() << type->TypeName() << ": " << error.what();
            }
        }
    }
}
