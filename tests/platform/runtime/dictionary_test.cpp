/*
 * Checks a hash map whose enumeration order is defined, by running short edit scripts against it
 * and comparing the keys that a walk yields. The helper at the top turns a map into a plain key
 * list, and most order checks go through it. Order depends on history: a removed entry leaves a
 * free place that a later insert takes, so the sequence of steps in a test is part of its input.
 * The last tests cover stale iterators and the JSON form, which follows the same order.
 */
#include "platform/runtime/dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/date_time_hash.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"
#include "platform/runtime/type_registry.h"

namespace {

using Platform::Dictionary;
using Platform::String;

// Collects the keys in walk order. The String branch unwraps with Value(), so one std::string
// vector type serves both key kinds in the comparisons.
template <typename M>
std::vector<std::string> Keys(const M& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(key)>, String>) {
            keys.push_back(key.Value());
        } else {
            keys.push_back(key);
        }
    }
    return keys;
}

// The .NET enumeration order: appended at the end, updates in place, freed places reused last
// freed first.
TEST(Dictionary, EnumeratesInTheDotNetOrder) {
    struct Case {
        // Steps are three characters apart: sign, key letter, space. In "+a +b +c -a -c +e +f" the
        // places of a and then c are freed, so e takes c's place and f takes a's, giving f, b, e.
        const char* steps;  // +k inserts (or updates) k, -k removes k
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"+c +a +b", {"c", "a", "b"}},       {"+a +b +a", {"a", "b"}},
        {"+a +b +c -b +d", {"a", "d", "c"}}, {"+a +b +c -a -c +e +f", {"f", "b", "e"}},
        {"+a +b -a -b +c", {"c"}},           {"+a -a +a +b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        Dictionary<std::string, int> map;
        const std::string steps = c.steps;
        // The bound at + 1 < size lets the last step, which has no trailing space, be read without
        // running past the end.
        for (std::size_t at = 0; at + 1 < steps.size(); at += 3) {
            const std::string key(1, steps[at + 1]);
            if (steps[at] == '+') {
                map[key] = static_cast<int>(at);
            } else {
                map.erase(key);
            }
        }
        EXPECT_EQ(Keys(map), c.order) << c.steps;
        EXPECT_EQ(map.size(), c.order.size()) << c.steps;
    }
}

TEST(Dictionary, MapOperationsKeepTheirMeaning) {
    Dictionary<std::string, int> map{{"x", 1}, {"y", 2}};
    EXPECT_FALSE(map.try_emplace("x", 9).second);
    EXPECT_EQ(map.at("x"), 1);
    EXPECT_TRUE(map.insert_or_assign("z", 3).second);
    EXPECT_FALSE(map.insert_or_assign("x", 4).second);
    EXPECT_EQ(map["x"], 4);
    EXPECT_EQ(map.find("nope"), map.end());
    EXPECT_EQ(map.find("y")->second, 2);
    EXPECT_EQ(map.count("z"), 1u);
    try {
        (void)map.at("nope");
        ADD_FAILURE() << "missing key read";
    } catch (const Platform::KeyNotFoundException& error) {
        EXPECT_EQ(error.Message(), "The given key was not present in the dictionary.");
    }
    for (auto it = map.begin(); it != map.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns. The
        // values are now x=4, y=2, z=3, so only z stays.
        it = it->second % 2 == 0 ? map.erase(it) : std::next(it);
    }
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"z"}));

    Dictionary<std::string, int> copy;
    copy = map;
    copy["w"] = 5;
    EXPECT_EQ(map.size(), 1u) << "a copy is independent";
    EXPECT_EQ((Dictionary<std::string, int>{{"a", 1}, {"b", 2}}),
              (Dictionary<std::string, int>{{"b", 2}, {"a", 1}}))
        << "equality ignores order";
    EXPECT_NE((Dictionary<std::string, int>{{"a", 1}}), (Dictionary<std::string, int>{{"a", 2}}));
}

// A day's records keyed by their time, as a cooldown table keeps them: one instant is one key
// whatever its kind says.
TEST(Dictionary, IsKeyedByADateTime) {
    using Platform::DateTime;
    using Platform::DateTimeKind;
    Dictionary<DateTime, int> byTime;
    const DateTime noon(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc);
    byTime[noon] = 1;
    byTime[noon.AddTicks(1)] = 2;
    // Same ticks with another kind, so this overwrites the entry for noon with 3 and the size
    // stays 2.
    byTime[DateTime(noon.Ticks, DateTimeKind::Unspecified)] = 3;
    ASSERT_EQ(byTime.size(), 2u);
    EXPECT_EQ(byTime.at(noon), 3);
    EXPECT_EQ(byTime.begin()->first, noon) << "the first key keeps its place";
    EXPECT_TRUE(byTime.erase(noon.AddTicks(1)));
    EXPECT_EQ(byTime.Find(noon.AddTicks(1)), nullptr);
}

TEST(Dictionary, AnIteratorUsedAfterAnInsertThrowsInsteadOfReadingAMovedPlace) {
    Dictionary<std::string, std::string> map{{"a", "1"}};
    auto it = map.begin();
    for (int i = 0; i < 100; ++i) {
        map[std::to_string(i)] = "grown";
    }
    // The hundred inserts changed the structure after the iterator was taken, so both reading and
    // advancing it must throw.
    EXPECT_THROW((void)it->second, Platform::InvalidOperationException);
    EXPECT_THROW(++it, Platform::InvalidOperationException);
    // A fresh begin() is valid again and still points at "a", because growth keeps the order.
    map.begin()->second = "updated";
    EXPECT_EQ(map.at("a"), "updated") << "a value change is no structural change";
}

TEST(Dictionary, JsonWritesInEnumerationOrderAndReadsInTextOrder) {
    Dictionary<String, int32_t> map;
    map["b"] = 1;
    map["a"] = 2;
    map["c"] = 3;
    // Frees the middle place, which "d" then takes; hence b, d, c in the text below.
    map.erase("a");
    map["d"] = 4;
    EXPECT_EQ(Platform::WriteJson(map, {.TypeNames = false, .Indented = false}), R"({"b":1,"d":4,"c":3})");
    EXPECT_EQ(Platform::WriteJson(map, {.TypeNames = true, .Indented = false}),
              R"({"$type":"System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Int32, )"
              R"(mscorlib]], mscorlib","b":1,"d":4,"c":3})");

    const auto read = Platform::ReadJson<Dictionary<String, int32_t>>(R"({"z":1,"m":2,"a":3})");
    EXPECT_EQ(Keys(read), (std::vector<std::string>{"z", "m", "a"}));
}

}  // namespace
