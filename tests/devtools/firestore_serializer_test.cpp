/*
 * Converts records to the document store's maps and back, and checks the values, the null handling
 * and the warnings. FromObject writes a registered type's members under their names;
 * CreateGenericObjectFromDictionary, or ToObject for a whole snapshot, sets them again on a new
 * record. Members that cannot be converted are skipped with a warning, so several tests hold a
 * CapturingEngineLog and check its lines along with the record. TestMergeItem serves most cases,
 * and WithInts adds the member types needed for the last test.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "devtools/firebase_test_records.h"
#include "devtools/firestore_serializer.h"
#include "platform/runtime/time_span.h"
#include "support/capturing_logger.h"

namespace {

using namespace Korvel::Hacks;
using Platform::Sdk::DocStore::DocumentList;
using Platform::Sdk::DocStore::Timestamp;
using Kind = DocumentValue::Kind;

// The tick count ends in a non-zero digit, so a timestamp that kept anything coarser than a single
// tick would not compare equal after the round trip.
const Platform::DateTime Now(638'700'123'456'789'012, Platform::DateTimeKind::Utc);

NestedField Nested(int32_t level) {
    return {level, {1, 2, 3}, Now};
}

// Fills every member with something other than its default, so a member lost on the way makes the
// records unequal. The nested levels 69, 1, 2, 3 and 4 all differ, which also exposes swapped
// entries, and TestLong is too large for an int32.
TestMergeItem TestRecord() {
    TestMergeItem item;
    item.Id = "SomeMergeItem";
    item.Level = 69;
    item.Nested = Nested(69);
    item.SemanticVersion = {1, 2, 3};
    item.NestedList = Platform::List<NestedField>({Nested(1), Nested(2)});
    item.NestedMap.emplace("NestedMapKey1", Nested(3));
    item.NestedMap.emplace("NestedMapKey2", Nested(4));
    item.TestArray = Platform::Array<Platform::String>({"TestArray1", "TestArray2"});
    item.TestBool = true;
    item.TestDouble = 69.69;
    item.TestFloat = 69.69f;
    item.TestList = Platform::List<Platform::String>({"TestList1", "TestList2"});
    item.TestLong = 696969696969;
    item.TestMap.emplace("TestMapKey1", "TestMapValue1");
    item.TestMap.emplace("TestMapKey2", "TestMapValue2");
    item.Time = Now;
    return item;
}

// Has a map of int32, a time span and an optional. The defaulted comparison covers all the
// members, so one check compares the whole record.
struct WithInts {
    Platform::Dictionary<Platform::String, int32_t> Counts;
    Platform::TimeSpan Span;
    int32_t Level = 0;
    std::optional<int64_t> Maybe;
    bool operator==(const WithInts&) const = default;
};

}  // namespace

// The registration stands at global scope, which is why the unnamed namespace is closed before it
// and opened again after it.
KORVEL_DECLARE_TYPE(WithInts);
KORVEL_DEFINE_TYPE(WithInts, "Korvel.Tests.WithInts", "Korvel.Tests") {
    // The texts given here are the keys in the store's map and the names used in warnings, as with
    // "Span" below.
    type.Field("Counts", &Self::Counts).Field("Span", &Self::Span).Field("Level", &Self::Level).Field("Maybe", &Self::Maybe);
}

namespace {

// Every kind of member goes into the store's own kinds and comes back equal: int32 as a 64-bit
// integer, float as a double, date-times as timestamps, records as nested maps.
TEST(FirestoreSerializer, TheTestRecordRoundTripsThroughTheStoresKinds) {
    Testing::CapturingEngineLog log;
    const TestMergeItem item = TestRecord();
    const DocumentMap map = FirebaseExtensions::FromObject(item);

    std::vector<std::string> names;
    for (const auto& [name, value] : map) {
        names.push_back(name);
    }
    // Compares sequences, so the members must come out in this order and none may be missing or
    // added.
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "Level", "Nested", "SemanticVersion", "NestedList", "NestedMap",
                                               "TestArray", "TestBool", "TestDouble", "TestFloat", "TestList",
                                               "TestLong", "TestMap", "Time"}));
    EXPECT_EQ(map.Find("Level")->GetKind(), Kind::Integer);
    EXPECT_EQ(map.Find("TestLong")->AsInteger(), 696969696969);
    EXPECT_EQ(map.Find("TestFloat")->GetKind(), Kind::Double);
    // The expected value is the float widened to a double, which is not the same number as the
    // double literal 69.69.
    EXPECT_EQ(map.Find("TestFloat")->AsDouble(), static_cast<double>(69.69f));
    EXPECT_EQ(map.Find("Time")->AsTimestamp(), Timestamp::FromDateTime(Now));
    EXPECT_EQ(map.Find("Nested")->AsMap().Find("SemanticVersion")->AsMap().Find("Minor")->AsInteger(), 2);
    EXPECT_EQ(map.Find("NestedMap")->AsMap().Find("NestedMapKey2")->AsMap().Find("Level")->AsInteger(), 4);
    EXPECT_EQ(map.Find("TestArray")->AsList().size(), 2u);

    Platform::Sdk::DocStore::DocumentSnapshot snapshot{"doc", "c/doc", true, map};
    EXPECT_EQ(FirebaseExtensions::ToObject<TestMergeItem>(snapshot), item);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(FirestoreSerializer, NullTextsAndListsAreWrittenAsNull) {
    // A default record, so its texts and lists are null. Id must be null again after the way back,
    // which is checked on its own besides the comparison of the whole records.
    TestMergeItem item;
    const DocumentMap map = FirebaseExtensions::FromObject(item);
    EXPECT_TRUE(map.Find("Id")->IsNull());
    const TestMergeItem back = FirebaseExtensions::GetOrCreateFirestoreSerializer<TestMergeItem>()
                                   ->CreateGenericObjectFromDictionary(map);
    EXPECT_TRUE(back.Id.IsNull());
    EXPECT_EQ(back, item);
}

TEST(FirestoreSerializer, AnUnknownMemberIsWarnedAboutAndTheOthersAreStillSet) {
    Testing::CapturingEngineLog log;
    // The unknown member stands between two known ones, so TestBool being set shows that the
    // conversion goes on after the warning.
    const DocumentMap map{{"Level", int64_t{7}}, {"Colour", "red"}, {"TestBool", true}};
    const TestMergeItem item =
        FirebaseExtensions::GetOrCreateFirestoreSerializer<TestMergeItem>()->CreateGenericObjectFromDictionary(map);
    EXPECT_EQ(item.Level, 7);
    EXPECT_TRUE(item.TestBool);
    log.ExpectLines({{Platform::LogChannel::Warning, "Member \"Colour\" not found on type \"TestMergeItem\""}});
}

// A value that does not fit its member is refused with a warning instead of being cut to fit.
TEST(FirestoreSerializer, ValuesThatDoNotFitLeaveTheirMemberAndSayWhy) {
    struct Case {
        const char* member;
        DocumentValue value;
    };
    // 696969696969 is beyond the int32 limit of 2,147,483,647, and 1e300 is beyond the largest
    // float, about 3.4e38. The text "69" is not parsed as a number and 6.5 is not rounded. One
    // element of the wrong kind refuses the whole list.
    const Case cases[] = {
        {"Level", int64_t{696969696969}},
        {"Level", "69"},
        {"Level", 6.5},
        {"TestFloat", 1e300},
        {"Time", "yesterday"},
        {"Nested", int64_t{1}},
        {"TestList", DocumentList{int64_t{1}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.member);
        // A new log for each case, so the count of one warning below covers that case alone.
        Testing::CapturingEngineLog log;
        const TestMergeItem item = FirebaseExtensions::GetOrCreateFirestoreSerializer<TestMergeItem>()
                                       ->CreateGenericObjectFromDictionary({{testCase.member, testCase.value}});
        EXPECT_EQ(item, TestMergeItem());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Channel, Platform::LogChannel::Warning);
        EXPECT_NE(log.Lines()[0].Line.find("Unable to convert value of"), std::string::npos);
        EXPECT_NE(log.Lines()[0].Line.find(std::string("member \"") + testCase.member + "\""), std::string::npos);
    }
}

// A member whose type the store cannot hold (a time span) is left out, named in a warning, instead
// of being written as a map of its insides; maps of int32 come back as int32; widening is exact.
TEST(FirestoreSerializer, UnmappableMembersAreLeftOutAndWideningIsExact) {
    Testing::CapturingEngineLog log;
    WithInts value;
    // The limits of int32 and int64 pass through the store's 64-bit integers; a range check that
    // is off by one would refuse them.
    value.Counts.emplace("a", INT32_MIN);
    value.Counts.emplace("b", INT32_MAX);
    value.Span = Platform::TimeSpan::FromSeconds(5);
    value.Level = -1;
    value.Maybe = INT64_MAX;
    const DocumentMap map = FirebaseExtensions::FromObject(value);
    EXPECT_FALSE(map.Contains("Span"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Line.find("Member \"Span\""), std::string::npos);
    EXPECT_EQ(map.Find("Counts")->AsMap().Find("a")->AsInteger(), INT32_MIN);

    WithInts back = FirebaseExtensions::GetOrCreateFirestoreSerializer<WithInts>()->CreateGenericObjectFromDictionary(map);
    // The span was never written, so it is put back by hand before the records are compared whole.
    back.Span = value.Span;
    EXPECT_EQ(back, value);

    // Every float has an exact double, so equality is checked without a tolerance. FLT_MAX is the
    // largest value the range check must still let through.
    for (const float f : {69.69f, FLT_MIN, FLT_MAX, -0.1f}) {
        TestMergeItem item;
        item.TestFloat = f;
        EXPECT_EQ(FirebaseExtensions::GetOrCreateFirestoreSerializer<TestMergeItem>()
                      ->CreateGenericObjectFromDictionary(FirebaseExtensions::FromObject(item))
                      .TestFloat,
                  f);
    }
}

}  // namespace
